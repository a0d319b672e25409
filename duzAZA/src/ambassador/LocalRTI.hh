// Starting the federate's local RTI process.
#ifndef DUZAZA_LOCALRTI_HH_INCLUDED
#define DUZAZA_LOCALRTI_HH_INCLUDED

#include "platform/process.hh"

#include <string>
#include <vector>

namespace veltra {
namespace ambassador {

// The programs tried as the local RTI process, in order: $VELTRA_RTIA, $VELTRA_HOME
// followed by "/bin/rtia" (each only when set and not empty), the installed program, and
// "rtia" searched on PATH.
std::vector<std::string> localRTICandidates();

// Starts the first candidate that can be started as `candidate -f <childEnd>`, the child
// inheriting `childEnd` and no other descriptor of this process; returns the child (its id
// and the pidfd that holds it, which the caller then owns). Raises RTI::RTIinternalError when
// none can be started (with the error number of the last attempt) or the start cannot be
// prepared. `childEnd` stays open: the caller closes it.
platform::ChildProcess startLocalRTI(int childEnd);

} // namespace ambassador
} // namespace veltra

#endif // DUZAZA_LOCALRTI_HH_INCLUDED
