// Descriptor sets for select.
#include "platform/fdset.hh"

#include <cerrno>
#include <sys/time.h>

namespace platform {

// The limit is clamped, so a negative limit makes a set that refuses every add, and one above
// Capacity is cut to Capacity.
FdSet::FdSet(int limit) : count_(0), limit_(limit < 0 ? 0 : (limit > Capacity ? Capacity : limit))
{
    FD_ZERO(&set_);
}

void FdSet::clear()
{
    FD_ZERO(&set_);
    count_ = 0;
}

bool FdSet::add(int fd)
{
    if (!fits(fd))
        return false;
    // The membership test comes before the full check, so re-adding a member of a full set still
    // returns true.
    if (FD_ISSET(fd, &set_))
        return true;
    if (full())
        return false;
    FD_SET(fd, &set_);
    ++count_;
    return true;
}

void FdSet::remove(int fd)
{
    // count_ drops only for a real member, keeping it equal to the number of members.
    if (!fits(fd) || !FD_ISSET(fd, &set_))
        return;
    FD_CLR(fd, &set_);
    --count_;
}

bool FdSet::contains(int fd) const
{
    return fits(fd) && FD_ISSET(fd, &set_);
}

namespace {

int selectReadable(int highest, FdSet& read, timeval* limit)
{
    // select reads bits up to highest, so a highest outside the set fails with EINVAL before any
    // call.
    if (highest >= FdSet::Capacity) {
        errno = EINVAL;
        return -1;
    }
    return ::select(highest + 1, read.native(), nullptr, nullptr, limit);
}

} // namespace

int netSelectReadable(int highest, FdSet& read, long seconds, long microseconds)
{
    timeval limit;
    limit.tv_sec = seconds;
    limit.tv_usec = microseconds;
    return selectReadable(highest, read, &limit);
}

int netSelectReadable(int highest, FdSet& read)
{
    return selectReadable(highest, read, nullptr);
}

} // namespace platform
