// The local link between a federate and its local RTI process, made either as a connected
// local (Unix-domain) stream pair in one process, or as a TCP listener on an anonymous
// loopback port and a connector. Moves exact byte counts; nothing in it depends on TCP.
#ifndef VELTRA_SOCKETUN_HH_INCLUDED
#define VELTRA_SOCKETUN_HH_INCLUDED

#include <veltra/SocketTypes.hh>

#include <cstddef>
#include <cstdint>
#include <string>

class PrettyDebug;

namespace veltra {

// What an interrupted send or receive does.
enum SignalHandlerType {
    stSignalInterrupt = 0,  // raises NetworkSignal
    stIgnoreSignal = 1      // logs and repeats the call
};

class SocketUN {
public:
    explicit SocketUN(SignalHandlerType theType);
    ~SocketUN();
    SocketUN(const SocketUN&) = delete;
    SocketUN& operator=(const SocketUN&) = delete;

    // Makes a connected local pair, keeps the first end and returns the second (the caller
    // owns it), or INVALID_SOCKET.
    SOCKET socketpair();
    // Listens on 127.0.0.1 with a system-chosen port: the port (host order), or -1.
    int listenUN();
    // Connects to 127.0.0.1 and the port: 0, or -1.
    int connectUN(int port);
    // Waits at most the time for one connection, which replaces the listener: 0, or -1.
    int acceptUN(unsigned int msec);

    // Raise NetworkSignal (interrupted, with stSignalInterrupt) or NetworkError only.
    void send(const unsigned char* buffer, size_t size);
    void receive(unsigned char* buffer, size_t size);

    bool isDataReady() const;
    SOCKET returnSocket();
    // Takes ownership of an already connected descriptor (for example the end a
    // process inherited), closing the one held before.
    void setSocketFD(SOCKET fd);

protected:
    // Raises NetworkError "SocketUN::error <system text>> msg = <message>".
    void error(const char* message);

    SOCKET _socket_un;
    SignalHandlerType HandlerType;
    std::string name;

private:
    void replaceDescriptor(SOCKET fd);

    uint32_t SentBytesCount;
    uint32_t RcvdBytesCount;
    PrettyDebug* pD;
};

} // namespace veltra

// Connected local stream pair (Unix domain, no address or port): socks[0] stands for the
// connecting end, socks[1] for the accepted end. 0, or -1 with the socket error number kept
// from the failing call (EINVAL for a null array). Both ends are close-on-exec. The overlapped
// flag has no meaning here.
int socketpair_win32(veltra::SOCKET socks[2], int make_overlapped);

#endif // VELTRA_SOCKETUN_HH_INCLUDED
