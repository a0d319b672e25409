// Handles, counts and indexes cross the API as (unsigned) long, 64 bits here, and travel in 32
// bits. A wider value is refused before anything is sent: cut to 32 bits it could name another
// object.
#ifndef DUZAZA_NARROW_HH_INCLUDED
#define DUZAZA_NARROW_HH_INCLUDED

#include <cstdint>
#include <string>

namespace veltra {
namespace ambassador {

// Raises RTI::RTIinternalError "<what> <value> does not fit in 32 bits".
[[noreturn]] void refuseWide(const char* what, const std::string& value);

inline uint32_t narrow32(unsigned long value, const char* what)
{
    if (value > UINT32_MAX)
        refuseWide(what, std::to_string(value));
    return static_cast<uint32_t>(value);
}

// Routing-space handles are signed in the API: a negative one names nothing either.
inline uint32_t narrow32(long value, const char* what)
{
    if (value < 0 || static_cast<unsigned long>(value) > UINT32_MAX)
        refuseWide(what, std::to_string(value));
    return static_cast<uint32_t>(value);
}

} // namespace ambassador
} // namespace veltra

#endif // DUZAZA_NARROW_HH_INCLUDED
