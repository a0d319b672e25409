// Every core exception kind with its code, written out independently of the
// library's own table so a renumbered or renamed row is caught.
#ifndef FOUNDATION_EXCEPTION_CASES_HH
#define FOUNDATION_EXCEPTION_CASES_HH

#include <veltra/Exception.hh>

#include <functional>
#include <string>
#include <vector>

// One row of the table: the code the test expects, the class name as text, the two values the
// library exposes for that class, and a function that throws it.
struct ExceptionCase {
    // This is the number written in the row. The tests compare staticType, enumerator and the
    // thrown object's getType() against it.
    long code;
    const char* name;
    long staticType;       // the class's _type
    long enumerator;       // veltra::e_<name>
    // The function throws a new instance of the row's class built from the given reason and never
    // returns normally. A test can therefore treat falling through the call as a failure.
    std::function<void(const std::string&)> raise;
};

// Stringizing yields the name column and token pasting forms veltra::e_Name, so the single class
// name in a row ties the text, the static type, the enumerator and the thrown class together. The
// trailing comma lets the rows follow one another inside the initializer list with no separators
// of their own.
#define EXCEPTION_CASE(code, Name) \
    {code, #Name, veltra::Name::_type, veltra::e_##Name, [](const std::string& r) { throw veltra::Name(r); }},

// The table is built once, on first call, as a function-local static and returned by reference.
// Every test in a binary therefore shares the same vector and the lambdas stored in it, and the
// reference stays valid until the program exits.
inline const std::vector<ExceptionCase>& exceptionCases()
{
    // Codes run from 1 to 119 in order with 67 left out, because e_RTICannotRestore has no class
    // to throw. That leaves 118 rows, a count exception_test checks together with the absence of
    // 67. A new class needs a row here with its own code; otherwise the family tests never raise
    // it.
    static const std::vector<ExceptionCase> cases = {
    EXCEPTION_CASE(1, ArrayIndexOutOfBounds)
    EXCEPTION_CASE(2, AsynchronousDeliveryAlreadyEnabled)
    EXCEPTION_CASE(3, AsynchronousDeliveryAlreadyDisabled)
    EXCEPTION_CASE(4, AttributeAlreadyOwned)
    EXCEPTION_CASE(5, AttributeAlreadyBeingAcquired)
    EXCEPTION_CASE(6, AttributeAlreadyBeingDivested)
    EXCEPTION_CASE(7, AttributeAcquisitionWasNotRequested)
    EXCEPTION_CASE(8, AttributeDivestitureWasNotRequested)
    EXCEPTION_CASE(9, AttributeNotDefined)
    EXCEPTION_CASE(10, AttributeNotKnown)
    EXCEPTION_CASE(11, AttributeNotOwned)
    EXCEPTION_CASE(12, AttributeNotPublished)
    EXCEPTION_CASE(13, AttributeNotSubscribed)
    EXCEPTION_CASE(14, ConcurrentAccessAttempted)
    EXCEPTION_CASE(15, CouldNotDiscover)
    EXCEPTION_CASE(16, CouldNotOpenRID)
    EXCEPTION_CASE(17, CouldNotOpenFED)
    EXCEPTION_CASE(18, CouldNotRestore)
    EXCEPTION_CASE(19, DeletePrivilegeNotHeld)
    EXCEPTION_CASE(20, ErrorReadingRID)
    EXCEPTION_CASE(21, ErrorReadingFED)
    EXCEPTION_CASE(22, EventNotKnown)
    EXCEPTION_CASE(23, FederateAlreadyPaused)
    EXCEPTION_CASE(24, FederateAlreadyExecutionMember)
    EXCEPTION_CASE(25, FederateDoesNotExist)
    EXCEPTION_CASE(26, FederateInternalError)
    EXCEPTION_CASE(27, FederateNameAlreadyInUse)
    EXCEPTION_CASE(28, FederateNotExecutionMember)
    EXCEPTION_CASE(29, FederateNotPaused)
    EXCEPTION_CASE(30, FederateNotPublishing)
    EXCEPTION_CASE(31, FederateNotSubscribing)
    EXCEPTION_CASE(32, FederateOwnsAttributes)
    EXCEPTION_CASE(33, FederatesCurrentlyJoined)
    EXCEPTION_CASE(34, FederateWasNotAskedToReleaseAttribute)
    EXCEPTION_CASE(35, FederationAlreadyPaused)
    EXCEPTION_CASE(36, FederationExecutionAlreadyExists)
    EXCEPTION_CASE(37, FederationExecutionDoesNotExist)
    EXCEPTION_CASE(38, FederationNotPaused)
    EXCEPTION_CASE(39, FederationTimeAlreadyPassed)
    EXCEPTION_CASE(40, RegionNotKnown)
    EXCEPTION_CASE(41, IDsupplyExhausted)
    EXCEPTION_CASE(42, InteractionClassNotDefined)
    EXCEPTION_CASE(43, InteractionClassNotKnown)
    EXCEPTION_CASE(44, InteractionClassNotPublished)
    EXCEPTION_CASE(45, InteractionParameterNotDefined)
    EXCEPTION_CASE(46, InteractionParameterNotKnown)
    EXCEPTION_CASE(47, InvalidDivestitureCondition)
    EXCEPTION_CASE(48, InvalidExtents)
    EXCEPTION_CASE(49, InvalidFederationTime)
    EXCEPTION_CASE(50, InvalidFederationTimeDelta)
    EXCEPTION_CASE(51, InvalidObjectHandle)
    EXCEPTION_CASE(52, InvalidResignAction)
    EXCEPTION_CASE(53, InvalidRetractionHandle)
    EXCEPTION_CASE(54, InvalidRoutingSpace)
    EXCEPTION_CASE(55, MemoryExhausted)
    EXCEPTION_CASE(56, NameNotFound)
    EXCEPTION_CASE(57, NoPauseRequested)
    EXCEPTION_CASE(58, NoResumeRequested)
    EXCEPTION_CASE(59, ObjectClassNotDefined)
    EXCEPTION_CASE(60, ObjectClassNotKnown)
    EXCEPTION_CASE(61, ObjectClassNotPublished)
    EXCEPTION_CASE(62, ObjectClassNotSubscribed)
    EXCEPTION_CASE(63, ObjectNotKnown)
    EXCEPTION_CASE(64, ObjectAlreadyRegistered)
    EXCEPTION_CASE(65, RestoreInProgress)
    EXCEPTION_CASE(66, RestoreNotRequested)
    EXCEPTION_CASE(68, RTIinternalError)
    EXCEPTION_CASE(69, SpaceNotDefined)
    EXCEPTION_CASE(70, SaveInProgress)
    EXCEPTION_CASE(71, SaveNotInitiated)
    EXCEPTION_CASE(72, SecurityError)
    EXCEPTION_CASE(73, SocketNotConnected)
    EXCEPTION_CASE(74, MessageNotSent)
    EXCEPTION_CASE(75, MessageNotReceived)
    EXCEPTION_CASE(76, SocketNotClosed)
    EXCEPTION_CASE(77, RingBufferNotCreated)
    EXCEPTION_CASE(78, RingBufferNotClosed)
    EXCEPTION_CASE(79, RingBufferNotDeleted)
    EXCEPTION_CASE(80, RingBufferNotAttached)
    EXCEPTION_CASE(81, MessageTooLong)
    EXCEPTION_CASE(82, BufferFull)
    EXCEPTION_CASE(83, BufferEmpty)
    EXCEPTION_CASE(84, SocketSHMNotCreated)
    EXCEPTION_CASE(85, SocketSHMNotOpen)
    EXCEPTION_CASE(86, SocketSHMNotDeleted)
    EXCEPTION_CASE(87, SpecifiedSaveLabelDoesNotExist)
    EXCEPTION_CASE(88, TimeAdvanceAlreadyInProgress)
    EXCEPTION_CASE(89, TimeAdvanceWasNotInProgress)
    EXCEPTION_CASE(90, TooManyIDsRequested)
    EXCEPTION_CASE(91, UnableToPerformSave)
    EXCEPTION_CASE(92, UnimplementedService)
    EXCEPTION_CASE(93, UnknownLabel)
    EXCEPTION_CASE(94, ValueCountExceeded)
    EXCEPTION_CASE(95, ValueLengthExceeded)
    EXCEPTION_CASE(96, AttributeAcquisitionWasNotCanceled)
    EXCEPTION_CASE(97, DimensionNotDefined)
    EXCEPTION_CASE(98, EnableTimeConstrainedPending)
    EXCEPTION_CASE(99, EnableTimeConstrainedWasNotPending)
    EXCEPTION_CASE(100, EnableTimeRegulationPending)
    EXCEPTION_CASE(101, EnableTimeRegulationWasNotPending)
    EXCEPTION_CASE(102, FederateLoggingServiceCalls)
    EXCEPTION_CASE(103, HandleValuePairMaximumExceeded)
    EXCEPTION_CASE(104, InteractionClassNotSubscribed)
    EXCEPTION_CASE(105, InvalidHandleValuePairSetContext)
    EXCEPTION_CASE(106, InvalidLookahead)
    EXCEPTION_CASE(107, InvalidOrderingHandle)
    EXCEPTION_CASE(108, InvalidRegionContext)
    EXCEPTION_CASE(109, InvalidTransportationHandle)
    EXCEPTION_CASE(110, OwnershipAcquisitionPending)
    EXCEPTION_CASE(111, RegionInUse)
    EXCEPTION_CASE(112, SynchronizationPointLabelWasNotAnnounced)
    EXCEPTION_CASE(113, TimeConstrainedAlreadyEnabled)
    EXCEPTION_CASE(114, TimeConstrainedWasNotEnabled)
    EXCEPTION_CASE(115, TimeRegulationAlreadyEnabled)
    EXCEPTION_CASE(116, TimeRegulationWasNotEnabled)
    EXCEPTION_CASE(117, NetworkError)
    EXCEPTION_CASE(118, NetworkSignal)
    EXCEPTION_CASE(119, IllegalName)
    };
    return cases;
}

#undef EXCEPTION_CASE

#endif
