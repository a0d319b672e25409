// IP multicast socket: receives the datagrams of one group and port, and sends to them.
// Each message travels as one datagram of at most 2000 bytes, framed in the message buffer
// as on the other links; a receive serves one datagram in pieces (header, then the rest).
#ifndef VELTRA_SOCKETMC_HH_INCLUDED
#define VELTRA_SOCKETMC_HH_INCLUDED

#include <veltra/Socket.hh>

#include <rurudu/MessageBuffer.hh>

#include <cstdint>

namespace veltra {

class NetworkMessage;

class SocketMC : public Socket {
public:
    // Largest datagram sent or taken whole.
    static constexpr uint32_t MaxDatagramSize = 2000;

    // Not set up; counts one Winsock use.
    SocketMC();
    // Closes both descriptors when set up and drops the Winsock use.
    ~SocketMC() override;
    SocketMC(const SocketMC&) = delete;
    SocketMC& operator=(const SocketMC&) = delete;

    // Joins the group (dotted text, not null; or a number in network order, not 0) on the port
    // (host order; 0: one the system chooses) and opens a second descriptor that sends to it.
    // The interface (network order) is where the group is joined and sent to, any by default;
    // a time-to-live of 0 or more replaces the system's default (0 keeps the traffic on this
    // host). Raises NetworkError "cannot create socket", "cannot bind" or "cannot setsockopt",
    // each after the system's error text on standard error; nothing stays open then.
    void CreerSocketMC(const char* address, unsigned long port, in_addr_t interfaceAddress = 0, int timeToLive = -1);
    void CreerSocketMC(in_addr_t address, unsigned long port, in_addr_t interfaceAddress = 0, int timeToLive = -1);

    // A multicast socket is made by CreerSocketMC: raises RTIinternalError "not implemented".
    void createConnection(const char* host, unsigned int port) override;
    // One datagram to the group; more than MaxDatagramSize bytes raise NetworkError, nothing sent.
    void send(const unsigned char* buffer, size_t size) override;
    // Serves the bytes of the datagram held, taking the next datagram when none is held. A
    // datagram above MaxDatagramSize, or a request beyond what the datagram holds, raises
    // NetworkError and drops the datagram.
    void receive(void* buffer, unsigned long size) override;
    void close() override;
    // True when bytes of a received datagram are held.
    bool isDataReady() const override;
    // The group address, network order.
    unsigned long returnAdress() const override;
    // The receiving descriptor.
    SOCKET returnSocket() override;

    // Frames the message and sends it as one datagram. Raises NetworkError or NetworkSignal.
    void sendMC(NetworkMessage* message);
    // Reads one datagram as one message into the object; the rest of the datagram, if any, is
    // dropped. Raises NetworkError or NetworkSignal.
    void receiveMC(NetworkMessage* message);

    // Waits at most the time for a datagram, restarting after an interrupted wait:
    // 1 readable, 0 time-out, -1 failure.
    int timeoutMC(int seconds, int microseconds);

    // The port the group is received on, host order.
    unsigned int getPort() const;

private:
    void dropDatagram() { held = 0; }

    SOCKET _socket_mc;
    bool _est_init_mc;
    SocketAddress4 _sin;    // where the group is received
    SocketAddress4 _sin_e;  // where datagrams are sent: the group and port
    int _sinlen;
    SOCKET _socket_emetteur;
    int _sinlen_e;
    uint32_t _num_msg;
    rurudu::MessageBuffer MCMessageBuffer;
    // The datagram being served: its bytes from `next` on, `held` of them.
    unsigned char datagram[MaxDatagramSize];
    uint32_t next;
    uint32_t held;
};

} // namespace veltra

#endif // VELTRA_SOCKETMC_HH_INCLUDED
