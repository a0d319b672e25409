// The fan-out of one interaction: the whole message to every added federate once, never to
// the sender.
#include <veltra/InteractionBroadcastList.hh>

#include "FederateSend.hh"

#include <veltra/Exception.hh>
#include <veltra/NM_Classes.hh>
#include <veltra/PrettyDebug.hh>

#include <cassert>

namespace veltra {

namespace {
// D traces the list's lines; G traces entry into and exit from its methods.
PrettyDebug D("INTBROADCASTLIST", "(broadcas) - ");
PrettyDebug G("GENDOC", __FILE__);
} // namespace

InteractionBroadcastList::InteractionBroadcastList(NM_Receive_Interaction* m) : message(nullptr)
{
    G.Out(pdGendoc, "enter InteractionBroadcastList::InteractionBroadcastList");
    if (m == nullptr)
        throw RTIinternalError("Null Broadcast Message.");
    message = m;
    // The sender never receives its own interaction.
    if (message->getFederate() != 0) {
        InteractionBroadcastLine& line = lines.emplace_back(message->getFederate(), InteractionBroadcastLine::sent);
        lineOf.insert(line.federate, &line);
    }
    G.Out(pdGendoc, "exit InteractionBroadcastList::InteractionBroadcastList");
}

InteractionBroadcastList::~InteractionBroadcastList() { clear(); }

void InteractionBroadcastList::clear()
{
    // The list owns the message it was given and deletes it here.
    delete message;
    message = nullptr;
    lineOf.clear();
    lines.clear();
    D.Out(pdTerm, "List is now empty.");
}

InteractionBroadcastLine* InteractionBroadcastList::getLineWithFederate(FederateHandle federate)
{
    return lineOf.find(federate);
}

void InteractionBroadcastList::addFederate(FederateHandle federate)
{
    // A federate that already has a line is skipped. The sender's line is already marked sent, so
    // the sender is skipped too.
    if (getLineWithFederate(federate) != nullptr) {
        D.Out(pdTrace, "Message already sent to federate %u.", federate);
        return;
    }
    InteractionBroadcastLine& line = lines.emplace_back(federate, InteractionBroadcastLine::waiting);
    lineOf.insert(federate, &line);
    D.Out(pdRegister, "Adding new line in list for Federate %u.", federate);
}

void InteractionBroadcastList::sendPendingMessage(SecurityServer* server)
{
    G.Out(pdGendoc, "enter InteractionBroadcastList::sendPendingMessage");
    assert(server != nullptr && "the broadcast lists serve the federation server only");
    // The message is serialised into NM_msgBufSend at most once, when the first waiting line is
    // sent, and the same bytes then go to every later line.
    fom::FramedOnce frame(*message, NM_msgBufSend);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (line->state != InteractionBroadcastLine::waiting) {
            D.Out(pdProtocol, "No message sent to Federate %u.", line->federate);
            continue;
        }
        D.Out(pdProtocol, "Broadcasting message to Federate %u.", line->federate);
        G.Out(pdGendoc, "sendPendingMessage===>write");
        fom::sendFramed(*server, line->federate, frame, D);
        // A line is marked sent even when sendFramed fails, so a later call never retries that
        // federate.
        line->state = InteractionBroadcastLine::sent;
    }
    G.Out(pdGendoc, "exit InteractionBroadcastList::sendPendingMessage");
}

} // namespace veltra
