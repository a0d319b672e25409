// Small helpers shared by the socket tests: a watchdog per test, child processes,
// descriptor counting, raw loopback sockets and environment save/restore.
#pragma once

#include "platform/net.hh"

#include <veltra/Exception.hh>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace socktest {

// Every test of these suites ends within this time or the process is killed (and fails).
class Watchdog : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { alarm(30); }
    void OnTestEnd(const testing::TestInfo&) override { alarm(0); }
};

inline bool installWatchdog()
{
    testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
    return true;
}

inline int countOpenDescriptors()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                ++count;
        closedir(dir);
    }
    return count;
}

// Runs body in a forked child; the child's exit status is 0 when body returned normally.
inline pid_t forkChild(const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(20);  // an orphan must not keep the test runner's output open for ever
        int status = 99;
        try {
            status = body();
        }
        catch (...) {
            status = 98;
        }
        _exit(status);
    }
    return pid;
}

// Waits at most the time for the child; kills it when it overstays. The exit code, or -1.
inline int waitChild(pid_t pid, int seconds = 10)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r < 0)
            return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A listening stream socket on 127.0.0.1 with a system-chosen port.
struct Listener {
    int fd = -1;
    uint16_t port = 0;  // host order
    Listener()
    {
        fd = platform::netStreamSocket();
        uint32_t addr = 0;
        uint16_t netPort = 0;
        if (fd >= 0 && platform::netBind(fd, platform::netLoopback(), 0) == 0 && platform::netListen(fd, 16) == 0
            && platform::netLocalName(fd, addr, netPort) == 0)
            port = platform::netNetToHost16(netPort);
    }
    ~Listener() { platform::netClose(fd); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    bool pending(int ms) const { return platform::netWaitReadable(fd, 0, ms * 1000L) == 1; }
    // Accepts within the time, or -1.
    int acceptWithin(int ms) const { return pending(ms) ? platform::netAccept(fd) : -1; }
};

// The port (host order) a socket object's descriptor is bound to.
template <class S>
uint16_t boundPort(S& s)
{
    uint32_t addr = 0;
    uint16_t port = 0;
    platform::netLocalName(s.returnSocket(), addr, port);
    return platform::netNetToHost16(port);
}

inline int connectLoopback(uint16_t port)
{
    const int fd = platform::netStreamSocket();
    if (fd >= 0 && platform::netConnect(fd, platform::netLoopback(), platform::netHostToNet16(port)) != 0) {
        platform::netClose(fd);
        return -1;
    }
    return fd;
}

inline bool writeAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const long r = platform::netSend(fd, p, size);
        if (r <= 0)
            return false;
        p += r;
        size -= static_cast<size_t>(r);
    }
    return true;
}

inline bool readAll(int fd, void* data, size_t size)
{
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const long r = platform::netRecv(fd, p, size);
        if (r <= 0)
            return false;
        p += r;
        size -= static_cast<size_t>(r);
    }
    return true;
}

// True when the peer has closed (end of stream) within the time; bytes before it are dropped.
inline bool seesEndOfStream(int fd, int ms)
{
    char sink[256];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        if (platform::netWaitReadable(fd, 0, 20000) != 1)
            continue;
        const long r = platform::netRecv(fd, sink, sizeof sink);
        if (r <= 0)
            return true;
    }
    return false;
}

// What a send to a peer that went away ends with.
struct SendFailure {
    bool raised = false;
    std::string reason;  // the NetworkError's reason
    std::string report;  // what was printed on standard error meanwhile
};

// Sends 1 MiB blocks (at most 64) until the link raises NetworkError.
template <class Link>
SendFailure sendUntilFailure(Link& link)
{
    SendFailure f;
    std::vector<unsigned char> chunk(1 << 20, 0x5A);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 64 && !f.raised; ++i) {
        try {
            link.send(chunk.data(), chunk.size());
        }
        catch (veltra::NetworkError& e) {
            f.raised = true;
            f.reason = e._reason;
        }
    }
    f.report = testing::internal::GetCapturedStderr();
    return f;
}

// The error report of a send to a peer that went away: the prefix, ": " and the system's text
// for either way the system tells it.
inline bool isLostPeerReport(const std::string& report, const std::string& prefix)
{
    for (int error : {EPIPE, ECONNRESET})
        if (report == prefix + ": " + std::strerror(error) + "\n")
            return true;
    return false;
}

// Sets or clears environment variables for one scope and puts the old values back.
class EnvGuard {
public:
    explicit EnvGuard(std::vector<std::string> names)
    {
        for (auto& n : names) {
            const char* v = std::getenv(n.c_str());
            saved_.push_back({n, v ? std::optional<std::string>(v) : std::nullopt});
        }
    }
    ~EnvGuard()
    {
        for (auto& [n, v] : saved_) {
            if (v)
                setenv(n.c_str(), v->c_str(), 1);
            else
                unsetenv(n.c_str());
        }
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

inline std::string totalsLine(const char* kind, int fd, unsigned count, const char* what)
{
    char line[128];
    std::snprintf(line, sizeof line, " %s Socket %2d : total = %9u %s\n", kind, fd, count, what);
    return line;
}

} // namespace socktest
