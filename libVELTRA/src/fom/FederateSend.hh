// The one rule by which the object model sends a network message to one federate: over its
// reliable link from the security server; a federate without link (its links were closed) gets
// nothing; a federate that cannot be reached (unknown to the link table, a failure of the link
// or an interruption while sending) is traced on the sender's channel and skipped, so one
// federate that left never breaks an operation for the others.
#pragma once

#include <veltra.hh>
#include <veltra/Exception.hh>
#include <veltra/NetworkMessage.hh>
#include <veltra/PrettyDebug.hh>
#include <veltra/SecurityServer.hh>
#include <veltra/Socket.hh>

#include <rurudu/MessageBuffer.hh>

namespace veltra::fom {

// What the sender's channel says of a federate that could not be reached.
struct UnreachableTexts {
    const char* killed;   // the federate is unknown or gone
    const char* network;  // the link failed or the send was interrupted
};

inline constexpr UnreachableTexts broadcasting{"Reference to a killed Federate while broadcasting.",
                                               "Network error while broadcasting, ignoring."};

// Sends to the federate the bytes frame() returns (a framed message: see
// NetworkMessage::send with a null socket), framing only when the federate has a link.
// True when the bytes went out.
template <class Frame>
bool sendFramed(SecurityServer& server, FederateHandle federate, Frame&& frame, PrettyDebug& channel,
                const UnreachableTexts& texts = broadcasting)
{
    try {
        Socket* link = server.getSocketLink(federate, RELIABLE);
        if (link == nullptr)
            return false;
        rurudu::MessageBuffer& bytes = frame();
        link->send(static_cast<const unsigned char*>(bytes(0)), bytes.size());
        return true;
    }
    catch (const RTIinternalError&) {
        channel.Out(pdExcept, "%s", texts.killed);
    }
    catch (const FederateNotExecutionMember&) {
        channel.Out(pdExcept, "%s", texts.killed);
    }
    catch (const NetworkError&) {
        channel.Out(pdExcept, "%s", texts.network);
    }
    catch (const NetworkSignal&) {
        channel.Out(pdExcept, "%s", texts.network);
    }
    return false;
}

// The frame of one message, made on first use and sent as it is to every federate of one
// sending: the bytes are those NetworkMessage::send writes, serialised once.
class FramedOnce {
public:
    FramedOnce(NetworkMessage& m, rurudu::MessageBuffer& b) : message(m), buffer(b) {}
    rurudu::MessageBuffer& operator()()
    {
        if (!framed) {
            message.send(nullptr, buffer);
            framed = true;
        }
        return buffer;
    }

private:
    NetworkMessage& message;
    rurudu::MessageBuffer& buffer;
    bool framed = false;
};

// Frames the message in the buffer and sends it to the federate by the rule above.
inline bool sendToFederate(SecurityServer& server, FederateHandle federate, NetworkMessage& message,
                           rurudu::MessageBuffer& buffer, PrettyDebug& channel,
                           const UnreachableTexts& texts = broadcasting)
{
    return sendFramed(server, federate, FramedOnce(message, buffer), channel, texts);
}

} // namespace veltra::fom
