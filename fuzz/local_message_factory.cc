// Arbitrary bytes from the local RTI process's side of the local link, read
// message after message through M_Factory::receive until the link runs dry.
// The bytes go through a real local pair, written whole before the reads start.
// Every message that is accepted must write itself back and decode from its
// own bytes to the same bytes again. No allocation may exceed the largest frame.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

#include <rurudu/MessageBuffer.hh>
#include <veltra/Exception.hh>
#include <veltra/M_Factory.hh>
#include <veltra/Message.hh>
#include <veltra/SocketUN.hh>

#include "fuzz/allocation_limit.hh"

namespace {
// Serialises m, decodes those bytes into a fresh object of the same type and
// checks that it writes the very same bytes.
// The buffers and the display stream are kept for the whole run, as a link keeps its buffer.
void checkRoundTrip(veltra::Message& m) {
    static rurudu::MessageBuffer first, second;
    static std::ostringstream shown;
    first.reset();
    m.serialize(first);
    first.updateReservedBytes();

    std::unique_ptr<veltra::Message> copy(veltra::M_Factory::create(m.getMessageType()));
    if (!copy) __builtin_trap();
    first.assumeSizeFromReservedBytes();
    copy->deserialize(first);

    second.reset();
    copy->serialize(second);
    second.updateReservedBytes();
    if (first.size() != second.size() || std::memcmp(first(0), second(0), first.size()) != 0) __builtin_trap();

    shown.str(std::string());
    copy->show(shown);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzlimit::installAllocationLimit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Everything is written before anything is read: stay within what a local pair buffers.
    if (size > 32 * 1024) return 0;

    // One link object for the whole run; each input gets a fresh local pair (a system call,
    // no listener), so nothing of one input is left for the next.
    static veltra::SocketUN near(veltra::stIgnoreSignal);
    const int far = near.socketpair();
    if (far < 0) __builtin_trap();
    for (size_t written = 0; written < size;) {
        const ssize_t n = ::send(far, data + written, size - written, MSG_NOSIGNAL);
        if (n <= 0) __builtin_trap();
        written += static_cast<size_t>(n);
    }
    ::close(far);  // the peer goes away: the last receive sees the link closed

    // Each receive consumes at least a header, so the link runs dry within size / 5 + 2
    // receives. Past a few dozen messages an input only repeats what its first ones did
    // (a refused frame costs an exception), so the rest of a long input is dropped unread.
    const size_t rounds = size / 5 + 2;
    const size_t taken = std::min<size_t>(rounds, 16);
    for (size_t round = 0; round < taken; ++round) {
        try {
            std::unique_ptr<veltra::Message> m(veltra::M_Factory::receive(&near));
            if (!m) __builtin_trap();  // the factory never answers with nothing
            const int type = static_cast<int>(m->getMessageType());
            if (type < 1 || type > 147) __builtin_trap();
            checkRoundTrip(*m);
        } catch (const veltra::NetworkError& e) {
            if (e._reason == "Connection closed by client.") return 0;
            // Refused frame: go on with whatever follows on the link.
        }
    }
    if (taken == rounds) __builtin_trap();  // the link must have run dry by now
    return 0;
}
