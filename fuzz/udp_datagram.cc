// Datagrams from memory through the UDP socket's hold, read as the network messages read a
// datagram: the 5-byte header, then the rest of the length it announces; a new datagram is
// taken only when the previous one has been handed out completely.
//
// Input: datagrams, each a 2-byte little-endian length and that many bytes (cut short by the
// end of the input). A length above 2000 stands for a datagram too long to be taken whole:
// the hold gets its first 2000 bytes, as the system gives them, and the whole length.
//
// Checked: what the hold hands out is exactly the datagram's next bytes, in order; a
// datagram is refused whole when it is empty or too long; a request for more than is held
// drops what was held; the hold never holds more than it can take.
#include <rurudu/MessageBuffer.hh>

#include "libVELTRA/src/sockets/DatagramHold.hh"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

using veltra::detail::HoldResult;

namespace {

const size_t Capacity = 2000;  // what one receive asks the system for

struct Hold {
    unsigned char bytes[4096];
    uint32_t held = 0;
    // The datagram being handed out and how much of it is gone, to check against.
    const uint8_t* datagram = nullptr;
    size_t consumed = 0;
    int refusals = 0;  // headers refused in this datagram

    // Hands out size bytes as the socket's receive does; false when it refused.
    bool receive(void* out, size_t size)
    {
        const uint32_t before = held;
        if (veltra::detail::handOut(bytes, held, out, size) == HoldResult::Short) {
            if (before >= size || held != 0)
                __builtin_trap();
            return false;
        }
        if (before < size || held != before - size || std::memcmp(out, datagram + consumed, size) != 0)
            __builtin_trap();
        consumed += size;
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One receive buffer for the whole run, as a link keeps one: a header may announce far
    // more than its datagram carries.
    static rurudu::MessageBuffer message;
    static Hold hold;  // a 4 KiB hold is kept out of the stack frame
    hold.held = 0;
    const uint8_t* at = data;
    const uint8_t* end = data + size;
    // Datagrams are independent once each is handed out; past a few dozen an input only
    // repeats itself (a refused header costs an exception), so the rest is left unread.
    int datagrams = 0;
    while (hold.held > 0 || (end - at >= 2 && datagrams < 32)) {
        if (hold.held == 0) {
            ++datagrams;
            const size_t length = at[0] | (size_t{at[1]} << 8);
            at += 2;
            const size_t present = std::min(length, static_cast<size_t>(end - at));
            const size_t copied = std::min(present, Capacity);
            std::memcpy(hold.bytes, at, copied);
            // A cut-short datagram is the part the input carries; a long one keeps its length.
            const long result = static_cast<long>(length > Capacity ? length : present);
            const HoldResult r = veltra::detail::holdDatagram(result, Capacity, hold.held);
            const HoldResult want = result == 0 ? HoldResult::Failed
                                    : static_cast<size_t>(result) > Capacity ? HoldResult::TooLong
                                                                               : HoldResult::Done;
            if (r != want || hold.held != (want == HoldResult::Done ? result : 0))
                __builtin_trap();
            hold.datagram = at;
            hold.consumed = 0;
            hold.refusals = 0;
            at += present;
            if (r != HoldResult::Done)
                continue;
        }
        message.reset();
        if (!hold.receive(message(0), rurudu::MessageBuffer::reservedBytes))
            continue;
        try {
            message.assumeSizeFromReservedBytes();
        }
        catch (const rurudu::MessageBuffer::MessageBufferError&) {
            // A refused header: the rest of the datagram stays held for the next read. At the
            // second in one datagram the reader drops the rest in one read (each refusal is an
            // exception, and a datagram can hold hundreds).
            if (++hold.refusals == 2) {
                static unsigned char rest[Capacity];
                hold.receive(rest, hold.held);
            }
            continue;
        }
        hold.receive(message(rurudu::MessageBuffer::reservedBytes),
                     message.size() - rurudu::MessageBuffer::reservedBytes);
    }
    return 0;
}
