// The federate's ambassador: each service is one exchange with the federate's local RTI
// process; callbacks arrive only inside tick.
// A fragment of <RTI.hh>: federates include <RTI.hh>, never this file.
//
// Declared failures are comments ("raises: ..."); every service may also raise
// ConcurrentAccessAttempted and RTIinternalError, which the lists leave out. Whatever a
// service raises reaches the caller, listed or not. Handles, counts and indexes handed in
// must fit in 32 bits: a larger value is refused with RTIinternalError before anything is sent.
// "common" below stands for FederateNotExecutionMember, SaveInProgress, RestoreInProgress.
#ifndef RTI_SCOPE_OPEN
#error "RTIambassador.hh is part of RTI.hh: include <RTI.hh>"
#endif

class RTIambPrivateData;

class RTI_EXPORT RTIambassador {
public:
    typedef FederateAmbassador* FederateAmbassadorPtr;

    // Starts the local RTI process and opens the link to it.
    // raises: MemoryExhausted, RTIinternalError
    RTIambassador();
    // Closes the link to the local RTI process, which is left to end by itself. Never throws:
    // a failed closing exchange is reported on standard error and the link released anyway.
    ~RTIambassador();

    RTIambassador(const RTIambassador&) = delete;
    RTIambassador& operator=(const RTIambassador&) = delete;

    // ---- Federation management
    // Names, labels and tags are null-terminated; a null one is refused with RTIinternalError
    // "Calling <service> with <argument> NULL" before anything is sent. updateAttributeValues
    // and sendInteraction take a null tag as no tag.
    // raises: FederationExecutionAlreadyExists, CouldNotOpenFED, ErrorReadingFED
    void createFederationExecution(const char* executionName, const char* FED);
    // raises: FederatesCurrentlyJoined, FederationExecutionDoesNotExist
    void destroyFederationExecution(const char* executionName);
    // The federate ambassador receives every later callback; it is kept (not owned) from the
    // moment both names pass their checks, even when the join is then refused.
    // raises: FederateAlreadyExecutionMember, FederationExecutionDoesNotExist, CouldNotOpenFED,
    //         ErrorReadingFED, SaveInProgress, RestoreInProgress; RTIinternalError
    //         "Incorrect or empty federate name" / "Incorrect or empty federation name"
    FederateHandle joinFederationExecution(const char* yourName, const char* executionName,
                                           FederateAmbassadorPtr federateAmbassadorReference);
    // raises: FederateOwnsAttributes, FederateNotExecutionMember, InvalidResignAction
    void resignFederationExecution(ResignAction theAction);
    // raises: common
    void registerFederationSynchronizationPoint(const char* label, const char* theTag);
    void registerFederationSynchronizationPoint(const char* label, const char* theTag,
                                                const FederateHandleSet& syncSet);
    // raises: SynchronizationPointLabelWasNotAnnounced, common
    void synchronizationPointAchieved(const char* label);
    // raises: FederationTimeAlreadyPassed, InvalidFederationTime, common
    void requestFederationSave(const char* label, const FedTime& theTime);
    // raises: common
    void requestFederationSave(const char* label);
    // raises: SaveNotInitiated, FederateNotExecutionMember, RestoreInProgress
    void federateSaveBegun();
    void federateSaveComplete();
    void federateSaveNotComplete();
    // raises: common
    void requestFederationRestore(const char* label);
    // raises: RestoreNotRequested, FederateNotExecutionMember, SaveInProgress
    void federateRestoreComplete();
    void federateRestoreNotComplete();

