// The library's own sets and region behind the API interfaces, and the checked
// conversion from an interface back to its implementation.
// Private to the federate API library.
#ifndef DUZAZA_TYPES_RTITYPESIMP_HH
#define DUZAZA_TYPES_RTITYPESIMP_HH

#include <RTI.hh>
#include <fedtime.hh>

#include <veltra.hh>
#include <veltra/BasicMessage.hh>
#include <veltra/Extent.hh>

#include <type_traits>
#include <utility>
#include <vector>

namespace veltra {

// Handles are kept as the federate gave them (unsigned long): a value that does
// not fit the 32 bits of the wire is refused when a request is filled, never cut
// short on the way in.
typedef std::pair<RTI::AttributeHandle, AttributeValue_t> AttributeHandleValuePair;
typedef std::pair<RTI::ParameterHandle, ParameterValue_t> ParameterHandleValuePair;
static_assert(std::is_same<AttributeHandleValuePair, ParameterHandleValuePair>::value, "one pair shape for both sets");

// What every set shares: its elements in the order added, duplicates kept, addressed by
// position from 0 to size() - 1.
template <class Interface, class Element>
class OrderedSetImp : public Interface {
public:
    RTI::ULong size() const override;
    RTI::Handle getHandle(RTI::ULong i) const override;
    // Removes the first element with handle h. raises: RTI::ArrayIndexOutOfBounds when none has it
    void remove(RTI::Handle h) override;
    void empty() override;

protected:
    // Empty, with room for count elements.
    explicit OrderedSetImp(RTI::ULong count);
    explicit OrderedSetImp(std::vector<Element> elements);
    ~OrderedSetImp() override;

    // Element i. raises: RTI::ArrayIndexOutOfBounds for i from size() on
    const Element& at(RTI::ULong i) const;

    std::vector<Element> _set;
};

// What the attribute and parameter forms share: handle/value pairs; transport and order always
// reliable (1) and receive order (1).
template <class Interface>
class HandleValuePairSetImp : public OrderedSetImp<Interface, AttributeHandleValuePair> {
public:
    RTI::ULong getValueLength(RTI::ULong i) const override;
    void getValue(RTI::ULong i, char* buff, RTI::ULong& valueLength) const override;
    char* getValuePointer(RTI::ULong i, RTI::ULong& valueLength) const override;
    void add(RTI::Handle h, const char* buff, RTI::ULong valueLength) override;
    void moveFrom(const Interface& source, RTI::ULong& i) override;
    RTI::ULong start() const override;
    RTI::ULong valid(RTI::ULong i) const override;
    RTI::ULong next(RTI::ULong i) const override;

protected:
    // Empty, with room for count pairs.
    explicit HandleValuePairSetImp(RTI::ULong count);
    explicit HandleValuePairSetImp(std::vector<AttributeHandleValuePair> pairs);
    ~HandleValuePairSetImp() override;

    RTI::OrderType _order;
    RTI::TransportType _transport;
};

class AttributeHandleValuePairSetImp : public HandleValuePairSetImp<RTI::AttributeHandleValuePairSet> {
public:
    explicit AttributeHandleValuePairSetImp(RTI::ULong count);
    explicit AttributeHandleValuePairSetImp(std::vector<AttributeHandleValuePair> pairs);
    ~AttributeHandleValuePairSetImp() override;

    RTI::TransportType getTransportType(RTI::ULong i) const override;
    RTI::OrderType getOrderType(RTI::ULong i) const override;
    RTI::Region* getRegion(RTI::ULong i) const override;

    const std::vector<AttributeHandleValuePair>& getAttributeHandleValuePairs() const { return _set; }
};

class ParameterHandleValuePairSetImp : public HandleValuePairSetImp<RTI::ParameterHandleValuePairSet> {
public:
    explicit ParameterHandleValuePairSetImp(RTI::ULong count);
    explicit ParameterHandleValuePairSetImp(std::vector<ParameterHandleValuePair> pairs);
    ~ParameterHandleValuePairSetImp() override;

    RTI::TransportType getTransportType() const override;
    RTI::OrderType getOrderType() const override;
    RTI::Region* getRegion() const override;

