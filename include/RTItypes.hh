// Types of the HLA 1.3 API nested in the scope class RTI: handles, enumerations,
// the retraction record, the failure family, the set, region and time
// interfaces and the set factories.
// A fragment of <RTI.hh>: federates include <RTI.hh>, never this file.
//
// Declared failures are written as comments ("raises: ..."): C++17 and later have
// no dynamic exception specifications. Whatever an operation raises reaches the
// caller, listed or not.
#ifndef RTI_SCOPE_OPEN
#error "RTItypes.hh is part of RTI.hh: include <RTI.hh>"
#endif

enum Boolean {
    RTI_FALSE = 0,
    RTI_TRUE = 1
};

typedef Double TickTime;

enum ResignAction {
    RELEASE_ATTRIBUTES = 1,
    DELETE_OBJECTS = 2,
    DELETE_OBJECTS_AND_RELEASE_ATTRIBUTES = 3,
    NO_ACTION = 4
};

// Handles cross the API as unsigned long; the RTI issues them in 32 bits and
// 0 means none. Routing spaces are the exception: long.
typedef ULong Handle;
typedef Handle ObjectClassHandle;
typedef Handle InteractionClassHandle;
typedef Handle AttributeHandle;
typedef Handle ParameterHandle;
typedef Handle DimensionHandle;
typedef ULong ObjectHandle;
typedef ULong FederateHandle;
typedef ULong RegionToken;
typedef ULong ExtentIndex;
typedef ULong FederateID;
typedef ULong UniqueID;
typedef Long SpaceHandle;
typedef ULong TransportationHandle;
typedef ULong OrderingHandle;
typedef TransportationHandle TransportType;
typedef OrderingHandle OrderType;

// Identity of a dated event, for retracting it: the sending federate and the
// low 32 bits of its serial number.
struct EventRetractionHandle_s {
    UniqueID theSerialNumber;
    FederateHandle sendingFederate;
};
typedef EventRetractionHandle_s EventRetractionHandle;

// ---------------------------------------------------------------------------
// Failures. Every one is thrown by value; catch by reference.

class RTI_EXPORT Exception {
public:
    ULong _serial;        // set by the creator; 0 unless given
    char* _reason;        // owned copy of the reason, null when none was given
    const char* _name;    // class name without scope (static text, not owned)

    Exception(const char* reason);
    Exception(ULong serial, const char* reason);
    Exception(const Exception& toCopy);
    virtual ~Exception();
    Exception& operator=(const Exception& toCopy);

    // "RTI::Exception [<name>,0x<serial in hex>] - reason=<reason>\n", also
    // written to the "RTI_EXCEPTION" debug channel (level X) when it is on.
    // Returned by value: the caller keeps it as long as it likes.
    std::string displayMe() const;

    // A new exception of the same class and reason (serial 0); the caller owns it.
    virtual Exception* cloneSelf() const RTI_NOTHROW = 0;
    // Throws a copy of this object as its own class.
    virtual void throwSelf() const = 0;
};

// Each class carries its name (_ex) and its failure code (type). Building or
// copying one writes its display text on the "RTI_EXCEPTION" channel.
#define RTI_EXCEPTION(code, A)                                                   \
    class RTI_EXPORT A : public Exception {                                      \
    public:                                                                      \
        static RTI_EXPORT const char* const _ex;                                 \
        static RTI_EXPORT const long type;                                       \
        A(const char* reason) : Exception(reason) { _name = _ex; displayMe(); } \
        A(ULong serial, const char* reason) : Exception(serial, reason)         \
        {                                                                        \
            _name = _ex;                                                         \
            displayMe();                                                         \
        }                                                                        \
        A(const A& toCopy) : Exception(toCopy) { _name = _ex; displayMe(); }    \
        A& operator=(const A& toCopy)                                            \
        {                                                                        \
            Exception::operator=(toCopy);                                        \
            return *this;                                                        \
        }                                                                        \
        virtual ~A() {}                                                          \
        virtual Exception* cloneSelf() const RTI_NOTHROW { return new A(_reason); } \
        virtual void throwSelf() const { throw *this; }                          \
    };
