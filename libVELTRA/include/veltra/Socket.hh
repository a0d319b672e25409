// The interface every network transport offers: connect, move an exact byte count
// out or in, close, and tell its address and descriptor. Message framing is the caller's.
#ifndef VELTRA_SOCKET_HH_INCLUDED
#define VELTRA_SOCKET_HH_INCLUDED

#include <veltra/SocketTypes.hh>

#include <cstddef>
#include <string>

namespace veltra {

class Socket {
public:
    virtual ~Socket();

    // Makes this object a connected endpoint for the host and port.
    virtual void createConnection(const char* host, unsigned int port) = 0;
    virtual void send(const unsigned char* buffer, size_t size) = 0;
    virtual void receive(void* buffer, unsigned long size) = 0;
    virtual void close() = 0;
    // True when the object itself holds received bytes a receive would hand out.
    virtual bool isDataReady() const = 0;
    // The object's IPv4 address, network byte order.
    virtual unsigned long returnAdress() const = 0;
    virtual SOCKET returnSocket() = 0;

    // Dotted-quad text of an address given in network byte order.
    static const std::string addr2string(in_addr_t addr);
};

} // namespace veltra

#endif // VELTRA_SOCKET_HH_INCLUDED
