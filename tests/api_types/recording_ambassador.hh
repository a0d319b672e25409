// A complete federate ambassador as federate code writes it: every callback
// overridden, each one counting its calls. CALLBACK_FAILURES is empty in modern
// code and "throw (RTI::FederateInternalError)" in C++98-style code.
#ifndef API_TYPES_RECORDING_AMBASSADOR_HH
#define API_TYPES_RECORDING_AMBASSADOR_HH

#include <RTI.hh>
#include <fedtime.hh>

#ifndef CALLBACK_FAILURES
#error "define CALLBACK_FAILURES"
#endif
#ifndef AMBASSADOR_CLASS
#error "define AMBASSADOR_CLASS"
#endif

// The class takes its name from AMBASSADOR_CLASS, so one translation unit can hold a modern copy
// and another an old-style copy under different names. Every callback increments the shared
// counter, whichever callback it is.
class AMBASSADOR_CLASS : public RTI::FederateAmbassador {
public:
    // The total number of callbacks received, summed over every callback without telling them
    // apart.
    int calls;
    // Stays -1.0 until a callback that records time runs; only timeAdvanceGrant and the timed
    // reflectAttributeValues set it.
    double lastTime;
    // Starts the counter at 0 so that a test can compare exact totals.
    AMBASSADOR_CLASS() : calls(0), lastTime(-1.0) {}
    // The destructor carries the same specification as the callbacks, so in old-style builds it
    // declares throw(RTI::FederateInternalError); dynamic exception specifications exist only up
    // to C++14, which limits the modes these units can be built in.
    virtual ~AMBASSADOR_CLASS() CALLBACK_FAILURES {}

