// Starting a program that inherits one descriptor of the caller, in place of Win32 process
// creation with inherited handles.
#pragma once

namespace platform {

// A process started by `ProcessStarter::start`.
struct ChildProcess {
    // For messages and tests only: once the process is collected, the id may come round to
    // another process.
    long pid = -1;
    // A descriptor that names this process and no other (a pidfd, close-on-exec): the one way
    // the library waits for it. Owned by whoever holds the child; `reapChild` takes it.
    int pidfd = -1;
};

// Starts programs that inherit exactly one descriptor of the calling process besides the
// standard streams: every other descriptor of the libraries is close-on-exec, and the one
// handed on stays close-on-exec in the caller (it is made inheritable only inside the child),
// so no other process started meanwhile can receive it.
class ProcessStarter {
public:
    // Prepares starts that hand `inheritedFd` on under the same number.
    explicit ProcessStarter(int inheritedFd);
    ProcessStarter(const ProcessStarter&) = delete;
    ProcessStarter& operator=(const ProcessStarter&) = delete;

    // 0 when starts can be made, else the error number of the preparation.
    int error() const { return error_; }

    // Starts `program` with the arguments `argv` (argv[0] included, null-terminated), the
    // caller's environment, current directory and signal mask, and no shell; handlers of the
    // caller do not run in the child before the program does. A program name without '/' is
    // searched on PATH. 0 and the child, or the error number of the attempt (a program that
    // cannot be executed is reported here, not by the child). The child is held by its pidfd
    // from its creation on, so no process id is ever looked up. Needs Linux 5.4.
    int start(const char* program, char* const argv[], ChildProcess& child) const;

private:
    int inheritedFd_;
    int error_;
};

// Takes the pidfd of a child started by `ProcessStarter::start` and collects the child's end,
// so that none is left as a zombie, without ever blocking the caller or signalling the child:
// at once when it has ended, else on a detached thread that waits for that one process and
// nothing else (no other child is waited for and no signal disposition is touched). When no
// thread can be started, the child is kept and collected without blocking by a later call or
// start. A child that the federate has already collected is left at that: the pidfd cannot
// name a process that has taken its id since. The pidfd is closed once done; -1 is ignored.
void reapChild(int pidfd) noexcept;

} // namespace platform
