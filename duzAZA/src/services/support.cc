// Support services: names and handles of classes, attributes, interactions, parameters,
// instances, routing spaces, dimensions, transportation and ordering types, and the advisory
// switches. Every one asks the local RTI process: the library keeps no copy of the object model
// and caches no answer. Names returned are new arrays the federate frees with delete[].
#include <RTI.hh>

#include <veltra/M_Classes.hh>
#include <veltra/PrettyDebug.hh>

#include "ambassador/RTIambPrivateRefs.hh"
#include "services/ServiceHelpers.hh"

using namespace veltra::services;
using namespace veltra::ambassador;

namespace {

PrettyDebug D("DUZAZA", __FILE__);
PrettyDebug G("GENDOC", __FILE__);

// The name argument of a look-up, refused when null.
std::string nameOf(const char* name, const char* service)
{
    return required(name, service, "theName");
}

} // namespace

RTI::ObjectClassHandle RTI::RTIambassador::getObjectClassHandle(const char* theName)
{
    G.Out(pdGendoc, "enter RTIambassador::getObjectClassHandle");
    veltra::M_Get_Object_Class_Handle request, answer;
    request.setClassName(nameOf(theName, "getObjectClassHandle"));
    privateRefs->executeService(request, answer);
    G.Out(pdGendoc, "exit RTIambassador::getObjectClassHandle");
    return answer.getObjectClass();
}

char* RTI::RTIambassador::getObjectClassName(ObjectClassHandle theHandle)
{
    veltra::M_Get_Object_Class_Name request, answer;
    request.setObjectClass(narrow32(theHandle, "Object class handle"));
    privateRefs->executeService(request, answer);
    return hla_strdup(answer.getClassName());
}

RTI::AttributeHandle RTI::RTIambassador::getAttributeHandle(const char* theName, ObjectClassHandle whichClass)
{
    G.Out(pdGendoc, "enter RTIambassador::getAttributeHandle");
    veltra::M_Get_Attribute_Handle request, answer;
    request.setAttributeName(nameOf(theName, "getAttributeHandle"));
    request.setObjectClass(narrow32(whichClass, "Object class handle"));
    privateRefs->executeService(request, answer);
    G.Out(pdGendoc, "exit RTIambassador::getAttributeHandle");
    return answer.getAttribute();
}

char* RTI::RTIambassador::getAttributeName(AttributeHandle theHandle, ObjectClassHandle whichClass)
{
    veltra::M_Get_Attribute_Name request, answer;
    request.setAttribute(narrow32(theHandle, "Attribute handle"));
    request.setObjectClass(narrow32(whichClass, "Object class handle"));
    privateRefs->executeService(request, answer);
    return hla_strdup(answer.getAttributeName());
}

RTI::InteractionClassHandle RTI::RTIambassador::getInteractionClassHandle(const char* theName)
{
    veltra::M_Get_Interaction_Class_Handle request, answer;
    request.setClassName(nameOf(theName, "getInteractionClassHandle"));
    privateRefs->executeService(request, answer);
    return answer.getInteractionClass();
}

char* RTI::RTIambassador::getInteractionClassName(InteractionClassHandle theHandle)
{
    veltra::M_Get_Interaction_Class_Name request, answer;
    request.setInteractionClass(narrow32(theHandle, "Interaction class handle"));
    privateRefs->executeService(request, answer);
    return hla_strdup(answer.getClassName());
}

RTI::ParameterHandle RTI::RTIambassador::getParameterHandle(const char* theName, InteractionClassHandle whichClass)
{
    veltra::M_Get_Parameter_Handle request, answer;
    request.setParameterName(nameOf(theName, "getParameterHandle"));
    request.setInteractionClass(narrow32(whichClass, "Interaction class handle"));
    privateRefs->executeService(request, answer);
    return answer.getParameter();
}

char* RTI::RTIambassador::getParameterName(ParameterHandle theHandle, InteractionClassHandle whichClass)
{
    veltra::M_Get_Parameter_Name request, answer;
    request.setParameter(narrow32(theHandle, "Parameter handle"));
    request.setInteractionClass(narrow32(whichClass, "Interaction class handle"));
    privateRefs->executeService(request, answer);
    return hla_strdup(answer.getParameterName());
}

RTI::ObjectHandle RTI::RTIambassador::getObjectInstanceHandle(const char* theName)
{
    veltra::M_Get_Object_Instance_Handle request, answer;
    request.setObjectInstanceName(nameOf(theName, "getObjectInstanceHandle"));
    privateRefs->executeService(request, answer);
    return answer.getObject();
}

char* RTI::RTIambassador::getObjectInstanceName(ObjectHandle theHandle)
{
    veltra::M_Get_Object_Instance_Name request, answer;
    request.setObject(narrow32(theHandle, "Object handle"));
    privateRefs->executeService(request, answer);
    return hla_strdup(answer.getObjectInstanceName());
}

RTI::SpaceHandle RTI::RTIambassador::getRoutingSpaceHandle(const char* theName)
{
    const std::string name = nameOf(theName, "getRoutingSpaceHandle");
    D.Out(pdDebug, "Get routing space handle: %s", name.c_str());
    veltra::M_Get_Space_Handle request, answer;
    request.setSpaceName(name);
    privateRefs->executeService(request, answer);
    // Routing spaces are long in the API: the 32 bits are copied as they are.
    return static_cast<SpaceHandle>(answer.getSpace());
}

