// Callbacks inside tick: the tick request, one callback message at a time handed to the
// federate ambassador and acknowledged, the end of the tick, and the stop exchange that
// tells the local RTI process a delivery failed.
#include <RTI.hh>
#include <fedtime.hh>

#include <veltra/Exception.hh>
#include <veltra/M_Classes.hh>
#include <veltra/M_Factory.hh>
#include <veltra/PrettyDebug.hh>

#include "ambassador/Conversions.hh"
#include "ambassador/RTIambPrivateRefs.hh"
#include "types/RTItypesImp.hh"

#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using veltra::ambassador::toRetractionHandle;

namespace {

PrettyDebug D("DUZAZA", __FILE__);
PrettyDebug G("GENDOC", __FILE__);

// Used for an exception's name and reason, either of which may be null.
const char* orElse(const char* text, const char* none) { return text != nullptr ? text : none; }

// Gives "name[reason]" with placeholders for null parts: a name "E" with no reason gives
// "E[<noreason>]".
std::string describe(const RTI::Exception& e)
{
    return std::string(orElse(e._name, "<noname>")) + "[" + orElse(e._reason, "<noreason>") + "]";
}

// The values of a reflect or an interaction, each paired with its handle and copied once.
// A message whose counts differ names no pairing: it is refused, never read past its list.
std::vector<veltra::AttributeHandleValuePair> pairsOf(const std::vector<uint32_t>& handles,
                                                      const veltra::ValueList& values, const char* operation)
{
    // A reflect with 3 handles and 2 values is refused as "Cannot deliver reflectAttributeValues:
    // the message carries 3 handles and 2 values", before any pair is built.
    if (handles.size() != values.size())
        throw RTI::RTIinternalError((std::string("Cannot deliver ") + operation + ": the message carries "
                                     + std::to_string(handles.size()) + " handles and "
                                     + std::to_string(values.size()) + " values")
                                        .c_str());
    std::vector<veltra::AttributeHandleValuePair> pairs;
    pairs.reserve(handles.size());
    for (uint32_t i = 0; i < handles.size(); ++i) {
        const veltra::ValueView value = values[i];
        pairs.emplace_back(handles[i], veltra::AttributeValue_t(value.begin(), value.end()));
    }
    return pairs;
}

// Tells the local RTI process to stop after a failed delivery. When that fails too, its own
// failure goes on in place of the delivery's, whose cause is kept in the log.
void stopAfter(RTIambPrivateRefs& refs, const std::string& cause)
{
    // A successful stop throws nothing, so the caller rethrows the delivery's own failure. A
    // failure of another type than RTI::Exception passes on too, but without this log line.
    try {
        refs.sendTickRequestStop();
    } catch (const RTI::Exception&) {
        D.Out(pdError, "Delivering a callback failed (%s); the stop exchange failed too.", cause.c_str());
        throw;
    }
}

} // namespace

// Called by stopAfter once a callback's delivery has failed, while the local RTI process waits for
// that callback's acknowledgement.
void RTIambPrivateRefs::sendTickRequestStop()
{
    G.Out(pdGendoc, "enter RTIambPrivateRefs::sendTickRequestStop");
    // The answer's type and exception code are not looked at.
    veltra::M_Tick_Request_Stop request, answer;
    sendAndReceive(request, answer);
    G.Out(pdGendoc, "exit RTIambPrivateRefs::sendTickRequestStop");
}

