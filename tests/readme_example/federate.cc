// The federate of the README's "Writing a federate": a car that publishes its position, sees
// the other cars, and leaves. The build compiles it (as C++11, the oldest mode the headers
// serve), so the README's code cannot drift from the API.
#include <RTI.hh>
#include <fedtime.hh>

#include <cstdio>
#include <cstring>
#include <iostream>

// Callbacks arrive only inside tick(), on the federate's own thread.
class CarAmbassador : public RTI::FederateAmbassador {
public:
    void discoverObjectInstance(RTI::ObjectHandle car, RTI::ObjectClassHandle, const char* name)
    {
        std::printf("discovered %s (%lu)\n", name, car);
    }
    void reflectAttributeValues(RTI::ObjectHandle car, const RTI::AttributeHandleValuePairSet& values,
                                const char*)
    {
        RTI::ULong length = 0;
        const char* position = values.getValuePointer(0, length);
        std::printf("car %lu is at %.*s\n", car, static_cast<int>(length), position);
    }

    // Every callback is abstract: the ones this federate has no use for do nothing.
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
    void reflectAttributeValues(RTI::ObjectHandle, const RTI::AttributeHandleValuePairSet&, const RTI::FedTime&,
                                const char*, RTI::EventRetractionHandle) {}
    void receiveInteraction(RTI::InteractionClassHandle, const RTI::ParameterHandleValuePairSet&,
                            const RTI::FedTime&, const char*, RTI::EventRetractionHandle) {}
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
    void timeAdvanceGrant(const RTI::FedTime&) {}
    void requestRetraction(RTI::EventRetractionHandle) {}
};

int main()
{
    try {
        // Starts the local RTI program: $VELTRA_RTIA, else $VELTRA_HOME/bin/rtia, else the
        // installed bin/rtia, else rtia on PATH.
        RTI::RTIambassador rti;

        try {
            rti.createFederationExecution("Traffic", "traffic.fed");
        } catch (RTI::FederationExecutionAlreadyExists&) {
            // another federate was first
        }
        CarAmbassador callbacks;
        rti.joinFederationExecution("car-1", "Traffic", &callbacks);

        // Handles come from names; names handed back are the caller's to delete[].
        RTI::ObjectClassHandle car = rti.getObjectClassHandle("ObjectRoot.Car");
        RTI::AttributeHandle position = rti.getAttributeHandle("position", car);

        RTI::AttributeHandleSet* attributes = RTI::AttributeHandleSetFactory::create(1);
        attributes->add(position);
        rti.publishObjectClass(car, *attributes);
        rti.subscribeObjectClassAttributes(car, *attributes);
        delete attributes;

        RTI::ObjectHandle me = rti.registerObjectInstance(car, "car-1");
        for (int step = 0; step < 10; ++step) {
            char where[16];
            std::snprintf(where, sizeof where, "%d,0", 10 * step);
            RTI::AttributeHandleValuePairSet* values = RTI::AttributeSetFactory::create(1);
            values->add(position, where, std::strlen(where));
            rti.updateAttributeValues(me, *values, "");
            delete values;
            rti.tick(0.1, 0.5);  // the other cars' discoveries and reflections arrive here
        }

        rti.deleteObjectInstance(me, "");
        rti.resignFederationExecution(RTI::DELETE_OBJECTS_AND_RELEASE_ATTRIBUTES);
        try {
            rti.destroyFederationExecution("Traffic");
        } catch (RTI::FederatesCurrentlyJoined&) {
            // the last one out destroys it
        }
    } catch (RTI::Exception& e) {
        std::cerr << "RTI failure: " << e << std::endl;
        return 1;
    }
    return 0;
}
