// The process's resident memory, as the kernel counts it: what a reading held at once, its
// buffers included, and not only what it allocated. Shared by the FED reader's tests and bench.
#pragma once

#include <fstream>
#include <string>

namespace residentmemory {

// Resident memory in KiB, now ("VmRSS:") or at its peak since resetPeak() ("VmHWM:"); -1 if
// the field is missing.
inline long residentKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    return -1;
}

// The peak starts again from what is resident now.
inline void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

} // namespace residentmemory
