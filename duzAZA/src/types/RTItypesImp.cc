#include "RTItypesImp.hh"

#include <veltra/Exception.hh>

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

namespace veltra {

namespace {

// Attribute and parameter pairs have the same shape; one set of helpers serves both.
typedef std::vector<AttributeHandleValuePair> Pairs;
static_assert(std::is_same<AttributeHandleValuePair, ParameterHandleValuePair>::value, "one pair shape");

void checkIndex(RTI::ULong i, RTI::ULong size)
{
    if (i >= size)
        throw RTI::ArrayIndexOutOfBounds("");
}

void copyValue(const AttributeValue_t& value, char* buff, RTI::ULong& valueLength)
{
    valueLength = value.size();
    std::copy(value.begin(), value.end(), buff);
}

char* valuePointer(const AttributeValue_t& value, RTI::ULong& valueLength)
{
    valueLength = value.size();
    return const_cast<char*>(value.data());
}

void addPair(Pairs& pairs, RTI::Handle h, const char* buff, RTI::ULong valueLength)
{
    pairs.emplace_back(h, AttributeValue_t(buff, buff + valueLength));
}

// Erases the first element whose handle is h; the others keep their order.
template <class Element, class HandleOf>
void removeFirst(std::vector<Element>& elements, RTI::ULong h, HandleOf handleOf)
{
    auto found = std::find_if(elements.begin(), elements.end(),
                              [&](const Element& element) { return handleOf(element) == h; });
    if (found == elements.end())
        throw RTI::ArrayIndexOutOfBounds("");
    elements.erase(found);
}

RTI::ULong pairHandle(const AttributeHandleValuePair& pair) { return pair.first; }
RTI::ULong plainHandle(RTI::ULong handle) { return handle; }

RTI::Boolean isMemberOf(const std::vector<RTI::ULong>& handles, RTI::ULong h)
{
    return std::find(handles.begin(), handles.end(), h) != handles.end() ? RTI::RTI_TRUE : RTI::RTI_FALSE;
}

// The count only reserves room; room the process cannot have is the API's MemoryExhausted.
template <class Set>
Set* createSet(RTI::ULong count)
{
    try {
        return new Set(count);
    }
    catch (const std::bad_alloc&) {
    }
    catch (const std::length_error&) {
    }
    throw RTI::MemoryExhausted(("Cannot reserve room for " + std::to_string(count) + " elements").c_str());
}

// ----- region helpers

template <class Extents>
auto& extentAt(Extents& extents, RTI::ExtentIndex e)
{
    if (e >= extents.size())
        throw RTI::ArrayIndexOutOfBounds("Extent index above limit");
    return extents[e];
}

// A dimension handle too wide for the core's 32 bits names no dimension of any
// extent: refused like any other dimension the extent does not have.
DimensionHandle dimension(RTI::DimensionHandle d)
{
    if (d > UINT32_MAX)
        throw RTI::ArrayIndexOutOfBounds("Invalid dimension handle");
    return static_cast<DimensionHandle>(d);
}

// Calls the extent's accessor; the core's refusal reaches the federate as the API's class.
template <class Operation>
auto onExtent(Operation operation) -> decltype(operation())
{
    try {
        return operation();
    }
    catch (const veltra::ArrayIndexOutOfBounds& e) {
        throw RTI::ArrayIndexOutOfBounds(e._reason.c_str());
    }
}

uint32_t bound(RTI::ULong v)
{
    if (v > UINT32_MAX)
        throw RTI::RTIinternalError(("Range bound " + std::to_string(v) + " does not fit in 32 bits").c_str());
    return static_cast<uint32_t>(v);
}

} // namespace

// ----- AttributeHandleValuePairSetImp

AttributeHandleValuePairSetImp::AttributeHandleValuePairSetImp(RTI::ULong count)
    : _order(RECEIVE), _transport(RELIABLE)
{
    _set.reserve(count);
}

AttributeHandleValuePairSetImp::AttributeHandleValuePairSetImp(const std::vector<AttributeHandleValuePair>& pairs)
    : _set(pairs), _order(RECEIVE), _transport(RELIABLE)
{
}

AttributeHandleValuePairSetImp::AttributeHandleValuePairSetImp(std::vector<AttributeHandleValuePair>&& pairs)
    : _set(std::move(pairs)), _order(RECEIVE), _transport(RELIABLE)
{
}

AttributeHandleValuePairSetImp::~AttributeHandleValuePairSetImp() = default;

RTI::ULong AttributeHandleValuePairSetImp::size() const { return _set.size(); }

RTI::Handle AttributeHandleValuePairSetImp::getHandle(RTI::ULong i) const
{
    checkIndex(i, size());
    return _set[i].first;
}

RTI::ULong AttributeHandleValuePairSetImp::getValueLength(RTI::ULong i) const
{
    checkIndex(i, size());
    return _set[i].second.size();
}

void AttributeHandleValuePairSetImp::getValue(RTI::ULong i, char* buff, RTI::ULong& valueLength) const
{
    checkIndex(i, size());
    copyValue(_set[i].second, buff, valueLength);
}

char* AttributeHandleValuePairSetImp::getValuePointer(RTI::ULong i, RTI::ULong& valueLength) const
{
    checkIndex(i, size());
    return valuePointer(_set[i].second, valueLength);
}

RTI::TransportType AttributeHandleValuePairSetImp::getTransportType(RTI::ULong) const { return _transport; }
RTI::OrderType AttributeHandleValuePairSetImp::getOrderType(RTI::ULong) const { return _order; }

RTI::Region* AttributeHandleValuePairSetImp::getRegion(RTI::ULong) const
{
    throw RTI::RTIinternalError("unimplemented function getRegion()");
}

void AttributeHandleValuePairSetImp::add(RTI::Handle h, const char* buff, RTI::ULong valueLength)
{
    addPair(_set, h, buff, valueLength);
}

void AttributeHandleValuePairSetImp::remove(RTI::Handle h) { removeFirst(_set, h, pairHandle); }

void AttributeHandleValuePairSetImp::moveFrom(const RTI::AttributeHandleValuePairSet&, RTI::ULong&)
{
    throw RTI::RTIinternalError("unimplemented function moveFrom()");
}

void AttributeHandleValuePairSetImp::empty() { _set.clear(); }
RTI::ULong AttributeHandleValuePairSetImp::start() const { return 0; }
RTI::ULong AttributeHandleValuePairSetImp::valid(RTI::ULong) const { return 0; }
RTI::ULong AttributeHandleValuePairSetImp::next(RTI::ULong) const { return 0; }

// ----- ParameterHandleValuePairSetImp

ParameterHandleValuePairSetImp::ParameterHandleValuePairSetImp(RTI::ULong count)
    : _order(RECEIVE), _transport(RELIABLE)
{
    _set.reserve(count);
}

ParameterHandleValuePairSetImp::ParameterHandleValuePairSetImp(const std::vector<ParameterHandleValuePair>& pairs)
    : _set(pairs), _order(RECEIVE), _transport(RELIABLE)
{
}

ParameterHandleValuePairSetImp::ParameterHandleValuePairSetImp(std::vector<ParameterHandleValuePair>&& pairs)
    : _set(std::move(pairs)), _order(RECEIVE), _transport(RELIABLE)
{
}

ParameterHandleValuePairSetImp::~ParameterHandleValuePairSetImp() = default;

RTI::ULong ParameterHandleValuePairSetImp::size() const { return _set.size(); }

RTI::Handle ParameterHandleValuePairSetImp::getHandle(RTI::ULong i) const
{
    checkIndex(i, size());
    return _set[i].first;
}

RTI::ULong ParameterHandleValuePairSetImp::getValueLength(RTI::ULong i) const
{
    checkIndex(i, size());
    return _set[i].second.size();
}

void ParameterHandleValuePairSetImp::getValue(RTI::ULong i, char* buff, RTI::ULong& valueLength) const
{
    checkIndex(i, size());
    copyValue(_set[i].second, buff, valueLength);
}

char* ParameterHandleValuePairSetImp::getValuePointer(RTI::ULong i, RTI::ULong& valueLength) const
{
    checkIndex(i, size());
    return valuePointer(_set[i].second, valueLength);
}

RTI::TransportType ParameterHandleValuePairSetImp::getTransportType() const { return _transport; }
RTI::OrderType ParameterHandleValuePairSetImp::getOrderType() const { return _order; }

RTI::Region* ParameterHandleValuePairSetImp::getRegion() const
{
    throw RTI::RTIinternalError("unimplemented function getRegion()");
}

void ParameterHandleValuePairSetImp::add(RTI::Handle h, const char* buff, RTI::ULong valueLength)
{
    addPair(_set, h, buff, valueLength);
}

void ParameterHandleValuePairSetImp::remove(RTI::Handle h) { removeFirst(_set, h, pairHandle); }

void ParameterHandleValuePairSetImp::moveFrom(const RTI::ParameterHandleValuePairSet&, RTI::ULong&)
{
    throw RTI::RTIinternalError("unimplemented function moveFrom()");
}

void ParameterHandleValuePairSetImp::empty() { _set.clear(); }
RTI::ULong ParameterHandleValuePairSetImp::start() const { return 0; }
RTI::ULong ParameterHandleValuePairSetImp::valid(RTI::ULong) const { return 0; }
RTI::ULong ParameterHandleValuePairSetImp::next(RTI::ULong) const { return 0; }

// ----- AttributeHandleSetImp

AttributeHandleSetImp::AttributeHandleSetImp(RTI::ULong count) { _set.reserve(count); }

AttributeHandleSetImp::AttributeHandleSetImp(const std::vector<RTI::AttributeHandle>& handles) : _set(handles) {}

AttributeHandleSetImp::AttributeHandleSetImp(const std::vector<veltra::AttributeHandle>& handles)
    : _set(handles.begin(), handles.end())
{
}

AttributeHandleSetImp::~AttributeHandleSetImp() = default;

RTI::ULong AttributeHandleSetImp::size() const { return _set.size(); }

RTI::AttributeHandle AttributeHandleSetImp::getHandle(RTI::ULong i) const
{
    checkIndex(i, size());
    return _set[i];
}

void AttributeHandleSetImp::add(RTI::AttributeHandle h) { _set.push_back(h); }
void AttributeHandleSetImp::remove(RTI::AttributeHandle h) { removeFirst(_set, h, plainHandle); }
void AttributeHandleSetImp::empty() { _set.clear(); }
RTI::Boolean AttributeHandleSetImp::isEmpty() const { return _set.empty() ? RTI::RTI_TRUE : RTI::RTI_FALSE; }
RTI::Boolean AttributeHandleSetImp::isMember(RTI::AttributeHandle h) const { return isMemberOf(_set, h); }

// ----- FederateHandleSetImp

FederateHandleSetImp::FederateHandleSetImp(RTI::ULong count) { _set.reserve(count); }
FederateHandleSetImp::~FederateHandleSetImp() = default;

RTI::ULong FederateHandleSetImp::size() const { return _set.size(); }

RTI::FederateHandle FederateHandleSetImp::getHandle(RTI::ULong i) const
{
    checkIndex(i, size());
    return _set[i];
}

void FederateHandleSetImp::add(RTI::FederateHandle h) { _set.push_back(h); }
void FederateHandleSetImp::remove(RTI::FederateHandle h) { removeFirst(_set, h, plainHandle); }
void FederateHandleSetImp::empty() { _set.clear(); }
RTI::Boolean FederateHandleSetImp::isMember(RTI::FederateHandle h) const { return isMemberOf(_set, h); }

// ----- RegionImp

RegionImp::RegionImp(RegionHandle handle, RTI::SpaceHandle space, const std::vector<Extent>& extents)
    : handle(handle), space(space), extents(extents), effectiveExtents(extents)
{
}

RegionImp::~RegionImp() = default;

RTI::ULong RegionImp::getRangeLowerBound(RTI::ExtentIndex e, RTI::DimensionHandle d) const
{
    const Extent& extent = extentAt(extents, e);
    return onExtent([&] { return extent.getRangeLowerBound(dimension(d)); });
}

RTI::ULong RegionImp::getRangeUpperBound(RTI::ExtentIndex e, RTI::DimensionHandle d) const
{
    const Extent& extent = extentAt(extents, e);
    return onExtent([&] { return extent.getRangeUpperBound(dimension(d)); });
}

void RegionImp::setRangeLowerBound(RTI::ExtentIndex e, RTI::DimensionHandle d, RTI::ULong v)
{
    Extent& extent = extentAt(extents, e);
    uint32_t value = bound(v);
    onExtent([&] { extent.setRangeLowerBound(dimension(d), value); });
}

void RegionImp::setRangeUpperBound(RTI::ExtentIndex e, RTI::DimensionHandle d, RTI::ULong v)
{
    Extent& extent = extentAt(extents, e);
    uint32_t value = bound(v);
    onExtent([&] { extent.setRangeUpperBound(dimension(d), value); });
}

RTI::SpaceHandle RegionImp::getSpaceHandle() const { return space; }
RTI::ULong RegionImp::getNumberOfExtents() const { return extents.size(); }

RTI::ULong RegionImp::getRangeLowerBoundNotificationLimit(RTI::ExtentIndex e, RTI::DimensionHandle d) const
{
    const Extent& extent = extentAt(effectiveExtents, e);
    return onExtent([&] { return extent.getRangeLowerBound(dimension(d)); });
}

RTI::ULong RegionImp::getRangeUpperBoundNotificationLimit(RTI::ExtentIndex e, RTI::DimensionHandle d) const
{
    const Extent& extent = extentAt(effectiveExtents, e);
    return onExtent([&] { return extent.getRangeUpperBound(dimension(d)); });
}

void RegionImp::commit()
{
    if (extents.size() != effectiveExtents.size())
        throw RTI::InvalidExtents("Different number of extents");
    effectiveExtents = extents;
}

} // namespace veltra

// ----- factories

RTI::AttributeHandleValuePairSet* RTI::AttributeSetFactory::create(ULong count)
{
    return veltra::createSet<veltra::AttributeHandleValuePairSetImp>(count);
}

RTI::AttributeHandleSet* RTI::AttributeHandleSetFactory::create(ULong count)
{
    return veltra::createSet<veltra::AttributeHandleSetImp>(count);
}

RTI::FederateHandleSet* RTI::FederateHandleSetFactory::create(ULong count)
{
    return veltra::createSet<veltra::FederateHandleSetImp>(count);
}

RTI::ParameterHandleValuePairSet* RTI::ParameterSetFactory::create(ULong count)
{
    return veltra::createSet<veltra::ParameterHandleValuePairSetImp>(count);
}
