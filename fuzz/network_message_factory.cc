// Arbitrary bytes from a peer of the federation server, read message after
// message through NM_Factory::receive from an in-memory stand-in of a socket
// until the bytes run out. Only NetworkError may come out; every message that
// is accepted must write itself back and decode from its own bytes to the same
// bytes again. No allocation may exceed the largest frame.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>

#include <rurudu/MessageBuffer.hh>
#include <veltra/Exception.hh>
#include <veltra/NM_Factory.hh>
#include <veltra/NetworkMessage.hh>
#include <veltra/Socket.hh>

#include "fuzz/allocation_limit.hh"
#include "fuzz/memory_socket.hh"

namespace {
void checkRoundTrip(veltra::NetworkMessage& m)
{
    rurudu::MessageBuffer first;
    m.send(nullptr, first);

    std::unique_ptr<veltra::NetworkMessage> copy(veltra::NM_Factory::create(m.getMessageType()));
    if (!copy)
        __builtin_trap();
    first.assumeSizeFromReservedBytes();
    copy->deserialize(first);

    rurudu::MessageBuffer second;
    copy->send(nullptr, second);
    if (first.size() != second.size() || std::memcmp(first(0), second(0), first.size()) != 0)
        __builtin_trap();

    std::ostringstream shown;
    copy->show(shown);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzlimit::installAllocationLimit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzlink::MemorySocket socket(data, size);
    // Each receive consumes at least a header, so this ends well before the bound.
    for (size_t round = 0; round <= size / 5 + 1 && socket.remaining() != 0; ++round) {
        try {
            std::unique_ptr<veltra::NetworkMessage> m(veltra::NM_Factory::receive(&socket));
            if (!m)
                __builtin_trap(); // the factory never answers with nothing
            const int type = static_cast<int>(m->getMessageType());
            if (type < 1 || type > 94)
                __builtin_trap();
            checkRoundTrip(*m);
        } catch (const veltra::NetworkError& e) {
            if (e._reason == "Connection closed by client.")
                return 0;
            // A refused header leaves the stream out of frame: a real caller
            // closes the link; reading on shows that nothing worse follows.
        }
    }
    return 0;
}
