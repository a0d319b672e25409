/*
 * Creates or opens a named shared-memory segment as a close-on-exec descriptor, which shmMap turns
 * into a read-write shared view once it has checked the segment's size. Unmapping, closing and
 * removing the name are separate steps, taken in any order.
 */
#include "platform/shm.hh"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

int openRetrying(const std::string& name, int flags)
{
    int fd;
    do {
        fd = ::shm_open(name.c_str(), flags | O_CLOEXEC, S_IRUSR | S_IWUSR);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

int shmOpen(const std::string& name, std::size_t size, bool fresh, bool& created)
{
    created = false;
    if (size == 0)
        return -1;
    if (fresh)
        ::shm_unlink(name.c_str()); // a stale segment of an earlier run, if any

    // O_EXCL makes `created` true only when this call made the object, even if another process
    // races for the name.
    int fd = openRetrying(name, O_RDWR | O_CREAT | O_EXCL);
    if (fd >= 0) {
        // The name is unlinked on failure so that no empty segment is left for a later open to
        // find.
        if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
            ::close(fd);
            ::shm_unlink(name.c_str());
            return -1;
        }
        created = true;
        return fd;
    }
    // A fresh open that meets EEXIST means another process created the name after the unlink, so
    // it is refused.
    if (fresh || errno != EEXIST)
        return -1;

    fd = openRetrying(name, O_RDWR);
    if (fd < 0)
        return -1;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void* shmMap(int fd, std::size_t size)
{
    if (fd < 0 || size == 0)
        return nullptr;
    struct stat st{};
    // A segment of 4096 bytes asked for 8192 gives nullptr rather than a mapping whose tail would
    // fault.
    if (::fstat(fd, &st) != 0 || st.st_size < 0 || static_cast<std::size_t>(st.st_size) < size)
        return nullptr;
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return p == MAP_FAILED ? nullptr : p;
}

bool shmUnmap(void* addr, std::size_t size)
{
    return addr != nullptr && ::munmap(addr, size) == 0;
}

bool shmCloseHandle(int fd)
{
    // No retry on EINTR: the descriptor is released either way on Linux.
    return fd >= 0 && ::close(fd) == 0;
}

bool shmRemove(const std::string& name)
{
    return ::shm_unlink(name.c_str()) == 0;
}

bool shmExists(const std::string& name)
{
    int fd = openRetrying(name, O_RDONLY);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace platform
