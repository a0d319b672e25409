// The local link between a federate and its local RTI process: a local stream pair, or a
// loopback TCP connection made by listening and connecting.
#include <veltra/SocketUN.hh>

#include <veltra/Exception.hh>
#include <veltra/PrettyDebug.hh>
#include <veltra/SocketTCP.hh>

#include "platform/net.hh"

#include <cassert>
#include <cstdio>
#include <cstring>

namespace {

PrettyDebug G("GENDOC", __FILE__);

} // namespace

namespace veltra {

// HandlerType decides whether an interrupted send or receive throws or retries; pD is owned here
// and deleted in the destructor, and the descriptor starts invalid.
SocketUN::SocketUN(SignalHandlerType theType)
    : _socket_un(INVALID_SOCKET), HandlerType(theType), SentBytesCount(0), RcvdBytesCount(0),
      pD(new PrettyDebug("SOCKUN", "SocketUN"))
{
    SocketTCP::winsockStartup();
    pD->Out(pdInit, "UNIX Socket created.");
}

SocketUN::~SocketUN()
{
    // Closes whatever descriptor is held and releases the start-up reference; the totals go to the
    // pdCom trace level.
    platform::netClose(_socket_un);
    pD->Out(pdTerm, "SocketUN: Closed all sockets.");
    SocketTCP::winsockShutdown();
    pD->Out(pdCom, "Unix Socket %2d : total = %9ub sent", _socket_un, static_cast<unsigned>(SentBytesCount));
    pD->Out(pdCom, "Unix Socket %2d : total = %9ub received", _socket_un, static_cast<unsigned>(RcvdBytesCount));
    delete pD;
}

void SocketUN::replaceDescriptor(SOCKET fd)
{
    // The object owns its descriptor: one it held before is released, not leaked.
    if (_socket_un != fd)
        platform::netClose(_socket_un);
    _socket_un = fd;
}

SOCKET SocketUN::socketpair()
{
    SOCKET socks[2];
    // This object keeps one end and returns the other, which the caller then owns; on failure
    // INVALID_SOCKET is returned and the previous descriptor is kept.
    if (socketpair_win32(socks, 0) == -1) {
        std::perror("socketpair");
        return INVALID_SOCKET;
    }
    replaceDescriptor(socks[0]);
    return socks[1];
}

int SocketUN::listenUN()
{
    // Server half of the loopback link, used in the order listenUN here, connectUN with the
    // returned port on the other side, then acceptUN; the socket binds to loopback with port 0 and
    // the system-chosen port is returned in host order, or -1 after closing.
    replaceDescriptor(platform::netStreamSocket());
    if (_socket_un < 0) {
        // replaceDescriptor has already stored the failed value, so it is reset to invalid here.
        _socket_un = INVALID_SOCKET;
        return -1;
    }
    pD->Out(pdInit, "Server: Created IPV4 socket.");

    if (platform::netBind(_socket_un, platform::netLoopback(), 0) != 0) {
        replaceDescriptor(INVALID_SOCKET);
        return -1;
    }
    pD->Out(pdInit, "Server: Bound to anonymous IPV4 address.");

    in_addr_t addr = 0;
    in_port_t port = 0;
    if (platform::netLocalName(_socket_un, addr, port) != 0) {
        replaceDescriptor(INVALID_SOCKET);
        return -1;
    }
    const int hostPort = platform::netNetToHost16(port);
    pD->Out(pdInit, "Server: Got server port address %d.", hostPort);

    // A backlog of 1: a single peer is expected.
    if (platform::netListen(_socket_un, 1) != 0) {
        replaceDescriptor(INVALID_SOCKET);
        return -1;
    }
    pD->Out(pdInit, "Server: Now listening.");
    return hostPort;
}

int SocketUN::connectUN(int port)
{
    // The port is in host order, as listenUN returns it; the result is 0 when connected and -1 on
    // failure.
    replaceDescriptor(platform::netStreamSocket());
    if (_socket_un < 0) {
        _socket_un = INVALID_SOCKET;
        return -1;
    }
    pD->Out(pdInit, "Client: Created IPV4 socket.");
    if (platform::netConnect(_socket_un, platform::netLoopback(),
                             platform::netHostToNet16(static_cast<in_port_t>(port)))
        != 0)
        return -1;
    pD->Out(pdInit, "Client: Connected to IPV4 address at port %d.", port);
    return 0;
}

int SocketUN::acceptUN(unsigned int msec)
{
    pD->Out(pdInit, "Server: Waiting for a connection to accept.");
    // Milliseconds are split for the wait: 2500 becomes 2 seconds and 500000 microseconds; a
    // timeout or error closes the listener and returns -1.
    const int ready = platform::netWaitReadable(_socket_un, msec / 1000, (msec % 1000) * 1000);
    if (ready <= 0) {
        replaceDescriptor(INVALID_SOCKET);
        return -1;
    }
    pD->Out(pdInit, "Server: Accepting connection.");
    const SOCKET accepted = platform::netAccept(_socket_un);
    if (accepted < 0) {
        replaceDescriptor(INVALID_SOCKET);
        return -1;
    }
    pD->Out(pdInit, "Server: Accepted IPV4 connection.");
    // The listening descriptor is closed and replaced by the connection, so each listenUN allows
    // one accept.
    replaceDescriptor(accepted);
    return 0;
}

void SocketUN::send(const unsigned char* buffer, size_t size)
{
    pD->Out(pdTrace, "Beginning to send UN message...");
    size_t sent = 0;
    // Loops over partial writes; on interruption, stSignalInterrupt throws NetworkSignal and any
    // other handler type retries the same remainder, while a send of zero bytes throws.
    while (sent < size) {
        const long result = platform::netSend(_socket_un, buffer + sent, size - sent);
        if (result > 0) {
            sent += static_cast<size_t>(result);
            pD->Out(pdTrace, "Sent %ld bytes out of %ld.", static_cast<long>(sent), static_cast<long>(size));
        }
        else if (result < 0) {
            const int error = platform::netErrno();
            pD->Out(pdExcept, "Error while sending on UN socket.");
            if (platform::netInterrupted(error)) {
                if (HandlerType == stSignalInterrupt)
                    throw NetworkSignal("");
                pD->Out(pdExcept, "EmettreUN ignoring signal interruption.");
                continue;
            }
            platform::netSetErrno(error);
            std::perror("UN Socket(EmettreUN) : ");
            throw NetworkError("Error while sending UN message.");
        }
        else {
            pD->Out(pdExcept, "No data could be sent, connection closed?.");
            throw NetworkError("Could not send any data on UN socket.");
        }
    }
    SentBytesCount += static_cast<uint32_t>(size);
}

void SocketUN::receive(unsigned char* buffer, size_t size)
{
    pD->Out(pdTrace, "Beginning to receive U/W message...(Size  %ld)", static_cast<long>(size));
    size_t received = 0;
    // Same rules as send for reads, with a read of zero bytes meaning the peer closed the link.
    while (received < size) {
        const long result = platform::netRecv(_socket_un, buffer + received, size - received);
        if (result > 0) {
            received += static_cast<size_t>(result);
            RcvdBytesCount += static_cast<uint32_t>(result);
        }
        else if (result < 0) {
            const int error = platform::netErrno();
            pD->Out(pdExcept, "Error while receiving on UN socket.");
            if (platform::netInterrupted(error)) {
                if (HandlerType == stSignalInterrupt)
                    throw NetworkSignal("");
                pD->Out(pdExcept, "RecevoirUN ignoring signal interruption.");
                continue;
            }
            platform::netSetErrno(error);
            std::perror("UN Socket(RecevoirUN) : ");
            throw NetworkError("Error while receiving UN message.");
        }
        else {
            pD->Out(pdExcept, "UN connection has been closed by peer.");
            throw NetworkError("Connection closed by client.");
        }
    }
    pD->Out(pdTrace, "Received %ld bytes out of %ld.", static_cast<long>(received), static_cast<long>(size));
}

// Always false: no bytes are held between reads.
bool SocketUN::isDataReady() const { return false; }

SOCKET SocketUN::returnSocket() { return _socket_un; }

// Takes ownership of fd and closes any different descriptor held before.
void SocketUN::setSocketFD(SOCKET fd) { replaceDescriptor(fd); }

void SocketUN::error(const char* message)
{
    // Always throws, combining the current error text with the message, with a null message shown
    // as empty.
    throw NetworkError(std::string("SocketUN::error <") + std::strerror(platform::netErrno()) + "> msg = <"
                       + (message != nullptr ? message : "") + ">");
}

} // namespace veltra

int socketpair_win32(veltra::SOCKET socks[2], int make_overlapped)
{
    (void)make_overlapped;  // all descriptors here can be waited on; there is no overlapped mode
    if (socks == nullptr) {
        platform::netSetErrno(platform::netErrInvalid());
        return -1;
    }
    // Both ends are set invalid before trying, so a failure leaves no stale values.
    socks[0] = socks[1] = veltra::INVALID_SOCKET;
    // A local pair has no port: no other process can connect in between, and nothing waits.
    int fds[2];
    if (platform::netLocalPair(fds) != 0)
        return -1;
    socks[0] = fds[0];
    socks[1] = fds[1];
    return 0;
}
