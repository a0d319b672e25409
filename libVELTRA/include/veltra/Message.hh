// The local message: what the federate API library and its local RTI process
// exchange over the local link. Adds to the message base the type, the failure
// an answer reports (code and reason) and the class name, and moves one whole
// message over the link.
//
// On the wire, after the buffer's 5-byte header: i32 type, i32 exception code,
// then the reason (code not 0) or the date, label and tag (code 0), then the
// members of the concrete class.
#ifndef VELTRA_MESSAGE_HH_INCLUDED
#define VELTRA_MESSAGE_HH_INCLUDED

#include <veltra.hh>
#include <veltra/BasicMessage.hh>
#include <veltra/Exception.hh>

#include <rurudu/MessageBuffer.hh>

#include <cstdint>
#include <iosfwd>
#include <string>

namespace veltra {

class SocketUN;
class M_Factory;

// Version of the local protocol, carried by the message that opens a link.
namespace VELTRA_Message {
constexpr uint32_t versionMajor = 1;
constexpr uint32_t versionMinor = 0;
} // namespace VELTRA_Message

class Message : public BasicMessage {
public:
    // 0 and LAST are markers no message may carry; 1 to 147 name the classes.
    // Fixed to 32 bits: any value read from the wire is a valid Type.
    enum Type : int32_t {
        NOT_USED = 0,
#define M_BARE(number, ENUMERATOR, Class) ENUMERATOR = number,
#define M_CLASS(number, ENUMERATOR, Class, FIELDS) ENUMERATOR = number,
#define M_DERIVED(number, ENUMERATOR, Class, Base) ENUMERATOR = number,
#include <veltra/M_Classes.def>
        LAST
    };

    // Smallest whole local message: buffer header, type, code, and either the
    // three presence flags or an empty reason.
    static constexpr uint32_t minimumSize = 5 + 4 + 4 + 3;

    Message();
    ~Message() override;

    const char* getMessageName() const { return messageName; }
    Type getMessageType() const { return type; }

    void setException(TypeException e, const std::string& reason);
    TypeException getExceptionType() const { return exception; }
    const char* getExceptionReason() const { return exceptionReason.c_str(); }
    // The reason widened character by character.
    std::wstring getExceptionReasonW() const;

    // Header: raises RTIinternalError "Invalid network type (not a valid type);"
    // for NOT_USED and LAST before writing anything.
    void serialize(rurudu::MessageBuffer& buffer) override;
    // Header: the type read replaces this object's type, whatever its value.
    // Lets the buffer's read error pass.
    void deserialize(rurudu::MessageBuffer& buffer) override;
    std::ostream& show(std::ostream& out) const override;

    // Frames this message in the buffer (reset first) and sends it whole.
    // Only NetworkError and NetworkSignal reach the caller; a message larger
    // than the largest frame, or one the buffer cannot grow to hold, is
    // refused with NetworkError before anything is sent. Any other failure
    // (serialising type 0 or LAST) ends the process.
    void send(SocketUN* socket, rurudu::MessageBuffer& buffer);

    // Reads one whole message into the buffer (reset first) and deserialises it
    // into this object by this object's class; the buffer then holds the whole
    // message. A header length below minimumSize or above the largest frame is
    // refused before the body is read; a body that does not decode raises
    // NetworkError with the buffer's reason (the link stays in frame), and so
    // does a message this process cannot hold in memory. When the type read is
    // not this object's class, the body is left unread and the caller's own
    // type check decides. Only NetworkError and NetworkSignal reach the caller.
    void receive(SocketUN* socket, rurudu::MessageBuffer& buffer);

protected:
    friend class M_Factory;

    // deserialize for bytes that came from the peer: the buffer's read error
    // reaches the caller as NetworkError with the buffer's reason.
    void deserializeFromPeer(rurudu::MessageBuffer& buffer);
    // Reads one whole message from the link into the buffer (reset first)
    // without decoding it; refuses a header length outside minimumSize to the
    // largest frame with NetworkError before the body is read.
    static void receiveFrame(SocketUN* socket, rurudu::MessageBuffer& buffer);
    // The type of the whole message just read into the buffer, taken from its
    // first field; the read position stays at the message header.
    static Type typeOfFrame(rurudu::MessageBuffer& buffer);

    // Wire size of the members of the concrete class (0 for a plain message);
    // send sizes the buffer once from it.
    virtual uint64_t bodySize() const;
    // Wire size of the header after the buffer's 5 bytes.
    uint64_t headerSize() const;

    Type type;
    TypeException exception;
    std::string exceptionReason;
    // Not serialised by any local message.
    ResignAction resignAction;
    EventRetractionHandle eventRetraction;
    SpaceHandle space;
    DimensionHandle dimension;
    const char* messageName;

private:
    Message& operator=(const Message&) = delete;
};

typedef Message::Type M_Type;
typedef SocketUN* MStreamType;

} // namespace veltra

#endif // VELTRA_MESSAGE_HH_INCLUDED
