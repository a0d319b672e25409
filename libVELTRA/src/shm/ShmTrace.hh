// Progress and failure lines of the shared-memory transports: straight to standard output, one
// flushed line each, so that the two processes' traces interleave readably.
#pragma once

#include <rurudu/Exception.hh>

#include <exception>
#include <iostream>

namespace veltra::shmtrace {

inline void line(const char* text)
{
    std::cout << text << std::endl;
}

// "<prefix>Name is : <name> Reason is : <reason>"
inline void failure(const char* prefix, const rurudu::Exception& e)
{
    std::cout << prefix << "Name is : " << (e._name != nullptr ? e._name : "") << " Reason is : "
              << e._reason << std::endl;
}

// Runs one buffer-library step; its failure becomes the operation's trace line and the
// operation's own exception.
template <typename Raised, typename Step>
void guarded(const char* prefix, const char* reason, Step&& step)
{
    try {
        step();
    } catch (const rurudu::Exception& e) {
        failure(prefix, e);
        throw Raised(reason);
    }
}

// Ends a destructor that failed: the operation's exception is built (which logs it) and raised,
// unless the object is being destroyed while another exception is already on its way out, where
// a second one would end the process instead of reaching any handler.
template <typename Raised>
void raiseFromDestructor(const char* reason)
{
    Raised failure(reason);
    if (std::uncaught_exceptions() == 0)
        throw failure;
}

} // namespace veltra::shmtrace
