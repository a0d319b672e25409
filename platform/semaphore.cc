#include "platform/semaphore.hh"

#include <cerrno>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

sem_t* asSem(SemHandle h) { return static_cast<sem_t*>(h); }

// glibc keeps named semaphores as files "sem.<name>" in /dev/shm; their owner is checked there.
bool ownedByMe(const std::string& name)
{
    std::string path = "/dev/shm/sem.";
    path += name.empty() || name[0] != '/' ? name : name.substr(1);
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && st.st_uid == ::geteuid();
}

} // namespace

SemHandle semCreateFresh(const std::string& name, int initial)
{
    if (initial < 0 || initial > 1)
        return nullptr;
    ::sem_unlink(name.c_str()); // a stale semaphore of an earlier run would keep its old count
    sem_t* s = ::sem_open(name.c_str(), O_CREAT | O_EXCL, S_IRUSR | S_IWUSR,
                          static_cast<unsigned>(initial));
    return s == SEM_FAILED ? nullptr : s;
}

SemHandle semOpenExisting(const std::string& name)
{
    sem_t* s = ::sem_open(name.c_str(), 0);
    if (s == SEM_FAILED)
        return nullptr;
    if (!ownedByMe(name)) {
        ::sem_close(s);
        return nullptr;
    }
    return s;
}

bool semWait(SemHandle h)
{
    if (h == nullptr)
        return false;
    int rc;
    do {
        rc = ::sem_wait(asSem(h));
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool semPostMax1(SemHandle h)
{
    if (h == nullptr)
        return false;
    // The check and the post are two steps, which is enough for how these semaphores are used:
    // a mutex is given back only by the process that took it, and a full/empty pair of one slot
    // holds a single count between them, given back only by the process that took it from the
    // other. So no two posts to one semaphore can be pending at once; a post at count 1 is a
    // misuse, and is refused.
    int value = 0;
    if (::sem_getvalue(asSem(h), &value) != 0 || value >= 1)
        return false;
    return ::sem_post(asSem(h)) == 0;
}

bool semClose(SemHandle h)
{
    return h != nullptr && ::sem_close(asSem(h)) == 0;
}

bool semRemove(const std::string& name)
{
    return ::sem_unlink(name.c_str()) == 0;
}

int semValue(SemHandle h)
{
    int value = -1;
    if (h == nullptr || ::sem_getvalue(asSem(h), &value) != 0)
        return -1;
    return value;
}

} // namespace platform
