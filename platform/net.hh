// IPv4 sockets on POSIX, in place of Winsock.
// Descriptors are plain ints, -1 invalid. Every descriptor made here is close-on-exec;
// a caller that hands one to a child process makes its own inheritable copy.
// Addresses and ports are passed in network byte order unless a name says otherwise.
// Failures return -1 (or false) with errno telling why.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Winsock start-up and clean-up have nothing to do here; they only count their calls so
// that the callers' use count can be checked from outside.
// Returns 0 and reports the granted version (always the one asked for).
int netStartup(int major, int minor, int& grantedMajor, int& grantedMinor);
void netCleanup();
unsigned netStartupCalls();
unsigned netCleanupCalls();

int netStreamSocket();
int netDatagramSocket();
// Two connected local (Unix-domain) stream sockets, both close-on-exec: no address, no port.
int netLocalPair(int fds[2]);
// Closes the descriptor once (never retried: on Linux the descriptor is gone even after EINTR).
// Keeps errno as it was before the call.
void netClose(int fd);

// Connects; an interrupted connect is waited for to its end, so 0 means connected.
int netConnect(int fd, uint32_t addr, uint16_t port);
int netBind(int fd, uint32_t addr, uint16_t port);
int netListen(int fd, int backlog);
// Accepts one connection (close-on-exec); the peer's address and port when asked for.
int netAccept(int fd, uint32_t* addr = nullptr, uint16_t* port = nullptr);
int netLocalName(int fd, uint32_t& addr, uint16_t& port);
int netPeerName(int fd, uint32_t& addr, uint16_t& port);

int netSetNoDelay(int fd);
int netSetReuseAddr(int fd);

// One system call each; a stream send never raises SIGPIPE.
long netSend(int fd, const void* data, std::size_t size);
long netRecv(int fd, void* data, std::size_t size);
long netSendTo(int fd, const void* data, std::size_t size, uint32_t addr, uint16_t port);
// Reads one datagram into at most `capacity` bytes and returns its whole length, which is
// above `capacity` when the datagram did not fit (its rest is gone). The sender when asked for.
long netRecvFrom(int fd, void* data, std::size_t capacity, uint32_t* addr = nullptr,
                    uint16_t* port = nullptr);

// Waits until the descriptor is readable: 1 readable, 0 time-out, -1 failure.
int netWaitReadable(int fd, long seconds, long microseconds);

// First IPv4 address of a host name or dotted address, from the system resolver.
// A name that cannot be a host name (empty, over 253 characters before an optional final '.',
// or holding a character outside letters, digits, '.', '-' and '_') is refused with EINVAL
// without asking the resolver.
int netLookupIPv4(const char* name, uint32_t& addr);
// This machine's host name, NUL-terminated, cut to size - 1 characters.
int netHostName(char* buffer, std::size_t size);

// Error number helpers, so callers need no system header.
int netErrno();
void netSetErrno(int value);
bool netInterrupted(int error);  // the call was interrupted by a signal
int netErrInvalid();             // the "invalid argument" error number
int netErrMessageSize();         // the "message too long" error number

uint32_t netHostToNet32(uint32_t value);
uint32_t netNetToHost32(uint32_t value);
uint16_t netHostToNet16(uint16_t value);
uint16_t netNetToHost16(uint16_t value);
uint32_t netLoopback();  // 127.0.0.1, network order
uint32_t netAnyAddress();  // 0.0.0.0

} // namespace platform