    // ---- Declaration management (all also raise common)
    // raises: ObjectClassNotDefined, AttributeNotDefined, OwnershipAcquisitionPending
    void publishObjectClass(ObjectClassHandle theClass, const AttributeHandleSet& attributeList);
    // raises: ObjectClassNotDefined, ObjectClassNotPublished, OwnershipAcquisitionPending
    void unpublishObjectClass(ObjectClassHandle theClass);
    // raises: InteractionClassNotDefined
    void publishInteractionClass(InteractionClassHandle theInteraction);
    // raises: InteractionClassNotDefined, InteractionClassNotPublished
    void unpublishInteractionClass(InteractionClassHandle theInteraction);
    // raises: ObjectClassNotDefined, AttributeNotDefined
    void subscribeObjectClassAttributes(ObjectClassHandle theClass, const AttributeHandleSet& attributeList,
                                        Boolean active = RTI_TRUE);
    // raises: ObjectClassNotDefined, ObjectClassNotSubscribed
    void unsubscribeObjectClass(ObjectClassHandle theClass);
    // raises: InteractionClassNotDefined, FederateLoggingServiceCalls
    void subscribeInteractionClass(InteractionClassHandle theClass, Boolean active = RTI_TRUE);
    // raises: InteractionClassNotDefined, InteractionClassNotSubscribed
    void unsubscribeInteractionClass(InteractionClassHandle theClass);

    // ---- Object management (all also raise common)
    // raises: ObjectClassNotDefined, ObjectClassNotPublished, ObjectAlreadyRegistered
    ObjectHandle registerObjectInstance(ObjectClassHandle theClass, const char* theObject);
    // raises: ObjectClassNotDefined, ObjectClassNotPublished
    ObjectHandle registerObjectInstance(ObjectClassHandle theClass);
    // raises: ObjectNotKnown, AttributeNotDefined, AttributeNotOwned, InvalidFederationTime
    EventRetractionHandle updateAttributeValues(ObjectHandle theObject,
                                                const AttributeHandleValuePairSet& theAttributes,
                                                const FedTime& theTime, const char* theTag);
    // raises: ObjectNotKnown, AttributeNotDefined, AttributeNotOwned
    void updateAttributeValues(ObjectHandle theObject, const AttributeHandleValuePairSet& theAttributes,
                               const char* theTag);
    // raises: InteractionClassNotDefined, InteractionClassNotPublished, InteractionParameterNotDefined,
    //         InvalidFederationTime
    EventRetractionHandle sendInteraction(InteractionClassHandle theInteraction,
                                          const ParameterHandleValuePairSet& theParameters,
                                          const FedTime& theTime, const char* theTag);
    // raises: InteractionClassNotDefined, InteractionClassNotPublished, InteractionParameterNotDefined
    void sendInteraction(InteractionClassHandle theInteraction, const ParameterHandleValuePairSet& theParameters,
                         const char* theTag);
    // raises: ObjectNotKnown, DeletePrivilegeNotHeld, InvalidFederationTime
    EventRetractionHandle deleteObjectInstance(ObjectHandle theObject, const FedTime& theTime,
                                               const char* theTag);
    // raises: ObjectNotKnown, DeletePrivilegeNotHeld
    void deleteObjectInstance(ObjectHandle theObject, const char* theTag);
    // raises: ObjectNotKnown, FederateOwnsAttributes
    void localDeleteObjectInstance(ObjectHandle theObject);
    // raises: ObjectNotKnown, AttributeNotDefined, AttributeNotOwned, InvalidTransportationHandle
    void changeAttributeTransportationType(ObjectHandle theObject, const AttributeHandleSet& theAttributes,
                                           TransportationHandle theType);
    // raises: InteractionClassNotDefined, InteractionClassNotPublished, InvalidTransportationHandle
    void changeInteractionTransportationType(InteractionClassHandle theClass, TransportationHandle theType);
    // raises: ObjectNotKnown, AttributeNotDefined
    void requestObjectAttributeValueUpdate(ObjectHandle theObject, const AttributeHandleSet& theAttributes);
    // raises: ObjectClassNotDefined, AttributeNotDefined
    void requestClassAttributeValueUpdate(ObjectClassHandle theClass, const AttributeHandleSet& theAttributes);

