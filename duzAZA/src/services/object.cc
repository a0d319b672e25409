// Object management: registering, updating and deleting object instances, sending
// interactions, changing transportation types and asking for attribute values. Discoveries,
// reflections, received interactions and removals arrive as callbacks inside tick.
#include <RTI.hh>

#include <veltra/M_Classes.hh>
#include <veltra/PrettyDebug.hh>

#include "ambassador/RTIambPrivateRefs.hh"
#include "services/ServiceHelpers.hh"

using namespace veltra::services;
using veltra::ambassador::narrow32;

namespace {

// Trace channel for the enter and exit lines of the update and attribute-request services.
PrettyDebug G("GENDOC", __FILE__);

// The date and the tag of the update and interaction forms, each left absent when not given.
template <class Request>
void setDateAndTag(Request& request, const RTI::FedTime* theTime, const char* theTag)
{
    // A null time leaves the date unset. That is the only difference between the requests of the
    // untimed and timed forms.
    if (theTime != nullptr)
        request.setDate(toFedTime(*theTime));
    // A null tag is not refused here. deleteInstance, by contrast, requires a tag.
    if (theTag != nullptr)
        request.setTag(theTag);
}

// Both forms of the update: the pairs in the set's order, each handle with its value. A null
// tag leaves the tag absent.
veltra::EventRetraction updateValues(RTIambPrivateRefs* refs, RTI::ObjectHandle theObject,
                               const RTI::AttributeHandleValuePairSet& theAttributes, const RTI::FedTime* theTime,
                               const char* theTag)
{
    veltra::M_Update_Attribute_Values request, answer;
    // The set is cast to its implementation type to reach its stored pair vector, which the
    // reference binds to.
    const std::vector<veltra::AttributeHandleValuePair>& pairs =
        veltra::veltra_cast<veltra::AttributeHandleValuePairSetImp>()(theAttributes).getAttributeHandleValuePairs();
    // Order of conversion: the object handle, then the date and tag, then the pairs. This decides
    // which bad argument is reported first.
    request.setObject(narrow32(theObject, "Object handle"));
    setDateAndTag(request, theTime, theTag);
    for (const veltra::AttributeHandleValuePair& p : pairs)
        narrow32(p.first, "Attribute handle");
    // One count sizes both arrays, so attribute i and value i always come from the same pair.
    // Example: pairs (7, a) and (9, b) give attributes [7, 9] and values [a, b].
    const uint32_t n = static_cast<uint32_t>(pairs.size());
    request.setAttributesSize(n);
    request.setValuesSize(n);
    for (uint32_t i = 0; i < n; ++i) {
        request.setAttributes(static_cast<uint32_t>(pairs[i].first), i);
        request.setValues(pairs[i].second, i);
    }
    refs->executeService(request, answer);
    // The retraction comes back in the answer. Only the timed callers keep it.
    return answer.getEventRetraction();
}

// Both forms of sendInteraction: the parameters in the reverse of the set's order, no region.
// A null tag leaves the tag absent.
veltra::EventRetraction sendParameters(RTIambPrivateRefs* refs, RTI::InteractionClassHandle theInteraction,
                             const RTI::ParameterHandleValuePairSet& theParameters, const RTI::FedTime* theTime,
                             const char* theTag)
{
    veltra::M_Send_Interaction request, answer;
    const std::vector<veltra::ParameterHandleValuePair>& pairs =
        veltra::veltra_cast<veltra::ParameterHandleValuePairSetImp>()(theParameters).getParameterHandleValuePairs();
    request.setInteractionClass(narrow32(theInteraction, "Interaction class handle"));
    setDateAndTag(request, theTime, theTag);
    assignPHVPSToRequest(pairs, request);
    // The region field is set explicitly to 0 rather than left unset.
    request.setRegion(0);
    refs->executeService(request, answer);
    return answer.getEventRetraction();
}

// Both forms of deleteObjectInstance: a time of another kind is reported before a null tag.
veltra::EventRetraction deleteInstance(RTIambPrivateRefs* refs, RTI::ObjectHandle theObject, const RTI::FedTime* theTime,
                               const char* theTag)
{
    veltra::M_Delete_Object_Instance request, answer;
    // Order of conversion: the object is narrowed, then the time is converted, then the tag is
    // checked. This decides which error the federate sees when several arguments are wrong.
    request.setObject(narrow32(theObject, "Object handle"));
    if (theTime != nullptr)
        request.setDate(toFedTime(*theTime));
    // A null tag is refused here for both the timed and the untimed delete.
    request.setTag(requiredTag(theTag, "deleteObjectInstance"));
    refs->executeService(request, answer);
    return answer.getEventRetraction();
}

} // namespace

// Returns the object handle the RTI process assigned, read from the answer.
RTI::ObjectHandle RTI::RTIambassador::registerObjectInstance(ObjectClassHandle theClass, const char* theObject)
{
    veltra::M_Register_Object_Instance request, answer;
    // Present even when empty.
    request.setObjectName(required(theObject, "registerObjectInstance", "theObject"));
    // The name is checked before the class handle is narrowed.
    request.setObjectClass(narrow32(theClass, "Object class handle"));
    privateRefs->executeService(request, answer);
    return answer.getObject();
}

