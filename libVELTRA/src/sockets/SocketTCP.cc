// Reliable stream transport and the process-wide Winsock use count.
#include <veltra/SocketTCP.hh>

#include <veltra/Exception.hh>
#include <veltra/PrettyDebug.hh>

#include "platform/net.hh"
#include "sockets/StreamReceive.hh"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <string>

namespace veltra {

namespace {

// Trace channel for this file; receiveSomeTCP takes a channel argument instead, so a caller such
// as the HTTP proxy logs through its own.
PrettyDebug D("SOCKTCP", "(SocketTCP) - ");
PrettyDebug G("GENDOC", __FILE__);

// The connection texts carry the run-time library's text for the error number.
std::string failureText(const char* what, in_port_t port, in_addr_t addr, int error)
{
    // Produces text like "Cannot bind port <N> on addr <dotted quad> : error =" followed by the
    // strerror text; the error number is passed in because callers read it before a close could
    // change it.
    return std::string(what) + " port <" + std::to_string(port) + "> on addr <" + Socket::addr2string(addr)
           + "> : error =" + std::strerror(error);
}

} // namespace

// Shared by every SocketTCP, SocketUDP and SocketUN object, since each of their constructors calls
// winsockStartup: the number of live users, or -1 once start-up has failed.
int SocketTCP::winsockInits = 0;

// The descriptor starts invalid and unestablished; each object takes one start-up reference here
// and gives it back in the destructor.
SocketTCP::SocketTCP()
    : SentBytesCount(0), RcvdBytesCount(0), _socket_tcp(INVALID_SOCKET), _est_init_tcp(false)
{
    winsockStartup();
}

SocketTCP::~SocketTCP()
{
    // Closing only when established keeps an unopened or already closed object from touching a
    // descriptor; the totals below are printed to standard output.
    if (_est_init_tcp)
        close();
    winsockShutdown();
    std::cout << " TCP Socket " << std::setw(2) << _socket_tcp << " : total = " << std::setw(9) << SentBytesCount
              << " Bytes sent " << std::endl;
    std::cout << " TCP Socket " << std::setw(2) << _socket_tcp << " : total = " << std::setw(9) << RcvdBytesCount
              << " Bytes received" << std::endl;
}

SocketTCP& SocketTCP::operator=(const SocketTCP& other)
{
    // Taking another descriptor while open would lose this one and let two objects close
    // the same descriptor.
    assert(!_est_init_tcp);
    // The copy takes address, port and descriptor but leaves _est_init_tcp false, so close() on
    // this object skips that descriptor.
    if (this == &other)
        return *this;
    _sockIn.addr = other.getAddr();
    setPort(other.getPort());
    _socket_tcp = const_cast<SocketTCP&>(other).returnSocket();
    return *this;
}

// Example: the first call starts networking at version 2.0 and sets the count to 1, and a second
// call only raises it to 2; a failed start-up or any other version leaves -1, so every later call
// returns false without trying again.
bool SocketTCP::winsockStartup()
{
    if (winsockInits > 0) {
        ++winsockInits;
        return true;
    }
    if (winsockInits < 0)
        return false;
    int major = 0;
    int minor = 0;
    if (platform::netStartup(2, 0, major, minor) != 0) {
        winsockInits = -1;
        return false;
    }
    if (major != 2 || minor != 0) {
        platform::netCleanup();
        winsockInits = -1;
        return false;
    }
    winsockInits = 1;
    return true;
}

void SocketTCP::winsockShutdown()
{
    // Only the release that brings the count back to 0 performs the platform cleanup.
    --winsockInits;
    if (winsockInits == 0)
        platform::netCleanup();
}

bool SocketTCP::winsockInitialized() { return winsockInits > 0; }

void SocketTCP::createConnection(const char* host, unsigned int port)
{
    // A null host is looked up as the empty name; the port keeps only its low 16 bits, so 65537
    // connects to port 1.
    const char* name = host != nullptr ? host : "";
    in_addr_t addr = 0;
    if (platform::netLookupIPv4(name, addr) != 0) {
        throw NetworkError(std::string("gethostbyname gave NULL answer for hostname <") + name + "> with error <"
                           + std::strerror(platform::netErrno()) + ">");
    }
    createTCPClient(static_cast<in_port_t>(port & 0xFFFFu), addr);
}

void SocketTCP::createTCPClient(in_port_t port, in_addr_t addr)
{
    // On success the object is established; on any failure the descriptor is closed and reset to
    // invalid, so the object can be used for another attempt.
    assert(!_est_init_tcp);
    if (open() == -1)
        throw NetworkError(failureText("Cannot open", port, addr, platform::netErrno()));
    if (!connect(port, addr)) {
        const int error = platform::netErrno();
        // The attempt's descriptor is released here: nothing else would ever close it.
        platform::netClose(_socket_tcp);
        _socket_tcp = INVALID_SOCKET;
        throw NetworkError(failureText("Cannot connect", port, addr, error));
    }
    _est_init_tcp = true;
}

void SocketTCP::createTCPServer(in_port_t port, in_addr_t addr)
{
    // Same failure handling as createTCPServer's client counterpart, with a listen backlog of 256.
    assert(!_est_init_tcp);
    if (open() == -1)
        throw NetworkError(failureText("Cannot open", port, addr, platform::netErrno()));
    if (!bind(port, addr)) {
        // The error is read before the close so the exception reports bind's failure rather than
        // anything the close does.
        const int error = platform::netErrno();
        platform::netClose(_socket_tcp);
        _socket_tcp = INVALID_SOCKET;
        throw NetworkError(failureText("Cannot bind", port, addr, error));
    }
    if (!listen(256)) {
        const int error = platform::netErrno();
        platform::netClose(_socket_tcp);
        _socket_tcp = INVALID_SOCKET;
        throw NetworkError(failureText("Cannot listen", port, addr, error));
    }
    _est_init_tcp = true;
}

int SocketTCP::accept(SocketTCP* listener)
{
    // Returns 1 with this object established on the accepted connection, or 0 without throwing;
    // the listener must hold a listening descriptor.
    assert(!_est_init_tcp);
    assert(listener != nullptr);
    in_addr_t addr = 0;
    in_port_t port = 0;
    const SOCKET fd = platform::netAccept(listener->_socket_tcp, &addr, &port);
    if (fd < 0)
        return 0;
    _sockIn.addr = addr;
    _sockIn.port = port;
    // A connection that cannot get no-delay is closed and counted as a failure, though _sockIn
    // already holds its peer address.
    if (!setNoDelay(fd)) {
        platform::netClose(fd);
        return 0;
    }
    _socket_tcp = fd;
    _est_init_tcp = true;
    return 1;
}

void SocketTCP::send(const unsigned char* buffer, size_t size)
{
    // Loops over partial writes until all size bytes are out; an interrupted send throws
    // NetworkSignal rather than retrying, and a send that moves zero bytes is taken as a closed
    // link.
    assert(_est_init_tcp);
    D.Out(pdDebug, "Beginning to send TCP message...");
    size_t sent = 0;
    while (sent < size) {
        const long result = platform::netSend(_socket_tcp, buffer + sent, size - sent);
        if (result < 0) {
            const int error = platform::netErrno();
            D.Out(pdExcept, "Error while sending on TCP socket.");
            if (platform::netInterrupted(error))
                throw NetworkSignal("");
            // The saved error is put back so perror prints the send's failure.
            platform::netSetErrno(error);
            std::perror("TCP Socket(EmettreTCP) ");
            throw NetworkError("Error while sending TCP message.");
        }
        if (result == 0) {
            D.Out(pdExcept, "No data could be sent, connection closed?.");
            throw NetworkError("Could not send any data on TCP socket.");
        }
        sent += static_cast<size_t>(result);
        D.Out(pdTrace, "Sent %ld bytes out of %ld.", static_cast<long>(sent), static_cast<long>(size));
    }
    // The total grows only once the whole buffer has gone, and wraps at 32 bits.
    SentBytesCount += static_cast<uint32_t>(size);
}

void SocketTCP::receive(void* buffer, unsigned long size)
{
    // Blocks until exactly size bytes have arrived, over as many reads as needed; each read is
    // counted as it comes, so a read that throws part way leaves the earlier bytes counted.
    assert(_est_init_tcp);
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    D.Out(pdDebug, "Beginning to receive TCP message...(Size  %ld)", static_cast<long>(size));
    unsigned long received = 0;
    while (received < size) {
        const size_t result = detail::receiveSomeTCP(D, _socket_tcp, bytes + received, size - received);
        received += result;
        RcvdBytesCount += static_cast<uint32_t>(result);
    }
    D.Out(pdTrace, "Received %ld bytes out of %ld.", static_cast<long>(received), static_cast<long>(size));
}

namespace detail {

size_t receiveSomeTCP(PrettyDebug& channel, SOCKET fd, void* data, size_t size)
{
    // One read of up to size bytes; the returned count is always above zero, because an error, an
    // interruption or the peer closing the link each throw instead.
    const long result = platform::netRecv(fd, data, size);
    if (result < 0) {
        const int error = platform::netErrno();
        channel.Out(pdExcept, "Error while receiving on TCP socket.");
        if (platform::netInterrupted(error))
            throw NetworkSignal("");
        platform::netSetErrno(error);
        std::perror("TCP Socket(RecevoirTCP) ");
        throw NetworkError("Error while receiving TCP message.");
    }
    if (result == 0) {
        channel.Out(pdExcept, "TCP connection has been closed by peer.");
        throw NetworkError("Connection closed by client.");
    }
    return static_cast<size_t>(result);
}

} // namespace detail

void SocketTCP::close()
{
    // The descriptor value stays in _socket_tcp after closing, which is what the destructor
    // prints.
    if (!_est_init_tcp)
        return;
    platform::netClose(_socket_tcp);
    _est_init_tcp = false;
}

// Always false: this class holds no bytes of its own between reads.
bool SocketTCP::isDataReady() const { return false; }

unsigned long SocketTCP::returnAdress() const { return _sockIn.addr; }

SOCKET SocketTCP::returnSocket() { return _socket_tcp; }

int SocketTCP::timeoutTCP(int seconds, int microseconds)
{
    assert(_est_init_tcp);
    // Returns 1 when the descriptor becomes readable within the given time and 0 on timeout; a
    // signal during the wait throws NetworkSignal.
    const int result = platform::netWaitReadable(_socket_tcp, seconds, microseconds);
    if (result < 0) {
        if (platform::netInterrupted(platform::netErrno()))
            throw NetworkSignal("TCP::TimeOut signal interrupt.");
        throw NetworkError("Select gave negative return value");
    }
    return result > 0 ? 1 : 0;
}

int SocketTCP::open()
{
    // Start-up cannot fail on this platform; a failed one would be a broken process.
    assert(winsockInits > 0);
    _socket_tcp = platform::netStreamSocket();
    return _socket_tcp < 0 ? -1 : 1;
}

int SocketTCP::connect(in_port_t port, in_addr_t addr)
{
    _sockIn.addr = addr;
    // The port is stored in network order, so getPort returns it that way afterwards; the result
    // is setNoDelay's 1 or 0.
    _sockIn.port = platform::netHostToNet16(port);
    if (platform::netConnect(_socket_tcp, _sockIn.addr, _sockIn.port) != 0)
        return 0;
    return setNoDelay(_socket_tcp);
}

int SocketTCP::setNoDelay(SOCKET fd)
{
    // Small framed messages must leave at once.
    if (platform::netSetNoDelay(fd) != 0) {
        std::cout << "Error while calling setsockopt." << std::endl;
        return 0;
    }
    return 1;
}

int SocketTCP::bind(in_port_t port, in_addr_t addr)
{
    // _sockIn is reset before it is filled; a failure to set address reuse is only printed and
    // binding is still attempted.
    _sockIn = SocketAddress4();
    _sockIn.addr = addr;
    _sockIn.port = platform::netHostToNet16(port);
    if (platform::netSetReuseAddr(_socket_tcp) != 0)
        std::perror("setsockopt");
    if (platform::netBind(_socket_tcp, _sockIn.addr, _sockIn.port) != 0) {
        const int error = platform::netErrno();
        std::perror("bind");
        // perror may change the error number, so bind's own is restored for createTCPServer to
        // read.
        platform::netSetErrno(error);
        return 0;
    }
    return 1;
}

int SocketTCP::listen(unsigned long backlog)
{
    return platform::netListen(_socket_tcp, static_cast<int>(backlog)) == 0 ? 1 : 0;
}

// Stores the value as given, with no byte-order conversion, matching getPort's raw value so that
// operator= copies it unchanged.
void SocketTCP::setPort(in_port_t port) { _sockIn.port = port; }

in_port_t SocketTCP::getPort() const { return _sockIn.port; }

in_addr_t SocketTCP::getAddr() const { return _sockIn.addr; }

} // namespace veltra
