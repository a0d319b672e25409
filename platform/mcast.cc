// IPv4 multicast options on POSIX.
#include "platform/mcast.hh"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

namespace platform {

int netJoinMulticast(int fd, uint32_t group, uint32_t interfaceAddress)
{
    ip_mreq request;
    std::memset(&request, 0, sizeof request);
    request.imr_multiaddr.s_addr = group;
    request.imr_interface.s_addr = interfaceAddress;
    // Returns setsockopt's result: 0, or -1 with errno.
    return ::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request);
}

int netSetMulticastInterface(int fd, uint32_t interfaceAddress)
{
    in_addr address;
    address.s_addr = interfaceAddress;
    return ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &address, sizeof address);
}

int netSetMulticastTTL(int fd, int ttl)
{
    // The option takes one byte, so ttl is cut to its low eight bits: 300 becomes 44.
    const unsigned char value = static_cast<unsigned char>(ttl);
    return ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &value, sizeof value);
}

int netParseIPv4(const char* text, uint32_t& addr)
{
    in_addr parsed;
    // inet_pton accepts only four dotted decimal parts, so "10.1" or a host name fails, and null
    // is refused before the call.
    if (text == nullptr || ::inet_pton(AF_INET, text, &parsed) != 1) {
        errno = EINVAL;
        return -1;
    }
    // Stored as inet_pton wrote it, in network byte order.
    addr = parsed.s_addr;
    return 0;
}

} // namespace platform
