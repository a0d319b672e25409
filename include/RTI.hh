// The HLA 1.3 federate API: everything lives in the scope class RTI.
// Federates include this header (and <fedtime.hh> for RTIfedTime), create an
// RTI::RTIambassador and implement an RTI::FederateAmbassador.
// Valid C++11 and every later mode (also with -pedantic-errors).
#ifndef RTI_HH_INCLUDED
#define RTI_HH_INCLUDED

#include <iosfwd>
#include <string>

// Classes and class data cross the library boundary: catching an RTI::
// exception and the checked casts need one type identity in the process.
#if defined(__GNUC__)
#define RTI_EXPORT __attribute__((visibility("default")))
#else
#define RTI_EXPORT
#endif

#if __cplusplus >= 201103L
#define RTI_NOTHROW noexcept
// Federate ambassadors commonly declare "~MyFedAmb() throw(RTI::FederateInternalError)";
// that only overrides a destructor that may throw.
#define RTI_DESTRUCTOR_MAY_THROW noexcept(false)
#else
#define RTI_NOTHROW throw()
#define RTI_DESTRUCTOR_MAY_THROW
#endif

// The ambassador's link to its local RTI process (defined by the library).
class RTIambPrivateRefs;

#define RTI_SCOPE_OPEN
class RTI_EXPORT RTI {
public:
#include "baseTypes.hh"
#include "RTItypes.hh"

// ---------------------------------------------------------------------------
// The federate's callback object. The library calls these only inside
// RTIambassador::tick. Strings are null-terminated; sets handed in are the
// library's and live for the call only. Each callback may raise
// FederateInternalError (and the failures the HLA 1.3 interface lists for it).
class RTI_EXPORT FederateAmbassador {
public:
    FederateAmbassador() {}

    // Federation management
    virtual void synchronizationPointRegistrationSucceeded(const char* label) = 0;
    virtual void synchronizationPointRegistrationFailed(const char* label) = 0;
    virtual void announceSynchronizationPoint(const char* label, const char* tag) = 0;
    virtual void federationSynchronized(const char* label) = 0;
    virtual void initiateFederateSave(const char* label) = 0;
    virtual void federationSaved() = 0;
    virtual void federationNotSaved() = 0;
    virtual void requestFederationRestoreSucceeded(const char* label) = 0;
    virtual void requestFederationRestoreFailed(const char* label, const char* reason) = 0;
    virtual void federationRestoreBegun() = 0;
    virtual void initiateFederateRestore(const char* label, FederateHandle handle) = 0;
    virtual void federationRestored() = 0;
    virtual void federationNotRestored() = 0;

    // Declaration management
    virtual void startRegistrationForObjectClass(ObjectClassHandle theClass) = 0;
    virtual void stopRegistrationForObjectClass(ObjectClassHandle theClass) = 0;
    virtual void turnInteractionsOn(InteractionClassHandle theHandle) = 0;
    virtual void turnInteractionsOff(InteractionClassHandle theHandle) = 0;

    // Object management
    virtual void discoverObjectInstance(ObjectHandle theObject, ObjectClassHandle theObjectClass,
                                        const char* theObjectName) = 0;
    virtual void reflectAttributeValues(ObjectHandle theObject, const AttributeHandleValuePairSet& theAttributes,
                                        const FedTime& theTime, const char* theTag,
                                        EventRetractionHandle theHandle) = 0;
    virtual void reflectAttributeValues(ObjectHandle theObject, const AttributeHandleValuePairSet& theAttributes,
                                        const char* theTag) = 0;
    virtual void receiveInteraction(InteractionClassHandle theInteraction,
                                    const ParameterHandleValuePairSet& theParameters, const FedTime& theTime,
                                    const char* theTag, EventRetractionHandle theHandle) = 0;
    virtual void receiveInteraction(InteractionClassHandle theInteraction,
                                    const ParameterHandleValuePairSet& theParameters, const char* theTag) = 0;
    virtual void removeObjectInstance(ObjectHandle theObject, const FedTime& theTime, const char* theTag,
                                      EventRetractionHandle theHandle) = 0;
    virtual void removeObjectInstance(ObjectHandle theObject, const char* theTag) = 0;
    virtual void attributesInScope(ObjectHandle theObject, const AttributeHandleSet& theAttributes) = 0;
    virtual void attributesOutOfScope(ObjectHandle theObject, const AttributeHandleSet& theAttributes) = 0;
    virtual void provideAttributeValueUpdate(ObjectHandle theObject, const AttributeHandleSet& theAttributes) = 0;
    virtual void turnUpdatesOnForObjectInstance(ObjectHandle theObject, const AttributeHandleSet& theAttributes) = 0;
    virtual void turnUpdatesOffForObjectInstance(ObjectHandle theObject,
                                                 const AttributeHandleSet& theAttributes) = 0;

    // Ownership management
    virtual void requestAttributeOwnershipAssumption(ObjectHandle theObject,
                                                     const AttributeHandleSet& offeredAttributes,
                                                     const char* theTag) = 0;
    virtual void attributeOwnershipDivestitureNotification(ObjectHandle theObject,
                                                           const AttributeHandleSet& releasedAttributes) = 0;
    virtual void attributeOwnershipAcquisitionNotification(ObjectHandle theObject,
                                                           const AttributeHandleSet& securedAttributes) = 0;
    virtual void attributeOwnershipUnavailable(ObjectHandle theObject, const AttributeHandleSet& theAttributes) = 0;
    virtual void requestAttributeOwnershipRelease(ObjectHandle theObject, const AttributeHandleSet& candidateAttributes,
                                                  const char* theTag) = 0;
    virtual void confirmAttributeOwnershipAcquisitionCancellation(ObjectHandle theObject,
                                                                  const AttributeHandleSet& theAttributes) = 0;
    virtual void informAttributeOwnership(ObjectHandle theObject, AttributeHandle theAttribute,
                                          FederateHandle theOwner) = 0;
    virtual void attributeIsNotOwned(ObjectHandle theObject, AttributeHandle theAttribute) = 0;
    virtual void attributeOwnedByRTI(ObjectHandle theObject, AttributeHandle theAttribute) = 0;

    // Time management
    virtual void timeRegulationEnabled(const FedTime& theFederateTime) = 0;
    virtual void timeConstrainedEnabled(const FedTime& theFederateTime) = 0;
    virtual void timeAdvanceGrant(const FedTime& theTime) = 0;
    virtual void requestRetraction(EventRetractionHandle theHandle) = 0;

    virtual ~FederateAmbassador() RTI_DESTRUCTOR_MAY_THROW {}
};

#include "RTIambassador.hh"

private:
    RTI();  // a scope, never an object
};
#undef RTI_SCOPE_OPEN

// Writes e.displayMe() (which logs it once more).
RTI_EXPORT std::ostream& operator<<(std::ostream& stream, const RTI::Exception& e);
// e must not be null.
RTI_EXPORT std::ostream& operator<<(std::ostream& stream, RTI::Exception* e);

#endif // RTI_HH_INCLUDED
