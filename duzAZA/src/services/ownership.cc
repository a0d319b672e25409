// Ownership management: divestiture, acquisition, the answer to a release request, the two
// cancellations and the two ownership questions. The rest of each protocol (notifications,
// release requests, who owns an attribute) arrives as callbacks inside tick.
#include <RTI.hh>

#include <veltra/M_Classes.hh>

#include "ambassador/RTIambPrivateRefs.hh"
#include "services/ServiceHelpers.hh"

using namespace veltra::services;

namespace {

// The requests that carry an object and its attributes and read nothing back.
template <class Request>
void objectAttributes(RTIambPrivateRefs* refs, RTI::ObjectHandle object,
                      const std::vector<RTI::AttributeHandle>& attributes, const char* tag = nullptr)
{
    Request request, answer;
    request.setObject(narrow32(object, "Object handle"));
    if (tag != nullptr)
        request.setTag(tag);
    assignAHVToRequest(attributes, request);
    refs->executeService(request, answer);
}

} // namespace

void RTI::RTIambassador::unconditionalAttributeOwnershipDivestiture(ObjectHandle theObject,
                                                                   const AttributeHandleSet& theAttributes)
{
    objectAttributes<veltra::M_Unconditional_Attribute_Ownership_Divestiture>(privateRefs, theObject,
                                                                              handlesOf(theAttributes));
}

void RTI::RTIambassador::negotiatedAttributeOwnershipDivestiture(ObjectHandle theObject,
                                                                const AttributeHandleSet& theAttributes,
                                                                const char* theTag)
{
    // The set is looked at before the tag: a foreign set is what the federate hears of first.
    const std::vector<AttributeHandle>& attributes = handlesOf(theAttributes);
    requiredTag(theTag, "negotiatedAttributeOwnershipDivestiture");
    objectAttributes<veltra::M_Negotiated_Attribute_Ownership_Divestiture>(privateRefs, theObject, attributes,
                                                                           theTag);
}

void RTI::RTIambassador::attributeOwnershipAcquisition(ObjectHandle theObject,
                                                      const AttributeHandleSet& desiredAttributes,
                                                      const char* theTag)
{
    // Here the tag comes first, then the set.
    requiredTag(theTag, "attributeOwnershipAcquisition");
    objectAttributes<veltra::M_Attribute_Ownership_Acquisition>(privateRefs, theObject,
                                                                handlesOf(desiredAttributes), theTag);
}

void RTI::RTIambassador::attributeOwnershipAcquisitionIfAvailable(ObjectHandle theObject,
                                                                 const AttributeHandleSet& desiredAttributes)
{
    objectAttributes<veltra::M_Attribute_Ownership_Acquisition_If_Available>(privateRefs, theObject,
                                                                             handlesOf(desiredAttributes));
}

RTI::AttributeHandleSet* RTI::RTIambassador::attributeOwnershipReleaseResponse(ObjectHandle theObject,
                                                                              const AttributeHandleSet& theAttributes)
{
    veltra::M_Attribute_Ownership_Release_Response request, answer;
    request.setObject(narrow32(theObject, "Object handle"));
    assignAHVToRequest(handlesOf(theAttributes), request);
    privateRefs->executeService(request, answer);

    // The attributes released, as a new set the federate owns (empty, never null).
    return new veltra::AttributeHandleSetImp(answer.getAttributes());
}

void RTI::RTIambassador::cancelNegotiatedAttributeOwnershipDivestiture(ObjectHandle theObject,
                                                                      const AttributeHandleSet& theAttributes)
{
    objectAttributes<veltra::M_Cancel_Negotiated_Attribute_Ownership_Divestiture>(privateRefs, theObject,
                                                                                  handlesOf(theAttributes));
}

void RTI::RTIambassador::cancelAttributeOwnershipAcquisition(ObjectHandle theObject,
                                                            const AttributeHandleSet& theAttributes)
{
    objectAttributes<veltra::M_Cancel_Attribute_Ownership_Acquisition>(privateRefs, theObject,
                                                                       handlesOf(theAttributes));
}

namespace {

template <class Request>
void objectAttribute(RTIambPrivateRefs* refs, RTI::ObjectHandle object, RTI::AttributeHandle attribute,
                     Request& answer)
{
    Request request;
    request.setObject(narrow32(object, "Object handle"));
    request.setAttribute(narrow32(attribute, "Attribute handle"));
    refs->executeService(request, answer);
}

} // namespace

void RTI::RTIambassador::queryAttributeOwnership(ObjectHandle theObject, AttributeHandle theAttribute)
{
    veltra::M_Query_Attribute_Ownership answer;
    objectAttribute(privateRefs, theObject, theAttribute, answer);
}

RTI::Boolean RTI::RTIambassador::isAttributeOwnedByFederate(ObjectHandle theObject, AttributeHandle theAttribute)
{
    veltra::M_Is_Attribute_Owned_By_Federate answer;
    objectAttribute(privateRefs, theObject, theAttribute, answer);
    // The verdict travels in the answer's tag, compared exactly.
    return answer.getTag() == "RTI_TRUE" ? RTI_TRUE : RTI_FALSE;
}
