// Data distribution management: regions made, changed and deleted, instances registered with
// regions, regions associated with attributes for updates, subscriptions and interactions with
// a region. The library keeps no list of regions: the handle inside each region object is all
// it knows of it.
#include <RTI.hh>

#include <veltra/M_Classes.hh>
#include <veltra/PrettyDebug.hh>

#include "ambassador/RTIambPrivateRefs.hh"
#include "services/ServiceHelpers.hh"

#include <cstdint>
#include <new>
#include <string>

using namespace veltra::services;

namespace {

PrettyDebug D("DUZAZA", __FILE__);

// The most extents a region request may carry: the local message layer reads no larger count.
constexpr uint32_t maximumExtents = 65536;
// The most ranges a new region may hold (each extent has one per dimension of the answer).
// No bytes stand behind the answer's count of dimensions, so only this bounds the region it
// shapes; real routing spaces have a handful of dimensions.
constexpr uint64_t maximumRanges = uint64_t{1} << 20;

} // namespace

RTI::RegionToken RTI::RTIambassador::getRegionToken(Region* theRegion)
{
    // The token is the handle itself: nothing to ask the local RTI process.
    return regionOf(theRegion).getHandle();
}

RTI::Region* RTI::RTIambassador::getRegion(RegionToken)
{
    throw RTIinternalError("unimplemented service getRegion");
}

RTI::Region* RTI::RTIambassador::createRegion(SpaceHandle theSpace, ULong numberOfExtents)
{
    veltra::M_Ddm_Create_Region request, answer;
    request.setSpace(narrow32(theSpace, "Space handle"));
    const uint32_t extents = narrow32(numberOfExtents, "Number of extents");
    // The local RTI process reads no extent count above this, and the region is sized by it.
    if (extents > maximumExtents)
        throw RTI::RTIinternalError(("Number of extents <" + std::to_string(extents) + "> above the limit of " +
                                     std::to_string(maximumExtents))
                                        .c_str());
    request.setExtentSetSize(extents);
    privateRefs->executeService(request, answer);

    // As many dimensions per extent as the answer's extent set has elements, each spanning
    // the whole axis. The answer is the local RTI process's: a size no memory holds is its fault.
    const uint64_t dimensions = answer.getExtentSetSize();
    if (dimensions * extents > maximumRanges)
        throw RTI::RTIinternalError(("createRegion: an answer of " + std::to_string(dimensions) + " dimensions for " +
                                     std::to_string(extents) + " extents is above the limit of " +
                                     std::to_string(maximumRanges) + " ranges")
                                        .c_str());
    try {
        const std::vector<veltra::Extent> whole(extents, veltra::Extent(static_cast<size_t>(dimensions)));
        return new veltra::RegionImp(answer.getRegion(), theSpace, whole);
    } catch (const std::bad_alloc&) {
        throw RTI::RTIinternalError("createRegion: the answer's region cannot be held in memory");
    }
}

void RTI::RTIambassador::notifyAboutRegionModification(Region& theRegion)
{
    veltra::RegionImp& region = regionOf(&theRegion);
    D.Out(pdDebug, "Notify About Region %u Modification", region.getHandle());
    veltra::M_Ddm_Modify_Region request, answer;
    request.setRegion(region.getHandle());
    request.setExtents(region.getExtents());
    privateRefs->executeService(request, answer);
    // Only once the local RTI process has the new bounds do they become the region's own.
    region.commit();
}

void RTI::RTIambassador::deleteRegion(Region* theRegion)
{
    veltra::M_Ddm_Delete_Region request, answer;
    request.setRegion(regionOf(theRegion).getHandle());
    privateRefs->executeService(request, answer);
    // Refused: the region stays the federate's, usable as before.
    delete theRegion;
}

namespace {

veltra::ObjectHandle registerWithRegion(RTIambPrivateRefs* refs, RTI::ObjectClassHandle theClass, const char* tag,
                                        RTI::AttributeHandle theAttributes[], RTI::Region* theRegions[],
                                        RTI::ULong theNumberOfHandles)
{
    veltra::M_Ddm_Register_Object request, answer;
    request.setObjectClass(narrow32(theClass, "Object class handle"));
    // The text argument travels as the tag; the instance name stays absent.
    if (tag != nullptr)
        request.setTag(tag);
    const uint32_t n = narrow32(theNumberOfHandles, "Number of handles");
    if (n > 0) {
        required(theAttributes, "registerObjectInstanceWithRegion", "theAttributes");
        required(theRegions, "registerObjectInstanceWithRegion", "theRegions");
    }
    const std::vector<RTI::AttributeHandle> attributes(theAttributes, theAttributes + n);
    assignAHVToRequest(attributes, request);
    request.setRegions(build_region_handles(theRegions, n));
    refs->executeService(request, answer);
    return answer.getObject();
}

} // namespace

RTI::ObjectHandle RTI::RTIambassador::registerObjectInstanceWithRegion(ObjectClassHandle theClass,
                                                                      const char* theObject,
                                                                      AttributeHandle theAttributes[],
                                                                      Region* theRegions[],
                                                                      ULong theNumberOfHandles)
{
    return registerWithRegion(privateRefs, theClass, theObject, theAttributes, theRegions, theNumberOfHandles);
}

RTI::ObjectHandle RTI::RTIambassador::registerObjectInstanceWithRegion(ObjectClassHandle theClass,
                                                                      AttributeHandle theAttributes[],
                                                                      Region* theRegions[],
                                                                      ULong theNumberOfHandles)
{
    return registerWithRegion(privateRefs, theClass, nullptr, theAttributes, theRegions, theNumberOfHandles);
}

