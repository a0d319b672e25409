// The fan-out of one interaction on the federation server: every federate added to the list
// receives the whole message once over its reliable link, never the sender.
//
// A federate that cannot be reached (unknown to the link table, links closed, a network
// failure or interruption) is traced on the "INTBROADCASTLIST" channel and skipped; the others
// are served.
#ifndef VELTRA_INTERACTIONBROADCASTLIST_HH_INCLUDED
#define VELTRA_INTERACTIONBROADCASTLIST_HH_INCLUDED

#include <veltra.hh>
#include <veltra/FederateIndex.hh>

#include <rurudu/MessageBuffer.hh>

#include <cstdint>
#include <deque>

namespace veltra {

class NM_Receive_Interaction;
class SecurityServer;

struct InteractionBroadcastLine {
    enum State : uint8_t {
        sent = 0,     // had the message, or must not get it
        waiting = 1,  // the message is due
        notSub = 2    // never produced by this list
    };
    InteractionBroadcastLine(FederateHandle f, State s) : federate(f), state(s) {}

    FederateHandle federate;
    State state;
};

class InteractionBroadcastList {
public:
    // Takes the message. A null message raises RTIinternalError "Null Broadcast Message.".
    explicit InteractionBroadcastList(NM_Receive_Interaction* message);
    ~InteractionBroadcastList();
    InteractionBroadcastList(const InteractionBroadcastList&) = delete;
    InteractionBroadcastList& operator=(const InteractionBroadcastList&) = delete;

    // Deletes the message and every line.
    void clear();
    // A waiting line for the federate unless it already has a line. Constant time.
    void addFederate(FederateHandle federate);
    // The federate's line or null; valid until the list is cleared. Constant time.
    InteractionBroadcastLine* getLineWithFederate(FederateHandle federate);
    // Sends the message to every waiting line, most recently added first; each becomes sent.
    // server must not be null.
    void sendPendingMessage(SecurityServer* server);

    NM_Receive_Interaction* getMessage() { return message; }

private:
    NM_Receive_Interaction* message;
    rurudu::MessageBuffer NM_msgBufSend;
    // In order of addition; served from the back (newest first).
    std::deque<InteractionBroadcastLine> lines;
    FederateIndex<InteractionBroadcastLine> lineOf;
};

} // namespace veltra

#endif // VELTRA_INTERACTIONBROADCASTLIST_HH_INCLUDED
