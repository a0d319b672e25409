// Whole local frames read from a raw descriptor, for the peers that benchmarks and fuzz
// targets run in a child process in place of a local RTI program.
#pragma once

#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace rawframes {

inline bool readExact(int fd, unsigned char* p, size_t n)
{
    while (n > 0) {
        const ssize_t r = ::recv(fd, p, n, 0);
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

// One whole frame (this machine's own order: little-endian), or false at the end of the link.
// A total size outside [minimum, maximum] ends the peer process: its federate sent nonsense.
inline bool readFrame(int fd, std::vector<unsigned char>& frame, uint32_t minimum, uint32_t maximum)
{
    frame.resize(5);
    if (!readExact(fd, frame.data(), 5))
        return false;
    uint32_t total;
    std::memcpy(&total, frame.data() + 1, 4);
    if (total < minimum || total > maximum)
        std::_Exit(3);
    frame.resize(total);
    return readExact(fd, frame.data() + 5, total - 5);
}

}  // namespace rawframes
