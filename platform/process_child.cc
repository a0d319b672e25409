// Only system calls here, through syscall(), which no sanitizer intercepts. What a compiler
// may turn into a call of its own (clang zeroes an aggregate with memset) is written out by
// hand.
#include "platform/process_child.hh"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace platform::child {

namespace {

static_assert(_NSIG - 1 <= 64, "signals beyond 64");

// The kernel's signal action (x86-64 layout).
struct KernelAction {
    uintptr_t handler;  // 0 default, 1 ignored, else a handler
    unsigned long flags;
    uintptr_t restorer;
    KernelSigset mask;
};

} // namespace

int launch(void* argument)
{
    Launch& l = *static_cast<Launch*>(argument);
    // A handler of the federate must not run here, in its memory: each caught signal goes back
    // to its default (the C library's own to ignored), as the program starts with them anyway.
    for (int sig = 1; sig < _NSIG; ++sig) {
        KernelAction action;  // filled by the kernel
        if (syscall(SYS_rt_sigaction, sig, nullptr, &action, sizeof(KernelSigset)) != 0 || action.handler <= 1)
            continue;
        KernelAction reset;
        reset.handler = sig >= 32 && sig < l.firstRealtime ? 1 : 0;
        reset.flags = 0;
        reset.restorer = 0;
        reset.mask = 0;
        syscall(SYS_rt_sigaction, sig, &reset, nullptr, sizeof(KernelSigset));
    }
    syscall(SYS_rt_sigprocmask, SIG_SETMASK, &l.mask, nullptr, sizeof(KernelSigset));

    // Clearing close-on-exec here makes the descriptor inheritable in this process only.
    int error = 0;
    if (syscall(SYS_fcntl, l.inheritedFd, F_SETFD, 0) != 0) {
        error = errno;
    } else {
        // The search of PATH: a file that is there but cannot be run ends it, unless it only
        // could not be entered (then the search goes on and that is what is reported).
        bool denied = false;
        size_t i = 0;
        for (; i < l.count; ++i) {
            syscall(SYS_execve, l.files[i], l.argv, l.envp);
            error = errno;
            if (error == EACCES)
                denied = true;
            else if (error != ENOENT && error != ESTALE && error != ENOTDIR && error != ENODEV && error != ETIMEDOUT)
                break;
        }
        if (i == l.count && denied)
            error = EACCES;
    }
    l.error = error != 0 ? error : ENOENT;
    syscall(SYS_exit_group, 127);
    __builtin_unreachable();
}

} // namespace platform::child