    void synchronizationPointRegistrationSucceeded(const char*) CALLBACK_FAILURES { ++calls; }
    void synchronizationPointRegistrationFailed(const char*) CALLBACK_FAILURES { ++calls; }
    void announceSynchronizationPoint(const char*, const char*) CALLBACK_FAILURES { ++calls; }
    void federationSynchronized(const char*) CALLBACK_FAILURES { ++calls; }
    void initiateFederateSave(const char*) CALLBACK_FAILURES { ++calls; }
    void federationSaved() CALLBACK_FAILURES { ++calls; }
    void federationNotSaved() CALLBACK_FAILURES { ++calls; }
    void requestFederationRestoreSucceeded(const char*) CALLBACK_FAILURES { ++calls; }
    void requestFederationRestoreFailed(const char*, const char*) CALLBACK_FAILURES { ++calls; }
    void federationRestoreBegun() CALLBACK_FAILURES { ++calls; }
    void initiateFederateRestore(const char*, RTI::FederateHandle) CALLBACK_FAILURES { ++calls; }
    void federationRestored() CALLBACK_FAILURES { ++calls; }
    void federationNotRestored() CALLBACK_FAILURES { ++calls; }
    void startRegistrationForObjectClass(RTI::ObjectClassHandle) CALLBACK_FAILURES { ++calls; }
    void stopRegistrationForObjectClass(RTI::ObjectClassHandle) CALLBACK_FAILURES { ++calls; }
    void turnInteractionsOn(RTI::InteractionClassHandle) CALLBACK_FAILURES { ++calls; }
    void turnInteractionsOff(RTI::InteractionClassHandle) CALLBACK_FAILURES { ++calls; }
    void discoverObjectInstance(RTI::ObjectHandle, RTI::ObjectClassHandle, const char*) CALLBACK_FAILURES { ++calls; }
    // The timed form of this callback records the time; the untimed overload below only counts.
    void reflectAttributeValues(RTI::ObjectHandle, const RTI::AttributeHandleValuePairSet&, const RTI::FedTime& time,
                                const char*, RTI::EventRetractionHandle) CALLBACK_FAILURES
    {
        ++calls;
        // Binding a reference through dynamic_cast throws std::bad_cast when time is not an
        // RTIfedTime or a subclass of it, so any other FedTime implementation makes this callback
        // raise.
        lastTime = dynamic_cast<const RTIfedTime&>(time).getTime();
    }
    // The untimed overload only counts, so lastTime keeps whatever value it had before.
    void reflectAttributeValues(RTI::ObjectHandle, const RTI::AttributeHandleValuePairSet&,
                                const char*) CALLBACK_FAILURES { ++calls; }
    void receiveInteraction(RTI::InteractionClassHandle, const RTI::ParameterHandleValuePairSet&, const RTI::FedTime&,
                            const char*, RTI::EventRetractionHandle) CALLBACK_FAILURES { ++calls; }
    void receiveInteraction(RTI::InteractionClassHandle, const RTI::ParameterHandleValuePairSet&,
                            const char*) CALLBACK_FAILURES { ++calls; }
    void removeObjectInstance(RTI::ObjectHandle, const RTI::FedTime&, const char*,
                              RTI::EventRetractionHandle) CALLBACK_FAILURES { ++calls; }
    // The untimed removal counts like the timed one and records no time.
    void removeObjectInstance(RTI::ObjectHandle, const char*) CALLBACK_FAILURES { ++calls; }
    void attributesInScope(RTI::ObjectHandle, const RTI::AttributeHandleSet&) CALLBACK_FAILURES { ++calls; }
    void attributesOutOfScope(RTI::ObjectHandle, const RTI::AttributeHandleSet&) CALLBACK_FAILURES { ++calls; }
    void provideAttributeValueUpdate(RTI::ObjectHandle, const RTI::AttributeHandleSet&) CALLBACK_FAILURES { ++calls; }
    void turnUpdatesOnForObjectInstance(RTI::ObjectHandle, const RTI::AttributeHandleSet&) CALLBACK_FAILURES
    {
        ++calls;
    }
    void turnUpdatesOffForObjectInstance(RTI::ObjectHandle, const RTI::AttributeHandleSet&) CALLBACK_FAILURES
    {
        ++calls;
    }
    void requestAttributeOwnershipAssumption(RTI::ObjectHandle, const RTI::AttributeHandleSet&,
                                             const char*) CALLBACK_FAILURES { ++calls; }
    void attributeOwnershipDivestitureNotification(RTI::ObjectHandle,
                                                   const RTI::AttributeHandleSet&) CALLBACK_FAILURES { ++calls; }
    void attributeOwnershipAcquisitionNotification(RTI::ObjectHandle,
                                                   const RTI::AttributeHandleSet&) CALLBACK_FAILURES { ++calls; }
    void attributeOwnershipUnavailable(RTI::ObjectHandle, const RTI::AttributeHandleSet&) CALLBACK_FAILURES
    {
        ++calls;
    }
    void requestAttributeOwnershipRelease(RTI::ObjectHandle, const RTI::AttributeHandleSet&,
                                          const char*) CALLBACK_FAILURES { ++calls; }
    void confirmAttributeOwnershipAcquisitionCancellation(RTI::ObjectHandle,
                                                          const RTI::AttributeHandleSet&) CALLBACK_FAILURES
    {
        ++calls;
    }
    void informAttributeOwnership(RTI::ObjectHandle, RTI::AttributeHandle, RTI::FederateHandle) CALLBACK_FAILURES
    {
        ++calls;
    }
    void attributeIsNotOwned(RTI::ObjectHandle, RTI::AttributeHandle) CALLBACK_FAILURES { ++calls; }
    void attributeOwnedByRTI(RTI::ObjectHandle, RTI::AttributeHandle) CALLBACK_FAILURES { ++calls; }
    // These two callbacks receive a time but only count, so lastTime is untouched by them.
    void timeRegulationEnabled(const RTI::FedTime&) CALLBACK_FAILURES { ++calls; }
    void timeConstrainedEnabled(const RTI::FedTime&) CALLBACK_FAILURES { ++calls; }
    void timeAdvanceGrant(const RTI::FedTime& time) CALLBACK_FAILURES
    {
        ++calls;
        // Same cast as in reflectAttributeValues: an RTIfedTime of 2.5 sets lastTime to 2.5, while
        // any other FedTime raises std::bad_cast before lastTime changes.
        lastTime = dynamic_cast<const RTIfedTime&>(time).getTime();
    }
    void requestRetraction(RTI::EventRetractionHandle) CALLBACK_FAILURES { ++calls; }
};

#endif
