// Real local links for the message tests: a connected pair of veltra::SocketUN
// objects (listener and connector), a watchdog per test, and a writer process.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include <veltra/SocketUN.hh>

#include "wire.hh"

namespace testlink {

struct Link {
    std::unique_ptr<veltra::SocketUN> near;  // the end the test receives on
    std::unique_ptr<veltra::SocketUN> far;   // the end the test writes raw bytes on

    void put(const wire::Bytes& b) { far->send(b.data(), b.size()); }
};

inline Link makeLink() {
    Link l;
    l.near = std::make_unique<veltra::SocketUN>(veltra::stIgnoreSignal);
    l.far = std::make_unique<veltra::SocketUN>(veltra::stIgnoreSignal);
    int port = l.near->listenUN();
    EXPECT_GT(port, 0);
    EXPECT_EQ(l.far->connectUN(port), 0);
    EXPECT_EQ(l.near->acceptUN(5000), 0);
    return l;
}

// Every blocking test runs under an alarm: a hang ends the run instead of
// stalling the suite.
class Watched : public ::testing::Test {
protected:
    void SetUp() override { alarm(60); }
    void TearDown() override { alarm(0); }
};

// Runs `body` in a child process; returns its pid. The child never returns
// into the test framework.
inline pid_t runChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        int rc = 1;
        try {
            rc = body();
        } catch (...) {
            rc = 2;
        }
        _exit(rc);
    }
    return pid;
}

inline int waitChild(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace testlink
