// The one road out of the operations that move a network message: only the
// link's own failures reach the caller.
#ifndef VELTRA_NETMSG_NETWORKFAILURES_HH_INCLUDED
#define VELTRA_NETMSG_NETWORKFAILURES_HH_INCLUDED

#include <veltra/Exception.hh>

#include <rurudu/Exception.hh>

#include <exception>
#include <new>
#include <string>

namespace veltra::netmsg {

// Runs body and lets only NetworkError and NetworkSignal out. The buffer's
// read error (a peer's count or length past its data), a core failure raised
// while framing (a type no message may carry) and exhausted memory become
// NetworkError carrying their reason, prefixed with where they happened: the
// federation server must never end because of one peer's bytes.
template <typename Body>
auto passNetworkFailuresOnly(const char* where, Body body) -> decltype(body())
{
    try {
        return body();
    } catch (const NetworkError&) {
        throw;
    } catch (const NetworkSignal&) {
        throw;
    } catch (const rurudu::Exception& e) {
        throw NetworkError(std::string(where) + ": " + e._reason);
    } catch (const Exception& e) {
        throw NetworkError(std::string(where) + ": " + e._reason);
    } catch (const std::bad_alloc&) {
        throw NetworkError(std::string(where) + ": out of memory");
    } catch (const std::exception& e) {
        throw NetworkError(std::string(where) + ": " + e.what());
    }
}

} // namespace veltra::netmsg

#endif // VELTRA_NETMSG_NETWORKFAILURES_HH_INCLUDED