    const std::vector<ParameterHandleValuePair>& getParameterHandleValuePairs() const { return _set; }
};

extern template class OrderedSetImp<RTI::AttributeHandleValuePairSet, AttributeHandleValuePair>;
extern template class OrderedSetImp<RTI::ParameterHandleValuePairSet, AttributeHandleValuePair>;
extern template class HandleValuePairSetImp<RTI::AttributeHandleValuePairSet>;
extern template class HandleValuePairSetImp<RTI::ParameterHandleValuePairSet>;

// What the two handle sets share: plain handles.
template <class Interface>
class HandleSetImp : public OrderedSetImp<Interface, RTI::Handle> {
public:
    void add(RTI::Handle h) override;
    RTI::Boolean isMember(RTI::Handle h) const override;

protected:
    // Empty, with room for count handles.
    explicit HandleSetImp(RTI::ULong count);
    explicit HandleSetImp(std::vector<RTI::Handle> handles);
    ~HandleSetImp() override;
};

class AttributeHandleSetImp : public HandleSetImp<RTI::AttributeHandleSet> {
public:
    explicit AttributeHandleSetImp(RTI::ULong count);
    explicit AttributeHandleSetImp(std::vector<RTI::AttributeHandle> handles);
    // From the core's 32-bit handles, as messages carry them.
    explicit AttributeHandleSetImp(const std::vector<veltra::AttributeHandle>& handles);
    ~AttributeHandleSetImp() override;

    RTI::Boolean isEmpty() const override;

    const std::vector<RTI::AttributeHandle>& getAttributeHandles() const { return _set; }
};

class FederateHandleSetImp : public HandleSetImp<RTI::FederateHandleSet> {
public:
    explicit FederateHandleSetImp(RTI::ULong count);
    ~FederateHandleSetImp() override;
};

extern template class OrderedSetImp<RTI::AttributeHandleSet, RTI::Handle>;
extern template class OrderedSetImp<RTI::FederateHandleSet, RTI::Handle>;
extern template class HandleSetImp<RTI::AttributeHandleSet>;
extern template class HandleSetImp<RTI::FederateHandleSet>;

// A region as the federate edits it (extents) and as the RTI last accepted it
// (effectiveExtents, read by the notification-limit getters); commit() makes the
// edits the accepted ones.
class RegionImp : public RTI::Region {
public:
    RegionImp(RegionHandle handle, RTI::SpaceHandle space, const std::vector<Extent>& extents);
    ~RegionImp() override;

    // raises: RTI::ArrayIndexOutOfBounds for an extent index or dimension handle the
    // region does not have, RTI::RTIinternalError for a bound above 32 bits.
    RTI::ULong getRangeLowerBound(RTI::ExtentIndex e, RTI::DimensionHandle d) const override;
    RTI::ULong getRangeUpperBound(RTI::ExtentIndex e, RTI::DimensionHandle d) const override;
    void setRangeLowerBound(RTI::ExtentIndex e, RTI::DimensionHandle d, RTI::ULong v) override;
    void setRangeUpperBound(RTI::ExtentIndex e, RTI::DimensionHandle d, RTI::ULong v) override;
    RTI::SpaceHandle getSpaceHandle() const override;
    RTI::ULong getNumberOfExtents() const override;
    RTI::ULong getRangeLowerBoundNotificationLimit(RTI::ExtentIndex e, RTI::DimensionHandle d) const override;
    RTI::ULong getRangeUpperBoundNotificationLimit(RTI::ExtentIndex e, RTI::DimensionHandle d) const override;

    RegionHandle getHandle() const { return handle; }
    const std::vector<Extent>& getExtents() const { return extents; }
    // raises: RTI::InvalidExtents "Different number of extents" (nothing changes)
    void commit();

private:
    RegionHandle handle;
    RTI::SpaceHandle space;
    std::vector<Extent> extents;
    std::vector<Extent> effectiveExtents;
};

// veltra_cast<T>()(x): x as the implementation class T, with x's constness, when
// x is a T (or derived from it); otherwise RTI::RTIinternalError
// "Incompatible object on input.".
template <class T>
struct veltra_cast {
    template <class Interface>
    typename std::conditional<std::is_const<Interface>::value, const T, T>::type& operator()(Interface& x) const
    {
        typedef typename std::conditional<std::is_const<Interface>::value, const T, T>::type Target;
        if (Target* implementation = dynamic_cast<Target*>(&x))
            return *implementation;
        throw RTI::RTIinternalError("Incompatible object on input.");
    }
};

} // namespace veltra

#endif // DUZAZA_TYPES_RTITYPESIMP_HH
