// Best-effort datagram transport: one message is one datagram of at most 2000 bytes.
// A receive takes a whole datagram into the object and hands it out in pieces, so a
// message is read as its header and then the rest.
#ifndef VELTRA_SOCKETUDP_HH_INCLUDED
#define VELTRA_SOCKETUDP_HH_INCLUDED

#include <veltra/Socket.hh>

#include <cstdint>

namespace veltra {

class SocketUDP : public Socket {
public:
    // Largest datagram sent or taken whole.
    static constexpr unsigned long MaxDatagramSize = 2000;

    SocketUDP();
    ~SocketUDP() override;
    SocketUDP(const SocketUDP&) = delete;
    SocketUDP& operator=(const SocketUDP&) = delete;

    // Binds to the local host's first address with a system-chosen port; the
    // arguments are not used. Raises NetworkError only.
    void createConnection(const char* host, unsigned int port) override;
    // Binds to the local host's first address and the port (host order).
    void createUDPServer(unsigned int port);
    // Shares an open descriptor (never closed by this object) and sends to the peer:
    // address in host order, port stored unchanged (already in network order).
    void attach(int socket, unsigned long address, unsigned int port);

    // Raise NetworkError only.
    void send(const unsigned char* buffer, size_t size) override;
    void receive(void* buffer, unsigned long size) override;

    void close() override;
    bool isDataReady() const override;
    unsigned long returnAdress() const override;
    SOCKET returnSocket() override;

    unsigned long getAddr() const;
    unsigned int getPort() const;

private:
    int open();
    int bind();
    void setPort(unsigned int port);
    void ownOpenedDescriptor();

    bool PhysicalLink;
    SOCKET _socket_udp;
    SocketAddress4 sock_local;
    SocketAddress4 sock_source;
    char* Addr_Source;
    uint32_t Port_Source;
    SocketAddress4 sock_distant;
    void* hp_distant;
    int _sock_local_length;
    bool _est_init_udp;
    uint32_t SentBytesCount;
    uint32_t RcvdBytesCount;
    uint32_t BufferSize;
    unsigned char Buffer[4096];
};

} // namespace veltra

#endif // VELTRA_SOCKETUDP_HH_INCLUDED
