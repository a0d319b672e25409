/*
 * Base of the local messages: encodes the header (type, exception code, then either the exception
 * reason or the basic part) and sends and receives whole frames over a SocketUN. send sizes the
 * buffer from headerSize plus bodySize, serialises, fixes the reserved bytes and writes once.
 * receive reads the reserved bytes, checks the announced length, reads the rest and then decodes.
 * Both run inside passLinkFailuresOnly, so only NetworkError and NetworkSignal escape, with
 * out-of-memory and over-length errors turned into NetworkError by refuseUnheldOrEnd.
 */
#include <veltra/Message.hh>

#include <veltra/Exception.hh>
#include <veltra/PrettyDebug.hh>
#include <veltra/SocketUN.hh>
#include <veltra/basic_stringize.hh>

#include <rurudu/Exception.hh>

#include "Framing.hh"
#include "LinkFailures.hh"

#include <exception>
#include <new>
#include <ostream>
#include <stdexcept>

namespace veltra {

namespace {
PrettyDebug D("RTIA_MSG", "Message::");
PrettyDebug G("GENDOC", __FILE__);
} // namespace

namespace link {
namespace {
// Builds the refusal text from the operation name and the standard exception's what().
[[noreturn]] void refuseUnheld(const char* operation, const char* what)
{
    throw NetworkError(basic_stringize<char>() << operation << ": the message cannot be held in memory (" << what
                                               << ")");
}
} // namespace

void refuseUnheldOrEnd(const char* operation)
{
    // throw; rethrows the exception now being handled, so this must be called only from inside a
    // catch handler; with no exception active, std::terminate is called.
    try {
        throw;
    } catch (const std::bad_alloc& e) {
        refuseUnheld(operation, e.what());
    } catch (const std::length_error& e) {
        refuseUnheld(operation, e.what());
    } catch (...) {
        // Any other exception is treated as a programming error and ends the process at once.
        std::terminate();
    }
}
} // namespace link

// type starts as NOT_USED, which serialize refuses, so every message must be given a real type
// before it is sent.
Message::Message()
    : type(NOT_USED),
      exception(e_NO_EXCEPTION),
      resignAction(NO_ACTION),
      eventRetraction(0),
      space(0),
      dimension(0),
      messageName("Message (generic)")
{
}

Message::~Message() = default;

void Message::setException(TypeException e, const std::string& reason)
{
    exception = e;
    exceptionReason = reason;
}

std::wstring Message::getExceptionReasonW() const
{
    // Each char is widened to one wchar_t on its own, so multibyte text is not decoded.
    return std::wstring(exceptionReason.begin(), exceptionReason.end());
}

uint64_t Message::bodySize() const
{
    return 0;
}

uint64_t Message::headerSize() const
{
    // Must match serialize. With an exception this counts type, code, then 4 bytes plus one per
    // reason byte; a 10-byte reason gives 22. Otherwise it counts type and code plus basicSize().
    if (exception != e_NO_EXCEPTION)
        return 4 + 4 + 4 + static_cast<uint64_t>(exceptionReason.size());
    return 4 + 4 + basicSize();
}

void Message::serialize(rurudu::MessageBuffer& buffer)
{
    G.Out(pdGendoc, "enter Message::serialize");
    // NOT_USED and LAST bound the type range, and neither is a message type.
    if (type == NOT_USED || type == LAST)
        throw RTIinternalError("Invalid network type (not a valid type);");
    D.Out(pdDebug, "Serialize <%s>", messageName);
    buffer.write_int32(type);
    buffer.write_int32(exception);
    // A set exception code replaces the whole basic part with the reason.
    if (exception != e_NO_EXCEPTION)
        buffer.write_string(exceptionReason);
    else
        BasicMessage::serialize(buffer);
    G.Out(pdGendoc, "exit Message::serialize");
}

void Message::deserialize(rurudu::MessageBuffer& buffer)
{
    G.Out(pdGendoc, "enter Message::deserialize");
    if (std::ostream* s = D.getStream(pdDebug))
        *s << "Deserialize <" << messageName << ">" << std::endl;
    // The type comes straight from the peer with no range check; each derived deserialize compares
    // it with its own enumerator.
    type = static_cast<Type>(buffer.read_int32());
    exception = static_cast<TypeException>(buffer.read_int32());
    if (exception != e_NO_EXCEPTION)
        buffer.read_string(exceptionReason);
    else
        BasicMessage::deserialize(buffer);
    G.Out(pdGendoc, "exit Message::deserialize");
}

std::ostream& Message::show(std::ostream& out) const
{
    out << "[Message -Begin]" << std::endl;
    out << "     type = " << static_cast<int32_t>(type) << std::endl;
    out << "     exception = " << static_cast<int32_t>(exception) << std::endl;
    if (exception != e_NO_EXCEPTION)
        out << "     exceptionReason = " << exceptionReason << std::endl;
    else
        BasicMessage::show(out);
    out << "[Message -End]" << std::endl;
    return out;
}

void Message::send(SocketUN* socket, rurudu::MessageBuffer& buffer)
{
    link::passLinkFailuresOnly("Message::send", [&] {
        G.Out(pdGendoc, "enter Message::send");
        buffer.reset();
        // Size the buffer once, so a large message costs one allocation at most.
        // The extra byte keeps the last write from growing it again.
        const uint64_t total = rurudu::MessageBuffer::reservedBytes + headerSize() + bodySize();
        // Checked before sizing, so an oversize message fails without allocating anything.
        if (total > rurudu::MessageBuffer::maxFrameSize)
            throw NetworkError(basic_stringize<char>() << "Message::send: message <" << messageName << "> of "
                                                       << total << " bytes exceeds the largest frame of "
                                                       << rurudu::MessageBuffer::maxFrameSize << " bytes");
        buffer.resize(static_cast<uint32_t>(total) + 1);
        serialize(buffer);
        buffer.updateReservedBytes();
        D.Out(pdDebug, "Sending <%s> whose buffer has <%u> bytes", messageName, buffer.size());
        socket->send(static_cast<const unsigned char*>(buffer(0)), buffer.size());
        G.Out(pdGendoc, "exit  Message::send");
    });
}

void Message::receive(SocketUN* socket, rurudu::MessageBuffer& buffer)
{
    link::passLinkFailuresOnly("Message::receive", [&] {
        G.Out(pdGendoc, "enter Message::receive");
        receiveFrame(socket, buffer);
        // The whole message has been read, so a body that fails to decode
        // leaves the link in frame for the next one.
        deserializeFromPeer(buffer);
        G.Out(pdGendoc, "exit  Message::receive");
    });
}

void Message::receiveFrame(SocketUN* socket, rurudu::MessageBuffer& buffer)
{
    buffer.reset();
    D.Out(pdDebug, "(recv) Reading %d 'reserved' bytes", int{rurudu::MessageBuffer::reservedBytes});
    // Only the reserved header is read first, and the length announced in it decides how much more
    // is read.
    socket->receive(static_cast<unsigned char*>(buffer(0)), rurudu::MessageBuffer::reservedBytes);

    // Refuse a length no local message can have before sizing anything to it:
    // the link cannot be trusted to stay in frame after such a header.
    const uint32_t length = framing::announcedLength(buffer);
    if (length < minimumSize || length > rurudu::MessageBuffer::maxFrameSize)
        throw NetworkError(basic_stringize<char>() << "Message::receive: invalid message length <" << length
                                                   << ">, expected " << minimumSize << " to "
                                                   << rurudu::MessageBuffer::maxFrameSize << " bytes");
    framing::receiveBody(socket, buffer, length);
    D.Out(pdDebug, "Got a MsgBuffer of size %d bytes (including %d reserved)", static_cast<int>(buffer.size()),
          int{rurudu::MessageBuffer::reservedBytes});
}

Message::Type Message::typeOfFrame(rurudu::MessageBuffer& buffer)
{
    return static_cast<Type>(framing::typeOfFrame(buffer));
}

// Buffer decoding errors become NetworkError, which passLinkFailuresOnly lets through along with
// NetworkSignal.
void Message::deserializeFromPeer(rurudu::MessageBuffer& buffer)
{
    try {
        deserialize(buffer);
    } catch (const rurudu::MessageBuffer::MessageBufferError& e) {
        throw NetworkError(e._reason);
    }
}

} // namespace veltra
