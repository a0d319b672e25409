#include "platform/process.hh"

#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

extern char** environ;

namespace platform {

namespace {

// Children whose waiting thread could not be started (a thread limit reached); the flag
// spares every later call the lock while the list is empty, as it nearly always is.
std::mutex pendingLock;
std::vector<pid_t> pending;
std::atomic<bool> anyPending{false};

// True once the child's end is collected, here or elsewhere (the federate may wait for its
// own children): either way nothing is left to wait for.
bool collected(pid_t pid)
{
    pid_t r;
    do
        r = waitpid(pid, nullptr, WNOHANG);
    while (r < 0 && errno == EINTR);
    return r != 0;
}

void collectPending()
{
    if (!anyPending.load())
        return;
    const std::lock_guard<std::mutex> lock(pendingLock);
    pending.erase(std::remove_if(pending.begin(), pending.end(), collected), pending.end());
    anyPending = !pending.empty();
}

void* waitForOne(void* child)
{
    const auto pid = static_cast<pid_t>(reinterpret_cast<intptr_t>(child));
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return nullptr;
}

// A detached thread blocked in waitpid for `pid`, with every signal blocked so that the
// process's handlers keep running on the federate's own threads. False when none can start.
bool startWaiter(pid_t pid)
{
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return false;
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, 256 * 1024);  // it only waits
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);  // inherited by the new thread only
    pthread_t thread;
    const int error = pthread_create(&thread, &attr, waitForOne, reinterpret_cast<void*>(static_cast<intptr_t>(pid)));
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    pthread_attr_destroy(&attr);
    return error == 0;
}

} // namespace

void reapChild(long pid) noexcept
{
    try {
        collectPending();
        if (pid <= 0 || collected(static_cast<pid_t>(pid)) || startWaiter(static_cast<pid_t>(pid)))
            return;
        const std::lock_guard<std::mutex> lock(pendingLock);
        pending.push_back(static_cast<pid_t>(pid));
        anyPending = true;
    } catch (...) {
        // Out of memory for the list: a zombie is left rather than failing a destructor.
    }
}

ProcessStarter::ProcessStarter(int inheritedFd) : actions_(nullptr), error_(0)
{
    auto* actions = new (std::nothrow) posix_spawn_file_actions_t;
    if (actions == nullptr) {
        error_ = ENOMEM;
        return;
    }
    error_ = posix_spawn_file_actions_init(actions);
    if (error_ != 0) {
        delete actions;
        return;
    }
    actions_ = actions;
    // Duplicating a descriptor onto itself in the child clears its close-on-exec flag there only.
    error_ = inheritedFd < 0 ? EBADF : posix_spawn_file_actions_adddup2(actions, inheritedFd, inheritedFd);
}

ProcessStarter::~ProcessStarter()
{
    if (auto* actions = static_cast<posix_spawn_file_actions_t*>(actions_)) {
        posix_spawn_file_actions_destroy(actions);
        delete actions;
    }
}

int ProcessStarter::start(const char* program, char* const argv[], long& pid) const
{
    if (error_ != 0)
        return error_;
    collectPending();  // under a process limit, children already ended free their places first
    const auto* actions = static_cast<const posix_spawn_file_actions_t*>(actions_);
    pid_t child = -1;
    const int result = std::strchr(program, '/') != nullptr
                           ? posix_spawn(&child, program, actions, nullptr, argv, environ)
                           : posix_spawnp(&child, program, actions, nullptr, argv, environ);
    if (result == 0)
        pid = child;
    return result;
}

} // namespace platform
