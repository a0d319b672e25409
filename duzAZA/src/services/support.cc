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

namespace {

// DUZAZA debug channel. In this file it logs only the routing space name looked up by
// getRoutingSpaceHandle.
PrettyDebug D("DUZAZA", __FILE__);
// GENDOC trace channel. It writes the enter and exit lines of the class and attribute handle
// look-ups.
PrettyDebug G("GENDOC", __FILE__);

// The name argument of a look-up, refused when null.
std::string nameOf(const char* name, const char* service)
{
    // Every name look-up in this file goes through here. A null name is therefore refused before
    // its request is sent, and the refusal names the argument theName and the calling service.
    return required(name, service, "theName");
}

} // namespace

// One exchange per call: the class name goes out and the class handle comes back. Nothing is
// cached, so asking twice for the same name costs two exchanges.
RTI::ObjectClassHandle RTI::RTIambassador::getObjectClassHandle(const char* theName)
{
    G.Out(pdGendoc, "enter RTIambassador::getObjectClassHandle");
    veltra::M_Get_Object_Class_Handle request, answer;
    // The name is checked before the exchange, so a null name never reaches the RTI process.
    request.setClassName(nameOf(theName, "getObjectClassHandle"));
    // The request and the answer share one message type. Only the answer's object class field is
    // read afterwards.
    privateRefs->executeService(request, answer);
    G.Out(pdGendoc, "exit RTIambassador::getObjectClassHandle");
    // The handle is returned as the answer carries it, with no narrowing on the way back.
    return answer.getObjectClass();
}

// Two fields go out: the attribute name and the class it belongs to. The same name may give
// different handles for different classes.
RTI::AttributeHandle RTI::RTIambassador::getAttributeHandle(const char* theName, ObjectClassHandle whichClass)
{
    G.Out(pdGendoc, "enter RTIambassador::getAttributeHandle");
    veltra::M_Get_Attribute_Handle request, answer;
    // The name is checked before the class handle is narrowed. So with a null name and a bad
    // class, the null name is reported.
    request.setAttributeName(nameOf(theName, "getAttributeHandle"));
    // narrow32 is given the description of the handle it converts.
    request.setObjectClass(narrow32(whichClass, "Object class handle"));
    privateRefs->executeService(request, answer);
    G.Out(pdGendoc, "exit RTIambassador::getAttributeHandle");
    // Returns the answer's attribute handle unchanged.
    return answer.getAttribute();
}

RTI::SpaceHandle RTI::RTIambassador::getRoutingSpaceHandle(const char* theName)
{
    // The name is converted once into a std::string, so the value logged and the value sent are
    // the same string.
    const std::string name = nameOf(theName, "getRoutingSpaceHandle");
    // Logged at pdDebug on the DUZAZA channel. This is the only look-up in this file that logs its
    // argument.
    D.Out(pdDebug, "Get routing space handle: %s", name.c_str());
    veltra::M_Get_Space_Handle request, answer;
    // A routing space is looked up by its name alone, with no class or other context sent.
    request.setSpaceName(name);
    privateRefs->executeService(request, answer);
    // The answer's space field is cast to the API's SpaceHandle type as it stands.
    return static_cast<SpaceHandle>(answer.getSpace());
}

// The other look-ups: one request field or two in, one answer field out.
#define VELTRA_LOOK_UP(Result, service, Parameters, Message, fill, result)                                            \
    Result RTI::RTIambassador::service Parameters                                                                     \
    {                                                                                                                 \
        veltra::M_##Message request, answer;                                                                          \
        fill;                                                                                                         \
        privateRefs->executeService(request, answer);                                                                 \
        return result;                                                                                                \
    }
// Each expansion defines one service that fills the request, runs one exchange and returns one
// answer field. Where two fields are filled, a comma expression sets them in the order written;
// getAttributeName, for example, narrows the attribute before the class. Name results go through
// hla_strdup, so getDimensionName(h, s) sends dimension h and space s and returns a new copy of
// the answer's dimension name. Handle results are returned straight from the answer, and
// transportation and ordering handles are narrowed with narrow8.
VELTRA_LOOK_UP(char*, getObjectClassName, (ObjectClassHandle theHandle), Get_Object_Class_Name,
               request.setObjectClass(narrow32(theHandle, "Object class handle")), hla_strdup(answer.getClassName()))
VELTRA_LOOK_UP(char*, getAttributeName, (AttributeHandle theHandle, ObjectClassHandle whichClass), Get_Attribute_Name,
               (request.setAttribute(narrow32(theHandle, "Attribute handle")),
                request.setObjectClass(narrow32(whichClass, "Object class handle"))),
               hla_strdup(answer.getAttributeName()))
