// The network message base: header bytes, framing over a real TCP link, the
// failures that reach the caller, and refusal of hostile headers.
#include "support.hh"

#include <veltra/Exception.hh>
#include <veltra/NetworkMessage.hh>

#include <sstream>
#include <string>

using namespace nmtest;
using veltra::NetworkMessage;

namespace {

// A message without fields of any type, so the base can be used alone.
class Plain : public NetworkMessage {
public:
    // Sets the protected type straight from an integer with no check. The tests can then build
    // messages of any type number, including 0 and 95, which the serializer refuses.
    explicit Plain(int32_t t) { type = static_cast<Type>(t); }
};

using NetworkMessageBase = Watched;

} // namespace

TEST_F(NetworkMessageBase, TwentyFourByteExampleGoesOutAndComesBack)
{
    // The link is a connected loopback pair: the test writes on far and reads on near.
    TcpLink link;
    rurudu::MessageBuffer out, in;
    Plain m(2);
    m.setFederate(3);
    m.setFederation(1);
    m.send(&link.far, out);
    // The whole frame for a message with no date, label, tag or exception. framed(out) must match
    // it byte for byte.
    const wire::Bytes expected = {0x00, 0x18, 0, 0, 0, 0x02, 0, 0, 0, 0x03, 0, 0, 0,
                                  0x01, 0, 0, 0, 0x00, 0, 0, 0, 0x00, 0x00, 0x00};
    EXPECT_EQ(wire::hex(framed(out)), wire::hex(expected));

    // A base NetworkMessage reads only the header, but it still takes the type from the wire. The
    // 2 that was sent reads back as MESSAGE_NULL, while the name stays the generic one.
    NetworkMessage generic;
    generic.receive(&link.near, in);
    EXPECT_EQ(generic.getMessageType(), NetworkMessage::MESSAGE_NULL);
    EXPECT_EQ(generic.getFederate(), 3u);
    EXPECT_EQ(generic.getFederation(), 1u);
    EXPECT_EQ(generic.getException(), veltra::e_NO_EXCEPTION);
    EXPECT_FALSE(generic.isDated());
    EXPECT_STREQ(generic.getMessageName(), "NetworkMessage (generic)");
}

TEST_F(NetworkMessageBase, ConstructedValues)
{
    NetworkMessage m;
    EXPECT_EQ(m.getMessageType(), NetworkMessage::NOT_USED);
    EXPECT_EQ(m.getException(), veltra::e_NO_EXCEPTION);
    EXPECT_EQ(m.getExceptionReason(), "Not Assigned");
    EXPECT_EQ(m.getFederation(), 0u);
    EXPECT_EQ(m.getFederate(), 0u);
    EXPECT_FALSE(m.isDated() || m.isLabelled() || m.isTagged());
    // Setting only the code changes the code and leaves the reason at its constructed text.
    m.setException(veltra::e_NetworkError);
    EXPECT_EQ(m.getExceptionReason(), "Not Assigned") << "the code alone leaves the reason";
    // getRefException returns a writable reference, so assigning through it changes what
    // getException reports.
    m.getRefException() = veltra::e_SecurityError;
    EXPECT_EQ(m.getException(), veltra::e_SecurityError);
    // LAST sits at 95, one past the 94 catalogued types; it is the upper invalid type used further
    // down.
    EXPECT_EQ(static_cast<int>(NetworkMessage::LAST), 95);
}

TEST_F(NetworkMessageBase, ExceptionCarriesItsReasonInsteadOfDateLabelAndTag)
{
    TcpLink link;
    rurudu::MessageBuffer out, in;
    Plain m(2);
    m.setFederate(7);
    m.setFederation(9);
    m.setDate(veltra::FedTime(4.5));
    m.setLabel("lab");
    m.setTag("t");
    // With a nonzero exception, the header carries the code and its reason instead of date, label
    // and tag. The expected bytes therefore skip those three even though they were set.
    m.setException(static_cast<veltra::TypeException>(5), "x");
    m.send(&link.far, out);
    wire::Encoder e;
    e.i32(2).u32(7).u32(9).i32(5).str("x");
    EXPECT_EQ(wire::hex(framed(out)), wire::hex(e.frame()));

    Plain r(2);
    // Labelled before the read, to show that receiving a message with an exception leaves the
    // earlier label in place.
    r.setLabel("kept");
    r.receive(&link.near, in);
    EXPECT_EQ(r.getException(), 5);
    EXPECT_EQ(r.getExceptionReason(), "x");
    EXPECT_TRUE(r.isLabelled()) << "a message with a failure leaves date, label and tag untouched";
    EXPECT_EQ(r.getLabel(), "kept");
}

