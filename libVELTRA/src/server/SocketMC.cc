// IP multicast socket: one message per datagram.
#include <veltra/SocketMC.hh>

#include <veltra/Exception.hh>
#include <veltra/NetworkMessage.hh>
#include <veltra/SocketTCP.hh>

#include "platform/mcast.hh"
#include "platform/net.hh"

#include <cassert>
#include <cstdio>
#include <cstring>

namespace veltra {

namespace {

// The system's text for the error, behind the prefix, on standard error.
void report(const char* prefix, int error)
{
    // Sets the error back before printing, because the error is read before any sockets are closed
    // and those closes may change it.
    platform::netSetErrno(error);
    std::perror(prefix);
}

} // namespace

// The platform's network startup here is paired with the shutdown in the destructor.
SocketMC::SocketMC()
    : _socket_mc(INVALID_SOCKET), _est_init_mc(false), _sinlen(0), _socket_emetteur(INVALID_SOCKET), _sinlen_e(0),
      _num_msg(1), next(0), held(0)
{
    SocketTCP::winsockStartup();
}

SocketMC::~SocketMC()
{
    // Sockets are closed before the platform's network support is shut down.
    close();
    SocketTCP::winsockShutdown();
}

void SocketMC::CreerSocketMC(const char* address, unsigned long port, in_addr_t interfaceAddress, int timeToLive)
{
    assert(address != nullptr);
    // As the system's classic conversion does, text that is no address gives the "none" address,
    // which no group can be joined on.
    in_addr_t group = 0xFFFFFFFFu;
    platform::netParseIPv4(address, group);
    CreerSocketMC(group, port, interfaceAddress, timeToLive);
}

// The receiving socket is bound on every local address and joins the group. The sending socket
// uses interfaceAddress unless it is 0, and timeToLive unless it is negative. With port 0 the
// system chooses a port: netLocalName reads it back, and sends go to the group on that same port.
void SocketMC::CreerSocketMC(in_addr_t address, unsigned long port, in_addr_t interfaceAddress, int timeToLive)
{
    assert(!_est_init_mc);
    assert(address != 0);
    assert(SocketTCP::winsockInitialized());

    const SOCKET receiving = platform::netDatagramSocket();
    if (receiving < 0) {
        report("socket1", platform::netErrno());
        throw NetworkError("cannot create socket");
    }
    // Every failure below closes what was opened: nothing else would.
    auto fail = [&](const char* prefix, const char* reason, SOCKET sending) {
        const int error = platform::netErrno();
        platform::netClose(receiving);
        platform::netClose(sending);
        report(prefix, error);
        throw NetworkError(reason);
    };
    if (platform::netBind(receiving, platform::netAnyAddress(), platform::netHostToNet16(static_cast<in_port_t>(port)))
        != 0)
        fail("SocketMC: bind", "cannot bind", INVALID_SOCKET);
    in_addr_t bound = 0;
    in_port_t boundPort = 0;
    if (platform::netLocalName(receiving, bound, boundPort) != 0)
        fail("SocketMC: bind", "cannot bind", INVALID_SOCKET);
    if (platform::netJoinMulticast(receiving, address, interfaceAddress) != 0)
        fail("setsockopt", "cannot setsockopt", INVALID_SOCKET);

    const SOCKET sending = platform::netDatagramSocket();
    if (sending < 0)
        fail("socket1", "cannot create socket", INVALID_SOCKET);
    if ((interfaceAddress != 0 && platform::netSetMulticastInterface(sending, interfaceAddress) != 0)
        || (timeToLive >= 0 && platform::netSetMulticastTTL(sending, timeToLive) != 0))
        fail("setsockopt", "cannot setsockopt", sending);

    // Members are set only after every step has succeeded. After a throw, _est_init_mc stays false
    // and close does nothing.
    _socket_mc = receiving;
    _sin.addr = platform::netAnyAddress();
    _sin.port = boundPort;
    _sinlen = static_cast<int>(sizeof(SocketAddress4));
    _socket_emetteur = sending;
    _sin_e.addr = address;
    _sin_e.port = boundPort;
    _sinlen_e = static_cast<int>(sizeof(SocketAddress4));
    held = 0;
    _est_init_mc = true;
}

void SocketMC::createConnection(const char*, unsigned int)
{
    throw RTIinternalError("not implemented");
}

// A message longer than one datagram is refused: each send is exactly one datagram.
void SocketMC::send(const unsigned char* buffer, size_t size)
{
    assert(_est_init_mc);
    if (size > MaxDatagramSize)
        throw NetworkError("Message too long for one datagram.");
    if (platform::netSendTo(_socket_emetteur, buffer, size, _sin_e.addr, _sin_e.port) < 0) {
        std::perror("Sendto");
        throw NetworkError("cannot sendto");
    }
}

// Callers read one datagram in pieces: a fresh one is received only when nothing is held. Example:
// for a 100-byte datagram, the framing header is read first and then the body, and next and held
// move on until held reaches 0.
void SocketMC::receive(void* buffer, unsigned long size)
{
    assert(_est_init_mc);
    if (held == 0) {
        const long result = platform::netRecvFrom(_socket_mc, datagram, MaxDatagramSize);
        if (result <= 0 || result > static_cast<long>(MaxDatagramSize)) {
            // Too long to be taken whole (its rest is gone), or no datagram at all.
            if (result > 0)
                platform::netSetErrno(platform::netErrMessageSize());
            std::perror("Recvfrom");
            throw NetworkError("cannot recvfrom");
        }
        next = 0;
        held = static_cast<uint32_t>(result);
    }
    if (size > held) {
        // The datagram is shorter than the message it should hold: none of it is kept, so its
        // remains can never be read as the start of the next message.
        dropDatagram();
        throw NetworkError("Datagram shorter than its message.");
    }
    // A request for zero bytes may still have received a datagram, which stays held.
    if (size == 0)
        return;
    std::memcpy(buffer, datagram + next, size);
    next += static_cast<uint32_t>(size);
    held -= static_cast<uint32_t>(size);
}

// Calling it more than once does no harm, and it also drops any held bytes.
void SocketMC::close()
{
    if (!_est_init_mc)
        return;
    platform::netClose(_socket_mc);
    platform::netClose(_socket_emetteur);
    _socket_mc = INVALID_SOCKET;
    _socket_emetteur = INVALID_SOCKET;
    held = 0;
    _est_init_mc = false;
}

// Only bytes already held count here; whether the socket itself has data is answered by timeoutMC.
bool SocketMC::isDataReady() const { return held > 0; }

unsigned long SocketMC::returnAdress() const { return _sin_e.addr; }

SOCKET SocketMC::returnSocket() { return _socket_mc; }

unsigned int SocketMC::getPort() const { return platform::netNetToHost16(_sin.port); }

// _num_msg counts only messages whose send did not throw.
void SocketMC::sendMC(NetworkMessage* message)
{
    assert(message != nullptr);
    message->send(this, MCMessageBuffer);
    ++_num_msg;
}

// The guard drops what is left of the datagram however receive ends, so each call uses up exactly
// one datagram. The drop before it throws away anything left by direct receive calls.
void SocketMC::receiveMC(NetworkMessage* message)
{
    assert(message != nullptr);
    struct DropRest {
        SocketMC& socket;
        ~DropRest() { socket.dropDatagram(); }
    } dropRest{*this};
    // Start at a datagram boundary whatever was read before.
    dropDatagram();
    message->receive(this, MCMessageBuffer);
}

// An interrupted wait starts again with the full timeout, so the whole wait can run longer than
// asked. Any other result is returned as netWaitReadable gave it.
int SocketMC::timeoutMC(int seconds, int microseconds)
{
    assert(_est_init_mc);
    for (;;) {
        const int result = platform::netWaitReadable(_socket_mc, seconds, microseconds);
        if (result < 0 && platform::netInterrupted(platform::netErrno()))
            continue;
        return result;
    }
}

} // namespace veltra
