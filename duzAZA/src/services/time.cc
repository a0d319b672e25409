// Time management: regulation, constraint and asynchronous delivery switched on and off, the
// advance requests, the time queries, the lookahead, and the order types of attributes and
// interactions. Grants and the confirmations of regulation and constraint arrive as callbacks
// inside tick: an advance request returns as soon as the local RTI process has taken it.
#include <RTI.hh>

#include <veltra/M_Classes.hh>

#include "ambassador/RTIambPrivateRefs.hh"
#include "services/ServiceHelpers.hh"

using namespace veltra::services;

namespace {

// A request with nothing of its own to say.
template <class Request>
void bare(RTIambPrivateRefs* refs)
{
    Request request, answer;
    refs->executeService(request, answer);
}

// A request dated with the federate's time.
template <class Request>
void dated(RTIambPrivateRefs* refs, const RTI::FedTime& time)
{
    Request request, answer;
    request.setDate(toFedTime(time));
    refs->executeService(request, answer);
}

// A query answered in the answer's date, written into the federate's time once the answer is
// in (so a foreign time object is refused only then).
template <class Request>
void queried(RTIambPrivateRefs* refs, RTI::FedTime& time)
{
    Request request, answer;
    refs->executeService(request, answer);
    assignTime(time, answer.getDate().getTime());
}

} // namespace

void RTI::RTIambassador::enableTimeRegulation(const FedTime& theFederateTime, const FedTime& theLookahead)
{
    veltra::M_Enable_Time_Regulation request, answer;
    request.setDate(toFedTime(theFederateTime));
    request.setLookahead(toFedTime(theLookahead).getTime());
    privateRefs->executeService(request, answer);
}

void RTI::RTIambassador::disableTimeRegulation()
{
    bare<veltra::M_Disable_Time_Regulation>(privateRefs);
}

void RTI::RTIambassador::enableTimeConstrained()
{
    bare<veltra::M_Enable_Time_Constrained>(privateRefs);
}

void RTI::RTIambassador::disableTimeConstrained()
{
    bare<veltra::M_Disable_Time_Constrained>(privateRefs);
}

void RTI::RTIambassador::timeAdvanceRequest(const FedTime& theTime)
{
    dated<veltra::M_Time_Advance_Request>(privateRefs, theTime);
}

void RTI::RTIambassador::timeAdvanceRequestAvailable(const FedTime& theTime)
{
    dated<veltra::M_Time_Advance_Request_Available>(privateRefs, theTime);
}

void RTI::RTIambassador::nextEventRequest(const FedTime& theTime)
{
    dated<veltra::M_Next_Event_Request>(privateRefs, theTime);
}

void RTI::RTIambassador::nextEventRequestAvailable(const FedTime& theTime)
{
    dated<veltra::M_Next_Event_Request_Available>(privateRefs, theTime);
}

void RTI::RTIambassador::flushQueueRequest(const FedTime&)
{
    throw RTIinternalError("Unimplemented Service flushQueueRequest");
}

void RTI::RTIambassador::enableAsynchronousDelivery()
{
    bare<veltra::M_Enable_Asynchronous_Delivery>(privateRefs);
}

void RTI::RTIambassador::disableAsynchronousDelivery()
{
    bare<veltra::M_Disable_Asynchronous_Delivery>(privateRefs);
}

void RTI::RTIambassador::queryLBTS(FedTime& theTime)
{
    queried<veltra::M_Query_Lbts>(privateRefs, theTime);
}

void RTI::RTIambassador::queryFederateTime(FedTime& theTime)
{
    queried<veltra::M_Query_Federate_Time>(privateRefs, theTime);
}

void RTI::RTIambassador::queryMinNextEventTime(FedTime& theTime)
{
    queried<veltra::M_Query_Min_Next_Event_Time>(privateRefs, theTime);
}

void RTI::RTIambassador::modifyLookahead(const FedTime& theLookahead)
{
    veltra::M_Modify_Lookahead request, answer;
    request.setLookahead(toFedTime(theLookahead).getTime());
    privateRefs->executeService(request, answer);
}

void RTI::RTIambassador::queryLookahead(FedTime& theTime)
{
    veltra::M_Query_Lookahead request, answer;
    request.setLookahead(-1.0);
    privateRefs->executeService(request, answer);
    assignTime(theTime, answer.getLookahead());
}

void RTI::RTIambassador::retract(EventRetractionHandle)
{
    throw RTIinternalError("Unimplemented Service retract");
}

void RTI::RTIambassador::changeAttributeOrderType(ObjectHandle theObject, const AttributeHandleSet& theAttributes,
                                                  OrderingHandle theType)
{
    executeWithAttributes<veltra::M_Change_Attribute_Order_Type>(privateRefs, theAttributes, [&](auto& request) {
        request.setObject(narrow32(theObject, "Object handle"));
        request.setOrder(narrow8(theType, "Ordering handle"));
    });
}

void RTI::RTIambassador::changeInteractionOrderType(InteractionClassHandle theClass, OrderingHandle theType)
{
    changeInteractionType<veltra::M_Change_Interaction_Order_Type>(
        privateRefs, theClass, [theType](auto& request) { request.setOrder(narrow8(theType, "Ordering handle")); });
}
