#include "RTItypesImp.hh"

#include <veltra/Exception.hh>

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

namespace veltra {

namespace {

void checkIndex(RTI::ULong i, RTI::ULong size)
{
    if (i >= size)
        throw RTI::ArrayIndexOutOfBounds("");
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

// ----- pair sets

template <class Interface>
HandleValuePairSetImp<Interface>::HandleValuePairSetImp(RTI::ULong count) : _order(RECEIVE), _transport(RELIABLE)
{
    _set.reserve(count);
}

template <class Interface>
HandleValuePairSetImp<Interface>::HandleValuePairSetImp(std::vector<AttributeHandleValuePair> pairs)
    : _set(std::move(pairs)), _order(RECEIVE), _transport(RELIABLE)
{
}

template <class Interface>
HandleValuePairSetImp<Interface>::~HandleValuePairSetImp() = default;

template <class Interface>
RTI::ULong HandleValuePairSetImp<Interface>::size() const
{
    return _set.size();
}

// The index checks go through size() as a virtual call.
template <class Interface>
RTI::Handle HandleValuePairSetImp<Interface>::getHandle(RTI::ULong i) const
{
    checkIndex(i, this->size());
    return _set[i].first;
}

template <class Interface>
RTI::ULong HandleValuePairSetImp<Interface>::getValueLength(RTI::ULong i) const
{
    checkIndex(i, this->size());
    return _set[i].second.size();
}

// The incoming length is not read: the caller gives room for getValueLength(i) bytes.
template <class Interface>
void HandleValuePairSetImp<Interface>::getValue(RTI::ULong i, char* buff, RTI::ULong& valueLength) const
{
    checkIndex(i, this->size());
    const AttributeValue_t& value = _set[i].second;
    valueLength = value.size();
    std::copy(value.begin(), value.end(), buff);
}

template <class Interface>
char* HandleValuePairSetImp<Interface>::getValuePointer(RTI::ULong i, RTI::ULong& valueLength) const
{
    checkIndex(i, this->size());
    const AttributeValue_t& value = _set[i].second;
    valueLength = value.size();
    return const_cast<char*>(value.data());
}

template <class Interface>
void HandleValuePairSetImp<Interface>::add(RTI::Handle h, const char* buff, RTI::ULong valueLength)
{
    _set.emplace_back(h, AttributeValue_t(buff, buff + valueLength));
}

template <class Interface>
void HandleValuePairSetImp<Interface>::remove(RTI::Handle h)
{
    removeFirst(_set, h, pairHandle);
}

template <class Interface>
void HandleValuePairSetImp<Interface>::moveFrom(const Interface&, RTI::ULong&)
{
    throw RTI::RTIinternalError("unimplemented function moveFrom()");
}

template <class Interface>
void HandleValuePairSetImp<Interface>::empty()
{
    _set.clear();
}

// Iteration is by index from 0 to size() - 1; these three are inert.
template <class Interface>
RTI::ULong HandleValuePairSetImp<Interface>::start() const
{
    return 0;
}

template <class Interface>
RTI::ULong HandleValuePairSetImp<Interface>::valid(RTI::ULong) const
{
    return 0;
}

template <class Interface>
RTI::ULong HandleValuePairSetImp<Interface>::next(RTI::ULong) const
{
    return 0;
}

template class HandleValuePairSetImp<RTI::AttributeHandleValuePairSet>;
template class HandleValuePairSetImp<RTI::ParameterHandleValuePairSet>;

AttributeHandleValuePairSetImp::AttributeHandleValuePairSetImp(RTI::ULong count) : HandleValuePairSetImp(count) {}
AttributeHandleValuePairSetImp::AttributeHandleValuePairSetImp(std::vector<AttributeHandleValuePair> pairs)
    : HandleValuePairSetImp(std::move(pairs))
{
}
AttributeHandleValuePairSetImp::~AttributeHandleValuePairSetImp() = default;

RTI::TransportType AttributeHandleValuePairSetImp::getTransportType(RTI::ULong) const { return _transport; }
RTI::OrderType AttributeHandleValuePairSetImp::getOrderType(RTI::ULong) const { return _order; }

RTI::Region* AttributeHandleValuePairSetImp::getRegion(RTI::ULong) const
{
    throw RTI::RTIinternalError("unimplemented function getRegion()");
}

ParameterHandleValuePairSetImp::ParameterHandleValuePairSetImp(RTI::ULong count) : HandleValuePairSetImp(count) {}
ParameterHandleValuePairSetImp::ParameterHandleValuePairSetImp(std::vector<ParameterHandleValuePair> pairs)
    : HandleValuePairSetImp(std::move(pairs))
{
}
ParameterHandleValuePairSetImp::~ParameterHandleValuePairSetImp() = default;

RTI::TransportType ParameterHandleValuePairSetImp::getTransportType() const { return _transport; }
RTI::OrderType ParameterHandleValuePairSetImp::getOrderType() const { return _order; }

RTI::Region* ParameterHandleValuePairSetImp::getRegion() const
{
    throw RTI::RTIinternalError("unimplemented function getRegion()");
}

// ----- handle sets

template <class Interface>
HandleSetImp<Interface>::HandleSetImp(RTI::ULong count)
{
    _set.reserve(count);
}

template <class Interface>
HandleSetImp<Interface>::HandleSetImp(std::vector<RTI::Handle> handles) : _set(std::move(handles))
{
}

template <class Interface>
HandleSetImp<Interface>::~HandleSetImp() = default;

template <class Interface>
RTI::ULong HandleSetImp<Interface>::size() const
{
    return _set.size();
}

template <class Interface>
RTI::Handle HandleSetImp<Interface>::getHandle(RTI::ULong i) const
{
    checkIndex(i, this->size());
    return _set[i];
}

template <class Interface>
void HandleSetImp<Interface>::add(RTI::Handle h)
{
    _set.push_back(h);
}

template <class Interface>
void HandleSetImp<Interface>::remove(RTI::Handle h)
{
    removeFirst(_set, h, plainHandle);
}

template <class Interface>
void HandleSetImp<Interface>::empty()
{
    _set.clear();
}

// Linear search: sets are small and unsorted.
template <class Interface>
RTI::Boolean HandleSetImp<Interface>::isMember(RTI::Handle h) const
{
    return std::find(_set.begin(), _set.end(), h) != _set.end() ? RTI::RTI_TRUE : RTI::RTI_FALSE;
}

template class HandleSetImp<RTI::AttributeHandleSet>;
template class HandleSetImp<RTI::FederateHandleSet>;

AttributeHandleSetImp::AttributeHandleSetImp(RTI::ULong count) : HandleSetImp(count) {}
AttributeHandleSetImp::AttributeHandleSetImp(std::vector<RTI::AttributeHandle> handles)
    : HandleSetImp(std::move(handles))
{
}
AttributeHandleSetImp::AttributeHandleSetImp(const std::vector<veltra::AttributeHandle>& handles)
    : HandleSetImp(std::vector<RTI::Handle>(handles.begin(), handles.end()))
{
}
AttributeHandleSetImp::~AttributeHandleSetImp() = default;

RTI::Boolean AttributeHandleSetImp::isEmpty() const
{
    return _set.empty() ? RTI::RTI_TRUE : RTI::RTI_FALSE;
}

FederateHandleSetImp::FederateHandleSetImp(RTI::ULong count) : HandleSetImp(count) {}
FederateHandleSetImp::~FederateHandleSetImp() = default;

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
