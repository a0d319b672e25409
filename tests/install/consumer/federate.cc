// A federate's unit as old federate code is built: C++11, -pedantic-errors,
// including only the federate headers of the installed package.
#include <RTI.hh>
#include <fedtime.hh>

#include <cstring>
#include <memory>

namespace {

// Gives each callback an empty body except timeAdvanceGrant, which records the granted time so the
// caller can check a call made through the base interface.
class Ambassador : public RTI::FederateAmbassador {
public:
    // Starts at -1.0 and is set only by timeAdvanceGrant.
    double granted;
    Ambassador() : granted(-1.0) {}
    ~Ambassador() {}

    void synchronizationPointRegistrationSucceeded(const char*) {}
    void synchronizationPointRegistrationFailed(const char*) {}
    void announceSynchronizationPoint(const char*, const char*) {}
    void federationSynchronized(const char*) {}
    void initiateFederateSave(const char*) {}
    void federationSaved() {}
    void federationNotSaved() {}
    void requestFederationRestoreSucceeded(const char*) {}
    void requestFederationRestoreFailed(const char*, const char*) {}
    void federationRestoreBegun() {}
    void initiateFederateRestore(const char*, RTI::FederateHandle) {}
    void federationRestored() {}
    void federationNotRestored() {}
    void startRegistrationForObjectClass(RTI::ObjectClassHandle) {}
    void stopRegistrationForObjectClass(RTI::ObjectClassHandle) {}
    void turnInteractionsOn(RTI::InteractionClassHandle) {}
    void turnInteractionsOff(RTI::InteractionClassHandle) {}
    void discoverObjectInstance(RTI::ObjectHandle, RTI::ObjectClassHandle, const char*) {}
    void reflectAttributeValues(RTI::ObjectHandle, const RTI::AttributeHandleValuePairSet&, const RTI::FedTime&,
                                const char*, RTI::EventRetractionHandle) {}
    void reflectAttributeValues(RTI::ObjectHandle, const RTI::AttributeHandleValuePairSet&, const char*) {}
    void receiveInteraction(RTI::InteractionClassHandle, const RTI::ParameterHandleValuePairSet&, const RTI::FedTime&,
                            const char*, RTI::EventRetractionHandle) {}
    void receiveInteraction(RTI::InteractionClassHandle, const RTI::ParameterHandleValuePairSet&, const char*) {}
    void removeObjectInstance(RTI::ObjectHandle, const RTI::FedTime&, const char*, RTI::EventRetractionHandle) {}
    void removeObjectInstance(RTI::ObjectHandle, const char*) {}
    void attributesInScope(RTI::ObjectHandle, const RTI::AttributeHandleSet&) {}
    void attributesOutOfScope(RTI::ObjectHandle, const RTI::AttributeHandleSet&) {}
    void provideAttributeValueUpdate(RTI::ObjectHandle, const RTI::AttributeHandleSet&) {}
    void turnUpdatesOnForObjectInstance(RTI::ObjectHandle, const RTI::AttributeHandleSet&) {}
    void turnUpdatesOffForObjectInstance(RTI::ObjectHandle, const RTI::AttributeHandleSet&) {}
    void requestAttributeOwnershipAssumption(RTI::ObjectHandle, const RTI::AttributeHandleSet&, const char*) {}
    void attributeOwnershipDivestitureNotification(RTI::ObjectHandle, const RTI::AttributeHandleSet&) {}
    void attributeOwnershipAcquisitionNotification(RTI::ObjectHandle, const RTI::AttributeHandleSet&) {}
    void attributeOwnershipUnavailable(RTI::ObjectHandle, const RTI::AttributeHandleSet&) {}
    void requestAttributeOwnershipRelease(RTI::ObjectHandle, const RTI::AttributeHandleSet&, const char*) {}
    void confirmAttributeOwnershipAcquisitionCancellation(RTI::ObjectHandle, const RTI::AttributeHandleSet&) {}
    void informAttributeOwnership(RTI::ObjectHandle, RTI::AttributeHandle, RTI::FederateHandle) {}
    void attributeIsNotOwned(RTI::ObjectHandle, RTI::AttributeHandle) {}
    void attributeOwnedByRTI(RTI::ObjectHandle, RTI::AttributeHandle) {}
    void timeRegulationEnabled(const RTI::FedTime&) {}
    void timeConstrainedEnabled(const RTI::FedTime&) {}
    // The reference dynamic_cast throws std::bad_cast when the time is not an RTIfedTime.
    void timeAdvanceGrant(const RTI::FedTime& theTime) { granted = dynamic_cast<const RTIfedTime&>(theTime).getTime(); }
    void requestRetraction(RTI::EventRetractionHandle) {}
};

} // namespace

// 0 when the federate's view of the installed library holds.
int federateChecks()
{
    // Callbacks through the interface, with the time library's class.
    std::unique_ptr<RTI::FederateAmbassador> ambassador(new Ambassador);
    // Called through the base pointer, so it reaches Ambassador's timeAdvanceGrant by virtual
    // dispatch.
    ambassador->timeAdvanceGrant(RTIfedTime(4.5));
    // The static_cast holds because the object was created as an Ambassador; 4.5 converts to
    // double exactly, so != is an exact test.
    if (static_cast<Ambassador&>(*ambassador).granted != 4.5)
        return 1;

    // Sets from the library's factories.
    std::unique_ptr<RTI::AttributeHandleValuePairSet> values(RTI::AttributeSetFactory::create(1));
    // Adds handle 7 with three bytes and no terminator.
    values->add(7, "abc", 3);
    RTI::ULong length = 0;
    char buffer[3];
    // Copies the value at index 0 into buffer and sets length to its byte count.
    values->getValue(0, buffer, length);
    // memcmp rather than strcmp, since the three-byte buffer holds no terminator.
    if (values->size() != 1 || length != 3 || std::memcmp(buffer, "abc", 3) != 0)
        return 2;

    // A failure raised inside the library is caught by its own class here.
    try {
        // Index 1 lies past the single pair, so the call must throw; reaching the next line means
        // it did not.
        values->getHandle(1);
        return 3;
    }
    catch (const RTI::ArrayIndexOutOfBounds& e) {
        // The exception must carry its class name in _name, and the class's static type must equal
        // 1.
        if (std::strcmp(e._name, "ArrayIndexOutOfBounds") != 0 || RTI::ArrayIndexOutOfBounds::type != 1)
            return 4;
    }
    // Each nonzero return names the check that failed: 1 the grant, 2 the set's contents, 3 no
    // exception, 4 a wrong exception identity.
    return 0;
}