    // ---- Ownership management (all also raise common)
    // raises: ObjectNotKnown, AttributeNotDefined, AttributeNotOwned
    void unconditionalAttributeOwnershipDivestiture(ObjectHandle theObject,
                                                    const AttributeHandleSet& theAttributes);
    // raises: ObjectNotKnown, AttributeNotDefined, AttributeNotOwned, AttributeAlreadyBeingDivested
    void negotiatedAttributeOwnershipDivestiture(ObjectHandle theObject, const AttributeHandleSet& theAttributes,
                                                 const char* theTag);
    // raises: ObjectNotKnown, ObjectClassNotPublished, AttributeNotDefined, AttributeNotPublished,
    //         FederateOwnsAttributes
    void attributeOwnershipAcquisition(ObjectHandle theObject, const AttributeHandleSet& desiredAttributes,
                                       const char* theTag);
    // raises: ObjectNotKnown, ObjectClassNotPublished, AttributeNotDefined, AttributeNotPublished,
    //         FederateOwnsAttributes, AttributeAlreadyBeingAcquired
    void attributeOwnershipAcquisitionIfAvailable(ObjectHandle theObject,
                                                  const AttributeHandleSet& desiredAttributes);
    // The set returned is new and belongs to the caller.
    // raises: ObjectNotKnown, AttributeNotDefined, AttributeNotOwned, FederateWasNotAskedToReleaseAttribute
    AttributeHandleSet* attributeOwnershipReleaseResponse(ObjectHandle theObject,
                                                          const AttributeHandleSet& theAttributes);
    // raises: ObjectNotKnown, AttributeNotDefined, AttributeNotOwned, AttributeDivestitureWasNotRequested
    void cancelNegotiatedAttributeOwnershipDivestiture(ObjectHandle theObject,
                                                       const AttributeHandleSet& theAttributes);
    // raises: ObjectNotKnown, AttributeNotDefined, AttributeAlreadyOwned, AttributeAcquisitionWasNotRequested
    void cancelAttributeOwnershipAcquisition(ObjectHandle theObject, const AttributeHandleSet& theAttributes);
    // raises: ObjectNotKnown, AttributeNotDefined
    void queryAttributeOwnership(ObjectHandle theObject, AttributeHandle theAttribute);
    Boolean isAttributeOwnedByFederate(ObjectHandle theObject, AttributeHandle theAttribute);

    // ---- Time management (all also raise common)
    // raises: TimeRegulationAlreadyEnabled, EnableTimeRegulationPending, TimeAdvanceAlreadyInProgress,
    //         InvalidFederationTime, InvalidLookahead
    void enableTimeRegulation(const FedTime& theFederateTime, const FedTime& theLookahead);
    // raises: TimeRegulationWasNotEnabled
    void disableTimeRegulation();
    // raises: TimeConstrainedAlreadyEnabled, EnableTimeConstrainedPending, TimeAdvanceAlreadyInProgress
    void enableTimeConstrained();
    // raises: TimeConstrainedWasNotEnabled
    void disableTimeConstrained();
    // raises (the four requests and flushQueueRequest): InvalidFederationTime, FederationTimeAlreadyPassed,
    //         TimeAdvanceAlreadyInProgress, EnableTimeRegulationPending, EnableTimeConstrainedPending
    void timeAdvanceRequest(const FedTime& theTime);
    void timeAdvanceRequestAvailable(const FedTime& theTime);
    void nextEventRequest(const FedTime& theTime);
    void nextEventRequestAvailable(const FedTime& theTime);
    void flushQueueRequest(const FedTime& theTime);
    // raises: AsynchronousDeliveryAlreadyEnabled
    void enableAsynchronousDelivery();
    // raises: AsynchronousDeliveryAlreadyDisabled
    void disableAsynchronousDelivery();
    // The answer is assigned to theTime, which must be an RTIfedTime.
    void queryLBTS(FedTime& theTime);
    void queryFederateTime(FedTime& theTime);
    void queryMinNextEventTime(FedTime& theTime);
    // raises: InvalidLookahead
    void modifyLookahead(const FedTime& theLookahead);
    void queryLookahead(FedTime& theTime);
    // raises: InvalidRetractionHandle
    void retract(EventRetractionHandle theHandle);
    // raises: ObjectNotKnown, AttributeNotDefined, AttributeNotOwned, InvalidOrderingHandle
    void changeAttributeOrderType(ObjectHandle theObject, const AttributeHandleSet& theAttributes,
                                  OrderingHandle theType);
    // raises: InteractionClassNotDefined, InteractionClassNotPublished, InvalidOrderingHandle
    void changeInteractionOrderType(InteractionClassHandle theClass, OrderingHandle theType);