#include "RTIexceptions.def"

// ---------------------------------------------------------------------------
// Federation time, implemented outside the library (RTIfedTime in <fedtime.hh>).

class RTI_EXPORT FedTime {
public:
    virtual ~FedTime() {}

    virtual void setZero() = 0;
    virtual Boolean isZero() = 0;
    virtual void setEpsilon() = 0;
    virtual void setPositiveInfinity() = 0;
    virtual Boolean isPositiveInfinity() = 0;

    // raises: InvalidFederationTime (all operators below)
    virtual FedTime& operator+=(const FedTime& time) = 0;
    virtual FedTime& operator-=(const FedTime& time) = 0;
    virtual Boolean operator<=(const FedTime& time) const = 0;
    virtual Boolean operator<(const FedTime& time) const = 0;
    virtual Boolean operator>=(const FedTime& time) const = 0;
    virtual Boolean operator>(const FedTime& time) const = 0;
    virtual Boolean operator==(const FedTime& time) const = 0;
    virtual FedTime& operator=(const FedTime& time) = 0;

    virtual int encodedLength() const = 0;
    virtual void encode(char* buffer) const = 0;
    virtual int getPrintableLength() const = 0;
    virtual void getPrintableString(char* buffer) = 0;
};

// ---------------------------------------------------------------------------
// Region of a routing space: extents addressed by index from 0, dimensions by
// dimension handle from 1.

class RTI_EXPORT Region {
public:
    virtual ~Region() {}

    // raises: ArrayIndexOutOfBounds (the four range operations)
    virtual ULong getRangeLowerBound(ExtentIndex theExtent, DimensionHandle theDimension) const = 0;
    virtual ULong getRangeUpperBound(ExtentIndex theExtent, DimensionHandle theDimension) const = 0;
    virtual void setRangeLowerBound(ExtentIndex theExtent, DimensionHandle theDimension, ULong theLowerBound) = 0;
    virtual void setRangeUpperBound(ExtentIndex theExtent, DimensionHandle theDimension, ULong theUpperBound) = 0;

    virtual SpaceHandle getSpaceHandle() const = 0;
    virtual ULong getNumberOfExtents() const = 0;

    // The bounds as last committed to the RTI. raises: ArrayIndexOutOfBounds
    virtual ULong getRangeLowerBoundNotificationLimit(ExtentIndex theExtent, DimensionHandle theDimension) const = 0;
    virtual ULong getRangeUpperBoundNotificationLimit(ExtentIndex theExtent, DimensionHandle theDimension) const = 0;
};

// ---------------------------------------------------------------------------
// Sets, addressed by position from 0 to size() - 1 in the order added.

class RTI_EXPORT AttributeHandleValuePairSet {
public:
    virtual ~AttributeHandleValuePairSet() {}

    virtual ULong size() const = 0;
    // raises: ArrayIndexOutOfBounds (getHandle, getValueLength, getValue, getValuePointer)
    virtual Handle getHandle(ULong i) const = 0;
    virtual ULong getValueLength(ULong i) const = 0;
    // Copies getValueLength(i) bytes into buff and stores that length.
    virtual void getValue(ULong i, char* buff, ULong& valueLength) const = 0;
    // Points into the set: valid until the set changes or is destroyed.
    virtual char* getValuePointer(ULong i, ULong& valueLength) const = 0;
    virtual TransportType getTransportType(ULong i) const = 0;
    virtual OrderType getOrderType(ULong i) const = 0;
    // raises: ArrayIndexOutOfBounds, InvalidHandleValuePairSetContext
    virtual Region* getRegion(ULong i) const = 0;

