/*
 * Checks an installed build from outside: a message is serialized into a buffer and read back into
 * a second object, and an exception is thrown and caught through its base class. The results of
 * federateChecks and federateHeadersReliable are checked too, and any failure prints FAILED and
 * exits with 1.
 */
#include <veltra/Exception.hh>
#include <veltra/M_Classes.hh>
#include <rurudu/MessageBuffer.hh>

#include <cstdio>
#include <string>

unsigned federateHeadersReliable();
int federateChecks();

int main()
{
    // A message framed and read back through the installed libraries.
    veltra::M_Create_Federation_Execution request;
    request.setFederationName("demo");
    rurudu::MessageBuffer buffer;
    buffer.reset();
    request.serialize(buffer);
    // Writes the finished length into the buffer's reserved header bytes, which
    // assumeSizeFromReservedBytes reads back before the same buffer is deserialized.
    buffer.updateReservedBytes();

    veltra::M_Create_Federation_Execution copy;
    buffer.assumeSizeFromReservedBytes();
    copy.deserialize(buffer);

    // Exceptions must cross the library boundary with their class intact.
    bool caught = false;
    try {
        throw veltra::NetworkError("consumer");
    }
    catch (const veltra::Exception& e) {
        caught = e.getType() == veltra::e_NetworkError;
    }

    const int federate = federateChecks();
    if (federate != 0)
        std::printf("consumer: federate check %d failed\n", federate);
    if (copy.getFederationName() != "demo" || !caught || federateHeadersReliable() != 1 || federate != 0) {
        std::puts("consumer: FAILED");
        return 1;
    }
    std::puts("consumer: ok");
    return 0;
}