VELTRA_LOOK_UP(RTI::InteractionClassHandle, getInteractionClassHandle, (const char* theName),
               Get_Interaction_Class_Handle, request.setClassName(nameOf(theName, "getInteractionClassHandle")),
               answer.getInteractionClass())
VELTRA_LOOK_UP(char*, getInteractionClassName, (InteractionClassHandle theHandle), Get_Interaction_Class_Name,
               request.setInteractionClass(narrow32(theHandle, "Interaction class handle")),
               hla_strdup(answer.getClassName()))
VELTRA_LOOK_UP(RTI::ParameterHandle, getParameterHandle, (const char* theName, InteractionClassHandle whichClass),
               Get_Parameter_Handle,
               (request.setParameterName(nameOf(theName, "getParameterHandle")),
                request.setInteractionClass(narrow32(whichClass, "Interaction class handle"))),
               answer.getParameter())
VELTRA_LOOK_UP(char*, getParameterName, (ParameterHandle theHandle, InteractionClassHandle whichClass),
               Get_Parameter_Name,
               (request.setParameter(narrow32(theHandle, "Parameter handle")),
                request.setInteractionClass(narrow32(whichClass, "Interaction class handle"))),
               hla_strdup(answer.getParameterName()))
VELTRA_LOOK_UP(RTI::ObjectHandle, getObjectInstanceHandle, (const char* theName), Get_Object_Instance_Handle,
               request.setObjectInstanceName(nameOf(theName, "getObjectInstanceHandle")), answer.getObject())
VELTRA_LOOK_UP(char*, getObjectInstanceName, (ObjectHandle theHandle), Get_Object_Instance_Name,
               request.setObject(narrow32(theHandle, "Object handle")), hla_strdup(answer.getObjectInstanceName()))
VELTRA_LOOK_UP(char*, getRoutingSpaceName, (SpaceHandle theHandle), Get_Space_Name,
               request.setSpace(narrow32(theHandle, "Space handle")), hla_strdup(answer.getSpaceName()))
VELTRA_LOOK_UP(RTI::DimensionHandle, getDimensionHandle, (const char* theName, SpaceHandle whichSpace),
               Get_Dimension_Handle,
               (request.setDimensionName(nameOf(theName, "getDimensionHandle")),
                request.setSpace(narrow32(whichSpace, "Space handle"))),
               answer.getDimension())
VELTRA_LOOK_UP(char*, getDimensionName, (DimensionHandle theHandle, SpaceHandle whichSpace), Get_Dimension_Name,
               (request.setDimension(narrow32(theHandle, "Dimension handle")),
                request.setSpace(narrow32(whichSpace, "Space handle"))),
               hla_strdup(answer.getDimensionName()))
// Routing spaces are long in the API: the 32 bits of the answer are copied as they are.
VELTRA_LOOK_UP(RTI::SpaceHandle, getAttributeRoutingSpaceHandle,
               (AttributeHandle theHandle, ObjectClassHandle whichClass), Get_Attribute_Space_Handle,
               (request.setAttribute(narrow32(theHandle, "Attribute handle")),
                request.setObjectClass(narrow32(whichClass, "Object class handle"))),
               static_cast<SpaceHandle>(answer.getSpace()))
VELTRA_LOOK_UP(RTI::ObjectClassHandle, getObjectClass, (ObjectHandle theObject), Get_Object_Class,
               request.setObject(narrow32(theObject, "Object handle")), answer.getObjectClass())
VELTRA_LOOK_UP(RTI::SpaceHandle, getInteractionRoutingSpaceHandle, (InteractionClassHandle theHandle),
               Get_Interaction_Space_Handle,
               request.setInteractionClass(narrow32(theHandle, "Interaction class handle")),
               static_cast<SpaceHandle>(answer.getSpace()))
// The predefined transportation and ordering names are asked for too: the library keeps no
// table of them. Their handles travel in one byte.
VELTRA_LOOK_UP(RTI::TransportationHandle, getTransportationHandle, (const char* theName), Get_Transportation_Handle,
               request.setTransportationName(nameOf(theName, "getTransportationHandle")),
               answer.getTransportation())
VELTRA_LOOK_UP(char*, getTransportationName, (TransportationHandle theHandle), Get_Transportation_Name,
               request.setTransportation(narrow8(theHandle, "Transportation handle")),
               hla_strdup(answer.getTransportationName()))
VELTRA_LOOK_UP(RTI::OrderingHandle, getOrderingHandle, (const char* theName), Get_Ordering_Handle,
               request.setOrderingName(nameOf(theName, "getOrderingHandle")), answer.getOrdering())
VELTRA_LOOK_UP(char*, getOrderingName, (OrderingHandle theHandle), Get_Ordering_Name,
               request.setOrdering(narrow8(theHandle, "Ordering handle")), hla_strdup(answer.getOrderingName()))
#undef VELTRA_LOOK_UP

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