TEST_F(NetworkMessageBase, DatedMessageWithLabelAndNoTag)
{
    rurudu::MessageBuffer out;
    Plain m(2);
    m.setDate(veltra::FedTime(2.25));
    m.setLabel("ab");
    // With no socket, send only fills the buffer, which the test then reads back.
    m.send(nullptr, out);
    wire::Encoder e;
    // Exception code 0, so the dated flag and date follow, then the label flag and label, then a
    // tag flag of 0 with no tag.
    e.i32(2).u32(0).u32(0).i32(0).u8(1).f64(2.25).u8(1).str("ab").u8(0);
    EXPECT_EQ(wire::hex(framed(out)), wire::hex(e.frame())) << "a null socket leaves the framed message in the buffer";
}

TEST_F(NetworkMessageBase, BigEndianHeaderDecodesToTheSameValues)
{
    TcpLink link;
    wire::Encoder e(true);
    // The frame is built with the encoder's true flag and must decode to the same values. Each
    // integer has distinct bytes, so a read in the wrong byte order would give other numbers.
    e.i32(2).u32(0x01020304).u32(0x0A0B0C0D).i32(0).u8(1).f64(-3.5).u8(0).u8(1).str("tag");
    link.put(e.frame());
    rurudu::MessageBuffer in;
    NetworkMessage m;
    m.receive(&link.near, in);
    EXPECT_EQ(m.getMessageType(), 2);
    EXPECT_EQ(m.getFederate(), 0x01020304u);
    EXPECT_EQ(m.getFederation(), 0x0A0B0C0Du);
    EXPECT_TRUE(m.isDated());
    EXPECT_EQ(m.getDate().getTime(), -3.5);
    EXPECT_FALSE(m.isLabelled());
    EXPECT_EQ(m.getTag(), "tag");
}

TEST_F(NetworkMessageBase, TypesNoMessageMayCarryAreNeverWritten)
{
    // 0 and 95 lie outside the catalogued types 1 to 94, so neither may be written.
    for (int32_t t : {0, 95}) {
        rurudu::MessageBuffer b;
        Plain m(t);
        try {
            m.serialize(b);
            ADD_FAILURE() << "type " << t << " was written";
        } catch (const veltra::RTIinternalError& e) {
            EXPECT_EQ(e._reason, "Invalid network type (not a valid type);");
        }
        // A size of 5 is the buffer's reserved header alone, so serialize refused before writing
        // any field.
        EXPECT_EQ(b.size(), 5u) << "nothing written";
        try {
            m.send(nullptr, b);
            ADD_FAILURE() << "type " << t << " was sent";
        } catch (const veltra::NetworkError& e) {
            // send reports the same refusal as a NetworkError whose reason contains the
            // serializer's text, so the test only checks with find.
            EXPECT_NE(e._reason.find("Invalid network type (not a valid type);"), std::string::npos) << e._reason;
        }
    }
}

TEST_F(NetworkMessageBase, ShowPrintsFederationAndFederateAndTheDateWhenDated)
{
    Plain m(2);
    m.setFederation(12);
    m.setFederate(34);
    // Set so the expected text can show that show prints no label.
    m.setLabel("not shown");
    std::ostringstream s;
    m.show(s);
    EXPECT_EQ(s.str(), "[NetworkMessage -Begin]\n federation = 12\n federate   = 34\n[NetworkMessage -End]\n");
    // Once the message is dated, the date line comes first, before federation and federate.
    m.setDate(veltra::FedTime(1.5));
    std::ostringstream d;
    m.show(d);
    EXPECT_EQ(d.str(),
              "[NetworkMessage -Begin]\n date       = 1.5\n federation = 12\n federate   = 34\n[NetworkMessage -End]\n");
}

