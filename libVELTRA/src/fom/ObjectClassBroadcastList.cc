// The fan-out of one object message: per-federate, per-attribute states, whole messages or
// copies reduced to the attributes due, one message per federate.
#include <veltra/ObjectClassBroadcastList.hh>

#include "FederateSend.hh"

#include <veltra/Exception.hh>
#include <veltra/NM_Classes.hh>
#include <veltra/PrettyDebug.hh>

#include <cassert>
#include <memory>
#include <ostream>
#include <type_traits>

namespace veltra {

namespace {
// D traces the list's work, and G writes enter and exit markers.
PrettyDebug D("BROADCAST", __FILE__);
PrettyDebug G("GENDOC", __FILE__);

// A new message of M's class carrying what M says to one federate: the same header, date, tag,
// label and object, and only the attributes due to the federate (with their values for a
// reflect message), in M's order.
template <class M>
std::unique_ptr<M> createReducedMessage(const M& m, const ObjectBroadcastLine& line)
{
    auto reduced = std::make_unique<M>();
    reduced->setException(m.getException());
    reduced->setFederation(m.getFederation());
    reduced->setFederate(m.getFederate());
    reduced->setObject(m.getObject());
    if (m.isDated())
        reduced->setDate(m.getDate());
    if (m.isTagged())
        reduced->setTag(m.getTag());
    if (m.isLabelled())
        reduced->setLabel(m.getLabel());

    // The indexes of the attributes due are taken, in message order. For example, with attributes
    // [4,2,7] and a line waiting on 2 and 7, due is [1,2] and the reduced message carries [2,7]. A
    // handle above the line's maxHandle is never due.
    const std::vector<AttributeHandle>& attributes = m.getAttributes();
    std::vector<uint32_t> due;
    for (uint32_t i = 0; i < attributes.size(); ++i)
        if (attributes[i] <= line.getMaxHandle() && line.getState(attributes[i]) == ObjectBroadcastLine::waiting)
            due.push_back(i);

    reduced->setAttributesSize(static_cast<uint32_t>(due.size()));
    for (uint32_t k = 0; k < due.size(); ++k)
        reduced->setAttributes(attributes[due[k]], k);
    // Only reflect messages carry values, so other kinds copy only handles.
    if constexpr (std::is_same_v<M, NM_Reflect_Attribute_Values>) {
        // A value travels with its attribute; a message short of values (never built by the
        // model) gives the attributes past its values an empty one.
        reduced->setValuesSize(static_cast<uint32_t>(due.size()));
        for (uint32_t k = 0; k < due.size(); ++k)
            if (due[k] < m.getValuesSize())
                reduced->setValues(m.getValues(due[k]), k);
    }
    return reduced;
}

// Every attribute of the message is waiting in the line.
bool dueWhole(const std::vector<AttributeHandle>& attributes, const ObjectBroadcastLine& line)
{
    // A handle above maxHandle counts as not due, so its presence forces a reduced message.
    for (AttributeHandle a : attributes)
        if (a > line.getMaxHandle() || line.getState(a) != ObjectBroadcastLine::waiting)
            return false;
    return true;
}
} // namespace

// The state has maxHandle+1 entries, and entry 0 stands for the whole message, as the DO send uses
// it. waitingAttributes counts only entries 1 to maxHandle. For example, maxHandle 4 with initial
// waiting gives 5 entries and a count of 4.
ObjectBroadcastLine::ObjectBroadcastLine(FederateHandle federate, State initial, AttributeHandle maxHandle)
    : Federate(federate), state(static_cast<size_t>(maxHandle) + 1, initial),
      waitingAttributes(initial == waiting ? maxHandle : 0)
{
}

// Sent is final, so this returns false. Going from notSub to waiting adds one to the count, except
// for entry 0. An entry already waiting stays as it is and still returns true.
bool ObjectBroadcastLine::markWaiting(AttributeHandle h)
{
    if (state[h] == sent)
        return false;
    if (state[h] == notSub && h != 0)
        ++waitingAttributes;
    state[h] = waiting;
    return true;
}

// Only a waiting entry becomes sent, and only non-zero entries lower the count.
void ObjectBroadcastLine::markSent(AttributeHandle h)
{
    if (state[h] != waiting)
        return;
    if (h != 0)
        --waitingAttributes;
    state[h] = sent;
}

ObjectClassBroadcastList::ObjectClassBroadcastList(NetworkMessage* message, AttributeHandle max) : maxHandle(max)
{
    // Ownership is taken before any check, so an unexpected kind is deleted as the exception
    // leaves. Each case of the macro sets the one typed view matching the message's kind.
    std::unique_ptr<NetworkMessage> taken(message);
    if (message == nullptr)
        throw RTIinternalError("Null Broadcast Message.");
    switch (message->getMessageType()) {
#define VELTRA_KIND_CASE(tag, Type, view)         \
    case NetworkMessage::tag:                     \
        msg##view = static_cast<Type*>(message); \
        break;
        VELTRA_OBJECT_BROADCAST_KINDS(VELTRA_KIND_CASE)
#undef VELTRA_KIND_CASE
    default:
        throw RTIinternalError("Unexpected type of message");
    }
    msg = taken.release();
    // The sender is never served.
    if (msg->getFederate() != 0)
        addLine(msg->getFederate(), ObjectBroadcastLine::sent);
}

ObjectClassBroadcastList::~ObjectClassBroadcastList() { clear(); }

// The typed views all point into msg, so they are nulled together with it.
void ObjectClassBroadcastList::clear()
{
    delete msg;
    msg = nullptr;
#define VELTRA_KIND_FORGET(tag, Type, view) msg##view = nullptr;
    VELTRA_OBJECT_BROADCAST_KINDS(VELTRA_KIND_FORGET)
#undef VELTRA_KIND_FORGET
    maxHandle = 0;
    // lineOf is cleared before lines because it holds pointers into lines.
    lineOf.clear();
    lines.clear();
    D.Out(pdTerm, "List is now empty.");
}

ObjectBroadcastLine* ObjectClassBroadcastList::findLine(FederateHandle federate) { return lineOf.find(federate); }

const ObjectBroadcastLine* ObjectClassBroadcastList::getLineWithFederate(FederateHandle federate) const
{
    return lineOf.find(federate);
}

std::vector<FederateHandle> ObjectClassBroadcastList::getFederates() const
{
    std::vector<FederateHandle> federates;
    // The federates are listed newest first, the order both send loops use.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        federates.push_back(it->getFederate());
    return federates;
}

ObjectBroadcastLine& ObjectClassBroadcastList::addLine(FederateHandle federate, ObjectBroadcastLine::State initial)
{
    ObjectBroadcastLine& line = lines.emplace_back(federate, initial, maxHandle);
    // lineOf keeps the address of the new element, so lines must keep its elements in place as it
    // grows.
    lineOf.insert(federate, &line);
    return line;
}

void ObjectClassBroadcastList::addFederate(FederateHandle federate, AttributeHandle a)
{
    // A handle above maxHandle throws RTIinternalError. A federate seen for the first time gets a
    // line with every entry notSub, and an entry already sent stays sent.
    if (a > maxHandle) {
        D.Out(pdExcept, "Bad attribute handle: %u > %u.", a, maxHandle);
        throw RTIinternalError("Invalid Attribute Handle");
    }
    ObjectBroadcastLine* line = findLine(federate);
    if (line == nullptr) {
        line = &addLine(federate, ObjectBroadcastLine::notSub);
        D.Out(pdRegister, "Adding new line in list for Federate %u.", federate);
    }
    // One mark per federate and attribute of every update: the disabled trace costs no call.
    if (line->markWaiting(a)) {
        if (std::ostream* out = D.getStream(pdRegister))
            *out << "List attribute " << a << " for Federate " << federate
                 << " is now ObjectBroadcastLine::waiting." << std::endl;
    }
    else if (std::ostream* out = D.getStream(pdTrace)) {
        *out << "Message already sent to federate " << federate << " about attribute " << a << "." << std::endl;
    }
}

void ObjectClassBroadcastList::upcastTo(ObjectClassHandle objectClass)
{
    // Only RO and DO messages carry a class. For the other kinds the call does nothing, and it
    // throws only once the list has been cleared.
    if (msgRO != nullptr)
        msgRO->setObjectClass(objectClass);
    else if (msgDO != nullptr)
        msgDO->setObjectClass(objectClass);
    else if (msg == nullptr)  // cleared: every other kind carries no class
        throw RTIinternalError("Unexpected type of message");
}

void ObjectClassBroadcastList::sendPendingMessage(SecurityServer* server)
{
    G.Out(pdGendoc, "enter ObjectClassBroadcastList::sendPendingMessage");
    assert(server != nullptr && "the broadcast lists serve the federation server only");
    if (msgRO != nullptr || msgDO != nullptr)
        sendPendingDOMessage(*server);
    else if (msgRAV != nullptr)
        sendPendingRAVMessage(*msgRAV, *server);
    else if (msgRAOA != nullptr)
        sendPendingRAVMessage(*msgRAOA, *server);
    else if (msgUAOD != nullptr)
        sendPendingRAVMessage(*msgUAOD, *server);
    else
        throw RTIinternalError("Unknown message type to broadcast.");
    G.Out(pdGendoc, "exit  ObjectClassBroadcastList::sendPendingMessage");
}

// The message is framed once and then sent to each line whose entry 0 is waiting. Marking entry 0
// sent means a second call sends nothing to those lines.
void ObjectClassBroadcastList::sendPendingDOMessage(SecurityServer& server)
{
    fom::FramedOnce frame(*msg, NM_msgBufSend);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (line->getState(0) != ObjectBroadcastLine::waiting) {
            D.Out(pdProtocol, "No message sent to Federate %u.", line->getFederate());
            continue;
        }
        D.Out(pdProtocol, "Broadcasting message to Federate %u.", line->getFederate());
        fom::sendFramed(server, line->getFederate(), frame, D);
        line->markSent(0);
    }
}

