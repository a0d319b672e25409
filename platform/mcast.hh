// IPv4 multicast group membership and sending options, in place of the Winsock multicast
// socket options. Addresses in network byte order. Failures return -1 with errno.
#pragma once

#include <cstdint>

namespace platform {

// Joins the group on the interface with that address (netAnyAddress(): the system's choice).
int netJoinMulticast(int fd, uint32_t group, uint32_t interfaceAddress);
// Outgoing multicast leaves through the interface with that address.
int netSetMulticastInterface(int fd, uint32_t interfaceAddress);
// Time-to-live of outgoing multicast; 0 keeps it on this host.
int netSetMulticastTTL(int fd, int ttl);
// Dotted-quad text to an address, by the system's conversion (no resolver); -1 (EINVAL) for
// anything else.
int netParseIPv4(const char* text, uint32_t& addr);

} // namespace platform
