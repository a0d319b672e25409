// A unit that includes only the federate headers, built in every language mode
// from C++11 to C++20 with -pedantic-errors.
#include <RTI.hh>
#include <fedtime.hh>

int HEADERS_ONLY_PROBE()
{
    return static_cast<int>(RTI::RTI_TRUE) + static_cast<int>(RTI::NO_ACTION) + static_cast<int>(sizeof(RTIfedTime));
}
