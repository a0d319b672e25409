// The one road out of the operations that move a message over the local link.
#ifndef VELTRA_MESSAGES_LINKFAILURES_HH_INCLUDED
#define VELTRA_MESSAGES_LINKFAILURES_HH_INCLUDED

#include <veltra/Exception.hh>

#include <exception>
#include <new>
#include <stdexcept>

namespace veltra::link {

// Raises NetworkError for a message this process cannot hold.
[[noreturn]] void refuseUnheld(const char* operation, const char* what);

// Runs body and lets only the link's own failures (NetworkError, NetworkSignal)
// reach the caller. A message that cannot be held in memory (exhausted
// memory, a size no container takes) is refused with NetworkError naming the
// operation: the peer's bytes must not end the process. Anything else is a
// programming error (a message without a valid type) and ends the process.
template <typename Body>
auto passLinkFailuresOnly(const char* operation, Body body) -> decltype(body())
{
    try {
        return body();
    } catch (const NetworkError&) {
        throw;
    } catch (const NetworkSignal&) {
        throw;
    } catch (const std::bad_alloc& e) {
        refuseUnheld(operation, e.what());
    } catch (const std::length_error& e) {
        refuseUnheld(operation, e.what());
    } catch (...) {
        std::terminate();
    }
}

} // namespace veltra::link

#endif // VELTRA_MESSAGES_LINKFAILURES_HH_INCLUDED
