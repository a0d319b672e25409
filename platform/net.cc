// IPv4 sockets on POSIX.
#include "platform/net.hh"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <climits>

namespace platform {

namespace {

// Only counted: netStartup and netCleanup do no other work, and these totals are what
// netStartupCalls and netCleanupCalls report.
std::atomic<unsigned> startupCalls{0};
std::atomic<unsigned> cleanupCalls{0};

sockaddr_in makeAddress(uint32_t addr, uint16_t port)
{
    sockaddr_in sin;
    std::memset(&sin, 0, sizeof sin);
    sin.sin_family = AF_INET;
    sin.sin_addr.s_addr = addr;
    // Address and port are stored as given, so callers pass both in network byte order
    // (netHostToNet16 for a port).
    sin.sin_port = port;
    return sin;
}

void splitAddress(const sockaddr_in& sin, uint32_t* addr, uint16_t* port)
{
    if (addr != nullptr)
        *addr = sin.sin_addr.s_addr;
    if (port != nullptr)
        *port = sin.sin_port;
}

// Rejects null, empty and names over 253 characters, and any character but letters, digits, dot,
// hyphen and underscore; a single trailing dot is not counted, so "a.b." counts 3 and "." alone is
// refused.
bool validHostName(const char* name)
{
    const std::size_t length = name != nullptr ? std::strlen(name) : 0;
    // A fully qualified name may end in the root's dot, which the 253-character limit leaves out.
    const std::size_t counted = (length > 0 && name[length - 1] == '.') ? length - 1 : length;
    if (counted == 0 || counted > 253)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char ch = static_cast<unsigned char>(name[i]);
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')
                        || ch == '.' || ch == '-' || ch == '_';
        if (!ok)
            return false;
    }
    return true;
}

// getsockname and getpeername share their shape.
int socketName(int (*call)(int, sockaddr*, socklen_t*), int fd, uint32_t& addr, uint16_t& port)
{
    sockaddr_in sin;
    std::memset(&sin, 0, sizeof sin);
    socklen_t length = sizeof sin;
    // length goes in as the buffer size and comes back as the size of the address written.
    if (call(fd, reinterpret_cast<sockaddr*>(&sin), &length) != 0)
        return -1;
    splitAddress(sin, &addr, &port);
    return 0;
}

} // namespace

// Always succeeds and grants exactly the version asked for; nothing is set up beyond the counter.
int netStartup(int major, int minor, int& grantedMajor, int& grantedMinor)
{
    ++startupCalls;
    grantedMajor = major;
    grantedMinor = minor;
    return 0;
}

void netCleanup() { ++cleanupCalls; }
unsigned netStartupCalls() { return startupCalls.load(); }
unsigned netCleanupCalls() { return cleanupCalls.load(); }

int netStreamSocket() { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }
int netDatagramSocket() { return ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0); }
// Both ends are close-on-exec like every socket made here; a child meant to inherit one needs that
// flag cleared first.
int netLocalPair(int fds[2]) { return ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds); }

void netClose(int fd)
{
    if (fd < 0)
        return;
    // errno is saved and restored so that a close failure cannot replace the error that led the
    // caller to close.
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

int netConnect(int fd, uint32_t addr, uint16_t port)
{
    const sockaddr_in sin = makeAddress(addr, port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&sin), sizeof sin) == 0)
        return 0;
    if (errno != EINTR)
        return -1;
    // The connection goes on in the background after an interruption: wait for its outcome.
    for (;;) {
        pollfd p{fd, POLLOUT, 0};
        // Waits without limit until the socket is writable, which marks the end of the connection
        // attempt, whether it succeeded or failed.
        const int r = ::poll(&p, 1, -1);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        break;
    }
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR carries the attempt's outcome; a refused connection, say, comes back as -1 with
    // errno ECONNREFUSED.
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return -1;
    if (error != 0) {
        errno = error;
        return -1;
    }
    return 0;
}

int netBind(int fd, uint32_t addr, uint16_t port)
{
    const sockaddr_in sin = makeAddress(addr, port);
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&sin), sizeof sin);
}

int netListen(int fd, int backlog) { return ::listen(fd, backlog); }

int netAccept(int fd, uint32_t* addr, uint16_t* port)
{
    sockaddr_in sin;
    std::memset(&sin, 0, sizeof sin);
    socklen_t length = sizeof sin;
    // Close-on-exec is set in the same call as the accept; addr and port are written only on
    // success.
    const int accepted = ::accept4(fd, reinterpret_cast<sockaddr*>(&sin), &length, SOCK_CLOEXEC);
    if (accepted >= 0)
        splitAddress(sin, addr, port);
    return accepted;
}

