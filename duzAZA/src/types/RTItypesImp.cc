/*
 * Implements the sets and the region that the API interfaces hand back, and the factories that
 * create the sets. The two pair sets and the two handle sets all derive from OrderedSetImp, which
 * keeps elements in a vector in the order they were added and addresses them by position. The
 * handleOf overloads let getHandle and remove be written once for both element shapes. RegionImp
 * keeps the extents the federate edits apart from the ones last committed. Its bound accessors
 * pass through extentAt, bound, dimension and onExtent, so a bad index, dimension or value reaches
 * the federate as an RTI:: exception class.
 */
#include "RTItypesImp.hh"

#include <veltra/Exception.hh>

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

namespace veltra {

namespace {

// The handle of an element of each kind of set.
RTI::ULong handleOf(const AttributeHandleValuePair& pair) { return pair.first; }
// A plain handle set's element is its own handle, so getHandle and remove compare the handle
// directly.
RTI::ULong handleOf(RTI::Handle handle) { return handle; }

// The count only reserves room; room the process cannot have is the API's MemoryExhausted.
template <class Set>
Set* createSet(RTI::ULong count)
{
    // A count above the vector's max_size() makes reserve throw std::length_error, and a count it
    // cannot allocate throws std::bad_alloc. Both catch blocks are empty, so either failure falls
    // through to the MemoryExhausted throw below.
    try {
        return new Set(count);
    }
    catch (const std::bad_alloc&) {
    }
    catch (const std::length_error&) {
    }
    // The std::string temporary lives until the end of this statement, and RTI::Exception copies
    // the reason text, so c_str() is still valid when the constructor reads it.
    throw RTI::MemoryExhausted(("Cannot reserve room for " + std::to_string(count) + " elements").c_str());
}

// ----- region helpers

template <class Extents>
auto& extentAt(Extents& extents, RTI::ExtentIndex e)
{
    // Indexes run from 0 to size() - 1, so with 2 extents an index of 2 is refused.
    if (e >= extents.size())
        throw RTI::ArrayIndexOutOfBounds("Extent index above limit");
    return extents[e];
}

// A dimension handle too wide for the core's 32 bits names no dimension of any
// extent: refused like any other dimension the extent does not have.
DimensionHandle dimension(RTI::DimensionHandle d)
{
    // A handle of 4294967296 would otherwise wrap to dimension 0 when narrowed; refusing it stops
    // the wrong dimension from being read or written.
    if (d > UINT32_MAX)
        throw RTI::ArrayIndexOutOfBounds("Invalid dimension handle");
    return static_cast<DimensionHandle>(d);
}

// Calls the extent's accessor; the core's refusal reaches the federate as the API's class.
template <class Operation>
auto onExtent(Operation operation) -> decltype(operation())
{
    // Only the core's ArrayIndexOutOfBounds is translated; any other exception passes through
    // unchanged.
    try {
        return operation();
    }
    catch (const veltra::ArrayIndexOutOfBounds& e) {
        throw RTI::ArrayIndexOutOfBounds(e._reason.c_str());
    }
}

uint32_t bound(RTI::ULong v)
{
    // A value of 4294967296 is refused here rather than stored as 0.
    if (v > UINT32_MAX)
        throw RTI::RTIinternalError(("Range bound " + std::to_string(v) + " does not fit in 32 bits").c_str());
    return static_cast<uint32_t>(v);
}

// One bound of one extent, read through the extent's getter.
RTI::ULong readBound(const std::vector<Extent>& extents, RTI::ExtentIndex e, RTI::DimensionHandle d,
                     uint32_t (Extent::*get)(DimensionHandle) const)
{
    // The extent index is checked before the dimension, so a bad index is reported first even when
    // the dimension is also bad.
    const Extent& extent = extentAt(extents, e);
    return onExtent([&] { return (extent.*get)(dimension(d)); });
}

// One bound of one extent, written through the extent's setter once the value fits.
void writeBound(std::vector<Extent>& extents, RTI::ExtentIndex e, RTI::DimensionHandle d, RTI::ULong v,
                void (Extent::*set)(DimensionHandle, uint32_t))
{
    Extent& extent = extentAt(extents, e);
    // The value is checked before the dimension, so an oversized value on a valid extent raises
    // RTIinternalError even if the dimension is also invalid.
    uint32_t value = bound(v);
    onExtent([&] { (extent.*set)(dimension(d), value); });
}

} // namespace

// ----- what every set shares

template <class Interface, class Element>
OrderedSetImp<Interface, Element>::OrderedSetImp(RTI::ULong count)
{
    // Only capacity is reserved: size() stays 0 until elements are added.
    _set.reserve(count);
}

template <class Interface, class Element>
OrderedSetImp<Interface, Element>::OrderedSetImp(std::vector<Element> elements) : _set(std::move(elements))
{
}

template <class Interface, class Element>
OrderedSetImp<Interface, Element>::~OrderedSetImp() = default;

template <class Interface, class Element>
RTI::ULong OrderedSetImp<Interface, Element>::size() const
{
    return _set.size();
}

// The index check goes through size() as a virtual call.
template <class Interface, class Element>
const Element& OrderedSetImp<Interface, Element>::at(RTI::ULong i) const
{
    if (i >= this->size())
        throw RTI::ArrayIndexOutOfBounds("");
    return _set[i];
}

template <class Interface, class Element>
RTI::Handle OrderedSetImp<Interface, Element>::getHandle(RTI::ULong i) const
{
    return handleOf(at(i));
}

// The others keep their order.
template <class Interface, class Element>
void OrderedSetImp<Interface, Element>::remove(RTI::Handle h)
{
    // With duplicate handles only the earliest match is found, so a second copy stays in the set.
    auto found = std::find_if(_set.begin(), _set.end(), [h](const Element& element) { return handleOf(element) == h; });
    if (found == _set.end())
        throw RTI::ArrayIndexOutOfBounds("");
    // Erasing shifts later elements down by one. Removing index 1 of 4 turns the old index 3 into
    // index 2, so positions held across a remove go stale.
    _set.erase(found);
}

template <class Interface, class Element>
void OrderedSetImp<Interface, Element>::empty()
{
    // clear() drops every element but keeps the reserved capacity.
    _set.clear();
}

// The header declares these instantiations extern, so this file provides the only instantiations
// that other files link against. The parameter set uses AttributeHandleValuePair because the
// header asserts that both pair types are the same.
template class OrderedSetImp<RTI::AttributeHandleValuePairSet, AttributeHandleValuePair>;
template class OrderedSetImp<RTI::ParameterHandleValuePairSet, AttributeHandleValuePair>;
template class OrderedSetImp<RTI::AttributeHandleSet, RTI::Handle>;
template class OrderedSetImp<RTI::FederateHandleSet, RTI::Handle>;

// ----- pair sets

template <class Interface>
HandleValuePairSetImp<Interface>::HandleValuePairSetImp(RTI::ULong count)
    : OrderedSetImp<Interface, AttributeHandleValuePair>(count), _order(RECEIVE), _transport(RELIABLE)
{
}

// Starts with the same receive order and reliable transport as the count constructor.
template <class Interface>
HandleValuePairSetImp<Interface>::HandleValuePairSetImp(std::vector<AttributeHandleValuePair> pairs)
    : OrderedSetImp<Interface, AttributeHandleValuePair>(std::move(pairs)), _order(RECEIVE), _transport(RELIABLE)
{
}

template <class Interface>
HandleValuePairSetImp<Interface>::~HandleValuePairSetImp() = default;

template <class Interface>
RTI::ULong HandleValuePairSetImp<Interface>::getValueLength(RTI::ULong i) const
{
    return this->at(i).second.size();
}

// The incoming length is not read: the caller gives room for getValueLength(i) bytes.
template <class Interface>
void HandleValuePairSetImp<Interface>::getValue(RTI::ULong i, char* buff, RTI::ULong& valueLength) const
{
    const AttributeValue_t& value = this->at(i).second;
    valueLength = value.size();
    // An empty value writes nothing into buff and sets valueLength to 0.
    std::copy(value.begin(), value.end(), buff);
}

template <class Interface>
char* HandleValuePairSetImp<Interface>::getValuePointer(RTI::ULong i, RTI::ULong& valueLength) const
{
    const AttributeValue_t& value = this->at(i).second;
    valueLength = value.size();
    // The pointer aims into the stored value, so writes through it change the set's copy. It can
    // be invalidated once the pair is removed or the set is emptied, and an add that reallocates
    // the vector may move it too.
    return const_cast<char*>(value.data());
}

template <class Interface>
void HandleValuePairSetImp<Interface>::add(RTI::Handle h, const char* buff, RTI::ULong valueLength)
{
    // Appends even when h is already present; exactly valueLength bytes are read from buff, and 0
    // gives an empty value.
    this->_set.emplace_back(h, AttributeValue_t(buff, buff + valueLength));
}

template <class Interface>
void HandleValuePairSetImp<Interface>::moveFrom(const Interface&, RTI::ULong&)
{
    throw RTI::RTIinternalError("unimplemented function moveFrom()");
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

// The index is ignored: each pair reports the single set-wide transport and order.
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

// Parameter sets carry one transport and one order for the whole set, so these getters take no
// index.
RTI::TransportType ParameterHandleValuePairSetImp::getTransportType() const { return _transport; }
RTI::OrderType ParameterHandleValuePairSetImp::getOrderType() const { return _order; }

RTI::Region* ParameterHandleValuePairSetImp::getRegion() const
{
    throw RTI::RTIinternalError("unimplemented function getRegion()");
}

// ----- handle sets

template <class Interface>
HandleSetImp<Interface>::HandleSetImp(RTI::ULong count) : OrderedSetImp<Interface, RTI::Handle>(count)
{
}

template <class Interface>
HandleSetImp<Interface>::HandleSetImp(std::vector<RTI::Handle> handles)
    : OrderedSetImp<Interface, RTI::Handle>(std::move(handles))
{
}

template <class Interface>
HandleSetImp<Interface>::~HandleSetImp() = default;

template <class Interface>
void HandleSetImp<Interface>::add(RTI::Handle h)
{
    // Duplicates are kept. Adding h twice makes size() count both, while a later remove(h) drops
    // only the first.
    this->_set.push_back(h);
}

// Linear search: sets are small and unsorted.
template <class Interface>
RTI::Boolean HandleSetImp<Interface>::isMember(RTI::Handle h) const
{
    return std::find(this->_set.begin(), this->_set.end(), h) != this->_set.end() ? RTI::RTI_TRUE : RTI::RTI_FALSE;
}

template class HandleSetImp<RTI::AttributeHandleSet>;
template class HandleSetImp<RTI::FederateHandleSet>;

AttributeHandleSetImp::AttributeHandleSetImp(RTI::ULong count) : HandleSetImp(count) {}
AttributeHandleSetImp::AttributeHandleSetImp(std::vector<RTI::AttributeHandle> handles)
    : HandleSetImp(std::move(handles))
{
}
// Each 32-bit core handle is widened to RTI::Handle, so no value is lost.
AttributeHandleSetImp::AttributeHandleSetImp(const std::vector<veltra::AttributeHandle>& handles)
    : HandleSetImp(std::vector<RTI::Handle>(handles.begin(), handles.end()))
{
}
AttributeHandleSetImp::~AttributeHandleSetImp() = default;

RTI::Boolean AttributeHandleSetImp::isEmpty() const
{
    // Reads the vector directly rather than through the virtual size().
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

// Reads the edited extents, so a value just set is returned at once, before any commit.
RTI::ULong RegionImp::getRangeLowerBound(RTI::ExtentIndex e, RTI::DimensionHandle d) const
{
    return readBound(extents, e, d, &Extent::getRangeLowerBound);
}

RTI::ULong RegionImp::getRangeUpperBound(RTI::ExtentIndex e, RTI::DimensionHandle d) const
{
    return readBound(extents, e, d, &Extent::getRangeUpperBound);
}

void RegionImp::setRangeLowerBound(RTI::ExtentIndex e, RTI::DimensionHandle d, RTI::ULong v)
{
    // Only the edited extents change; the notification limits keep their old values until
    // commit().
    writeBound(extents, e, d, v, &Extent::setRangeLowerBound);
}

void RegionImp::setRangeUpperBound(RTI::ExtentIndex e, RTI::DimensionHandle d, RTI::ULong v)
{
    writeBound(extents, e, d, v, &Extent::setRangeUpperBound);
}

RTI::SpaceHandle RegionImp::getSpaceHandle() const { return space; }
// Counts the edited extents, not the committed ones.
RTI::ULong RegionImp::getNumberOfExtents() const { return extents.size(); }

// Reads effectiveExtents, so this returns the bound as of the last commit, or as of construction
// if no commit has run.
RTI::ULong RegionImp::getRangeLowerBoundNotificationLimit(RTI::ExtentIndex e, RTI::DimensionHandle d) const
{
    return readBound(effectiveExtents, e, d, &Extent::getRangeLowerBound);
}

RTI::ULong RegionImp::getRangeUpperBoundNotificationLimit(RTI::ExtentIndex e, RTI::DimensionHandle d) const
{
    return readBound(effectiveExtents, e, d, &Extent::getRangeUpperBound);
}

void RegionImp::commit()
{
    // The check runs before any assignment, so a mismatch leaves both vectors as they were.
    if (extents.size() != effectiveExtents.size())
        throw RTI::InvalidExtents("Different number of extents");
    // Replaces the committed extents wholesale. For example, setRangeLowerBound(0, d, 10) followed
    // by commit() makes getRangeLowerBoundNotificationLimit(0, d) return 10.
    effectiveExtents = extents;
}

} // namespace veltra

// ----- factories

RTI::AttributeHandleValuePairSet* RTI::AttributeSetFactory::create(ULong count)
{
    // The set is created with new, so the caller owns the returned pointer and must delete it.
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
