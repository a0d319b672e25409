// Declaration management: publishing and subscribing object classes (with their attributes)
// and interaction classes. What follows from a declaration (registration advice, interaction
// switches) arrives as callbacks inside tick.
#include <RTI.hh>

#include <veltra/M_Classes.hh>
#include <veltra/PrettyDebug.hh>

#include "ambassador/RTIambPrivateRefs.hh"
#include "services/ServiceHelpers.hh"

using namespace veltra::services;
using veltra::ambassador::narrow32;

namespace {

// GENDOC trace channel. The enter and exit lines of the publish and subscribe calls go to it at
// pdGendoc level.
PrettyDebug G("GENDOC", __FILE__);

// A request naming one object class.
template <class Request>
void objectClass(RTIambPrivateRefs* refs, RTI::ObjectClassHandle theClass)
{
    // One message type serves as both request and answer. executeService fills the answer and this
    // helper never reads it, so the caller gets only the exchange and whatever it throws.
    Request request, answer;
    // The class handle passes through narrow32 with its description before anything is sent.
    request.setObjectClass(narrow32(theClass, "Object class handle"));
    refs->executeService(request, answer);
}

// A request naming one interaction class.
template <class Request>
void interactionClass(RTIambPrivateRefs* refs, RTI::InteractionClassHandle theClass)
{
    // Same shape as objectClass but with an interaction class handle. The answer again goes
    // unread.
    Request request, answer;
    request.setInteractionClass(narrow32(theClass, "Interaction class handle"));
    refs->executeService(request, answer);
}

} // namespace

void RTI::RTIambassador::publishObjectClass(ObjectClassHandle theClass, const AttributeHandleSet& attributeList)
{
    G.Out(pdGendoc, "enter RTIambassador::publishObjectClass");
    veltra::M_Publish_Object_Class request, answer;
    // handlesOf reads the set before the class handle is narrowed. So if both are wrong, the set's
    // problem reaches the federate first.
    const std::vector<AttributeHandle>& attributes = handlesOf(attributeList);
    request.setObjectClass(narrow32(theClass, "Object class handle"));
    // The attribute handles are added to the request after the class. The same helper does this
    // for subscribeObjectClassAttributes below.
    assignAHVToRequest(attributes, request);
    G.Out(pdGendoc, "      publishObjectClass ===>executeService PUBLISH_OBJECT_CLASS");
    privateRefs->executeService(request, answer);
    G.Out(pdGendoc, "exit  RTIambassador::publishObjectClass");
}

void RTI::RTIambassador::unpublishObjectClass(ObjectClassHandle theClass)
{
    G.Out(pdGendoc, "enter RTIambassador::unpublishObjectClass");
    G.Out(pdGendoc, "      unpublishObjectClass ===>executeService UNPUBLISH_OBJECT_CLASS");
    objectClass<veltra::M_Unpublish_Object_Class>(privateRefs, theClass);
    G.Out(pdGendoc, "exit  RTIambassador::unpublishObjectClass");
}

void RTI::RTIambassador::publishInteractionClass(InteractionClassHandle theInteraction)
{
    G.Out(pdGendoc, "      publishInteractionClass ===>executeService PUBLISH_INTERACTION_CLASS");
    interactionClass<veltra::M_Publish_Interaction_Class>(privateRefs, theInteraction);
}

void RTI::RTIambassador::unpublishInteractionClass(InteractionClassHandle theInteraction)
{
    interactionClass<veltra::M_Unpublish_Interaction_Class>(privateRefs, theInteraction);
}

void RTI::RTIambassador::subscribeObjectClassAttributes(ObjectClassHandle theClass,
                                                        const AttributeHandleSet& attributeList, Boolean active)
{
    G.Out(pdGendoc, "enter RTIambassador::subscribeObjectClassAttributes");
    veltra::M_Subscribe_Object_Class_Attributes request, answer;
    const std::vector<AttributeHandle>& attributes = handlesOf(attributeList);
    request.setObjectClass(narrow32(theClass, "Object class handle"));
    assignAHVToRequest(attributes, request);
    // Any Boolean other than RTI_FALSE counts as active. For example, a value of 2 subscribes
    // actively.
    request.setActive(active != RTI_FALSE);
    privateRefs->executeService(request, answer);
    G.Out(pdGendoc, "exit  RTIambassador::subscribeObjectClassAttributes");
}

void RTI::RTIambassador::unsubscribeObjectClass(ObjectClassHandle theClass)
{
    objectClass<veltra::M_Unsubscribe_Object_Class>(privateRefs, theClass);
}

// The message has no field for the active flag: both values send the same request.
void RTI::RTIambassador::subscribeInteractionClass(InteractionClassHandle theClass, Boolean)
{
    interactionClass<veltra::M_Subscribe_Interaction_Class>(privateRefs, theClass);
}

void RTI::RTIambassador::unsubscribeInteractionClass(InteractionClassHandle theClass)
{
    interactionClass<veltra::M_Unsubscribe_Interaction_Class>(privateRefs, theClass);
}
