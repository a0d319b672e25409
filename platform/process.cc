#include "platform/process.hh"

#include "platform/process_child.hh"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace platform {

namespace {

// ---- Collecting ----

// Children whose waiting thread could not be started (a thread limit reached), by pidfd; the
// flag spares every later call the lock while the list is empty, as it nearly always is.
std::mutex pendingLock;
std::vector<int> pending;
std::atomic<bool> anyPending{false};

// True once the child's end is collected, here or by the federate (which may wait for its own
// children): either way nothing is left to wait for, and the pidfd never names another process.
// `flags` is WNOHANG for a look, 0 to wait.
bool collected(int pidfd, int flags)
{
    siginfo_t info;
    std::memset(&info, 0, sizeof info);  // si_pid stays 0 when a look finds it running
    int r;
    do
        r = waitid(P_PIDFD, static_cast<id_t>(pidfd), &info, WEXITED | flags);
    while (r < 0 && errno == EINTR);
    return r != 0 || info.si_pid != 0;  // ECHILD: the federate collected it first
}

bool closedOnceCollected(int pidfd)
{
    if (!collected(pidfd, WNOHANG))
        return false;
    close(pidfd);
    return true;
}

void collectPending()
{
    if (!anyPending.load())
        return;
    const std::lock_guard<std::mutex> lock(pendingLock);
    pending.erase(std::remove_if(pending.begin(), pending.end(), closedOnceCollected), pending.end());
    anyPending = !pending.empty();
}

void* waitForOne(void* child)
{
    const auto pidfd = static_cast<int>(reinterpret_cast<intptr_t>(child));
    collected(pidfd, 0);
    close(pidfd);
    return nullptr;
}

// A detached thread blocked in waitid for the one child `pidfd` names, with every signal
// blocked so that the process's handlers keep running on the federate's own threads. False
// when none can start.
bool startWaiter(int pidfd)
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
    const int error = pthread_create(&thread, &attr, waitForOne, reinterpret_cast<void*>(static_cast<intptr_t>(pidfd)));
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    pthread_attr_destroy(&attr);
    return error == 0;
}

// ---- Starting ----
//
// The child is made by clone with CLONE_PIDFD, so that its pidfd exists before the caller
// learns its id: a pidfd opened from the id afterwards could name another process, should the
// federate collect an early-ended child and its id come round in between. As posix_spawn
// does, the child runs on a stack of its own in the caller's memory (CLONE_VM: nothing is
// copied, whatever the federate's size) and the caller waits until it has run the program or
// given up (CLONE_VFORK), so its outcome is known at return. Sharing the caller's memory while
// the caller's other threads may hold locks, the child makes system calls only: its code is
// in process_child.cc, built apart without instrumentation.

using child::KernelSigset;

// The files tried for `program`, as execvp does: the name itself when it holds a '/', else
// each directory of PATH (the system's default when it is unset; an empty entry is the
// current directory) followed by the name. 0 or the error number.
int filesFor(const char* program, std::vector<std::string>& files)
{
    if (program[0] == '\0')
        return ENOENT;
    if (std::strchr(program, '/') != nullptr) {
        files.emplace_back(program);
        return 0;
    }
    if (std::strlen(program) > NAME_MAX)
        return ENAMETOOLONG;
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "/bin:/usr/bin";
    for (;;) {
        const size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        files.push_back(dir.empty() ? std::string(program) : std::string(dir) + '/' + program);
        if (colon == std::string_view::npos)
            return 0;
        rest.remove_prefix(colon + 1);
    }
}

// The child's stack, with a guard page below it.
class ChildStack {
public:
    static constexpr size_t size = 64 * 1024;  // the child only makes system calls
    ChildStack()
        : base_(mmap(nullptr, guard() + size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0))
    {
        if (base_ != MAP_FAILED && mprotect(base_, guard(), PROT_NONE) != 0) {
            munmap(base_, guard() + size);
            base_ = MAP_FAILED;
        }
    }
    ~ChildStack()
    {
        if (base_ != MAP_FAILED)
            munmap(base_, guard() + size);
    }
    ChildStack(const ChildStack&) = delete;
    ChildStack& operator=(const ChildStack&) = delete;
    // The top, where a stack that grows down starts; null when none could be mapped.
    void* top() const { return base_ != MAP_FAILED ? static_cast<char*>(base_) + guard() + size : nullptr; }

private:
    static size_t guard() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }
    void* base_;
};

// The C library's own clone. A sanitizer's replacement treats every child as a fork and
// redoes its bookkeeping in the child, which here would be the caller's own memory.
using CloneFunction = int (*)(int (*)(void*), void*, int, void*, ...);
CloneFunction libcClone()
{
    static const CloneFunction function = [] {
        void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
        void* found = libc != nullptr ? dlsym(libc, "clone") : nullptr;
        if (libc != nullptr)
            dlclose(libc);
        return found != nullptr ? reinterpret_cast<CloneFunction>(found) : &clone;
    }();
    return function;
}

} // namespace

void reapChild(int pidfd) noexcept
{
    try {
        collectPending();
        if (pidfd < 0 || closedOnceCollected(pidfd) || startWaiter(pidfd))
            return;
        const std::lock_guard<std::mutex> lock(pendingLock);
        pending.push_back(pidfd);
        anyPending = true;
    } catch (...) {
        // Out of memory for the list: a zombie is left rather than failing a destructor, but
        // no descriptor.
        close(pidfd);
    }
}

ProcessStarter::ProcessStarter(int inheritedFd) : inheritedFd_(inheritedFd), error_(inheritedFd < 0 ? EBADF : 0) {}

int ProcessStarter::start(const char* program, char* const argv[], ChildProcess& child) const
{
    if (error_ != 0)
        return error_;
    collectPending();  // under a process limit, children already ended free their places first
    std::vector<std::string> files;
    std::vector<const char*> names;
    try {
        if (const int error = filesFor(program, files); error != 0)
            return error;
        for (const std::string& file : files)
            names.push_back(file.c_str());
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    const ChildStack stack;
    if (stack.top() == nullptr)
        return ENOMEM;
    child::Launch l{names.data(), names.size(), argv, environ, inheritedFd_, SIGRTMIN, 0, 0};

    // Every signal blocked from before the clone, the C library's own too: none can reach a
    // handler in the child before it has put the handlers back.
    const KernelSigset all = ~KernelSigset{0};
    syscall(SYS_rt_sigprocmask, SIG_SETMASK, &all, &l.mask, sizeof(KernelSigset));
    int pidfd = -1;  // stored by the kernel where the parent's copy of the child's id would go
    const int pid = libcClone()(child::launch, stack.top(), CLONE_VM | CLONE_VFORK | CLONE_PIDFD | SIGCHLD, &l, &pidfd);
    const int cloneError = errno;
    syscall(SYS_rt_sigprocmask, SIG_SETMASK, &l.mask, nullptr, sizeof(KernelSigset));
    if (pid < 0)
        return cloneError;
    if (l.error != 0) {
        collected(pidfd, 0);  // it has given up and ends at once
        close(pidfd);
        return l.error;
    }
    child.pid = pid;
    child.pidfd = pidfd;
    return 0;
}

} // namespace platform
