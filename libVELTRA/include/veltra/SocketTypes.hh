// Descriptor and address types of the socket classes.
// They stand in for the system's own so that no socket system header reaches the users
// of these classes. Addresses and ports kept here are in network byte order.
#ifndef VELTRA_SOCKETTYPES_HH_INCLUDED
#define VELTRA_SOCKETTYPES_HH_INCLUDED

#include <cstdint>

namespace veltra {

typedef int SOCKET;                  // a system descriptor
const SOCKET INVALID_SOCKET = -1;

typedef uint16_t in_port_t;          // a port number
typedef uint32_t in_addr_t;          // an IPv4 address

// An IPv4 endpoint, both parts in network byte order.
struct SocketAddress4 {
    in_addr_t addr = 0;
    in_port_t port = 0;
};

} // namespace veltra

#endif // VELTRA_SOCKETTYPES_HH_INCLUDED