int netLocalName(int fd, uint32_t& addr, uint16_t& port) { return socketName(::getsockname, fd, addr, port); }

int netPeerName(int fd, uint32_t& addr, uint16_t& port) { return socketName(::getpeername, fd, addr, port); }

int netSetNoDelay(int fd)
{
    const int on = 1;
    return ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

int netSetReuseAddr(int fd)
{
    const int on = 1;
    return ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

// MSG_NOSIGNAL turns a write to a closed peer into -1 with EPIPE instead of a SIGPIPE that would
// end the process.
long netSend(int fd, const void* data, std::size_t size) { return ::send(fd, data, size, MSG_NOSIGNAL); }

long netRecv(int fd, void* data, std::size_t size) { return ::recv(fd, data, size, 0); }

long netSendTo(int fd, const void* data, std::size_t size, uint32_t addr, uint16_t port)
{
    const sockaddr_in sin = makeAddress(addr, port);
    return ::sendto(fd, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&sin), sizeof sin);
}

long netRecvFrom(int fd, void* data, std::size_t capacity, uint32_t* addr, uint16_t* port)
{
    sockaddr_in sin;
    std::memset(&sin, 0, sizeof sin);
    socklen_t length = sizeof sin;
    // MSG_TRUNC makes the result the datagram's real length even when it did not fit.
    const long r = ::recvfrom(fd, data, capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(&sin), &length);
    // Because of MSG_TRUNC, a 1500-byte datagram read into 512 bytes returns 1500 with 512 stored,
    // so a result above capacity marks truncation.
    if (r >= 0)
        splitAddress(sin, addr, port);
    return r;
}

int netWaitReadable(int fd, long seconds, long microseconds)
{
    // Microseconds round up to whole milliseconds: 2 s and 1 us wait 2001 ms, and 0 s and 1 us
    // wait 1 ms rather than none; negative totals become 0 and very large ones INT_MAX.
    long long ms = static_cast<long long>(seconds) * 1000 + (microseconds + 999) / 1000;
    if (ms < 0)
        ms = 0;
    if (ms > INT_MAX)
        ms = INT_MAX;
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(ms));
    // 0 on time-out, -1 on failure; poll also reports an error or hang-up as ready, so 1 means a
    // read will not block rather than that data is waiting.
    if (r <= 0)
        return r;
    return 1;
}

int netLookupIPv4(const char* name, uint32_t& addr)
{
    if (!validHostName(name)) {
        errno = EINVAL;
        return -1;
    }
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    const int rc = ::getaddrinfo(name, nullptr, &hints, &result);
    if (rc != 0 || result == nullptr) {
        // EAI_SYSTEM leaves errno from the failing call; out of memory maps to ENOMEM and every
        // other lookup failure to ENOENT.
        if (rc != EAI_SYSTEM)
            errno = (rc == EAI_MEMORY) ? ENOMEM : ENOENT;
        return -1;
    }
    int status = -1;
    for (addrinfo* a = result; a != nullptr; a = a->ai_next) {
        // The first IPv4 entry with a full address wins; the list is freed before returning either
        // way.
        if (a->ai_family == AF_INET && a->ai_addr != nullptr && a->ai_addrlen >= sizeof(sockaddr_in)) {
            addr = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
            status = 0;
            break;
        }
    }
    ::freeaddrinfo(result);
    if (status != 0)
        errno = ENOENT;
    return status;
}

int netHostName(char* buffer, std::size_t size)
{
    if (buffer == nullptr || size == 0) {
        errno = EINVAL;
        return -1;
    }
    // A name too long for the buffer is accepted truncated; the NUL in the last byte terminates it
    // either way, so size 4 yields at most three characters.
    if (::gethostname(buffer, size) != 0 && errno != ENAMETOOLONG)
        return -1;
    buffer[size - 1] = '\0';
    return 0;
}

int netErrno() { return errno; }
void netSetErrno(int value) { errno = value; }
bool netInterrupted(int error) { return error == EINTR; }
int netErrInvalid() { return EINVAL; }
int netErrMessageSize() { return EMSGSIZE; }

uint32_t netHostToNet32(uint32_t value) { return htonl(value); }
uint32_t netNetToHost32(uint32_t value) { return ntohl(value); }
uint16_t netHostToNet16(uint16_t value) { return htons(value); }
uint16_t netNetToHost16(uint16_t value) { return ntohs(value); }
uint32_t netLoopback() { return htonl(INADDR_LOOPBACK); }
uint32_t netAnyAddress() { return htonl(INADDR_ANY); }

} // namespace platform
