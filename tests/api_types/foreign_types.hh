// A federate's own implementations of API interfaces: what the library must refuse.
#ifndef API_TYPES_FOREIGN_TYPES_HH
#define API_TYPES_FOREIGN_TYPES_HH

#include <RTI.hh>

struct ForeignAttributeHandleSet : RTI::AttributeHandleSet {
    RTI::ULong size() const override { return 0; }
    RTI::AttributeHandle getHandle(RTI::ULong) const override { return 0; }
    void add(RTI::AttributeHandle) override {}
    void remove(RTI::AttributeHandle) override {}
    void empty() override {}
    RTI::Boolean isEmpty() const override { return RTI::RTI_TRUE; }
    RTI::Boolean isMember(RTI::AttributeHandle) const override { return RTI::RTI_FALSE; }
};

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
    void getPrintableString(char* buffer) override { buffer[0] = '\0'; }
};

#endif
