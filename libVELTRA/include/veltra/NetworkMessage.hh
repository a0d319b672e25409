// The network message: what local RTI processes and the federation server
// exchange over stream (TCP) and datagram (UDP) links. Adds to the message base
// the type, the federate and federation the message belongs to, and the failure
// an answer reports (code and reason); frames one whole message in a buffer and
// moves it over any veltra::Socket.
//
// On the wire, after the buffer's 5-byte header: i32 type, u32 federate,
// u32 federation, i32 exception code, then the reason (code not 0) or the date,
// label and tag (code 0), then the fields of the concrete class.
//
// Every byte read is the peer's and is treated as hostile: see receive.
#ifndef VELTRA_NETWORKMESSAGE_HH_INCLUDED
#define VELTRA_NETWORKMESSAGE_HH_INCLUDED

#include <veltra.hh>
#include <veltra/BasicMessage.hh>
#include <veltra/Exception.hh>
#include <veltra/Socket.hh>

#include <rurudu/MessageBuffer.hh>

#include <cstdint>
#include <iosfwd>
#include <string>

namespace veltra {

class NM_Factory;

class NetworkMessage : public BasicMessage {
public:
    // 0 and LAST are markers no message may carry; 1 to 94 name the classes.
    // Fixed to 32 bits: any value read from the wire is a valid Type.
    enum Type : int32_t {
        NOT_USED = 0,
#define NM_BARE(number, ENUMERATOR, Class) ENUMERATOR = number,
#define NM_CLASS(number, ENUMERATOR, Class, FIELDS) ENUMERATOR = number,
#define NM_DERIVED(number, ENUMERATOR, Class, Base) ENUMERATOR = number,
#include <veltra/NM_Classes.def>
        LAST
    };

    // Smallest whole network message: buffer header, four header integers and
    // either the three presence flags or, with a failure, an empty reason
    // (which is one byte longer).
    static constexpr uint32_t minimumSize = 5 + 4 * 4 + 3;
    // Largest whole message a header may announce.
    static constexpr uint32_t maximumSize = rurudu::MessageBuffer::maxFrameSize;
    // Largest whole message a datagram link carries, buffer header included.
    static constexpr uint32_t maximumDatagramSize = 2000;

    NetworkMessage();
    ~NetworkMessage() override;

    const char* getMessageName() const { return messageName; }
    Type getMessageType() const { return type; }

    TypeException getException() const { return exception; }
    TypeException& getRefException() { return exception; }
    // The code alone; the reason stays.
    void setException(TypeException e) { exception = e; }
    void setException(TypeException e, const std::string& reason)
    {
        exception = e;
        exceptionReason = reason;
    }
    const std::string& getExceptionReason() const { return exceptionReason; }

    Handle getFederation() const { return federation; }
    void setFederation(Handle h) { federation = h; }
    FederateHandle getFederate() const { return federate; }
    void setFederate(FederateHandle h) { federate = h; }

    // Appends the header at the write position. Raises RTIinternalError
    // "Invalid network type (not a valid type);" for NOT_USED and LAST before
    // writing anything.
    void serialize(rurudu::MessageBuffer& buffer) override;
    // Reads a header at the read position; the type read replaces this
    // object's type, whatever its value. Lets the buffer's read error pass.
    void deserialize(rurudu::MessageBuffer& buffer) override;
    std::ostream& show(std::ostream& out) const override;

    // Frames this message in the buffer (reset first) and sends it in one
    // socket call. With a null socket the framed message stays in the buffer
    // and nothing is sent. Only NetworkError and NetworkSignal reach the
    // caller: a failure to frame the message (a type no message may carry,
    // exhausted memory, a message above maximumSize, or above
    // maximumDatagramSize on a SocketUDP, which would fail at the receiver)
    // raises NetworkError with its reason before anything is sent.
    void send(Socket* socket, rurudu::MessageBuffer& buffer);

    // Reads one whole message into the buffer (reset first) and deserialises
    // it into this object. Only NetworkError and NetworkSignal reach the caller:
    //  - a header announcing fewer than minimumSize or more than maximumSize
    //    bytes is refused before anything is sized to it or read after it; the
    //    link is then out of frame and the caller must close it;
    //  - once the whole message is read, a body that does not decode (counts or
    //    lengths past the data, a body cut short) raises NetworkError with the
    //    buffer's reason and the link stays in frame; the object is then left
    //    half-read and must be discarded;
    //  - when the type read differs from this object's own and this object's
    //    class has fields, the header is read but not the body, so a body is
    //    never read with another type's layout: the caller's type check sees
    //    the type read.
    void receive(Socket* socket, rurudu::MessageBuffer& buffer);

protected:
    friend class NM_Factory;

    // Reads one whole frame into the buffer (reset first), refusing a header
    // length outside minimumSize to maximumSize before anything is sized to it.
    static void receiveFrame(Socket* socket, rurudu::MessageBuffer& buffer);
    // The type of the frame just received, the read position left at the
    // start of its header.
    static Type typeOfFrame(rurudu::MessageBuffer& buffer);

    // Wire size of the fields of the concrete class (0 for a message without
    // fields); send sizes the buffer once from it.
    virtual uint64_t bodySize() const;
    // Wire size of the header after the buffer's 5 bytes.
    uint64_t headerSize() const;

    const char* messageName;
    Type type;
    TypeException exception;
    std::string exceptionReason;
    Handle federation;
    FederateHandle federate;
};

typedef NetworkMessage::Type NM_Type;
typedef Socket* NMStreamType;

} // namespace veltra

#endif // VELTRA_NETWORKMESSAGE_HH_INCLUDED
