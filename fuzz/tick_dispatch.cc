// Arbitrary bytes from the local RTI process during a tick: each message the factory builds
// is handed to the callback dispatch, with a federate ambassador that reads every argument
// it is given (strings, every value of every set, times, retraction handles). A refusal must
// come as RTI::RTIinternalError; nothing may be read past a list or allocated without bound.
#include <cstddef>
#include <cstdint>
#include <memory>

#include <rurudu/MessageBuffer.hh>
#include <veltra/Exception.hh>
#include <veltra/M_Factory.hh>
#include <veltra/Message.hh>
#include <veltra/SocketUN.hh>

#include "duzAZA/src/ambassador/RTIambPrivateRefs.hh"
#include "tests/api_dispatch/recorder.hh"
#include "fuzz/allocation_limit.hh"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzlimit::installAllocationLimit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Everything is written before anything is read: stay within what the loopback link buffers.
    if (size > 32 * 1024)
        return 0;

    veltra::SocketUN near(veltra::stIgnoreSignal);
    auto far = std::make_unique<veltra::SocketUN>(veltra::stIgnoreSignal);
    const int port = near.listenUN();
    if (port <= 0 || far->connectUN(port) != 0 || near.acceptUN(5000) != 0)
        __builtin_trap();
    if (size != 0)
        far->send(data, size);
    far.reset();

    static dispatch::Recorder* federate = new dispatch::Recorder;
    RTIambPrivateRefs refs;  // no link of its own: the dispatch never uses it
    for (size_t round = 0; round <= size / 5 + 1; ++round) {
        std::unique_ptr<veltra::Message> m;
        try {
            m.reset(veltra::M_Factory::receive(&near));
        } catch (const veltra::NetworkError& e) {
            if (e._reason == "Connection closed by client.")
                break;
            continue;
        }
        // Half the messages find no federate ambassador, as before any join.
        refs.fed_amb = (round % 2 == 0) ? federate : nullptr;
        try {
            refs.callFederateAmbassador(*m);
        } catch (const RTI::RTIinternalError&) {
            // Refused: an unknown kind, no federate ambassador, values not paired.
        }
        federate->calls.clear();
    }
    return 0;
}