    // ---- Data distribution management (all also raise common)
    // The region returned belongs to the caller until deleteRegion.
    // raises: SpaceNotDefined, InvalidExtents
    Region* createRegion(SpaceHandle theSpace, ULong numberOfExtents);
    // raises: RegionNotKnown, InvalidExtents
    void notifyAboutRegionModification(Region& theRegion);
    // raises: RegionNotKnown, RegionInUse
    void deleteRegion(Region* theRegion);
    // raises: ObjectClassNotDefined, ObjectClassNotPublished, AttributeNotDefined, AttributeNotPublished,
    //         RegionNotKnown, InvalidRegionContext, ObjectAlreadyRegistered
    ObjectHandle registerObjectInstanceWithRegion(ObjectClassHandle theClass, const char* theObject,
                                                  AttributeHandle theAttributes[], Region* theRegions[],
                                                  ULong theNumberOfHandles);
    ObjectHandle registerObjectInstanceWithRegion(ObjectClassHandle theClass, AttributeHandle theAttributes[],
                                                  Region* theRegions[], ULong theNumberOfHandles);
    // raises: ObjectNotKnown, AttributeNotDefined, InvalidRegionContext, RegionNotKnown
    void associateRegionForUpdates(Region& theRegion, ObjectHandle theObject,
                                   const AttributeHandleSet& theAttributes);
    // raises: ObjectNotKnown, InvalidRegionContext, RegionNotKnown
    void unassociateRegionForUpdates(Region& theRegion, ObjectHandle theObject);
    // raises: ObjectClassNotDefined, AttributeNotDefined, RegionNotKnown, InvalidRegionContext
    void subscribeObjectClassAttributesWithRegion(ObjectClassHandle theClass, Region& theRegion,
                                                  const AttributeHandleSet& attributeList,
                                                  Boolean active = RTI_TRUE);
    // raises: ObjectClassNotDefined, RegionNotKnown, ObjectClassNotSubscribed
    void unsubscribeObjectClassWithRegion(ObjectClassHandle theClass, Region& theRegion);
    // raises: InteractionClassNotDefined, RegionNotKnown, InvalidRegionContext, FederateLoggingServiceCalls
    void subscribeInteractionClassWithRegion(InteractionClassHandle theClass, Region& theRegion,
                                             Boolean active = RTI_TRUE);
    // raises: InteractionClassNotDefined, InteractionClassNotSubscribed, RegionNotKnown
    void unsubscribeInteractionClassWithRegion(InteractionClassHandle theClass, Region& theRegion);
    // raises: InteractionClassNotDefined, InteractionClassNotPublished, InteractionParameterNotDefined,
    //         InvalidFederationTime, RegionNotKnown, InvalidRegionContext
    EventRetractionHandle sendInteractionWithRegion(InteractionClassHandle theInteraction,
                                                    const ParameterHandleValuePairSet& theParameters,
                                                    const FedTime& theTime, const char* theTag,
                                                    const Region& theRegion);
    void sendInteractionWithRegion(InteractionClassHandle theInteraction,
                                   const ParameterHandleValuePairSet& theParameters, const char* theTag,
                                   const Region& theRegion);
    // raises: ObjectClassNotDefined, AttributeNotDefined, RegionNotKnown
    void requestClassAttributeValueUpdateWithRegion(ObjectClassHandle theClass,
                                                    const AttributeHandleSet& theAttributes,
                                                    const Region& theRegion);

