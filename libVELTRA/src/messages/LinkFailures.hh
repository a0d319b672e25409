// The one road out of the operations that move a message over the local link.
#ifndef VELTRA_MESSAGES_LINKFAILURES_HH_INCLUDED
#define VELTRA_MESSAGES_LINKFAILURES_HH_INCLUDED

#include <veltra/Exception.hh>

#include <exception>

namespace veltra::link {

// Runs body and lets only the link's own failures (NetworkError, NetworkSignal)
// reach the caller. Anything else is a programming error (a message without a
// valid type) or exhausted memory, and ends the process.
template <typename Body>
auto passLinkFailuresOnly(Body body) -> decltype(body())
{
    try {
        return body();
    } catch (const NetworkError&) {
        throw;
    } catch (const NetworkSignal&) {
        throw;
    } catch (...) {
        std::terminate();
    }
}

} // namespace veltra::link

#endif // VELTRA_MESSAGES_LINKFAILURES_HH_INCLUDED