TEST_F(NetworkMessageBase, DeserializeTakesTheTypeFromTheWire)
{
    rurudu::MessageBuffer b;
    Plain sent(17);
    sent.send(nullptr, b);
    // Called between send and deserialize, so the buffer's size comes from the reserved bytes that
    // send wrote.
    b.assumeSizeFromReservedBytes();
    Plain other(2);
    // deserialize replaces this message's type 2 with the 17 read from the buffer.
    other.deserialize(b);
    EXPECT_EQ(other.getMessageType(), 17);
}

// Headers whose length no network message can have are refused before the
// announced size is allocated; the link is then out of frame.
TEST_F(NetworkMessageBase, HostileLengthsAreRefusedBeforeAnythingIsSized)
{
    // 0, 4 and 23 are shorter than the 24-byte smallest frame from the first test. 0xFFFFFFFF and
    // one byte past 64 MiB are too large. The body written is the same valid header each time;
    // only the announced length changes.
    for (uint32_t length : {0u, 4u, 23u, 0xFFFFFFFFu, 64u * 1024u * 1024u + 1u}) {
        TcpLink link;
        wire::Encoder e;
        e.i32(2).u32(0).u32(0).i32(0).u8(0).u8(0).u8(0);
        link.put(e.frameWithLength(length));
        rurudu::MessageBuffer in;
        NetworkMessage m;
        // allocwatch records the largest allocation between start and stop. Staying under 4096
        // bytes shows that no buffer of the announced size was made.
        allocwatch::start();
        try {
            m.receive(&link.near, in);
            ADD_FAILURE() << "length " << length << " accepted";
        } catch (const veltra::NetworkError& e) {
            EXPECT_NE(e._reason.find("invalid message length <" + std::to_string(length) + ">"), std::string::npos)
                << e._reason;
        }
        allocwatch::stop();
        EXPECT_LT(allocwatch::largest(), 4096u) << "length " << length;
    }
}

// A frame read whole whose content ends before its fields: the failure names
// the buffer's reason and the next message on the link still reads.
TEST_F(NetworkMessageBase, BodyCutShortKeepsTheLinkInFrame)
{
    TcpLink link;
    wire::Encoder cut;
    // The dated flag promises an 8-byte date, but the frame ends 4 bytes into it.
    cut.i32(2).u32(1).u32(1).i32(0).u8(1).u32(0);  // dated flag, then 4 of the 8 date bytes
    link.put(cut.frame());
    wire::Encoder reason;
    // Exception code 3 means a reason follows; its length says 50, but only one byte is present.
    reason.i32(2).u32(1).u32(1).i32(3).u32(50).u8('a');  // a reason longer than the frame
    link.put(reason.frame());
    link.put(header(2, 5, 6).u8(0).u8(0).u8(0).frame());

    rurudu::MessageBuffer in;
    // Each cut frame fails with the buffer's read error. Each frame was first read whole by its
    // length, so the third frame still begins where the reader stands.
    for (int i = 0; i < 2; ++i) {
        NetworkMessage m;
        try {
            m.receive(&link.near, in);
            ADD_FAILURE() << "message " << i << " accepted";
        } catch (const veltra::NetworkError& e) {
            EXPECT_NE(e._reason.find("invalid read of size"), std::string::npos) << e._reason;
        }
    }
    NetworkMessage next;
    next.receive(&link.near, in);
    EXPECT_EQ(next.getFederate(), 5u);
    EXPECT_EQ(next.getFederation(), 6u);
}

TEST_F(NetworkMessageBase, PeerClosingIsANetworkError)
{
    TcpLink link;
    // With the far end closed and nothing sent, receive must throw NetworkError rather than
    // return.
    link.far.close();
    rurudu::MessageBuffer in;
    NetworkMessage m;
    EXPECT_THROW(m.receive(&link.near, in), veltra::NetworkError);
}