    // raises: ValueCountExceeded, ValueLengthExceeded
    virtual void add(Handle h, const char* buff, ULong valueLength) = 0;
    // raises: ArrayIndexOutOfBounds
    virtual void remove(Handle h) = 0;
    // raises: ValueCountExceeded, ArrayIndexOutOfBounds
    virtual void moveFrom(const AttributeHandleValuePairSet& ahvps, ULong& i) = 0;
    virtual void empty() = 0;

    virtual ULong start() const = 0;
    virtual ULong valid(ULong i) const = 0;
    virtual ULong next(ULong i) const = 0;
};

class RTI_EXPORT ParameterHandleValuePairSet {
public:
    virtual ~ParameterHandleValuePairSet() {}

    virtual ULong size() const = 0;
    // raises: ArrayIndexOutOfBounds (getHandle, getValueLength, getValue, getValuePointer)
    virtual Handle getHandle(ULong i) const = 0;
    virtual ULong getValueLength(ULong i) const = 0;
    virtual void getValue(ULong i, char* buff, ULong& valueLength) const = 0;
    virtual char* getValuePointer(ULong i, ULong& valueLength) const = 0;
    // One transport type, order type and region for the whole set.
    virtual TransportType getTransportType() const = 0;
    virtual OrderType getOrderType() const = 0;
    // raises: InvalidHandleValuePairSetContext
    virtual Region* getRegion() const = 0;

    // raises: ValueCountExceeded, ValueLengthExceeded
    virtual void add(Handle h, const char* buff, ULong valueLength) = 0;
    // raises: ArrayIndexOutOfBounds
    virtual void remove(Handle h) = 0;
    // raises: ValueCountExceeded, ArrayIndexOutOfBounds
    virtual void moveFrom(const ParameterHandleValuePairSet& phvps, ULong& i) = 0;
    virtual void empty() = 0;

    virtual ULong start() const = 0;
    virtual ULong valid(ULong i) const = 0;
    virtual ULong next(ULong i) const = 0;
};

class RTI_EXPORT AttributeHandleSet {
public:
    virtual ~AttributeHandleSet() {}

    virtual ULong size() const = 0;
    // raises: ArrayIndexOutOfBounds
    virtual AttributeHandle getHandle(ULong i) const = 0;
    // raises: ArrayIndexOutOfBounds, AttributeNotDefined
    virtual void add(AttributeHandle h) = 0;
    // raises: AttributeNotDefined (an absent handle raises ArrayIndexOutOfBounds)
    virtual void remove(AttributeHandle h) = 0;
    virtual void empty() = 0;
    virtual Boolean isEmpty() const = 0;
    virtual Boolean isMember(AttributeHandle h) const = 0;
};

class RTI_EXPORT FederateHandleSet {
public:
    virtual ~FederateHandleSet() {}

    virtual ULong size() const = 0;
    // raises: ArrayIndexOutOfBounds
    virtual FederateHandle getHandle(ULong i) const = 0;
    // raises: ValueCountExceeded
    virtual void add(FederateHandle h) = 0;
    // raises: ArrayIndexOutOfBounds
    virtual void remove(FederateHandle h) = 0;
    virtual void empty() = 0;
    virtual Boolean isMember(FederateHandle h) const = 0;
};

// ---------------------------------------------------------------------------
// Set factories: count is the number of elements the caller expects to add;
// the set starts empty and belongs to the caller.
// raises: MemoryExhausted, ValueCountExceeded (and HandleValuePairMaximumExceeded
// for the two handle/value pair factories)

class RTI_EXPORT AttributeSetFactory {
public:
    static AttributeHandleValuePairSet* create(ULong count);
};

class RTI_EXPORT AttributeHandleSetFactory {
public:
    static AttributeHandleSet* create(ULong count);
};

class RTI_EXPORT FederateHandleSetFactory {
public:
    static FederateHandleSet* create(ULong count);
};

class RTI_EXPORT ParameterSetFactory {
public:
    static ParameterHandleValuePairSet* create(ULong count);
};
