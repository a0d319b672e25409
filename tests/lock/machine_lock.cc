// Linked into each test registered with LOCK <name>: before the first test runs, the process
// takes an exclusive flock on the lock file of that name and keeps it until it ends (the
// system releases it even after a crash). Test runs that overlap on this machine, from two
// build trees or two suites, then wait for each other instead of breaking each other's
// fixed-name objects.
#include "machine_lock.hh"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

class MachineLock : public testing::Environment {
public:
    void SetUp() override
    {
        const std::string path = testlock::lockPath(VELTRA_TEST_LOCK);
        // Read access is enough for flock, so a file left by another user still serves;
        // a symbolic link planted in /tmp is not followed.
        fd_ = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd_ < 0) {
            FAIL() << "cannot open the lock file " << path << ": " << std::strerror(errno);
        }
        if (flock(fd_, LOCK_EX | LOCK_NB) == 0)
            return;
        std::fprintf(stderr, "waiting for %s, held by another test run\n", path.c_str());
        int r;
        while ((r = flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (r != 0) {
            FAIL() << "cannot lock " << path << ": " << std::strerror(errno);
        }
    }
    // The lock goes with the process.

private:
    int fd_ = -1;
};

testing::Environment* const machineLock = testing::AddGlobalTestEnvironment(new MachineLock);

} // namespace
