#include "platform/process.hh"

#include <spawn.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>
#include <new>

extern char** environ;

namespace platform {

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