template <class M>
void ObjectClassBroadcastList::sendPendingRAVMessage(M& message, SecurityServer& server)
{
    G.Out(pdGendoc, "enter ObjectClassBroadcastList::sendPendingRAVMessage");
    const std::vector<AttributeHandle>& attributes = message.getAttributes();
    fom::FramedOnce frameWhole(message, NM_msgBufSend);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const FederateHandle federate = line->getFederate();
        // isWaiting holds while the count of waiting entries 1 to maxHandle is above zero.
        if (!line->isWaiting()) {
            D.Out(pdProtocol, "No message sent to Federate %u.", federate);
        }
        else {
            if (dueWhole(attributes, *line)) {
                D.Out(pdProtocol, "Broadcasting complete message to Federate %u.", federate);
                fom::sendFramed(server, federate, frameWhole, D);
            }
            else {
                D.Out(pdProtocol, "Broadcasting reduced message to Federate %u.", federate);
                // A reduced message is built per federate into the member reducedBuffer, which
                // every reduced send reuses.
                fom::sendFramed(
                    server, federate,
                    [&]() -> rurudu::MessageBuffer& {
                        createReducedMessage(message, *line)->send(nullptr, reducedBuffer);
                        return reducedBuffer;
                    },
                    D);
            }
            // What was due is done, sent or not: the message's attributes first, then any
            // other entry still waiting.
            for (AttributeHandle a : attributes)
                if (a <= maxHandle)
                    line->markSent(a);
            // This sweep stops as soon as the count reaches zero, leaving isWaiting false for the
            // line.
            for (AttributeHandle a = 1; line->isWaiting() && a <= maxHandle; ++a)
                line->markSent(a);
        }
        G.Out(pdGendoc, "exit  ObjectClassBroadcastList::sendPendingRAVMessage");
    }
}

} // namespace veltra