// The unnamed form never sets the object name, and that is all that separates its request from the
// named one.
RTI::ObjectHandle RTI::RTIambassador::registerObjectInstance(ObjectClassHandle theClass)
{
    veltra::M_Register_Object_Instance request, answer;
    request.setObjectClass(narrow32(theClass, "Object class handle"));
    privateRefs->executeService(request, answer);
    return answer.getObject();
}

RTI::EventRetractionHandle RTI::RTIambassador::updateAttributeValues(ObjectHandle theObject,
                                                                    const AttributeHandleValuePairSet& theAttributes,
                                                                    const FedTime& theTime, const char* theTag)
{
    G.Out(pdGendoc, "enter RTIambassador::updateAttributeValues with time");
    // The time is passed by address, so setDateAndTag sets the date. toRetractionHandle turns the
    // answer's retraction into the API's handle type.
    const EventRetractionHandle handle = toRetractionHandle(updateValues(privateRefs, theObject, theAttributes, &theTime, theTag));
    G.Out(pdGendoc, "exit  RTIambassador::updateAttributeValues with time");
    return handle;
}

void RTI::RTIambassador::updateAttributeValues(ObjectHandle theObject, const AttributeHandleValuePairSet& theAttributes,
                                               const char* theTag)
{
    G.Out(pdGendoc, "enter RTIambassador::updateAttributeValues without time");
    // nullptr for the time leaves the date unset. The retraction from the answer is discarded,
    // since this form returns nothing.
    updateValues(privateRefs, theObject, theAttributes, nullptr, theTag);
    G.Out(pdGendoc, "exit  RTIambassador::updateAttributeValues without time");
}

RTI::EventRetractionHandle RTI::RTIambassador::sendInteraction(InteractionClassHandle theInteraction,
                                                              const ParameterHandleValuePairSet& theParameters,
                                                              const FedTime& theTime, const char* theTag)
{
    return toRetractionHandle(sendParameters(privateRefs, theInteraction, theParameters, &theTime, theTag));
}

void RTI::RTIambassador::sendInteraction(InteractionClassHandle theInteraction,
                                         const ParameterHandleValuePairSet& theParameters, const char* theTag)
{
    sendParameters(privateRefs, theInteraction, theParameters, nullptr, theTag);
}

RTI::EventRetractionHandle RTI::RTIambassador::deleteObjectInstance(ObjectHandle theObject, const FedTime& theTime,
                                                                   const char* theTag)
{
    // The timed delete returns the retraction. The untimed form below discards it.
    return toRetractionHandle(deleteInstance(privateRefs, theObject, &theTime, theTag));
}

void RTI::RTIambassador::deleteObjectInstance(ObjectHandle theObject, const char* theTag)
{
    deleteInstance(privateRefs, theObject, nullptr, theTag);
}

void RTI::RTIambassador::localDeleteObjectInstance(ObjectHandle)
{
    // Throws on every call, without building or sending any request.
    throw RTIinternalError("unimplemented service localDeleteObjectInstance");
}

void RTI::RTIambassador::changeAttributeTransportationType(ObjectHandle theObject,
                                                           const AttributeHandleSet& theAttributes,
                                                           TransportationHandle theType)
{
    // executeWithAttributes builds the request around the attribute set. The lambda adds the
    // object and the transportation type, the latter narrowed to one byte with narrow8.
    executeWithAttributes<veltra::M_Change_Attribute_Transportation_Type>(
        privateRefs, theAttributes, [&](auto& request) {
            request.setObject(narrow32(theObject, "Object handle"));
            request.setTransportationType(narrow8(theType, "Transportation handle"));
        });
}

void RTI::RTIambassador::changeInteractionTransportationType(InteractionClassHandle theClass,
                                                             TransportationHandle theType)
{
    // The class handle goes to changeInteractionType. The lambda adds only the transportation
    // type, which it captures by value.
    changeInteractionType<veltra::M_Change_Interaction_Transportation_Type>(
        privateRefs, theClass,
        [theType](auto& request) { request.setTransportationType(narrow8(theType, "Transportation handle")); });
}

void RTI::RTIambassador::requestObjectAttributeValueUpdate(ObjectHandle theObject,
                                                           const AttributeHandleSet& theAttributes)
{
    G.Out(pdGendoc, "enter RTIambassador::requestObjectAttributeValueUpdate");
    // Same helper as the transportation change. Here the lambda adds only the object.
    executeWithAttributes<veltra::M_Request_Object_Attribute_Value_Update>(
        privateRefs, theAttributes, [&](auto& request) { request.setObject(narrow32(theObject, "Object handle")); });
    G.Out(pdGendoc, "exit  RTIambassador::requestObjectAttributeValueUpdate");
}

void RTI::RTIambassador::requestClassAttributeValueUpdate(ObjectClassHandle theClass,
                                                          const AttributeHandleSet& theAttributes)
{
    G.Out(pdGendoc, "enter RTIambassador::requestClassAttributeValueUpdate");
    // The class form names an object class in place of an instance, with the same attribute set
    // handling.
    executeWithAttributes<veltra::M_Request_Class_Attribute_Value_Update>(
        privateRefs, theAttributes,
        [&](auto& request) { request.setObjectClass(narrow32(theClass, "Object class handle")); });
    G.Out(pdGendoc, "exit  RTIambassador::requestClassAttributeValueUpdate");
}
