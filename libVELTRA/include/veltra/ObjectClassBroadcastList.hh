// The fan-out of one network message about an object instance on the federation server.
//
// While the object model walks from the instance's class up its superclass chain, each class
// marks, per federate and per attribute, what is due; the list then sends what is due over each
// federate's reliable link and remembers it, so the next class up adds only what is still
// missing. A federate due every attribute of a reflect (or ownership) message gets the message
// itself; one due only some of them gets a copy reduced to those attributes, each with its
// value, keeping the date, tag and label. The sender of the message is never served.
//
// A federate that cannot be reached (unknown to the link table, links closed, a network
// failure or interruption) is traced on the "BROADCAST" channel and skipped; its due entries
// still become sent, so it is not tried again further up the chain, and the others are served.
#ifndef VELTRA_OBJECTCLASSBROADCASTLIST_HH_INCLUDED
#define VELTRA_OBJECTCLASSBROADCASTLIST_HH_INCLUDED

#include <veltra.hh>
#include <veltra/FederateIndex.hh>

#include <rurudu/MessageBuffer.hh>

#include <cstdint>
#include <deque>
#include <vector>

namespace veltra {

// The kinds of message a list carries, each with its typed view getMsg<view>():
// X(type tag, message class, view).
#define VELTRA_OBJECT_BROADCAST_KINDS(X)                                                                  \
    X(DISCOVER_OBJECT, NM_Discover_Object, DO)                                                            \
    X(REFLECT_ATTRIBUTE_VALUES, NM_Reflect_Attribute_Values, RAV)                                         \
    X(REMOVE_OBJECT, NM_Remove_Object, RO)                                                                \
    X(ATTRIBUTE_OWNERSHIP_DIVESTITURE_NOTIFICATION, NM_Attribute_Ownership_Divestiture_Notification, AODN) \
    X(REQUEST_ATTRIBUTE_OWNERSHIP_ASSUMPTION, NM_Request_Attribute_Ownership_Assumption, RAOA)            \
    X(UNCONDITIONAL_ATTRIBUTE_OWNERSHIP_DIVESTITURE, NM_Unconditional_Attribute_Ownership_Divestiture, UAOD)

class NetworkMessage;
#define VELTRA_DECLARE_KIND(tag, Type, view) class Type;
VELTRA_OBJECT_BROADCAST_KINDS(VELTRA_DECLARE_KIND)
#undef VELTRA_DECLARE_KIND
class SecurityServer;

// What one federate is due of the list's message: entry 0 stands for the object as a whole
// (Discover, Remove), entry h for attribute h, up to the list's highest attribute handle.
class ObjectBroadcastLine {
public:
    enum State : uint8_t {
        sent = 0,     // went to the federate, or must never go to it (final)
        waiting = 1,  // due, not yet sent
        notSub = 2    // not concerned so far
    };

    // Entries 0 to maxHandle, all in the given state.
    ObjectBroadcastLine(FederateHandle federate, State initial, AttributeHandle maxHandle);

    FederateHandle getFederate() const { return Federate; }
    AttributeHandle getMaxHandle() const { return static_cast<AttributeHandle>(state.size() - 1); }
    // h at most getMaxHandle().
    State getState(AttributeHandle h) const { return state[h]; }

    // notSub becomes waiting; false (nothing changes) when the entry is sent.
    bool markWaiting(AttributeHandle h);
    // A waiting entry becomes sent; the others stay as they are.
    void markSent(AttributeHandle h);
    // Some attribute entry (1 to maxHandle) is waiting. Constant time.
    bool isWaiting() const { return waitingAttributes != 0; }

private:
    FederateHandle Federate;
    std::vector<State> state;
    uint32_t waitingAttributes;  // entries 1 to maxHandle that are waiting
};

class ObjectClassBroadcastList {
public:
    // Takes the message in every case (it is deleted with the list, or at once when refused).
    // maxHandle is the highest attribute handle that may be marked: the number of attributes
    // of the class, 0 for Discover and Remove. Accepted types: Discover (43), Reflect (45),
    // Remove (49), ownership-assumption request (64), divestiture notification (63, refused
    // when sent) and unconditional divestiture (67). Raises RTIinternalError "Null Broadcast
    // Message." and "Unexpected type of message".
    ObjectClassBroadcastList(NetworkMessage* message, AttributeHandle maxHandle);
    ~ObjectClassBroadcastList();
    ObjectClassBroadcastList(const ObjectClassBroadcastList&) = delete;
    ObjectClassBroadcastList& operator=(const ObjectClassBroadcastList&) = delete;

    NetworkMessage* getMsg() { return msg; }
    // The message as its own kind; null for the other kinds.
#define VELTRA_KIND_VIEW(tag, Type, view) \
    Type* getMsg##view() { return msg##view; }
    VELTRA_OBJECT_BROADCAST_KINDS(VELTRA_KIND_VIEW)
#undef VELTRA_KIND_VIEW

    // Deletes the message and every line.
    void clear();

    // Marks attribute a (0: the object as a whole) as due to the federate, unless it was
    // already sent to it. Raises RTIinternalError "Invalid Attribute Handle" above maxHandle.
    void addFederate(FederateHandle federate, AttributeHandle a);

    // A Discover or Remove message now names the class; the other kinds carry no class.
    void upcastTo(ObjectClassHandle objectClass);

    // Sends what is due to each federate, most recently added first, and marks it sent.
    // Raises RTIinternalError "Unknown message type to broadcast." for a divestiture
    // notification. server must not be null.
    void sendPendingMessage(SecurityServer* server);

    // The federate's line, or null. Constant time.
    const ObjectBroadcastLine* getLineWithFederate(FederateHandle federate) const;
    // Federates of the lines in sending order (most recently added first).
    std::vector<FederateHandle> getFederates() const;

protected:
    NetworkMessage* msg = nullptr;
    // One of them is msg, the others null.
#define VELTRA_KIND_MEMBER(tag, Type, view) Type* msg##view = nullptr;
    VELTRA_OBJECT_BROADCAST_KINDS(VELTRA_KIND_MEMBER)
#undef VELTRA_KIND_MEMBER

private:
    ObjectBroadcastLine* findLine(FederateHandle federate);
    ObjectBroadcastLine& addLine(FederateHandle federate, ObjectBroadcastLine::State initial);
    void sendPendingDOMessage(SecurityServer& server);
    template <class M>
    void sendPendingRAVMessage(M& message, SecurityServer& server);

    AttributeHandle maxHandle;
    // In order of addition; served from the back, so the most recent federate comes first.
    std::deque<ObjectBroadcastLine> lines;
    FederateIndex<ObjectBroadcastLine> lineOf;
    // The whole message, framed once per sending and sent to every federate due all of it.
    rurudu::MessageBuffer NM_msgBufSend;
    rurudu::MessageBuffer reducedBuffer;
};

} // namespace veltra

#endif // VELTRA_OBJECTCLASSBROADCASTLIST_HH_INCLUDED
