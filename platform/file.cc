// Files on POSIX.
#include "platform/file.hh"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// "e" asks the C library for O_CLOEXEC on the descriptor it opens.
std::FILE* fileOpenAppend(const char* path) { return std::fopen(path, "ae"); }

std::FILE* fileOpenRegular(const char* path, bool& notRegular)
{
    notRegular = false;
    // Non-blocking, so that opening a FIFO without a writer returns at once.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // A socket cannot be opened at all.
        notRegular = errno == ENXIO;
        return nullptr;
    }
    struct stat status {};
    const bool statusRead = ::fstat(fd, &status) == 0;
    if (!statusRead || !S_ISREG(status.st_mode)) {
        notRegular = statusRead;
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "r");
    if (file == nullptr)
        ::close(fd);
    return file;
}

} // namespace platform
