// Golden bytes and display texts for a handful of local messages, written out
// by hand, plus a big-endian frame from a peer of the other byte order.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include <rurudu/MessageBuffer.hh>
#include <veltra/M_Classes.hh>
#include <veltra/M_Factory.hh>
#include <veltra/Message.hh>

#include "link.hh"

namespace {

using Bytes = wire::Bytes;

// Builds the whole frame for a message the way it goes on the wire. The reserved header bytes are
// filled only after serialize, because only then is the size known. That size counts the whole
// frame, header included: kUpdateLE's 80 is the sum of all its rows
// (5+4+4+9+1+7+4+4+12+4+6+7+5+8).
Bytes serialized(veltra::Message& m) {
    rurudu::MessageBuffer b;
    // Starts from an empty buffer, so the copy below holds this message alone.
    b.reset();
    m.serialize(b);
    b.updateReservedBytes();
    // b(0) points at the first byte of the frame, and b.size() bytes from there are copied out, so
    // the returned vector outlives the local buffer.
    const uint8_t* p = static_cast<const uint8_t*>(b(0));
    return Bytes(p, p + b.size());
}

// A retraction carrying only the two fields the goldens and display texts check. It is returned by
// value and then handed to setEventRetraction or show.
veltra::EventRetraction retraction(uint32_t federate, uint64_t serial) {
    veltra::EventRetraction e;
    e.setSendingFederate(federate);
    e.setSN(serial);
    return e;
}

// Copies the string's bytes into a value at position index. Every caller sizes the list first with
// setValuesSize. It is a template so that update and interaction messages share it.
template <class M>
void putValue(M& m, uint32_t index, const std::string& s) {
    m.setValues(veltra::AttributeValue_t(s.begin(), s.end()), index);
}

// objectClass 5, object 9, attributes 1 and 2, values "ab" and "xyz".
void fillUpdate(veltra::M_Update_Attribute_Values& m) {
    // Shared by the update golden and the display cases, so the fields written by kUpdateLE and
    // shown in the texts are the same.
    m.setObjectClass(5);
    m.setObject(9);
    m.setAttributesSize(2);
    // The handle comes first and the position second: handle 1 goes to slot 0 and handle 2 to slot
    // 1, as BigEndianFrameDecodesToTheSameValues reads back with getAttributes(0) == 1.
    m.setAttributes(1, 0);
    m.setAttributes(2, 1);
    m.setValuesSize(2);
    // Values are 2 and 3 bytes long, so each travels as a 4-byte length followed by its bytes.
    putValue(m, 0, "ab");
    putValue(m, 1, "xyz");
}

// The frame the update golden must write, and the frame the big-endian test must get back after
// decoding either byte order. Editing one row changes the total, which must still match the 80 in
// the first row.
const Bytes kUpdateLE = {
    0x00, 0x50, 0x00, 0x00, 0x00,                          // little-endian, 80 bytes
    0x2A, 0x00, 0x00, 0x00,                                // type 42
    0x00, 0x00, 0x00, 0x00,                                // no exception
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x29, 0x40,  // dated 12.5
    0x00,                                                  // no label
    0x01, 0x02, 0x00, 0x00, 0x00, 't', 'g',                // tag "tg"
    0x05, 0x00, 0x00, 0x00,                                // objectClass
    0x09, 0x00, 0x00, 0x00,                                // object
    0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,  // attributes
    0x02, 0x00, 0x00, 0x00,                                // two values
    0x02, 0x00, 0x00, 0x00, 'a', 'b',
    0x03, 0x00, 0x00, 0x00, 'x', 'y', 'z',
    0x01, 0x03, 0x00, 0x00, 0x00,                          // retraction: federate 3
    0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,        // serial 2^32 + 1
};

// The same message as kUpdateLE as sent by a peer of the other byte order. It is the same 80 bytes
// long, and it must decode to exactly the values listed in BigEndianFrameDecodesToTheSameValues.
const Bytes kUpdateBE = {
    0x01, 0x00, 0x00, 0x00, 0x50,
    0x00, 0x00, 0x00, 0x2A,
    0x00, 0x00, 0x00, 0x00,
    0x01, 0x40, 0x29, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00,
    0x01, 0x00, 0x00, 0x00, 0x02, 't', 'g',
    0x00, 0x00, 0x00, 0x05,
    0x00, 0x00, 0x00, 0x09,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02,
    0x00, 0x00, 0x00, 0x02,
    0x00, 0x00, 0x00, 0x02, 'a', 'b',
    0x00, 0x00, 0x00, 0x03, 'x', 'y', 'z',
    0x01, 0x00, 0x00, 0x00, 0x03,
    0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
};

// One golden case: name labels failures through SCOPED_TRACE, build makes a fresh message on every
// call, and bytes is the frame it must write and be read back from.
struct Golden {
    const char* name;
    std::function<std::unique_ptr<veltra::Message>()> build;
    Bytes bytes;
};

// Rebuilt on each call, so each test works on messages no other test has touched.
std::vector<Golden> goldens() {
    return {
        {"open connexion 1.0",
         [] {
             auto m = std::make_unique<veltra::M_Open_Connexion>();
             // The golden holds the version as fixed bytes, so a change to these constants shows
             // up here as a byte mismatch.
             m->setVersionMajor(veltra::VELTRA_Message::versionMajor);
             m->setVersionMinor(veltra::VELTRA_Message::versionMinor);
             return std::unique_ptr<veltra::Message>(std::move(m));
         },
         {0x00, 0x18, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"close connexion",
         [] { return std::unique_ptr<veltra::Message>(std::make_unique<veltra::M_Close_Connexion>()); },
         {0x00, 0x10, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"close connexion with exception 68 and reason x",
         [] {
             auto m = std::make_unique<veltra::M_Close_Connexion>();
             // The expected frame is only 18 bytes (5+4+4+4+1) and ends with the reason "x", so
             // this tag's text does not travel once an exception is set.
             m->setTag("ignored when an exception travels");
             // Exception 68 is e_RTIinternalError; the display case for M_Query_Lbts shows the
             // same number.
             m->setException(veltra::e_RTIinternalError, "x");
             return std::unique_ptr<veltra::Message>(std::move(m));
         },
         {0x00, 0x12, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x44, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 'x'}},
        {"update with date, tag, two values and a retraction",
         [] {
             auto m = std::make_unique<veltra::M_Update_Attribute_Values>();
             // 12.5 is exactly representable as a double, so the decoded date can later be
             // compared with ==.
             m->setDate(veltra::FedTime(12.5));
             m->setTag("tg");
             fillUpdate(*m);
             // A serial of 2^32 + 1 = 4294967297 sets a bit in both 32-bit halves, so dropping
             // either half changes the bytes.
             m->setEventRetraction(retraction(3, (uint64_t{1} << 32) + 1));
             return std::unique_ptr<veltra::Message>(std::move(m));
         },
         kUpdateLE},
        {"attribute order change, transport 258 travels as its low byte",
         [] {
             auto m = std::make_unique<veltra::M_Change_Attribute_Order_Type>();
             // 258 is 256 + 2, so only its low byte, 2, reaches the wire; the round-trip test
             // expects getTransport() to read 2.
             m->setTransport(258);
             m->setOrder(2);
             m->setObject(9);
             m->setAttributesSize(1);
             m->setAttributes(4, 0);
             return std::unique_ptr<veltra::Message>(std::move(m));
         },
         {0x00, 0x1E, 0x00, 0x00, 0x00, 0x4F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x02, 0x02, 0x09, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00}},
        {"interaction order change",
         [] {
             auto m = std::make_unique<veltra::M_Change_Interaction_Order_Type>();
             m->setInteractionClass(6);
             m->setTransport(1);
             m->setOrder(2);
             return std::unique_ptr<veltra::Message>(std::move(m));
         },
         {0x00, 0x16, 0x00, 0x00, 0x00, 0x50, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x06, 0x00, 0x00, 0x00, 0x01, 0x02}},
        {"tick request, multiple, 0.5 to 2.0",
         [] {
             auto m = std::make_unique<veltra::M_Tick_Request>();
             // The same values are used by the tick-request display case, so the bytes here and
             // the text there describe one message.
             m->setMultiple(true);
             m->setMinTickTime(0.5);
             m->setMaxTickTime(2.0);
             return std::unique_ptr<veltra::Message>(std::move(m));
         },
         {0x00, 0x21, 0x00, 0x00, 0x00, 0x8E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40}},
    };
}

class Golden_ : public testlink::Watched {};

}  // namespace

// Compares hex strings rather than byte vectors, so a mismatch prints both frames readably.
TEST(GoldenBytes, MessagesWriteTheHandComputedBytes) {
    for (const auto& g : goldens()) {
        // Names the failing case, since every case runs inside one test.
        SCOPED_TRACE(g.name);
        auto m = g.build();
        EXPECT_EQ(wire::hex(serialized(*m)), wire::hex(g.bytes));
    }
}

// Each golden frame is written into the link and read back through the factory, which must pick
// the class by the frame's type. Writing the result again must give the same bytes.
TEST_F(Golden_, HandComputedBytesAreReceivedAndWrittenBackUnchanged) {
    auto link = testlink::makeLink();
    for (const auto& g : goldens()) {
        SCOPED_TRACE(g.name);
        link.put(g.bytes);
        // The factory returns a raw pointer; the unique_ptr takes ownership so each message is
        // freed per iteration.
        std::unique_ptr<veltra::Message> got(veltra::M_Factory::receive(link.near.get()));
        ASSERT_NE(got, nullptr);
        auto want = g.build();
        EXPECT_EQ(got->getMessageType(), want->getMessageType());
        // typeid on the references compares dynamic types, which proves the factory built the very
        // class, not merely one with the same type number.
        const veltra::Message &received = *got, &wanted = *want;
        EXPECT_EQ(typeid(received), typeid(wanted));
        // The order change: the transport byte 2 arrives, not the 258 sent.
        if (auto* oc = dynamic_cast<veltra::M_Change_Attribute_Order_Type*>(got.get())) {
            // Only the order-change case passes this cast. The 258 set by build is gone after the
            // round trip.
            EXPECT_EQ(oc->getTransport(), 2u);
        }
        // Bytes written again after the round trip are those written on the way out,
        // except that 258 now reads 2, which writes the same byte.
        EXPECT_EQ(wire::hex(serialized(*got)), wire::hex(g.bytes));
    }
}

// Frames are read in the order they were put, so big comes from kUpdateBE and little from
// kUpdateLE.
TEST_F(Golden_, BigEndianFrameDecodesToTheSameValues) {
    auto link = testlink::makeLink();
    link.put(kUpdateBE);
    link.put(kUpdateLE);
    std::unique_ptr<veltra::Message> big(veltra::M_Factory::receive(link.near.get()));
    std::unique_ptr<veltra::Message> little(veltra::M_Factory::receive(link.near.get()));
    // Both messages face the same expectations, so any field that the byte-order handling gets
    // wrong fails for one of them.
    for (veltra::Message* m : {big.get(), little.get()}) {
        auto* u = dynamic_cast<veltra::M_Update_Attribute_Values*>(m);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->getExceptionType(), veltra::e_NO_EXCEPTION);
        EXPECT_TRUE(u->isDated());
        // The exact compare holds because 12.5 has an exact binary form.
        EXPECT_EQ(u->getDate().getTime(), 12.5);
        EXPECT_FALSE(u->isLabelled());
        EXPECT_TRUE(u->isTagged());
        EXPECT_EQ(u->getTag(), "tg");
        EXPECT_EQ(u->getObjectClass(), 5u);
        EXPECT_EQ(u->getObject(), 9u);
        ASSERT_EQ(u->getAttributesSize(), 2u);
        EXPECT_EQ(u->getAttributes(0u), 1u);
        EXPECT_EQ(u->getAttributes(1u), 2u);
        ASSERT_EQ(u->getValuesSize(), 2u);
        auto v0 = u->getValues(0u);
        auto v1 = u->getValues(1u);
        EXPECT_EQ(std::string(v0.begin(), v0.end()), "ab");
        EXPECT_EQ(std::string(v1.begin(), v1.end()), "xyz");
        EXPECT_EQ(u->getEventRetraction().getSendingFederate(), 3u);
        // 4294967297 needs all 64 bits; a decode that keeps one 32-bit half would give 1.
        EXPECT_EQ(u->getEventRetraction().getSN(), (uint64_t{1} << 32) + 1);
        // Written again in the host's (little-endian) order.
        EXPECT_EQ(wire::hex(serialized(*m)), wire::hex(kUpdateLE));
    }
}

// ---- display ----

namespace {

// The block show writes when no date, tag or label is set. When absent the label line reads
// "label", while the set case at 280 reads "Label"; each expected text keeps the case show writes.
const std::string kEmptyBase =
    "[BasicMessage -Begin]\n"
    "(opt) Date = <not provided>\n"
    "(opt) Tag = <not provided>\n"
    "(opt) label = <not provided>\n"
    "[BasicMessage -End]\n";

// Header block for a message without an exception. A message with an exception prints a reason
// line and no BasicMessage block, as the M_Query_Lbts case shows, so it cannot use this helper.
std::string messageBlock(int type) {
    return "[Message -Begin]\n     type = " + std::to_string(type) + "\n     exception = 0\n" + kEmptyBase +
           "[Message -End]\n";
}

// Show writes one of these lines per element with no newline between them. Two values therefore
// give two copies run together, followed by the list's closing "\n".
const std::string kAttrFixme =
    "         //FIXME FIXME don't know how to serialize native field <values> of type <AttributeValue_t>";
const std::string kParamFixme =
    "         //FIXME FIXME don't know how to serialize native field <values> of type <ParameterValue_t>";
const std::string kExtentFixme =
    "         //FIXME FIXME don't know how to serialize native field <extentSet> of type <Extent>";

// Captures show's output as a string for exact comparison.
std::string shown(veltra::Message& m) {
    std::ostringstream os;
    m.show(os);
    return os.str();
}

// One display case: build makes the message, and text is everything show must write for it.
struct ShowCase {
    const char* name;
    std::function<std::unique_ptr<veltra::Message>()> build;
    std::string text;
};

std::vector<ShowCase> showCases() {
    return {
        {"header-only class",
         [] { return std::unique_ptr<veltra::Message>(std::make_unique<veltra::M_Close_Connexion>()); },
         messageBlock(2)},
        {"header-only class with exception",
         [] {
             auto m = std::make_unique<veltra::M_Query_Lbts>();
             // With an exception set, the expected text carries exceptionReason and skips the
             // BasicMessage block even though nothing else is set.
             m->setException(veltra::e_RTIinternalError, "went wrong");
             return std::unique_ptr<veltra::Message>(std::move(m));
         },
         "[Message -Begin]\n     type = 85\n     exception = 68\n     exceptionReason = went wrong\n[Message -End]\n"},
        {"header-only class with date, tag and label",
         [] {
             auto m = std::make_unique<veltra::M_Time_Advance_Request>();
             m->setDate(veltra::FedTime(12.5));
             m->setTag("tg");
             // With date, tag and label all set, every "(opt)" line carries its value. Date 12.5
             // prints as "12.5".
             m->setLabel("lb");
             return std::unique_ptr<veltra::Message>(std::move(m));
         },
         "[Message -Begin]\n     type = 92\n     exception = 0\n[BasicMessage -Begin]\n(opt) Date = 12.5\n"
         "(opt) Tag = tg\n(opt) Label = lb\n[BasicMessage -End]\n[Message -End]\n"},
        {"value lists, retraction absent",
         [] {
             // No retraction is set, yet show still writes an "(opt) eventRetraction" block, with
             // both fields at 0.
             auto m = std::make_unique<veltra::M_Update_Attribute_Values>();
             fillUpdate(*m);
             return std::unique_ptr<veltra::Message>(std::move(m));
         },
         "[M_Update_Attribute_Values -Begin]\n" + messageBlock(42) +
             " objectClass = 5 \n object = 9 \n    attributes [] =\n1 2 \n    values [] =\n" + kAttrFixme +
             kAttrFixme +
             "\n(opt) eventRetraction =[EventRetraction -Begin]\n sendingFederate = 0 \n SN = 0 \n"
             "[EventRetraction -End]\n\n[M_Update_Attribute_Values -End]\n"},
        {"optional retraction present",
         [] {
             auto m = std::make_unique<veltra::M_Update_Attribute_Values>();
             fillUpdate(*m);
             // The serial appears in decimal as 4294967297, which is 2^32 + 1.
             m->setEventRetraction(retraction(3, (uint64_t{1} << 32) + 1));
             return std::unique_ptr<veltra::Message>(std::move(m));
         },
         "[M_Update_Attribute_Values -Begin]\n" + messageBlock(42) +
             " objectClass = 5 \n object = 9 \n    attributes [] =\n1 2 \n    values [] =\n" + kAttrFixme +
             kAttrFixme +
             "\n(opt) eventRetraction =[EventRetraction -Begin]\n sendingFederate = 3 \n SN = 4294967297 \n"
             "[EventRetraction -End]\n\n[M_Update_Attribute_Values -End]\n"},
        {"empty parameter lists",
         [] {
             auto m = std::make_unique<veltra::M_Send_Interaction>();
             m->setInteractionClass(4);
             // Both lists are empty: each prints its header, then an empty line where elements
             // would go.
             m->setRegion(0);
             return std::unique_ptr<veltra::Message>(std::move(m));
         },
         "[M_Send_Interaction -Begin]\n" + messageBlock(45) +
             " interactionClass = 4 \n    parameters [] =\n\n    values [] =\n\n region = 0 \n"
             "(opt) eventRetraction =[EventRetraction -Begin]\n sendingFederate = 0 \n SN = 0 \n"
             "[EventRetraction -End]\n\n[M_Send_Interaction -End]\n"},
        {"parameter values",
         [] {
             auto m = std::make_unique<veltra::M_Receive_Interaction>();
             m->setInteractionClass(4);
             m->setParametersSize(1);
             m->setParameters(8, 0);
             m->setValuesSize(1);
             putValue(*m, 0, "p");
             // The region follows the value list in the text, after the placeholder line for the
             // single value "p".
             m->setRegion(11);
             return std::unique_ptr<veltra::Message>(std::move(m));
         },
         "[M_Receive_Interaction -Begin]\n" + messageBlock(46) +
             " interactionClass = 4 \n    parameters [] =\n8 \n    values [] =\n" + kParamFixme +
             "\n region = 11 \n"
             "(opt) eventRetraction =[EventRetraction -Begin]\n sendingFederate = 0 \n SN = 0 \n"
             "[EventRetraction -End]\n\n[M_Receive_Interaction -End]\n"},
        {"plain retraction",
         [] {
             auto m = std::make_unique<veltra::M_Retract>();
             // M_Retract's retraction is not optional: its line has no "(opt)" and has a space
             // after "=", unlike the optional block in the update cases.
             m->setEventRetraction(retraction(7, 9));
             return std::unique_ptr<veltra::Message>(std::move(m));
         },
         "[M_Retract -Begin]\n" + messageBlock(90) +
             " eventRetraction = [EventRetraction -Begin]\n sendingFederate = 7 \n SN = 9 \n"
             "[EventRetraction -End]\n\n[M_Retract -End]\n"},
        {"optional string absent",
         [] {
             // No name set: the "(opt) objectName =" line is still written, with a space and
             // nothing after it.
             auto m = std::make_unique<veltra::M_Register_Object_Instance>();
             m->setObjectClass(1);
             m->setObject(2);
             return std::unique_ptr<veltra::Message>(std::move(m));
         },
         "[M_Register_Object_Instance -Begin]\n" + messageBlock(41) +
             " objectClass = 1 \n object = 2 \n(opt) objectName = \n[M_Register_Object_Instance -End]\n"},
        {"optional string present",
         [] {
             auto m = std::make_unique<veltra::M_Register_Object_Instance>();
             m->setObjectClass(1);
             m->setObject(2);
             // A name that is set follows "=" with no space, so "=car" appears where the absent
             // case has "= ".
             m->setObjectName("car");
             return std::unique_ptr<veltra::Message>(std::move(m));
         },
         "[M_Register_Object_Instance -Begin]\n" + messageBlock(41) +
             " objectClass = 1 \n object = 2 \n(opt) objectName =car \n[M_Register_Object_Instance -End]\n"},
        {"scalars: u32, signed u16, bool and doubles, u8 as its 32-bit member",
         [] {
             // maxTickTime 2.0 prints as "2" under default stream formatting, and the bool true
             // prints as 1.
             auto m = std::make_unique<veltra::M_Tick_Request>();
             m->setMultiple(true);
             m->setMinTickTime(0.5);
             m->setMaxTickTime(2.0);
             return std::unique_ptr<veltra::Message>(std::move(m));
         },
         "[M_Tick_Request -Begin]\n" + messageBlock(142) +
             " multiple = 1 \n minTickTime = 0.5 \n maxTickTime = 2 \n[M_Tick_Request -End]\n"},
        {"resign action",
         [] {
             auto m = std::make_unique<veltra::M_Resign_Federation_Execution>();
             // The expected text shows the resign action as its number, 3, not its name.
             m->setResignAction(veltra::DELETE_OBJECTS_AND_RELEASE_ATTRIBUTES);
             return std::unique_ptr<veltra::Message>(std::move(m));
         },
         "[M_Resign_Federation_Execution -Begin]\n" + messageBlock(6) +
             " resignAction = 3 \n[M_Resign_Federation_Execution -End]\n"},
        {"transportation shown from the 32-bit member",
         [] {
             auto m = std::make_unique<veltra::M_Get_Transportation_Handle>();
             m->setTransportationName("HLAreliable");
             // 300 does not fit in a byte and is shown in full, so the display reads the 32-bit
             // member.
             m->setTransportation(300);
             return std::unique_ptr<veltra::Message>(std::move(m));
         },
         "[M_Get_Transportation_Handle -Begin]\n" + messageBlock(130) +
             " transportationName = HLAreliable \n transportation = 300 \n[M_Get_Transportation_Handle -End]\n"},
        {"extent set",
         [] {
             auto m = std::make_unique<veltra::M_Ddm_Create_Region>();
             m->setSpace(2);
             // The extent set is sized to 2 and never filled, which still yields two placeholder
             // lines.
             m->setExtentSetSize(2);
             m->setRegion(5);
             return std::unique_ptr<veltra::Message>(std::move(m));
         },
         "[M_Ddm_Create_Region -Begin]\n" + messageBlock(102) + " space = 2 \n    extentSet [] =\n" + kExtentFixme +
             kExtentFixme + "\n region = 5 \n[M_Ddm_Create_Region -End]\n"},
        {"type 146 under the name of 145",
         [] {
             // Types 146 and 147 both show under the M_Reserve_Object_Instance_Name heading; only
             // the type line tells them apart.
             auto m = std::make_unique<veltra::M_Reserve_Object_Instance_Name_Succeeded>();
             m->setObjectName("car1");
             return std::unique_ptr<veltra::Message>(std::move(m));
         },
         "[M_Reserve_Object_Instance_Name -Begin]\n" + messageBlock(146) +
             " objectName = car1 \n[M_Reserve_Object_Instance_Name -End]\n"},
        {"type 147 under the name of 145",
         [] {
             auto m = std::make_unique<veltra::M_Reserve_Object_Instance_Name_Failed>();
             m->setObjectName("car2");
             return std::unique_ptr<veltra::Message>(std::move(m));
         },
         "[M_Reserve_Object_Instance_Name -Begin]\n" + messageBlock(147) +
             " objectName = car2 \n[M_Reserve_Object_Instance_Name -End]\n"},
    };
}

}  // namespace

// All display cases run in one test; SCOPED_TRACE names the one that differs.
TEST(Display, ShowWritesTheExpectedLines) {
    for (const auto& c : showCases()) {
        SCOPED_TRACE(c.name);
        auto m = c.build();
        EXPECT_EQ(shown(*m), c.text);
    }
}

// Shown alone, the retraction block ends with a single "\n". Nested in a message it is followed by
// one more, as the expected texts above show.
TEST(Display, BasicMessageAndRetractionShowStandAlone) {
    std::ostringstream os;
    retraction(3, 5).show(os);
    EXPECT_EQ(os.str(), "[EventRetraction -Begin]\n sendingFederate = 3 \n SN = 5 \n[EventRetraction -End]\n");
}
