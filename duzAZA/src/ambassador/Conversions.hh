// The conversions every service shares between the API's values and the local messages':
// names handed to the federate, region handles, times and event retraction handles.
#ifndef DUZAZA_CONVERSIONS_HH_INCLUDED
#define DUZAZA_CONVERSIONS_HH_INCLUDED

#include <RTI.hh>

#include <veltra.hh>
#include <veltra/BasicMessage.hh>
#include <veltra/FedTime.hh>

#include <cstdint>
#include <string>
#include <vector>

namespace veltra {
namespace ambassador {

// A new array of the string's length plus one, which the federate frees with delete[]: the
// characters up to the first NUL, then NULs. raises: RTI::RTIinternalError "Cannot allocate memory."
char* hla_strdup(const std::string& text);

// The handle of one of the library's own regions. raises: RTI::RegionNotKnown "" for another kind
RegionHandle get_handle(const RTI::Region& region);

// The handles of `count` regions. raises: RTI::RegionNotKnown "" for a null array, a null
// region or one of another kind.
std::vector<RegionHandle> build_region_handles(RTI::Region* const* regions, uint32_t count);

// A federate's time as a message date; the object must be an RTIfedTime (or derived).
// raises: RTI::RTIinternalError "Incompatible object on input."
FedTime toFedTime(const RTI::FedTime& time);

// Assigns a date to a federate's time object in place, through its own assignment.
// raises: RTI::RTIinternalError "Incompatible object on input."
void assignTime(RTI::FedTime& time, double value);

// The retraction handle a federate sees: the low 32 bits of the serial number.
RTI::EventRetractionHandle toRetractionHandle(const EventRetraction& retraction);

} // namespace ambassador
} // namespace veltra

#endif // DUZAZA_CONVERSIONS_HH_INCLUDED
