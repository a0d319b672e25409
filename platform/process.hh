// Starting a program that inherits one descriptor of the caller, in place of Win32 process
// creation with inherited handles.
#pragma once

namespace platform {

// Starts programs that inherit exactly one descriptor of the calling process besides the
// standard streams: every other descriptor of the libraries is close-on-exec, and the one
// handed on stays close-on-exec in the caller (it is made inheritable only inside the child),
// so no other process started meanwhile can receive it.
class ProcessStarter {
public:
    // Prepares starts that hand `inheritedFd` on under the same number.
    explicit ProcessStarter(int inheritedFd);
    ~ProcessStarter();
    ProcessStarter(const ProcessStarter&) = delete;
    ProcessStarter& operator=(const ProcessStarter&) = delete;

    // 0 when starts can be made, else the error number of the preparation.
    int error() const { return error_; }

    // Starts `program` with the arguments `argv` (argv[0] included, null-terminated), the
    // caller's environment and current directory, and no shell. A program name without '/'
    // is searched on PATH. 0 and the process id, or the error number of the attempt (a
    // program that cannot be executed is reported here, not by the child).
    int start(const char* program, char* const argv[], long& pid) const;

private:
    void* actions_;  // posix_spawn_file_actions_t, kept out of this header
    int error_;
};

// Collects the end of a child started by `ProcessStarter::start`, so that none is left as a
// zombie, without ever blocking the caller or signalling the child: at once when it has
// ended, else on a detached thread that waits for that one process and nothing else (no
// other child is waited for and no signal disposition is touched). When no thread can be
// started, the child is kept and collected without blocking by a later call or start.
void reapChild(long pid) noexcept;

} // namespace platform
