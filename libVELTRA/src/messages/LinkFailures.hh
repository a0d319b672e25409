// The one road out of the operations that move a message over the local link.
#ifndef VELTRA_MESSAGES_LINKFAILURES_HH_INCLUDED
#define VELTRA_MESSAGES_LINKFAILURES_HH_INCLUDED

#include "FailureBoundary.hh"

namespace veltra::link {

// For the failure being handled: raises NetworkError naming the operation for
// a message this process cannot hold (exhausted memory, a size no container
// takes); ends the process for anything else.
[[noreturn]] void refuseUnheldOrEnd(const char* operation);

// Runs body and lets only the link's own failures (NetworkError, NetworkSignal)
// reach the caller. A message that cannot be held in memory is refused with
// NetworkError naming the operation: the peer's bytes must not end the
// process. Anything else is a programming error (a message without a valid
// type) and ends the process.
template <typename Body>
auto passLinkFailuresOnly(const char* operation, Body body) -> decltype(body())
{
    return failures::passLinkFailures(body, [operation] { refuseUnheldOrEnd(operation); });
}

} // namespace veltra::link

#endif // VELTRA_MESSAGES_LINKFAILURES_HH_INCLUDED
