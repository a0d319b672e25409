// What the services share on top of the ambassador's conversions: the checks of the federate's
// arguments (null pointers, foreign sets and regions, types too wide for their byte on the
// wire), the list fillers and the exchanges several services make alike.
// Private to the federate API library.
#ifndef DUZAZA_SERVICES_SERVICEHELPERS_HH
#define DUZAZA_SERVICES_SERVICEHELPERS_HH

#include <RTI.hh>
#include <fedtime.hh>

#include "ambassador/Conversions.hh"
#include "ambassador/Narrow.hh"
#include "ambassador/RTIambPrivateRefs.hh"
#include "types/RTItypesImp.hh"

#include <string>
#include <vector>

namespace veltra {
namespace services {

// The ambassador's conversions and narrowing, under the services' own names.
using ambassador::assignTime;
using ambassador::build_region_handles;
using ambassador::get_handle;
using ambassador::hla_strdup;
using ambassador::narrow32;
using ambassador::toFedTime;
using ambassador::toRetractionHandle;

// A pointer the federate must give: refused before anything is sent with
// RTIinternalError "Calling <service> with <argument> NULL".
template <class T>
T* required(T* pointer, const char* service, const char* argument)
{
    if (pointer == nullptr)
        throw RTI::RTIinternalError((std::string("Calling ") + service + " with " + argument + " NULL").c_str());
    return pointer;
}

// The tag of the services that must have one ("Calling <service> with Tag NULL").
inline const char* requiredTag(const char* tag, const char* service)
{
    return required(tag, service, "Tag");
}

// The handles of the library's own attribute set (foreign set: "Incompatible object on input.").
inline const std::vector<RTI::AttributeHandle>& handlesOf(const RTI::AttributeHandleSet& set)
{
    return veltra_cast<AttributeHandleSetImp>()(set).getAttributeHandles();
}

// Transportation and ordering handles travel in one byte: a larger value is refused like a
// handle too wide for 32 bits, since cut short it would name another type.
inline uint8_t narrow8(unsigned long value, const char* what)
{
    if (value > UINT8_MAX)
        throw RTI::RTIinternalError(
            (std::string(what) + " <" + std::to_string(value) + "> does not fit in 8 bits").c_str());
    return static_cast<uint8_t>(value);
}

// The request's attributes: element i of the handles at position i.
template <class Request>
void assignAHVToRequest(const std::vector<RTI::AttributeHandle>& handles, Request& request)
{
    // Checked before the list is touched, so a refused handle leaves no half-filled request.
    for (RTI::AttributeHandle h : handles)
        narrow32(h, "Attribute handle");
    request.setAttributesSize(static_cast<uint32_t>(handles.size()));
    for (uint32_t i = 0; i < handles.size(); ++i)
        request.setAttributes(static_cast<uint32_t>(handles[i]), i);
}

// A request about some attributes: the set is checked first (a foreign set is what the federate
// hears of first), then fill writes the other fields, checking its own arguments, then the
// attributes are checked and added, then the exchange.
template <class Request, class Fill>
void executeWithAttributes(RTIambPrivateRefs* refs, const RTI::AttributeHandleSet& theAttributes, Fill fill)
{
    Request request, answer;
    const std::vector<RTI::AttributeHandle>& attributes = handlesOf(theAttributes);
    fill(request);
    assignAHVToRequest(attributes, request);
    refs->executeService(request, answer);
}

// The transportation and ordering changes of an interaction class: the class, then the type
// that setType writes.
template <class Request, class SetType>
void changeInteractionType(RTIambPrivateRefs* refs, RTI::InteractionClassHandle theClass, SetType setType)
{
    Request request, answer;
    request.setInteractionClass(narrow32(theClass, "Interaction class handle"));
    setType(request);
    refs->executeService(request, answer);
}

// The interaction's parameters and values, in the reverse of the set's order, each handle
// with its own value.
template <class Request>
void assignPHVPSToRequest(const std::vector<ParameterHandleValuePair>& pairs, Request& request)
{
    for (const ParameterHandleValuePair& p : pairs)
        narrow32(p.first, "Parameter handle");
    const uint32_t n = static_cast<uint32_t>(pairs.size());
    request.setParametersSize(n);
    request.setValuesSize(n);
    for (uint32_t i = 0; i < n; ++i) {
        const ParameterHandleValuePair& p = pairs[n - 1 - i];
        request.setParameters(static_cast<uint32_t>(p.first), i);
        request.setValues(p.second, i);
    }
}

// The library's own region behind an API region; anything else (a null pointer included) is
// RegionNotKnown with an empty reason.
inline const RegionImp& regionOf(const RTI::Region* region)
{
    const RegionImp* own = dynamic_cast<const RegionImp*>(region);
    if (own == nullptr)
        throw RTI::RegionNotKnown("");
    return *own;
}

inline RegionImp& regionOf(RTI::Region* region)
{
    return const_cast<RegionImp&>(regionOf(static_cast<const RTI::Region*>(region)));
}

} // namespace services
} // namespace veltra

#endif // DUZAZA_SERVICES_SERVICEHELPERS_HH