char* RTI::RTIambassador::getRoutingSpaceName(SpaceHandle theHandle)
{
    veltra::M_Get_Space_Name request, answer;
    request.setSpace(narrow32(theHandle, "Space handle"));
    privateRefs->executeService(request, answer);
    return hla_strdup(answer.getSpaceName());
}

RTI::DimensionHandle RTI::RTIambassador::getDimensionHandle(const char* theName, SpaceHandle whichSpace)
{
    veltra::M_Get_Dimension_Handle request, answer;
    request.setDimensionName(nameOf(theName, "getDimensionHandle"));
    request.setSpace(narrow32(whichSpace, "Space handle"));
    privateRefs->executeService(request, answer);
    return answer.getDimension();
}

char* RTI::RTIambassador::getDimensionName(DimensionHandle theHandle, SpaceHandle whichSpace)
{
    veltra::M_Get_Dimension_Name request, answer;
    request.setDimension(narrow32(theHandle, "Dimension handle"));
    request.setSpace(narrow32(whichSpace, "Space handle"));
    privateRefs->executeService(request, answer);
    return hla_strdup(answer.getDimensionName());
}

RTI::SpaceHandle RTI::RTIambassador::getAttributeRoutingSpaceHandle(AttributeHandle theHandle,
                                                                   ObjectClassHandle whichClass)
{
    veltra::M_Get_Attribute_Space_Handle request, answer;
    request.setAttribute(narrow32(theHandle, "Attribute handle"));
    request.setObjectClass(narrow32(whichClass, "Object class handle"));
    privateRefs->executeService(request, answer);
    return static_cast<SpaceHandle>(answer.getSpace());
}

RTI::ObjectClassHandle RTI::RTIambassador::getObjectClass(ObjectHandle theObject)
{
    veltra::M_Get_Object_Class request, answer;
    request.setObject(narrow32(theObject, "Object handle"));
    privateRefs->executeService(request, answer);
    return answer.getObjectClass();
}

RTI::SpaceHandle RTI::RTIambassador::getInteractionRoutingSpaceHandle(InteractionClassHandle theHandle)
{
    veltra::M_Get_Interaction_Space_Handle request, answer;
    request.setInteractionClass(narrow32(theHandle, "Interaction class handle"));
    privateRefs->executeService(request, answer);
    return static_cast<SpaceHandle>(answer.getSpace());
}

RTI::TransportationHandle RTI::RTIambassador::getTransportationHandle(const char* theName)
{
    veltra::M_Get_Transportation_Handle request, answer;
    request.setTransportationName(nameOf(theName, "getTransportationHandle"));
    privateRefs->executeService(request, answer);
    return answer.getTransportation();
}

char* RTI::RTIambassador::getTransportationName(TransportationHandle theHandle)
{
    veltra::M_Get_Transportation_Name request, answer;
    request.setTransportation(narrow8(theHandle, "Transportation handle"));
    privateRefs->executeService(request, answer);
    return hla_strdup(answer.getTransportationName());
}

RTI::OrderingHandle RTI::RTIambassador::getOrderingHandle(const char* theName)
{
    veltra::M_Get_Ordering_Handle request, answer;
    request.setOrderingName(nameOf(theName, "getOrderingHandle"));
    privateRefs->executeService(request, answer);
    return answer.getOrdering();
}

char* RTI::RTIambassador::getOrderingName(OrderingHandle theHandle)
{
    veltra::M_Get_Ordering_Name request, answer;
    request.setOrdering(narrow8(theHandle, "Ordering handle"));
    privateRefs->executeService(request, answer);
    return hla_strdup(answer.getOrderingName());
}

// The advisory switches: requests with no fields of their own, one exchange each.
#define VELTRA_ADVISORY_SWITCH(service, Message)                                                                    \
    void RTI::RTIambassador::service()                                                                              \
    {                                                                                                               \
        veltra::M_##Message request, answer;                                                                        \
        privateRefs->executeService(request, answer);                                                               \
    }
VELTRA_ADVISORY_SWITCH(enableClassRelevanceAdvisorySwitch, Enable_Class_Relevance_Advisory_Switch)
VELTRA_ADVISORY_SWITCH(disableClassRelevanceAdvisorySwitch, Disable_Class_Relevance_Advisory_Switch)
VELTRA_ADVISORY_SWITCH(enableAttributeRelevanceAdvisorySwitch, Enable_Attribute_Relevance_Advisory_Switch)
VELTRA_ADVISORY_SWITCH(disableAttributeRelevanceAdvisorySwitch, Disable_Attribute_Relevance_Advisory_Switch)
VELTRA_ADVISORY_SWITCH(enableAttributeScopeAdvisorySwitch, Enable_Attribute_Scope_Advisory_Switch)
VELTRA_ADVISORY_SWITCH(disableAttributeScopeAdvisorySwitch, Disable_Attribute_Scope_Advisory_Switch)
VELTRA_ADVISORY_SWITCH(enableInteractionRelevanceAdvisorySwitch, Enable_Interaction_Relevance_Advisory_Switch)
VELTRA_ADVISORY_SWITCH(disableInteractionRelevanceAdvisorySwitch, Disable_Interaction_Relevance_Advisory_Switch)
#undef VELTRA_ADVISORY_SWITCH
