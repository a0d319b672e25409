// Helpers of the shared-memory tests: unique names per run, real child processes with a
// watchdog, and removal of every system object a base name can produce.
#pragma once

#include "platform/semaphore.hh"
#include "platform/shm.hh"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace shmtest {

// A base name no other run or test shares.
inline std::string uniqueBase(const std::string& tag)
{
    static std::mt19937_64 rng(std::random_device{}() ^ static_cast<unsigned long>(::getpid()));
    return "vt" + std::to_string(::getpid()) + "_" + std::to_string(rng() % 1000000000ULL) + "_" + tag;
}

// Every segment and semaphore name the transports derive from a base name.
inline std::vector<std::string> derivedShmNames(const std::string& base)
{
    std::vector<std::string> out;
    for (const char* s : {"", "_SC", "_CS", "_BUFFER_SC", "_BUFFER_CS", "_IND_SC", "_IND_CS"})
        out.push_back("/" + base + s + "_shm");
    return out;
}
inline std::vector<std::string> derivedSemNames(const std::string& base)
{
    std::vector<std::string> out;
    for (const char* s : {"", "_FULL_SC", "_EMPTY_SC", "_FULL_CS", "_EMPTY_CS", "_BUFFER_SC", "_BUFFER_CS"})
        out.push_back("/" + base + s + "_sem");
    return out;
}

inline void removeAll(const std::string& base)
{
    for (const auto& n : derivedShmNames(base))
        platform::shmRemove(n);
    for (const auto& n : derivedSemNames(base))
        platform::semRemove(n);
}

// Removes the names before and after a test.
struct NameGuard {
    std::string base;
    explicit NameGuard(const std::string& tag) : base(uniqueBase(tag)) { removeAll(base); }
    ~NameGuard() { removeAll(base); }
    NameGuard(const NameGuard&) = delete;
    NameGuard& operator=(const NameGuard&) = delete;
};

// Runs `body` in a child process whose standard output goes to /dev/null; its return value is
// the exit status. A child that outlives `seconds` is killed by its own alarm.
inline pid_t spawnChild(const std::function<int()>& body, unsigned seconds = 60)
{
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(seconds);
        int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            ::dup2(devnull, 1);
            ::close(devnull);
        }
        int rc = 99;
        try {
            rc = body();
        } catch (...) {
            rc = 98;
        }
        std::fflush(nullptr);
        ::_exit(rc);
    }
    return pid;
}

// Exit status of the child, or -1 (and the child killed) when it does not end in time.
inline int waitChild(pid_t pid, std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0)
            return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

inline bool stillRunning(pid_t pid)
{
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

// A one-way pipe used to tell the other process that a step is done.
struct Signal {
    int fds[2] = {-1, -1};
    Signal() { EXPECT_EQ(::pipe(fds), 0); }
    ~Signal()
    {
        for (int fd : fds)
            if (fd >= 0)
                ::close(fd);
    }
    void post(char c = 'x') { EXPECT_EQ(::write(fds[1], &c, 1), 1); }
    // Waits up to `ms` for one byte; returns it, or 0 on time-out.
    char wait(int ms = 30000)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        int flags = ::fcntl(fds[0], F_GETFL);
        ::fcntl(fds[0], F_SETFL, flags | O_NONBLOCK);
        char c = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (::read(fds[0], &c, 1) == 1)
                return c;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return 0;
    }
};

// Fails the test instead of hanging it: the whole test process ends after `seconds`.
struct Watchdog {
    explicit Watchdog(unsigned seconds) { ::alarm(seconds); }
    ~Watchdog() { ::alarm(0); }
};

} // namespace shmtest
