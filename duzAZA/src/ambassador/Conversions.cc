/*
 * Converts between the RTI API's objects and the library's own values: it copies strings into
 * arrays the federate frees, takes region handles from the library's own region objects, moves
 * times through the RTIfedTime cast, and builds retraction handles from serial numbers. Each
 * function stands alone, and failures surface as RTI exceptions.
 */
#include "ambassador/Conversions.hh"

#include <fedtime.hh>

#include "types/RTItypesImp.hh"

#include <algorithm>
#include <new>

namespace veltra {
namespace ambassador {

char* hla_strdup(const std::string& text)
{
    char* copy = new (std::nothrow) char[text.size() + 1];
    if (copy == nullptr)
        throw RTI::RTIinternalError("Cannot allocate memory.");
    // find returns npos when there is no NUL, so min keeps the whole string; "ab\0c" keeps 2
    // characters and the remaining 3 bytes become NULs.
    const size_t kept = std::min(text.size(), text.find('\0'));
    std::fill(std::copy(text.data(), text.data() + kept, copy), copy + text.size() + 1, '\0');
    return copy;
}

RegionHandle get_handle(const RTI::Region& region)
{
    if (const auto* own = dynamic_cast<const RegionImp*>(&region))
        return own->getHandle();
    throw RTI::RegionNotKnown("");
}

std::vector<RegionHandle> build_region_handles(RTI::Region* const* regions, uint32_t count)
{
    std::vector<RegionHandle> handles(count, 0);
    // With a count of 0, a null array is accepted and gives an empty vector.
    if (count > 0 && regions == nullptr)
        throw RTI::RegionNotKnown("");
    for (uint32_t i = 0; i < count; ++i) {
        if (regions[i] == nullptr)
            throw RTI::RegionNotKnown("");
        handles[i] = get_handle(*regions[i]);
    }
    return handles;
}

FedTime toFedTime(const RTI::FedTime& time)
{
    return FedTime(veltra_cast<RTIfedTime>()(time).getTime());
}

void assignTime(RTI::FedTime& time, double value)
{
    veltra_cast<RTIfedTime>()(time) = value;
}

RTI::EventRetractionHandle toRetractionHandle(const EventRetraction& retraction)
{
    RTI::EventRetractionHandle handle;
    handle.theSerialNumber = static_cast<uint32_t>(retraction.getSN());
    handle.sendingFederate = retraction.getSendingFederate();
    return handle;
}

} // namespace ambassador
} // namespace veltra