void RTI::RTIambassador::associateRegionForUpdates(Region& theRegion, ObjectHandle theObject,
                                                   const AttributeHandleSet& theAttributes)
{
    veltra::M_Ddm_Associate_Region request, answer;
    request.setObject(narrow32(theObject, "Object handle"));
    request.setRegion(get_handle(theRegion));
    assignAHVToRequest(handlesOf(theAttributes), request);
    D.Out(pdDebug, "+ Associate Region for Updates");
    privateRefs->executeService(request, answer);
    D.Out(pdDebug, "- Associate Region for Updates");
}

void RTI::RTIambassador::unassociateRegionForUpdates(Region& theRegion, ObjectHandle theObject)
{
    veltra::M_Ddm_Unassociate_Region request, answer;
    request.setObject(narrow32(theObject, "Object handle"));
    request.setRegion(get_handle(theRegion));
    D.Out(pdDebug, "+ Unassociate Region for Updates");
    privateRefs->executeService(request, answer);
    D.Out(pdDebug, "- Unassociate Region for Updates");
}

void RTI::RTIambassador::subscribeObjectClassAttributesWithRegion(ObjectClassHandle theClass, Region& theRegion,
                                                                  const AttributeHandleSet& attributeList,
                                                                  Boolean active)
{
    veltra::M_Ddm_Subscribe_Attributes request, answer;
    request.setObjectClass(narrow32(theClass, "Object class handle"));
    request.setRegion(get_handle(theRegion));
    assignAHVToRequest(handlesOf(attributeList), request);
    if (active != RTI_FALSE)
        request.passiveOn();
    else
        request.passiveOff();
    D.Out(pdDebug, "+ Subscribe Object Class Attributes with Region");
    privateRefs->executeService(request, answer);
    D.Out(pdDebug, "- Subscribe Object Class Attributes with Region");
}

void RTI::RTIambassador::unsubscribeObjectClassWithRegion(ObjectClassHandle theClass, Region& theRegion)
{
    veltra::M_Ddm_Unsubscribe_Attributes request, answer;
    request.setObjectClass(narrow32(theClass, "Object class handle"));
    request.setRegion(get_handle(theRegion));
    D.Out(pdDebug, "+ Unsubscribe Object Class %lu with Region", theClass);
    privateRefs->executeService(request, answer);
    D.Out(pdDebug, "- Unsubscribe Object Class with Region");
}

void RTI::RTIambassador::subscribeInteractionClassWithRegion(InteractionClassHandle theClass, Region& theRegion,
                                                             Boolean active)
{
    veltra::M_Ddm_Subscribe_Interaction request, answer;
    request.setInteractionClass(narrow32(theClass, "Interaction class handle"));
    request.setRegion(get_handle(theRegion));
    if (active != RTI_FALSE)
        request.passiveOn();
    else
        request.passiveOff();
    privateRefs->executeService(request, answer);
}

void RTI::RTIambassador::unsubscribeInteractionClassWithRegion(InteractionClassHandle theClass, Region& theRegion)
{
    veltra::M_Ddm_Unsubscribe_Interaction request, answer;
    request.setInteractionClass(narrow32(theClass, "Interaction class handle"));
    request.setRegion(get_handle(theRegion));
    privateRefs->executeService(request, answer);
}

namespace {

// Both forms: checks in the order parameter set, time, tag, region, each hiding the later ones.
veltra::EventRetraction sendWithRegion(RTIambPrivateRefs* refs, RTI::InteractionClassHandle theInteraction,
                                       const RTI::ParameterHandleValuePairSet& theParameters,
                                       const RTI::FedTime* theTime, const char* theTag,
                                       const RTI::Region& theRegion)
{
    veltra::M_Send_Interaction request, answer;
    request.setInteractionClass(narrow32(theInteraction, "Interaction class handle"));
    assignPHVPSToRequest(
        veltra::veltra_cast<veltra::ParameterHandleValuePairSetImp>()(theParameters).getParameterHandleValuePairs(),
        request);
    if (theTime != nullptr)
        request.setDate(toFedTime(*theTime));
    request.setTag(requiredTag(theTag, "sendInteractionWithRegion"));
    request.setRegion(get_handle(theRegion));
    refs->executeService(request, answer);
    return answer.getEventRetraction();
}

} // namespace

RTI::EventRetractionHandle RTI::RTIambassador::sendInteractionWithRegion(InteractionClassHandle theInteraction,
                                                                        const ParameterHandleValuePairSet& theParameters,
                                                                        const FedTime& theTime, const char* theTag,
                                                                        const Region& theRegion)
{
    return toRetractionHandle(sendWithRegion(privateRefs, theInteraction, theParameters, &theTime, theTag, theRegion));
}

void RTI::RTIambassador::sendInteractionWithRegion(InteractionClassHandle theInteraction,
                                                   const ParameterHandleValuePairSet& theParameters,
                                                   const char* theTag, const Region& theRegion)
{
    sendWithRegion(privateRefs, theInteraction, theParameters, nullptr, theTag, theRegion);
}

void RTI::RTIambassador::requestClassAttributeValueUpdateWithRegion(ObjectClassHandle, const AttributeHandleSet&,
                                                                    const Region&)
{
    throw RTIinternalError("unimplemented service requestClassAttributeValueUpdateWithRegion");
}
