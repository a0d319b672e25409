// The one road out of the operations that move a network message: only the
// link's own failures reach the caller.
#ifndef VELTRA_NETMSG_NETWORKFAILURES_HH_INCLUDED
#define VELTRA_NETMSG_NETWORKFAILURES_HH_INCLUDED

#include "messages/FailureBoundary.hh"

namespace veltra::netmsg {

// For the failure being handled: the buffer's read error, a core failure,
// exhausted memory or another standard failure is raised again as
// NetworkError carrying its reason, prefixed with where it happened.
void raiseAsNetworkError(const char* where);

// Runs body and lets only NetworkError and NetworkSignal out. The buffer's
// read error (a peer's count or length past its data), a core failure raised
// while framing (a type no message may carry) and exhausted memory become
// NetworkError carrying their reason, prefixed with where they happened: the
// federation server must never end because of one peer's bytes.
template <typename Body>
auto passNetworkFailuresOnly(const char* where, Body body) -> decltype(body())
{
    return failures::passLinkFailures(body, [where] { raiseAsNetworkError(where); });
}

} // namespace veltra::netmsg

#endif // VELTRA_NETMSG_NETWORKFAILURES_HH_INCLUDED
