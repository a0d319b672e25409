/*
 * Lists the programs that may serve as the local RTI process and starts the first one that
 * launches, passing it the link's descriptor number after -f. The list is rebuilt from the
 * environment on each start, so a change to VELTRA_RTIA or VELTRA_HOME between starts takes
 * effect.
 */
#include "ambassador/LocalRTI.hh"

#include <RTI.hh>

#include <veltra/PrettyDebug.hh>

#include "platform/process.hh"

#include <cstdlib>

#ifndef VELTRA_RTIA_INSTALLED
#error "VELTRA_RTIA_INSTALLED (the installed local RTI program) must be defined by the build"
#endif

namespace {

PrettyDebug D("DUZAZA", __FILE__);

} // namespace

namespace veltra {
namespace ambassador {

std::vector<std::string> localRTICandidates()
{
    std::vector<std::string> candidates;
    const char* rtia = std::getenv("VELTRA_RTIA");
    if (rtia != nullptr && rtia[0] != '\0')
        candidates.push_back(rtia);
    const char* home = std::getenv("VELTRA_HOME");
    if (home != nullptr && home[0] != '\0')
        candidates.push_back(std::string(home) + "/bin/rtia");
    candidates.push_back(VELTRA_RTIA_INSTALLED);
    candidates.push_back("rtia");
    return candidates;
}

platform::ChildProcess startLocalRTI(int childEnd)
{
    const std::vector<std::string> candidates = localRTICandidates();
    const platform::ProcessStarter starter(childEnd);
    // A nonzero error means the descriptor could not be prepared for handing to a child, so no
    // program is tried at all.
    if (starter.error() != 0) {
        D.Out(pdError, "Cannot duplicate socket for RTIA connection. Abort.");
        throw RTI::RTIinternalError("Cannot duplicate socket for RTIA connection. Abort.");
    }
    std::string descriptor = std::to_string(childEnd);
    std::string option = "-f";
    int error = 0;
    // Each candidate is copied because argv needs non-const char pointers, which data() gives only
    // on a non-const string.
    for (std::string candidate : candidates) {
        char* argv[] = {candidate.data(), option.data(), descriptor.data(), nullptr};
        platform::ChildProcess child;
        error = starter.start(candidate.c_str(), argv, child);
        if (error == 0)
            return child;
    }
    // error holds the number from the last candidate tried, since each failed attempt overwrites
    // it.
    throw RTI::RTIinternalError(
        ("CreateProcess - GetLastError()=<" + std::to_string(error) + "> Cannot connect to RTIA.exe").c_str());
}

} // namespace ambassador
} // namespace veltra
