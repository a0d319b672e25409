// One receive on a TCP stream, shared by the exact-count receive and the proxy's line reader,
// which must fail in the same words.
#ifndef VELTRA_SOCKETS_STREAMRECEIVE_HH_INCLUDED
#define VELTRA_SOCKETS_STREAMRECEIVE_HH_INCLUDED

#include <veltra/SocketTypes.hh>

#include <cstddef>

class PrettyDebug;

namespace veltra {
namespace detail {

// Asks the system once for at most size bytes and returns how many came (at least 1).
// An interruption raises NetworkSignal; a peer that closed, or any other failure, raises
// NetworkError; each after its line on the caller's channel.
size_t receiveSomeTCP(PrettyDebug& channel, SOCKET fd, void* data, size_t size);

} // namespace detail
} // namespace veltra

#endif
