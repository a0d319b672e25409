// Best-effort datagram transport: one message per datagram, handed out in pieces.
#include <veltra/SocketUDP.hh>

#include <veltra/Exception.hh>
#include <veltra/PrettyDebug.hh>
#include <veltra/SocketTCP.hh>

#include "platform/net.hh"
#include "sockets/DatagramHold.hh"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <string>

namespace veltra {

namespace {

PrettyDebug D("SOCKUDP", "(SocketUDP) - ");

// Room for this machine's host name.
const size_t HostNameSize = 4096;

// First address of this machine's own name, as the host database gives it.
in_addr_t localHostAddress()
{
    char name[HostNameSize];
    // Terminated first so the error message prints a valid string even when the name call itself
    // fails.
    name[0] = '\0';
    in_addr_t addr = 0;
    if (platform::netHostName(name, sizeof name) != 0 || platform::netLookupIPv4(name, addr) != 0) {
        throw NetworkError(std::string("gethostbyname gave NULL answer for hostname <") + name + "> with error <"
                           + std::strerror(platform::netErrno()) + ">");
    }
    return addr;
}

} // namespace

// BufferSize 0 means no datagram is held; PhysicalLink true means this object closes its own
// descriptor.
SocketUDP::SocketUDP()
    : PhysicalLink(true), _socket_udp(0), Addr_Source(nullptr), Port_Source(0), hp_distant(nullptr),
      _sock_local_length(0), _est_init_udp(false), SentBytesCount(0), RcvdBytesCount(0), BufferSize(0)
{
    SocketTCP::winsockStartup();
}

SocketUDP::~SocketUDP()
{
    if (_est_init_udp)
        close();
    SocketTCP::winsockShutdown();
    std::cout << " UDP Socket " << std::setw(2) << _socket_udp << " : total = " << std::setw(9) << SentBytesCount
              << " Bytes sent " << std::endl;
    std::cout << " UDP Socket " << std::setw(2) << _socket_udp << " : total = " << std::setw(9) << RcvdBytesCount
              << " Bytes received" << std::endl;
}

void SocketUDP::createConnection(const char*, unsigned int)
{
    // Host and port are ignored: the socket binds to this machine's first address with port 0 so
    // the system picks one, and the chosen port is read back; if that read fails the port stays 0.
    assert(!_est_init_udp);
    sock_local = SocketAddress4();
    sock_local.addr = localHostAddress();
    sock_local.port = 0;
    if (open() == -1) {
        throw NetworkError(std::string("Cannot Open Socket open gave error < ") + std::strerror(platform::netErrno())
                           + ">");
    }
    if (!bind()) {
        const int error = platform::netErrno();
        // The error is saved before the close so the message reports bind's failure, and the
        // descriptor is not left open.
        platform::netClose(_socket_udp);
        throw NetworkError(std::string("Cannot Bind Socket bind gave error < ") + std::strerror(error) + ">");
    }
    in_addr_t addr = 0;
    in_port_t port = 0;
    if (platform::netLocalName(_socket_udp, addr, port) == 0)
        sock_local.port = port;
    ownOpenedDescriptor();
}

void SocketUDP::createUDPServer(unsigned int port)
{
    assert(!_est_init_udp);
    sock_local = SocketAddress4();
    sock_local.addr = localHostAddress();
    // The port arrives in host order and is stored in network order.
    sock_local.port = platform::netHostToNet16(static_cast<in_port_t>(port));
    if (open() == -1) {
        std::perror("SocketUDP: Open");
        throw NetworkError("Cannot open UDP Socket");
    }
    if (!bind()) {
        std::perror("SocketUDP: Bind");
        platform::netClose(_socket_udp);
        throw NetworkError("Cannot bind UDP Socket");
    }
    ownOpenedDescriptor();
}

void SocketUDP::ownOpenedDescriptor()
{
    // A descriptor the object opened itself is its own to close, even after an earlier attach: otherwise an object
    // reopened after being attached would leak every descriptor it opens.
    PhysicalLink = true;
    _est_init_udp = true;
}

void SocketUDP::attach(int socket, unsigned long address, unsigned int port)
{
    // Uses a descriptor owned elsewhere: PhysicalLink false keeps close() from closing it; the
    // address is converted to network order while the port is stored as given.
    assert(!_est_init_udp);
    PhysicalLink = false;
    _socket_udp = socket;
    sock_distant = SocketAddress4();
    sock_distant.addr = platform::netHostToNet32(static_cast<uint32_t>(address));
    sock_distant.port = static_cast<in_port_t>(port);
    _est_init_udp = true;
    D.Out(pdDebug, "Attaching the federate to his address and to his peer...");
}

void SocketUDP::send(const unsigned char* buffer, size_t size)
{
    // Each call sends exactly one datagram to sock_distant, and the byte total adds what the
    // system accepted.
    assert(_est_init_udp);
    D.Out(pdDebug, "Beginning to send UDP message... Size = %ld", static_cast<long>(size));
    // A datagram the receiving side could not take whole is refused here, not sent.
    long result = -1;
    // Setting the message-size error number makes the perror below describe the refusal.
    if (size > MaxDatagramSize)
        platform::netSetErrno(platform::netErrMessageSize());
    else
        result = platform::netSendTo(_socket_udp, buffer, size, sock_distant.addr, sock_distant.port);
    if (result < 0) {
        std::perror("Sendto");
        throw NetworkError("cannot sendto");
    }
    D.Out(pdDebug, "Sent UDP message.");
    SentBytesCount += static_cast<uint32_t>(result);
}

void SocketUDP::receive(void* buffer, unsigned long size)
{
    // Hands out size bytes from the held datagram and reads a new one only when nothing is held.
    // Example: a 100-byte datagram, receive(20) reads it and keeps 80; receive(80) hands out the
    // rest; the next call reads a fresh datagram. Asking for 120 of 100 drops all 100 and throws.
    assert(_est_init_udp);
    D.Out(pdDebug, "Beginning to receive UDP message...");
    if (BufferSize == 0) {
        in_addr_t addr = 0;
        in_port_t port = 0;
        const long result = platform::netRecvFrom(_socket_udp, Buffer, MaxDatagramSize, &addr, &port);
        // The source is recorded only when a real datagram arrived.
        if (result > 0) {
            sock_source.addr = addr;
            sock_source.port = port;
        }
        // Saved before holdDatagram and perror run, so the Failed case reports the receive's own
        // error.
        const int error = platform::netErrno();
        switch (detail::holdDatagram(result, MaxDatagramSize, BufferSize)) {
        case detail::HoldResult::TooLong:
            platform::netSetErrno(platform::netErrMessageSize());
            std::perror("Recvfrom");
            throw NetworkError("cannot recvfrom");
        case detail::HoldResult::Failed:
            platform::netSetErrno(error);
            std::perror("Recvfrom");
            throw NetworkError("cannot recvfrom");
        default:
            RcvdBytesCount += BufferSize;
        }
    }
    if (detail::handOut(Buffer, BufferSize, buffer, size) == detail::HoldResult::Short) {
        std::perror("Taille du Buffer inferieure a celle demandee");
        throw NetworkError("");
    }
}

namespace detail {

HoldResult holdDatagram(long result, size_t capacity, uint32_t& held)
{
    // held is cleared first so no failure leaves a stale count; a zero-byte result is treated as a
    // failure.
    held = 0;
    if (result <= 0)
        return HoldResult::Failed;
    // The system has dropped the rest of a longer datagram, so none of it is kept.
    if (static_cast<unsigned long>(result) > capacity)
        return HoldResult::TooLong;
    held = static_cast<uint32_t>(result);
    return HoldResult::Done;
}

HoldResult handOut(unsigned char* hold, uint32_t& held, void* out, size_t size)
{
    if (held < size) {
        // The datagram is shorter than the message it should hold: its remains are dropped so
        // they can never be read as the start of the next message.
        held = 0;
        return HoldResult::Short;
    }
    // A request for zero bytes succeeds without copying; otherwise memmove shifts the remainder to
    // the front so Buffer always starts at the next unread byte.
    if (size == 0)
        return HoldResult::Done;
    std::memcpy(out, hold, size);
    held -= static_cast<uint32_t>(size);
    std::memmove(hold, hold + size, held);
    return HoldResult::Done;
}

} // namespace detail

void SocketUDP::close()
{
    if (!_est_init_udp)
        return;
    D.Out(pdDebug, "Closing UDP object...");
    // The flag is cleared first, so repeated calls do nothing; an attached descriptor stays open.
    _est_init_udp = false;
    if (PhysicalLink) {
        D.Out(pdDebug, "Closing physical UDP link...");
        platform::netClose(_socket_udp);
    }
}

// True while held bytes remain, which a caller can read without waiting on the descriptor.
bool SocketUDP::isDataReady() const { return BufferSize > 0; }

unsigned long SocketUDP::returnAdress() const
{
    D.Out(pdDebug, "Retourner Adresse Machine locale...");
    return getAddr();
}

SOCKET SocketUDP::returnSocket()
{
    D.Out(pdDebug, "Retourner Socket UDP...");
    return _socket_udp;
}

unsigned long SocketUDP::getAddr() const
{
    D.Out(pdDebug, "Hostname is %ul...", static_cast<unsigned>(sock_local.addr));
    return sock_local.addr;
}

unsigned int SocketUDP::getPort() const
{
    D.Out(pdDebug, "UDP port is %ud...", static_cast<unsigned>(sock_local.port));
    // Returned as stored: network order after createUDPServer, raw after setPort.
    return sock_local.port;
}

int SocketUDP::open()
{
    // Needs the start-up reference taken in the constructor.
    assert(SocketTCP::winsockInitialized());
    _socket_udp = platform::netDatagramSocket();
    return _socket_udp < 0 ? -1 : 1;
}

int SocketUDP::bind()
{
    assert(!_est_init_udp);
    // Binds to sock_local, which the caller fills first; only legal before the object is
    // established.
    return platform::netBind(_socket_udp, sock_local.addr, sock_local.port) == 0 ? 1 : 0;
}

void SocketUDP::setPort(unsigned int port)
{
    D.Out(pdDebug, "Affectation du Port UDP...");
    // Stored as given, unlike createUDPServer, which converts to network order.
    sock_local.port = static_cast<in_port_t>(port);
}

} // namespace veltra
