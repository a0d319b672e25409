// A test registered with LOCK holds the machine-wide lock file while it runs: another process
// cannot take it.
#include "machine_lock.hh"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

// In a child process, with a lock file description of its own: 0 when the lock was taken,
// 1 when it is held elsewhere, 2 on another failure.
int tryLockInChild(const std::string& path)
{
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(10);
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            _exit(2);
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            _exit(0);
        _exit(errno == EWOULDBLOCK ? 1 : 2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(MachineLock, HeldWhileTheTestRuns)
{
    const std::string path = testlock::lockPath(VELTRA_TEST_LOCK);
    EXPECT_EQ(tryLockInChild(path), 1) << "the running test holds " << path;

}
