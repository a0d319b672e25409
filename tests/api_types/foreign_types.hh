// A federate's own implementations of API interfaces: what the library must refuse.
#ifndef API_TYPES_FOREIGN_TYPES_HH
#define API_TYPES_FOREIGN_TYPES_HH

#include <RTI.hh>

// Supplies classes that implement the library's set, time, region and parameter-set interfaces
// without being the library's own classes, so tests can hand the library objects it did not
// create. Every override returns a fixed value or does nothing, and no class holds any state, so
// an instance meets its interface and nothing more. Tests pass instances through interface
// references to the library's conversion into its own classes, and expect that conversion to be
// refused.
struct ForeignAttributeHandleSet : RTI::AttributeHandleSet {
    RTI::ULong size() const override { return 0; }
    RTI::AttributeHandle getHandle(RTI::ULong) const override { return 0; }
    void add(RTI::AttributeHandle) override {}
    void remove(RTI::AttributeHandle) override {}
    void empty() override {}
    RTI::Boolean isEmpty() const override { return RTI::RTI_TRUE; }
    RTI::Boolean isMember(RTI::AttributeHandle) const override { return RTI::RTI_FALSE; }
};

// A time that reports itself as zero yet compares equal to, and never less than, any other time;
// arithmetic and assignment hand back the object unchanged.
struct ForeignTime : RTI::FedTime {
    void setZero() override {}
    RTI::Boolean isZero() override { return RTI::RTI_TRUE; }
    void setEpsilon() override {}
    void setPositiveInfinity() override {}
    RTI::Boolean isPositiveInfinity() override { return RTI::RTI_FALSE; }
    RTI::FedTime& operator+=(const RTI::FedTime&) override { return *this; }
    RTI::FedTime& operator-=(const RTI::FedTime&) override { return *this; }
    RTI::Boolean operator<=(const RTI::FedTime&) const override { return RTI::RTI_TRUE; }
    RTI::Boolean operator<(const RTI::FedTime&) const override { return RTI::RTI_FALSE; }
    RTI::Boolean operator>=(const RTI::FedTime&) const override { return RTI::RTI_TRUE; }
    RTI::Boolean operator>(const RTI::FedTime&) const override { return RTI::RTI_FALSE; }
    RTI::Boolean operator==(const RTI::FedTime&) const override { return RTI::RTI_TRUE; }
    RTI::FedTime& operator=(const RTI::FedTime&) override { return *this; }
    int encodedLength() const override { return 0; }
    void encode(char*) const override {}
    int getPrintableLength() const override { return 1; }
    // Writes only the terminator, which fits the printable length of 1 reported above, so the
    // buffer needs room for one char.
    void getPrintableString(char* buffer) override { buffer[0] = '\0'; }
};

// A region of routing space 1 with no extents: every bound and limit query answers 0 whatever the
// indices, and the setters store nothing.
struct ForeignRegion : RTI::Region {
    RTI::ULong getRangeLowerBound(RTI::ExtentIndex, RTI::DimensionHandle) const override { return 0; }
    RTI::ULong getRangeUpperBound(RTI::ExtentIndex, RTI::DimensionHandle) const override { return 0; }
    void setRangeLowerBound(RTI::ExtentIndex, RTI::DimensionHandle, RTI::ULong) override {}
    void setRangeUpperBound(RTI::ExtentIndex, RTI::DimensionHandle, RTI::ULong) override {}
    RTI::SpaceHandle getSpaceHandle() const override { return 1; }
    RTI::ULong getNumberOfExtents() const override { return 0; }
    RTI::ULong getRangeLowerBoundNotificationLimit(RTI::ExtentIndex, RTI::DimensionHandle) const override { return 0; }
    RTI::ULong getRangeUpperBoundNotificationLimit(RTI::ExtentIndex, RTI::DimensionHandle) const override { return 0; }
};

// A parameter set that stays empty: size is 0, the iteration helpers return 0 and getRegion gives
// null.
struct ForeignParameterSet : RTI::ParameterHandleValuePairSet {
    RTI::ULong size() const override { return 0; }
    RTI::Handle getHandle(RTI::ULong) const override { return 0; }
    RTI::ULong getValueLength(RTI::ULong) const override { return 0; }
    void getValue(RTI::ULong, char*, RTI::ULong& n) const override { n = 0; }
    // Hands back a null pointer with a length of 0, so a caller must check the length before
    // reading through it.
    char* getValuePointer(RTI::ULong, RTI::ULong& n) const override
    {
        n = 0;
        return nullptr;
    }
    RTI::TransportType getTransportType() const override { return 1; }
    RTI::OrderType getOrderType() const override { return 1; }
    RTI::Region* getRegion() const override { return nullptr; }
    void add(RTI::Handle, const char*, RTI::ULong) override {}
    void remove(RTI::Handle) override {}
    void moveFrom(const RTI::ParameterHandleValuePairSet&, RTI::ULong&) override {}
    void empty() override {}
    RTI::ULong start() const override { return 0; }
    RTI::ULong valid(RTI::ULong) const override { return 0; }
    RTI::ULong next(RTI::ULong) const override { return 0; }
};

#endif
