// The core shared by the two message families' link boundaries (LinkFailures.hh
// for the local link, netmsg/NetworkFailures.hh for network links), which
// differ only in what becomes of the other failures.
#ifndef VELTRA_MESSAGES_FAILUREBOUNDARY_HH_INCLUDED
#define VELTRA_MESSAGES_FAILUREBOUNDARY_HH_INCLUDED

#include <veltra/Exception.hh>

namespace veltra::failures {

// Runs body and lets the link's own failures (NetworkError, NetworkSignal)
// reach the caller as they are. Any other failure is handed to
// otherFailure while it is the exception being handled: otherFailure
// classifies it (with `throw;` in a try of its own) and raises its
// replacement or ends the process; a failure it leaves alone goes on as it was.
template <typename Body, typename OtherFailure>
auto passLinkFailures(Body body, OtherFailure otherFailure) -> decltype(body())
{
    try {
        return body();
    } catch (const NetworkError&) {
        throw;
    } catch (const NetworkSignal&) {
        throw;
    } catch (...) {
        otherFailure();
        throw;
    }
}

} // namespace veltra::failures

#endif // VELTRA_MESSAGES_FAILUREBOUNDARY_HH_INCLUDED
