// A descriptor set for select, in place of the Winsock fd_set that carries its own count.
// Header-only and installed: a server calling SocketServer::addToFDSet builds its set with it.
// Only descriptors in [0, FD_SETSIZE) can be members: anything else would be written outside
// the set, so it is refused. A set may also be given a smaller member limit.
#pragma once

#include <cerrno>
#include <sys/select.h>
#include <sys/time.h>

namespace platform {

class FdSet {
public:
    // Most members any set can hold.
    static constexpr int Capacity = FD_SETSIZE;

    // An empty set holding at most `limit` members (clamped to [0, Capacity]).
    explicit FdSet(int limit = Capacity)
        : count_(0), limit_(limit < 0 ? 0 : (limit > Capacity ? Capacity : limit))
    {
        FD_ZERO(&set_);
    }

    // True when fd can ever be a member of a set: 0 <= fd < Capacity.
    static bool fits(int fd) { return fd >= 0 && fd < Capacity; }

    void clear()
    {
        FD_ZERO(&set_);
        count_ = 0;
    }
    // Adds fd; false, set unchanged, when fd does not fit or the set is full. A member is
    // added once: adding it again returns true and changes nothing.
    bool add(int fd)
    {
        if (!fits(fd))
            return false;
        if (FD_ISSET(fd, &set_))
            return true;
        if (full())
            return false;
        FD_SET(fd, &set_);
        ++count_;
        return true;
    }
    void remove(int fd)
    {
        if (!fits(fd) || !FD_ISSET(fd, &set_))
            return;
        FD_CLR(fd, &set_);
        --count_;
    }
    bool contains(int fd) const { return fits(fd) && FD_ISSET(fd, &set_); }
    bool full() const { return count_ >= limit_; }
    int size() const { return count_; }
    int limit() const { return limit_; }

    // The system set, for select; select may clear members, after which size() no longer
    // counts them (call clear() before refilling).
    fd_set* native() { return &set_; }

private:
    fd_set set_;
    int count_;
    int limit_;
};

// select on readability of the members of `read`, waiting at most the time (null: without
// limit). highest is the largest member; the call passes highest + 1 to select. Returns the
// number of ready descriptors, 0 on time-out, -1 with errno on failure (EINTR included).
inline int netSelectReadable(int highest, FdSet& read, timeval* limit)
{
    if (highest >= FdSet::Capacity) {
        errno = EINVAL;
        return -1;
    }
    return ::select(highest + 1, read.native(), nullptr, nullptr, limit);
}

inline int netSelectReadable(int highest, FdSet& read, long seconds, long microseconds)
{
    timeval limit;
    limit.tv_sec = seconds;
    limit.tv_usec = microseconds;
    return netSelectReadable(highest, read, &limit);
}

inline int netSelectReadable(int highest, FdSet& read)
{
    return netSelectReadable(highest, read, nullptr);
}

} // namespace platform
