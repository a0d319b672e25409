// Private step of the local link's pair making, kept apart so it can be checked alone.
#ifndef VELTRA_SOCKETS_LOCALPAIR_HH_INCLUDED
#define VELTRA_SOCKETS_LOCALPAIR_HH_INCLUDED

#include <veltra/SocketTypes.hh>

namespace veltra {
namespace detail {

// Accepts connections on the listener until the one whose peer is the given connecting
// descriptor arrives; any other connection is closed. The accepted end, or
// INVALID_SOCKET with the error number set.
SOCKET acceptOwnEnd(SOCKET listener, SOCKET connecting);

} // namespace detail
} // namespace veltra

#endif
