// The UDP socket's hold: one datagram taken from the system and handed out in pieces. Kept
// apart from the socket so the fuzz target can feed it datagrams from memory.
#ifndef VELTRA_SOCKETS_DATAGRAMHOLD_HH_INCLUDED
#define VELTRA_SOCKETS_DATAGRAMHOLD_HH_INCLUDED

#include <cstddef>
#include <cstdint>

namespace veltra {
namespace detail {

enum class HoldResult {
    Done,
    Failed,   // the system gave no datagram (result 0 or below)
    TooLong,  // the datagram was longer than the hold takes whole; nothing of it is kept
    Short     // fewer bytes held than asked for; the remains are dropped
};

// Takes the result of one read of at most `capacity` bytes into the empty hold (the
// datagram's whole length, or below 1 for a failure) and sets `held` to what is kept.
HoldResult holdDatagram(long result, size_t capacity, uint32_t& held);

// Copies the first `size` held bytes to `out` and moves the rest to the start of `hold`.
HoldResult handOut(unsigned char* hold, uint32_t& held, void* out, size_t size);

} // namespace detail
} // namespace veltra

#endif