// Picks the federate ambassador's operation by the message type. Each case comes from
// Callbacks.def and names a message number, a message class, an operation and one of the argument
// macros below, which build the operation's arguments from m.
void RTIambPrivateRefs::callFederateAmbassador(const veltra::Message& message)
{
    using F = RTI::FederateAmbassador;
    // The federate's operation, with an RTI:: failure of the federate's turned into the
    // internal error that names the callback.
    auto call = [this](const char* operation, auto&& invoke) {
        // Before a join no ambassador exists, so a callback is refused with an error that names
        // its operation.
        if (fed_amb == nullptr)
            throw RTI::RTIinternalError((std::string("Cannot deliver ") + operation
                                         + ": no federate ambassador was given (no join)")
                                            .c_str());
        // Only RTI::Exception is rewrapped; any other exception from the federate passes unchanged
        // to deliverOrStop.
        try {
            invoke(*fed_amb);
        } catch (const RTI::Exception& e) {
            throw RTI::RTIinternalError((std::string("Error in ") + operation + ": " + describe(e)).c_str());
        }
    };

// Each macro is used inside CALLBACK, where m is the message already cast to its class, and #op
// gives the operation's name for the error texts.
#define NONE(op) call(#op, [&](F& f) { f.op(); })
#define LABEL(op) call(#op, [&](F& f) { f.op(m.getLabel().c_str()); })
#define LABEL_TAG(op) call(#op, [&](F& f) { f.op(m.getLabel().c_str(), m.getTag().c_str()); })
#define LABEL_FEDERATE(op) call(#op, [&](F& f) { f.op(m.getLabel().c_str(), m.getFederate()); })
#define OBJECT_CLASS(op) call(#op, [&](F& f) { f.op(m.getObjectClass()); })
#define INTERACTION_CLASS(op) call(#op, [&](F& f) { f.op(m.getInteractionClass()); })
#define DISCOVER(op) call(#op, [&](F& f) { f.op(m.getObject(), m.getObjectClass(), m.getObjectName().c_str()); })
#define OBJECT_ATTRIBUTE(op) call(#op, [&](F& f) { f.op(m.getObject(), m.getAttribute()); })
#define OBJECT_ATTRIBUTE_OWNER(op) call(#op, [&](F& f) { f.op(m.getObject(), m.getAttribute(), m.getFederate()); })
// The set is built outside call, so a failure in building it is not wrapped as "Error in ..." and
// comes before the check for a missing ambassador.
#define OBJECT_SET(op)                                                                                        \
    {                                                                                                         \
        const veltra::AttributeHandleSetImp set(m.getAttributes());                                           \
        call(#op, [&](F& f) { f.op(m.getObject(), set); });                                                   \
    }
#define OBJECT_SET_TAG(op)                                                                                    \
    {                                                                                                         \
        const veltra::AttributeHandleSetImp set(m.getAttributes());                                           \
        call(#op, [&](F& f) { f.op(m.getObject(), set, m.getTag().c_str()); });                               \
    }
// The message's date becomes the federate time handed to the operation.
#define TIME(op)                                                                                              \
    {                                                                                                         \
        const RTIfedTime time(m.getDate().getTime());                                                         \
        call(#op, [&](F& f) { f.op(time); });                                                                 \
    }
// The dated and undated forms of one operation: the message's date decides.
#define DATED_OR_NOT(op, Set, first, ...)                                                                     \
    {                                                                                                         \
        const Set set(__VA_ARGS__);                                                                           \
        if (m.isDated()) {                                                                                    \
            const RTIfedTime time(m.getDate().getTime());                                                     \
            call(#op, [&](F& f) {                                                                             \
                f.op(first, set, time, m.getTag().c_str(), toRetractionHandle(m.getEventRetraction()));       \
            });                                                                                               \
        } else {                                                                                              \
            call(#op, [&](F& f) { f.op(first, set, m.getTag().c_str()); });                                   \
        }                                                                                                     \
    }
// pairsOf runs while the set is built, ahead of call, so a count mismatch throws its own
// RTIinternalError unwrapped, even with no ambassador. The log line names reflectAttributeValues
// for any operation that uses this macro.
#define REFLECT(op)                                                                                           \
    G.Out(pdGendoc, "          tick_kernel call to reflectAttributeValues");                                  \
    DATED_OR_NOT(op, veltra::AttributeHandleValuePairSetImp, m.getObject(),                                   \
                 pairsOf(m.getAttributes(), m.getValues(), #op))
// Like REFLECT, with the interaction class first and the parameters paired with the values.
#define RECEIVE(op)                                                                                           \
    DATED_OR_NOT(op, veltra::ParameterHandleValuePairSetImp, m.getInteractionClass(),                         \
                 pairsOf(m.getParameters(), m.getValues(), #op))
// No set here; the dated form adds the time and the retraction handle to the object and tag.
#define REMOVE(op)                                                                                            \
    if (m.isDated()) {                                                                                        \
        const RTIfedTime time(m.getDate().getTime());                                                         \
        call(#op, [&](F& f) {                                                                                 \
            f.op(m.getObject(), time, m.getTag().c_str(), toRetractionHandle(m.getEventRetraction()));        \
        });                                                                                                   \
    } else {                                                                                                  \
        call(#op, [&](F& f) { f.op(m.getObject(), m.getTag().c_str()); });                                    \
    }

    // The factory made the message's object by its type, so the type names its class.
    switch (message.getMessageType()) {
// m is cast away to void because macros such as NONE never read it. Each case returns after its
// call, so no case falls through into the next.
#define CALLBACK(number, Class, operation, ARGUMENTS)                                                         \
    case number: {                                                                                            \
        const auto& m = static_cast<const veltra::M_##Class&>(message);                                       \
        static_cast<void>(m);                                                                                 \
        ARGUMENTS(operation);                                                                                 \
        return;                                                                                               \
    }
#include "ambassador/Callbacks.def"
    // Accepted but handed to no operation; the tick loop then acknowledges it like any delivered
    // callback.
    case veltra::Message::REQUEST_RETRACTION:
        return;
    default:
        leave("RTI service requested by RTI is unknown.");
    }

#undef NONE
#undef LABEL
#undef LABEL_TAG
#undef LABEL_FEDERATE
#undef OBJECT_CLASS
#undef INTERACTION_CLASS
#undef DISCOVER
#undef OBJECT_ATTRIBUTE
#undef OBJECT_ATTRIBUTE_OWNER
#undef OBJECT_SET
#undef OBJECT_SET_TAG
#undef TIME
#undef DATED_OR_NOT
#undef REFLECT
#undef RECEIVE
#undef REMOVE
}

void RTIambPrivateRefs::deliverOrStop(const veltra::Message& message)
{
    // Whatever ends a delivery, the local RTI process is told before the failure goes on, so
    // it waits for no acknowledgement and the link stays in step.
    try {
        callFederateAmbassador(message);
    } catch (const RTI::Exception& e) {
        stopAfter(*this, describe(e));
        throw;
    } catch (const std::exception& e) {
        stopAfter(*this, e.what());
        throw;
    } catch (...) {
        stopAfter(*this, "an exception of unknown type");
        throw;
    }
}

RTI::Boolean RTI::RTIambassador::tick()
{
    // One pass with multiple off and both tick times zero; the kernel's result is dropped and
    // RTI_FALSE is always returned.
    __tick_kernel(RTI_FALSE, 0.0, 0.0);
    return RTI_FALSE;
}

RTI::Boolean RTI::RTIambassador::tick2()
{
    // Like tick() except for an infinite minimum tick time; the result is dropped in the same way.
    __tick_kernel(RTI_FALSE, std::numeric_limits<double>::infinity(), 0.0);
    return RTI_FALSE;
}

RTI::Boolean RTI::RTIambassador::tick(TickTime minimum, TickTime maximum)
{
    // The only form whose result reaches the caller: multiple on, with the federate's bounds.
    return __tick_kernel(RTI_TRUE, minimum, maximum);
}

// Sends TICK_REQUEST, then loops. Each other message received is delivered and acknowledged with
// TICK_REQUEST_NEXT, and a TICK_REQUEST coming back ends the tick. Its multiple flag is the
// result.
RTI::Boolean RTI::RTIambassador::__tick_kernel(Boolean multiple, TickTime minimum, TickTime maximum)
{
    RTIambPrivateRefs& refs = *privateRefs;
    veltra::M_Tick_Request request;
    request.setMultiple(multiple != RTI_FALSE);
    request.setMinTickTime(minimum);
    request.setMaxTickTime(maximum);
    try {
        // Only NetworkError is turned into RTIinternalError; any other exception from the send
        // passes on as it is.
        request.send(refs.socketUn, refs.msgBufSend);
    } catch (const veltra::NetworkError& e) {
        throw RTIinternalError(("NetworkError in tick() while sending TICK_REQUEST: " + e._reason).c_str());
    }

    veltra::M_Tick_Request_Next next;
    // Each reset frees the previous round's message, and the last one is freed when the tick
    // returns or throws.
    std::unique_ptr<veltra::Message> message;
    for (;;) {
        try {
            // Into this ambassador's own buffer: another ambassador may be ticking on
            // another thread at this moment.
            message.reset(veltra::M_Factory::receive(refs.socketUn, refs.msgBufReceive));
        } catch (const veltra::Exception& e) {
            // A link failure, or bytes that form no message the factory can build.
            throw RTIinternalError(("NetworkError in tick() while receiving response: " + e._reason).c_str());
        }

        // The local RTI process closes the tick with a TICK_REQUEST of its own. processException
        // is given it before its multiple flag is read as the result.
        if (message->getMessageType() == veltra::Message::TICK_REQUEST) {
            RTIambPrivateRefs::processException(*message);
            return static_cast<const veltra::M_Tick_Request&>(*message).getMultiple() ? RTI_TRUE : RTI_FALSE;
        }

        // A failed delivery leaves tick here, with no TICK_REQUEST_NEXT; deliverOrStop has already
        // sent the stop exchange in its place.
        refs.deliverOrStop(*message);

        try {
            // One acknowledgement object serves every round; each send asks the local RTI process
            // for the next callback or for the end of the tick.
            next.send(refs.socketUn, refs.msgBufSend);
        } catch (const veltra::NetworkError& e) {
            throw RTIinternalError(
                ("NetworkError in tick() while sending TICK_REQUEST_NEXT: " + e._reason).c_str());
        }
    }
}
