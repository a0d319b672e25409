#include <veltra/NetworkMessage.hh>

#include <veltra/Exception.hh>
#include <veltra/PrettyDebug.hh>
#include <veltra/SocketUDP.hh>
#include <veltra/basic_stringize.hh>

#include <rurudu/Exception.hh>

#include "messages/Framing.hh"
#include "NetworkFailures.hh"

#include <exception>
#include <new>
#include <ostream>
#include <string>

namespace veltra {

namespace {
PrettyDebug D("RTIG_MSG", "NetworkMessage:");
PrettyDebug G("GENDOC", __FILE__);
} // namespace

namespace netmsg {
void raiseAsNetworkError(const char* where)
{
    try {
        throw;
    } catch (const rurudu::Exception& e) {
        throw NetworkError(std::string(where) + ": " + e._reason);
    } catch (const Exception& e) {
        throw NetworkError(std::string(where) + ": " + e._reason);
    } catch (const std::bad_alloc&) {
        throw NetworkError(std::string(where) + ": out of memory");
    } catch (const std::exception& e) {
        throw NetworkError(std::string(where) + ": " + e.what());
    }
}
} // namespace netmsg

NetworkMessage::NetworkMessage()
    : messageName("NetworkMessage (generic)"),
      type(NOT_USED),
      exception(e_NO_EXCEPTION),
      exceptionReason("Not Assigned"),
      federation(0),
      federate(0)
{
}

NetworkMessage::~NetworkMessage() = default;

uint64_t NetworkMessage::bodySize() const
{
    return 0;
}

uint64_t NetworkMessage::headerSize() const
{
    if (exception != e_NO_EXCEPTION)
        return 4 * 4 + 4 + static_cast<uint64_t>(exceptionReason.size());
    return 4 * 4 + basicSize();
}

void NetworkMessage::serialize(rurudu::MessageBuffer& buffer)
{
    G.Out(pdGendoc, "enter NetworkMessage::serialize");
    if (type == NOT_USED || type == LAST)
        throw RTIinternalError("Invalid network type (not a valid type);");
    D.Out(pdDebug, "Serialize <%s>", messageName);
    buffer.write_int32(type);
    buffer.write_uint32(federate);
    buffer.write_uint32(federation);
    buffer.write_int32(exception);
    if (exception != e_NO_EXCEPTION)
        buffer.write_string(exceptionReason);
    else
        BasicMessage::serialize(buffer);
    G.Out(pdGendoc, "exit NetworkMessage::serialize");
}

void NetworkMessage::deserialize(rurudu::MessageBuffer& buffer)
{
    G.Out(pdGendoc, "enter NetworkMessage::deserialize");
    if (std::ostream* s = D.getStream(pdDebug))
        *s << "Deserialize <" << messageName << ">" << std::endl;
    type = static_cast<Type>(buffer.read_int32());
    federate = buffer.read_uint32();
    federation = buffer.read_uint32();
    exception = static_cast<TypeException>(buffer.read_int32());
    if (exception != e_NO_EXCEPTION)
        buffer.read_string(exceptionReason);
    else
        BasicMessage::deserialize(buffer);
    G.Out(pdGendoc, "exit NetworkMessage::deserialize");
}

std::ostream& NetworkMessage::show(std::ostream& out) const
{
    out << "[NetworkMessage -Begin]" << std::endl;
    if (_isDated)
        out << " date       = " << date << std::endl;
    out << " federation = " << federation << std::endl;
    out << " federate   = " << federate << std::endl;
    out << "[NetworkMessage -End]" << std::endl;
    return out;
}

void NetworkMessage::send(Socket* socket, rurudu::MessageBuffer& buffer)
{
    netmsg::passNetworkFailuresOnly("NetworkMessage::send", [&] {
        G.Out(pdGendoc, "enter NetworkMessage::send");
        buffer.reset();
        // Size the buffer once, so a large message costs one allocation at
        // most; the extra byte keeps the last write from growing it again.
        const uint64_t total = rurudu::MessageBuffer::reservedBytes + headerSize() + bodySize();
        // A datagram link carries one message per datagram and its receiver
        // takes at most maximumDatagramSize bytes: refuse here what could only
        // fail there, where the sender would never learn of it.
        const bool datagram = socket != nullptr && dynamic_cast<SocketUDP*>(socket) != nullptr;
        const uint64_t limit = datagram ? maximumDatagramSize : maximumSize;
        if (total > limit)
            throw NetworkError(basic_stringize<char>() << "message <" << messageName << "> of " << total
                                                       << " bytes exceeds the largest "
                                                       << (datagram ? "datagram" : "frame") << " of " << limit
                                                       << " bytes");
        buffer.resize(static_cast<uint32_t>(total) + 1);
        serialize(buffer);
        buffer.updateReservedBytes();
        D.Out(pdDebug, "Sending <%s> whose buffer has <%u> bytes", messageName, buffer.size());
        // Without a socket the message is only framed: a broadcast sends the frame itself,
        // to each federate it reaches, so nothing here may say it was not sent.
        if (socket != nullptr)
            socket->send(static_cast<const unsigned char*>(buffer(0)), buffer.size());
        G.Out(pdGendoc, "exit  NetworkMessage::send");
    });
}

void NetworkMessage::receive(Socket* socket, rurudu::MessageBuffer& buffer)
{
    netmsg::passNetworkFailuresOnly("NetworkMessage::receive", [&] {
        G.Out(pdGendoc, "enter NetworkMessage::receive");
        receiveFrame(socket, buffer);
        // The whole message has been read, so a body that fails to decode
        // leaves the link in frame for the next one.
        deserialize(buffer);
        G.Out(pdGendoc, "exit  NetworkMessage::receive");
    });
}

void NetworkMessage::receiveFrame(Socket* socket, rurudu::MessageBuffer& buffer)
{
    buffer.reset();
    socket->receive(buffer(0), rurudu::MessageBuffer::reservedBytes);

    // Refuse a length no network message can have before sizing anything to
    // it: the link cannot be trusted to stay in frame after such a header.
    const uint32_t length = framing::announcedLength(buffer);
    if (length < minimumSize || length > maximumSize)
        throw NetworkError(basic_stringize<char>() << "invalid message length <" << length << ">, expected "
                                                   << minimumSize << " to " << maximumSize
                                                   << " bytes; the link is out of frame");
    framing::receiveBody(socket, buffer, length);
    D.Out(pdDebug, "Got a MsgBuf of size %d bytes (including %d reserved)", static_cast<int>(buffer.size()),
          int{rurudu::MessageBuffer::reservedBytes});
}

NetworkMessage::Type NetworkMessage::typeOfFrame(rurudu::MessageBuffer& buffer)
{
    return static_cast<Type>(framing::typeOfFrame(buffer));
}

} // namespace veltra