    // ---- Support services: names returned are new arrays the caller frees with delete[].
    // raises: NameNotFound, FederateNotExecutionMember
    ObjectClassHandle getObjectClassHandle(const char* theName);
    // raises: ObjectClassNotDefined, FederateNotExecutionMember
    char* getObjectClassName(ObjectClassHandle theHandle);
    // raises: ObjectClassNotDefined, NameNotFound, FederateNotExecutionMember
    AttributeHandle getAttributeHandle(const char* theName, ObjectClassHandle whichClass);
    // raises: ObjectClassNotDefined, AttributeNotDefined, FederateNotExecutionMember
    char* getAttributeName(AttributeHandle theHandle, ObjectClassHandle whichClass);
    // raises: NameNotFound, FederateNotExecutionMember
    InteractionClassHandle getInteractionClassHandle(const char* theName);
    // raises: InteractionClassNotDefined, FederateNotExecutionMember
    char* getInteractionClassName(InteractionClassHandle theHandle);
    // raises: InteractionClassNotDefined, NameNotFound, FederateNotExecutionMember
    ParameterHandle getParameterHandle(const char* theName, InteractionClassHandle whichClass);
    // raises: InteractionClassNotDefined, InteractionParameterNotDefined, FederateNotExecutionMember
    char* getParameterName(ParameterHandle theHandle, InteractionClassHandle whichClass);
    // raises: ObjectNotKnown, FederateNotExecutionMember
    ObjectHandle getObjectInstanceHandle(const char* theName);
    char* getObjectInstanceName(ObjectHandle theHandle);
    // raises: NameNotFound, FederateNotExecutionMember
    SpaceHandle getRoutingSpaceHandle(const char* theName);
    // raises: SpaceNotDefined, FederateNotExecutionMember
    char* getRoutingSpaceName(SpaceHandle theHandle);
    // raises: SpaceNotDefined, NameNotFound, FederateNotExecutionMember
    DimensionHandle getDimensionHandle(const char* theName, SpaceHandle whichSpace);
    // raises: SpaceNotDefined, DimensionNotDefined, FederateNotExecutionMember
    char* getDimensionName(DimensionHandle theHandle, SpaceHandle whichSpace);
    // raises: ObjectClassNotDefined, AttributeNotDefined, FederateNotExecutionMember
    SpaceHandle getAttributeRoutingSpaceHandle(AttributeHandle theHandle, ObjectClassHandle whichClass);
    // raises: ObjectNotKnown, FederateNotExecutionMember
    ObjectClassHandle getObjectClass(ObjectHandle theObject);
    // raises: InteractionClassNotDefined, FederateNotExecutionMember
    SpaceHandle getInteractionRoutingSpaceHandle(InteractionClassHandle theHandle);
    // raises: NameNotFound, FederateNotExecutionMember
    TransportationHandle getTransportationHandle(const char* theName);
    // raises: InvalidTransportationHandle, FederateNotExecutionMember
    char* getTransportationName(TransportationHandle theHandle);
    // raises: NameNotFound, FederateNotExecutionMember
    OrderingHandle getOrderingHandle(const char* theName);
    // raises: InvalidOrderingHandle, FederateNotExecutionMember
    char* getOrderingName(OrderingHandle theHandle);
    // raises: common
    void enableClassRelevanceAdvisorySwitch();
    void disableClassRelevanceAdvisorySwitch();
    void enableAttributeRelevanceAdvisorySwitch();
    void disableAttributeRelevanceAdvisorySwitch();
    void enableAttributeScopeAdvisorySwitch();
    void disableAttributeScopeAdvisorySwitch();
    void enableInteractionRelevanceAdvisorySwitch();
    void disableInteractionRelevanceAdvisorySwitch();
    // raises: RegionNotKnown
    RegionToken getRegionToken(Region* theRegion);
    Region* getRegion(RegionToken theToken);

    // ---- Callbacks: delivered to the federate ambassador given to joinFederationExecution,
    // only inside these calls, one at a time, in the order the local RTI process sends them.
    // A failure inside a callback ends the tick after the local RTI process has been told to
    // stop: an RTI:: exception comes back as RTIinternalError "Error in <callback>: <name>[<reason>]",
    // any other exception unchanged. Sets, times and strings handed to a callback live for
    // that call only. Calling a service from inside a callback is not supported.
    // raises (all four): SpecifiedSaveLabelDoesNotExist, and the failure the local RTI
    //         process reports at the end of the tick
    // One exchange with minimum and maximum zero; always RTI_FALSE.
    Boolean tick();
    // One exchange with minimum positive infinity and maximum zero; always RTI_FALSE.
    Boolean tick2();
    // Asks for callbacks for between minimum and maximum seconds (the local RTI process
    // decides); the result says whether it has more waiting.
    Boolean tick(TickTime minimum, TickTime maximum);
    Boolean __tick_kernel(Boolean multiple, TickTime minimum, TickTime maximum);

    RTIambPrivateData* privateData;
    RTIambPrivateRefs* privateRefs;
};
