// Reliable stream transport over TCP: a client connecting by name or address, or a
// server listening and accepting connections into further SocketTCP objects.
// Sends and receives move the whole count or raise. Also owns the process-wide
// Winsock use count shared by every stream, datagram and local-link socket.
#ifndef VELTRA_SOCKETTCP_HH_INCLUDED
#define VELTRA_SOCKETTCP_HH_INCLUDED

#include <veltra/Socket.hh>

#include <cstdint>

namespace veltra {

class SocketTCP : public Socket {
public:
    // Not open; counts one Winsock use.
    SocketTCP();
    // Closes if open, drops the Winsock use and prints the byte totals on standard output.
    ~SocketTCP() override;
    SocketTCP(const SocketTCP&) = delete;
    // Takes the other's address and descriptor without the open flag or counters.
    // Requires this object not open (its own descriptor would be lost).
    SocketTCP& operator=(const SocketTCP& other);

    // Raises NetworkError only.
    void createConnection(const char* host, unsigned int port) override;
    // Port in host order, address in network order. Raise NetworkError only.
    void createTCPClient(in_port_t port, in_addr_t addr);
    void createTCPServer(in_port_t port, in_addr_t addr);
    // Takes one pending connection of the listener: 1 accepted, 0 failed.
    int accept(SocketTCP* listener);

    // Raise NetworkSignal (interrupted) or NetworkError only.
    void send(const unsigned char* buffer, size_t size) override;
    void receive(void* buffer, unsigned long size) override;

    void close() override;
    bool isDataReady() const override;
    unsigned long returnAdress() const override;
    SOCKET returnSocket() override;

    static bool winsockStartup();
    static void winsockShutdown();
    static bool winsockInitialized();

protected:
    // 1 when readable within the time, 0 after it. Raises NetworkSignal or NetworkError.
    int timeoutTCP(int seconds, int microseconds);

    uint32_t SentBytesCount;
    uint32_t RcvdBytesCount;

private:
    int open();
    int connect(in_port_t port, in_addr_t addr);
    int bind(in_port_t port, in_addr_t addr);
    int listen(unsigned long backlog);
    int setNoDelay(SOCKET fd);
    void setPort(in_port_t port);
    in_port_t getPort() const;
    in_addr_t getAddr() const;

    SOCKET _socket_tcp;
    static int winsockInits;
    bool _est_init_tcp;
    SocketAddress4 _sockIn;
};

} // namespace veltra

#endif // VELTRA_SOCKETTCP_HH_INCLUDED
