// Bytes written by hand from the protocol for single messages and records,
// the display texts, and the accessors' list operations.
#include "support.hh"

#include <veltra/Exception.hh>
#include <veltra/NM_Classes.hh>
#include <veltra/NM_FOM.hh>
#include <veltra/NM_Factory.hh>

#include <memory>
#include <sstream>
#include <string>

using namespace nmtest;
using namespace veltra;

namespace {

using Golden = Watched;

// The frame of a message without date, label, tag or failure, federate 0 and
// federation 0, with the body bytes the encoder holds.
wire::Bytes plainFrame(int32_t type, const wire::Encoder& body)
{
    wire::Encoder e = header(type, 0, 0);
    e.u8(0).u8(0).u8(0).raw(body.body());
    return e.frame();
}

// Encodes m into a fresh buffer through send() with a null link and returns the bytes framed()
// takes from that buffer, so each encoding test can compare bytes without reading anything back.
wire::Bytes sent(NetworkMessage& m)
{
    rurudu::MessageBuffer b;
    m.send(nullptr, b);
    return framed(b);
}

// Sends m on the far end of the link and lets NM_Factory::receive build a message of whatever type
// the frame names. A wrong class makes typed null, so EXPECT_NE records the failure and callers
// stop on ASSERT_TRUE. Ownership moves from got to the returned pointer, and got releases first so
// the object is not deleted twice.
template <class M>
std::unique_ptr<M> throughFactory(TcpLink& link, NetworkMessage& m)
{
    rurudu::MessageBuffer b;
    m.send(&link.far, b);
    std::unique_ptr<NetworkMessage> got(NM_Factory::receive(&link.near));
    M* typed = dynamic_cast<M*>(got.get());
    EXPECT_NE(typed, nullptr);
    got.release();
    return std::unique_ptr<M>(typed);
}

std::string shown(const NetworkMessage& m)
{
    std::ostringstream s;
    m.show(s);
    return s.str();
}

// The block printed for the NetworkMessage base of a default message, with federation and federate
// both 0. The show tests splice it between each class's Begin and End lines.
const char* const commonLines = "[NetworkMessage -Begin]\n federation = 0\n federate   = 0\n[NetworkMessage -End]\n";

} // namespace

// The object name is optional and is preceded by a flag byte. Without a name the body is class,
// flag 0 and object. With "abc" the flag is 1, followed by the u32 length 3 and the three
// characters, and the object handle comes after the name.
TEST_F(Golden, RegisterObjectWithAndWithoutName)
{
    NM_Register_Object m;
    m.setObjectClass(0x11);
    m.setObject(0x22);
    wire::Encoder without;
    without.u32(0x11).u8(0).u32(0x22);
    EXPECT_EQ(wire::hex(sent(m)), wire::hex(plainFrame(42, without)));

    m.setObjectName("abc");
    wire::Encoder with;
    with.u32(0x11).u8(1).u32(3).u8('a').u8('b').u8('c').u32(0x22);
    EXPECT_EQ(wire::hex(sent(m)), wire::hex(plainFrame(42, with)));
}

// Value 0 is never set, so it travels as length 0 with no bytes, while value 1 goes out as length
// 3 and "xyz". The trailing 0 byte is the event flag, which is clear because no event was set.
TEST_F(Golden, UpdateWithValuesOfLengthsZeroAndThree)
{
    NM_Update_Attribute_Values m;
    m.setObject(9);
    m.setAttributesSize(2);
    m.setAttributes(4, 0);
    m.setAttributes(5, 1);
    m.setValuesSize(2);
    m.setValues(asValue<AttributeValue_t>("xyz"), 1);
    wire::Encoder body;
    body.u32(9).u32(2).u32(4).u32(5).u32(2).u32(0).u32(3).u8('x').u8('y').u8('z').u8(0);
    EXPECT_EQ(wire::hex(sent(m)), wire::hex(plainFrame(44, body)));
}

// The handle 0xDEADBEEF is not written: the body is object 7, two empty list counts and only the
// event flag 1. The receiver therefore sees hasEvent() true but reads an event of 0.
TEST_F(Golden, EventTravelsAsItsFlagOnly)
{
    TcpLink link;
    NM_Reflect_Attribute_Values m;
    m.setObject(7);
    m.setEvent(0xDEADBEEF);
    wire::Encoder body;
    body.u32(7).u32(0).u32(0).u8(1);
    EXPECT_EQ(wire::hex(sent(m)), wire::hex(plainFrame(45, body)));
    auto got = throughFactory<NM_Reflect_Attribute_Values>(link, m);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->hasEvent());
    EXPECT_EQ(got->getEvent(), 0u);
}

// Part of the factory's contract: the sender's header and the body as sent.
TEST_F(Golden, ReflectThroughTheFactory)
{
    TcpLink link;
    NM_Reflect_Attribute_Values m;
    m.setFederate(12);
    m.setFederation(13);
    m.setObject(7);
    m.setAttributesSize(2);
    m.setAttributes(1, 0);
    m.setAttributes(2, 1);
    m.setValuesSize(2);
    m.setValues(asValue<AttributeValue_t>("a"), 0);
    m.setValues(asValue<AttributeValue_t>("bc"), 1);
    // Federate and federation come from the header, and the rest from the body; hasEvent() stays
    // false because the sender never set an event.
    auto got = throughFactory<NM_Reflect_Attribute_Values>(link, m);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->getFederate(), 12u);
    EXPECT_EQ(got->getFederation(), 13u);
    EXPECT_EQ(got->getObject(), 7u);
    ASSERT_EQ(got->getAttributesSize(), 2u);
    EXPECT_EQ(got->getAttributes(0), 1u);
    EXPECT_EQ(got->getAttributes(1), 2u);
    ASSERT_EQ(got->getValuesSize(), 2u);
    EXPECT_EQ(asString(got->getValues(0)), "a");
    EXPECT_EQ(asString(got->getValues(1)), "bc");
    EXPECT_FALSE(got->hasEvent());
}

// A non-zero exception 3 in the header is followed by its reason string, and the body starts right
// after it with object 7. The frame then carries one attribute 8, one value of length 1 holding
// 'q', and the event flag 0. Decoding must step over exactly the one reason byte to land on the
// object.
TEST_F(Golden, ExceptionWithOneCharacterReasonKeepsTheBodyAfterIt)
{
    TcpLink link;
    wire::Encoder e;
    e.i32(45).u32(1).u32(2).i32(3).str("r").u32(7).u32(1).u32(8).u32(1).u32(1).u8('q').u8(0);
    link.put(e.frame());
    std::unique_ptr<NetworkMessage> got(NM_Factory::receive(&link.near));
    auto* m = dynamic_cast<NM_Reflect_Attribute_Values*>(got.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getException(), 3);
    EXPECT_EQ(m->getExceptionReason(), "r");
    EXPECT_EQ(m->getObject(), 7u);
    EXPECT_EQ(m->getAttributes(0), 8u);
    EXPECT_EQ(asString(m->getValues(0)), "q");
}

// 258 is 0x102; only the low byte 2 is written after the object and the empty attribute count, so
// the receiver gets transport 2.
TEST_F(Golden, TransportIsCutToItsLowByte)
{
    TcpLink link;
    NM_Change_Attribute_Transport_Type m;
    m.setObject(1);
    m.setTransport(258);
    wire::Encoder body;
    body.u32(1).u32(0).u8(2);
    EXPECT_EQ(wire::hex(sent(m)), wire::hex(plainFrame(50, body)));
    auto got = throughFactory<NM_Change_Attribute_Transport_Type>(link, m);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->getTransport(), 2u);
}

// After the attribute list, space 2 and region 3, only the count of extents (3) is written and no
// extent data follows it.
TEST_F(Golden, CreateRegionCarriesTheNumberOfExtentsOnly)
{
    NM_DDM_Create_Region m;
    m.setAttributesSize(1);
    m.setAttributes(6, 0);
    m.setSpace(2);
    m.setRegion(3);
    m.setNbExtents(3);
    wire::Encoder body;
    body.u32(1).u32(6).u8(0).u32(2).u32(3).u32(3);
    EXPECT_EQ(wire::hex(sent(m)), wire::hex(plainFrame(74, body)));
}

// The timestamp 42.0 is not part of the encoding: the body is empty and the received message has
// timestamp 0.
TEST_F(Golden, NullPrimeIsTheCommonHeaderAlone)
{
    TcpLink link;
    NM_Message_Null_Prime m;
    m.setTimestamp(FedTime(42.0));
    EXPECT_EQ(wire::hex(sent(m)), wire::hex(plainFrame(94, wire::Encoder())));
    auto got = throughFactory<NM_Message_Null_Prime>(link, m);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->getTimestamp().getTime(), 0.0);
}

// The expected bytes start with a zero byte and the total size 0x14 = 20 as a little-endian u32.
// Then come space 1, the name length 3, "abc" and a zero dimension count. wireSize() counts only
// the record: 4 + (4 + 3) + 4 = 15.
TEST_F(Golden, RoutingSpaceRecord)
{
    NM_FOM_Routing_Space r;
    r.setSpace(1);
    r.setName("abc");
    rurudu::MessageBuffer b;
    r.serialize(b);
    const wire::Bytes expected = {0, 0x14, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0};
    b.updateReservedBytes();
    EXPECT_EQ(wire::hex(framed(b)), wire::hex(expected));
    EXPECT_EQ(r.wireSize(), 15u);

    // For an attribute, wireSize() counts the handle (4), the name as length plus text (4 + 5),
    // the space handle (4), then order and transport at one byte each.
    NM_FOM_Attribute a;
    a.setName("speed");
    a.setOrder(2);
    a.setTransport(1);
    EXPECT_EQ(a.wireSize(), 4u + (4 + 5) + 4 + 1 + 1);
}

// Order goes out as one byte, and transport 0x101 is cut to its low byte 1. Each parameter is
// written as its handle followed by its name.
TEST_F(Golden, InteractionClassRecordComesBackInOrder)
{
    NM_FOM_Interaction_Class c;
    c.setInteractionClass(5);
    c.setName("Fire");
    c.setSuperClass(2);
    c.setSpace(3);
    c.setOrder(2);
    c.setTransport(0x101);
    c.setParametersSize(2);
    c.getParameters(0).setHandle(10);
    c.getParameters(0).setName("x");
    c.getParameters(1).setHandle(11);
    c.getParameters(1).setName("yy");
    rurudu::MessageBuffer b;
    c.serialize(b);
    wire::Encoder e;
    e.u32(5).str("Fire").u32(2).u32(3).u8(2).u8(1).u32(2).u32(10).str("x").u32(11).str("yy");
    // The reserved bytes are filled in before the frame is compared, and the same buffer is then
    // read back after assumeSizeFromReservedBytes.
    b.updateReservedBytes();
    EXPECT_EQ(wire::hex(framed(b)), wire::hex(e.frame()));

    NM_FOM_Interaction_Class back;
    // The five preset parameters must be replaced by the two that are read; the size check below
    // would catch a list that grew or kept stale entries.
    back.setParametersSize(5);  // replaced by what is read
    b.assumeSizeFromReservedBytes();
    back.deserialize(b);
    EXPECT_EQ(back.getInteractionClass(), 5u);
    EXPECT_EQ(back.getName(), "Fire");
    EXPECT_EQ(back.getSuperClass(), 2u);
    EXPECT_EQ(back.getSpace(), 3u);
    EXPECT_EQ(back.getOrder(), 2u);
    EXPECT_EQ(back.getTransport(), 1u);
    ASSERT_EQ(back.getParametersSize(), 2u);
    EXPECT_EQ(back.getParameters(1).getHandle(), 11u);
    EXPECT_EQ(back.getParameters(1).getName(), "yy");
}

// The signed regulator count -1 is written as an i32, followed by three zero u32 fields and the
// two names. The three zero counts close the body, for routing spaces, object classes and
// interaction classes in that order.
TEST_F(Golden, JoinAnswerWithEmptyListsEndsWithThreeZeroCounts)
{
    NM_Join_Federation_Execution m;
    m.setNumberOfRegulators(-1);
    m.setFederationName("F");
    m.setFederateName("G");
    wire::Encoder body;
    body.i32(-1).u32(0).u32(0).u32(0).str("F").str("G").u32(0).u32(0).u32(0);
    EXPECT_EQ(wire::hex(sent(m)), wire::hex(plainFrame(5, body)));
}

// Records nested two levels: classes holding attributes inside the join answer.
TEST_F(Golden, JoinAnswerWithNestedRecords)
{
    TcpLink link;
    NM_Join_Federation_Execution m;
    m.setObjectClassesSize(1);
    NM_FOM_Object_Class& o = m.getObjectClasses(0);
    o.setHandle(1);
    o.setSuperClass(0);
    o.setName("A");
    o.setAttributesSize(1);
    o.getAttributes(0).setHandle(2);
    o.getAttributes(0).setName("b");
    o.getAttributes(0).setSpaceHandle(3);
    o.getAttributes(0).setOrder(1);
    o.getAttributes(0).setTransport(2);
    m.setRoutingSpacesSize(1);
    m.getRoutingSpaces(0).setSpace(4);
    m.getRoutingSpaces(0).setName("S");
    m.getRoutingSpaces(0).setDimensionsSize(1);
    m.getRoutingSpaces(0).getDimensions(0).setHandle(5);
    m.getRoutingSpaces(0).getDimensions(0).setName("d");
    // The layout is the fixed fields and empty names, then routing spaces (space 4, "S", one
    // dimension 5 "d"). Object classes follow (handle 1, super 0, "A", one attribute: handle 2,
    // "b", space 3, order 1, transport 2), and the empty interaction list ends it.
    wire::Encoder body;
    body.i32(0).u32(0).u32(0).u32(0).str("").str("");
    body.u32(1).u32(4).str("S").u32(1).u32(5).str("d");
    body.u32(1).u32(1).u32(0).str("A").u32(1).u32(2).str("b").u32(3).u8(1).u8(2);
    body.u32(0);
    EXPECT_EQ(wire::hex(sent(m)), wire::hex(plainFrame(5, body)));

    auto got = throughFactory<NM_Join_Federation_Execution>(link, m);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->getObjectClassesSize(), 1u);
    const NM_FOM_Attribute& a = got->getObjectClasses(0).getAttributes(0);
    EXPECT_EQ(a.getHandle(), 2u);
    EXPECT_EQ(a.getName(), "b");
    EXPECT_EQ(a.getSpaceHandle(), 3u);
    EXPECT_EQ(a.getOrder(), 1u);
    EXPECT_EQ(a.getTransport(), 2u);
    EXPECT_EQ(got->getRoutingSpaces(0).getDimensions(0).getName(), "d");
    EXPECT_EQ(got->getInteractionClassesSize(), 0u);
}

// A big-endian frame: type 45, federate 0x0102, federation 0x0304, exception 0, dated flag with
// the f64 8.25, labelled flag with "lab", then tagged flag 0. The body holds two attributes and
// two values, 'z' and an empty one, then event flag 0. Equal decoded values show the reader
// follows the frame's byte order.
TEST_F(Golden, BigEndianReflectDecodesToEqualValues)
{
    TcpLink link;
    wire::Encoder e(true);
    e.i32(45).u32(0x0102).u32(0x0304).i32(0).u8(1).f64(8.25).u8(1).str("lab").u8(0);
    e.u32(0x0A0B0C0D).u32(2).u32(0x11223344).u32(5).u32(2).u32(1).u8('z').u32(0).u8(0);
    link.put(e.frame());
    std::unique_ptr<NetworkMessage> got(NM_Factory::receive(&link.near));
    auto* m = dynamic_cast<NM_Reflect_Attribute_Values*>(got.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getFederate(), 0x0102u);
    EXPECT_EQ(m->getFederation(), 0x0304u);
    EXPECT_EQ(m->getDate().getTime(), 8.25);
    EXPECT_EQ(m->getLabel(), "lab");
    EXPECT_FALSE(m->isTagged());
    EXPECT_EQ(m->getObject(), 0x0A0B0C0Du);
    EXPECT_EQ(m->getAttributes(0), 0x11223344u);
    EXPECT_EQ(m->getAttributes(1), 5u);
    EXPECT_EQ(asString(m->getValues(0)), "z");
    EXPECT_EQ(asString(m->getValues(1)), "");
    EXPECT_FALSE(m->hasEvent());
}

// The two marker types throw NetworkError with a fixed reason, while the values 96 and -1 give
// null without throwing.
TEST_F(Golden, FactoryCreateRefusesTheMarkersAndMakesNothingOutsideTheRange)
{
    try {
        NM_Factory::create(NetworkMessage::NOT_USED);
        ADD_FAILURE();
    } catch (const NetworkError& e) {
        EXPECT_EQ(e._reason, "NOT_USED message type should not be used!!");
    }
    try {
        NM_Factory::create(NetworkMessage::LAST);
        ADD_FAILURE();
    } catch (const NetworkError& e) {
        EXPECT_EQ(e._reason, "LAST message type should not be used!!");
    }
    EXPECT_EQ(NM_Factory::create(static_cast<NM_Type>(96)), nullptr);
    EXPECT_EQ(NM_Factory::create(static_cast<NM_Type>(-1)), nullptr);
}

// A message of another type read into an object whose class has a body: the
// frame is consumed, only the header is read, the type read is reported.
TEST_F(Golden, ReceiveIntoAnotherClassReadsTheHeaderOnly)
{
    TcpLink link;
    NM_Discover_Object d;
    d.setObjectClass(3);
    d.setObject(4);
    // Both messages are sent through one out buffer onto the same link, so they arrive back to
    // back and the second read shows where the first frame ended.
    rurudu::MessageBuffer out, in;
    d.send(&link.far, out);
    NM_Message_Null n;
    n.setFederate(8);
    n.send(&link.far, out);

    NM_Reflect_Attribute_Values r;
    r.setObject(99);
    // The frame is a discover-object message, so the reflect object only takes its header: the
    // type read is reported and object 99 is kept.
    r.receive(&link.near, in);
    EXPECT_EQ(r.getMessageType(), NetworkMessage::DISCOVER_OBJECT);
    EXPECT_EQ(r.getObject(), 99u) << "the body was not read with the reflect layout";
    // A plain NetworkMessage reads the next frame cleanly, which shows the discover body was
    // skipped rather than left on the link.
    NetworkMessage next;
    next.receive(&link.near, in);
    EXPECT_EQ(next.getMessageType(), NetworkMessage::MESSAGE_NULL);
    EXPECT_EQ(next.getFederate(), 8u);
}

// A class with no fields of its own prints just the common block, without Begin and End lines of
// its own.
TEST_F(Golden, ShowOfAClassWithoutFieldsIsTheCommonBlock)
{
    NM_Close_Connexion m;
    EXPECT_EQ(shown(m), commonLines);
}

// The optional failure reason prints with "(opt)" and nothing after the equals sign when it is
// empty.
TEST_F(Golden, ShowOfFieldsAndPlaceholders)
{
    NM_Confirm_Synchronization_Point_Registration c;
    EXPECT_EQ(shown(c), std::string("[NM_Confirm_Synchronization_Point_Registration -Begin]\n") + commonLines +
                            " successIndicator = 0 \n(opt) failureReason = \n"
                            "[NM_Confirm_Synchronization_Point_Registration -End]\n");

    // The unsubscribe message prints under the subscribe class name, and list elements print on
    // one line, each followed by a space.
    NM_Unsubscribe_Object_Class u;  // shows as its base
    u.setObjectClass(5);
    u.setAttributesSize(2);
    u.setAttributes(6, 0);
    u.setAttributes(7, 1);
    EXPECT_EQ(shown(u), std::string("[NM_Subscribe_Object_Class -Begin]\n") + commonLines +
                            " objectClass = 5 \n    attributes [] =\n6 7 \n[NM_Subscribe_Object_Class -End]\n");

    // ParameterValue_t cannot be printed, so each of the two values prints the placeholder text.
    // The empty parameter list prints just a blank line.
    NM_Receive_Interaction r;
    r.setInteractionClass(1);
    r.setValuesSize(2);
    const std::string native = "         //FIXME FIXME don't know how to serialize native field <values> of type "
                               "<ParameterValue_t>";
    EXPECT_EQ(shown(r), std::string("[NM_Receive_Interaction -Begin]\n") + commonLines +
                            " interactionClass = 1 \n    parameters [] =\n\n    values [] =\n" + native + native +
                            "\n(opt) event =      //FIXME FIXME don't know how to serialize native field <event> "
                            "of type <EventRetractionHandle>\n[NM_Receive_Interaction -End]\n");

    // The fields print in their encoded order, and each empty record list prints as its heading
    // followed by a blank line.
    NM_Join_Federation_Execution j;
    j.setNumberOfRegulators(-2);
    EXPECT_EQ(shown(j), std::string("[NM_Join_Federation_Execution -Begin]\n") + commonLines +
                            " numberOfRegulators = -2 \n multicastAddress = 0 \n bestEffortAddress = 0 \n"
                            " bestEffortPeer = 0 \n federationName =  \n federateName =  \n"
                            "    routingSpaces [] =\n\n    objectClasses [] =\n\n    interactionClasses [] =\n\n"
                            "[NM_Join_Federation_Execution -End]\n");

    NM_Message_Null_Prime p;
    EXPECT_EQ(shown(p), std::string("[NM_Message_Null_Prime -Begin]\n") + commonLines +
                            " timestamp =       //FIXME FIXME don't know how to serialize native field "
                            "<timestamp> of type <FederationTime>\n[NM_Message_Null_Prime -End]\n");

    NM_Change_Interaction_Order_Type o;
    o.setOrder(2);
    
    EXPECT_NE(shown(o).find(" order = 2 \n"), std::string::npos);
}

// Each nested attribute prints as a full record block inside the class's list, with an unset
// spaceHandle shown as 0, and a blank line closes the list.
TEST_F(Golden, ShowOfRecords)
{
    NM_FOM_Object_Class o;
    o.setHandle(1);
    o.setSuperClass(2);
    o.setName("C");
    o.setAttributesSize(1);
    o.getAttributes(0).setHandle(3);
    o.getAttributes(0).setName("a");
    o.getAttributes(0).setOrder(1);
    o.getAttributes(0).setTransport(2);
    std::ostringstream s;
    o.show(s);
    EXPECT_EQ(s.str(), "[NM_FOM_Object_Class -Begin]\n handle = 1 \n superClass = 2 \n name = C \n"
                       "    attributes [] =\n[NM_FOM_Attribute -Begin]\n handle = 3 \n name = a \n"
                       " spaceHandle = 0 \n order = 1 \n transport = 2 \n[NM_FOM_Attribute -End]\n\n"
                       "[NM_FOM_Object_Class -End]\n");
    NM_FOM_Routing_Space r;
    std::ostringstream t;
    r.show(t);
    EXPECT_EQ(t.str(), "[NM_FOM_Routing_Space -Begin]\n space = 0 \n name =  \n    dimensions [] =\n\n"
                       "[NM_FOM_Routing_Space -End]\n");
}

// Removing index 0 shifts the later entries down. getAttributes(i) returns a writable reference,
// and getAttributes() gives the whole list.
TEST_F(Golden, ListOperations)
{
    NM_Attribute_Ownership_Base m;
    m.setAttributesSize(3);
    m.setAttributes(1, 0);
    m.setAttributes(2, 1);
    m.setAttributes(3, 2);
    m.removeAttributes(0);
    ASSERT_EQ(m.getAttributesSize(), 2u);
    EXPECT_EQ(m.getAttributes(0), 2u);
    EXPECT_EQ(m.getAttributes(1), 3u);
    m.getAttributes(1) = 9;
    EXPECT_EQ(m.getAttributes()[1], 9u);
    using Use = void (*)(NM_Attribute_Ownership_Base&);
    // At size 2, index 2 is past the end for get and set alike, so setAttributes does not grow the
    // list. Each call must throw ArrayIndexOutOfBounds with a reason naming the attributes list
    // and leave the size unchanged.
    for (Use bad : {Use([](NM_Attribute_Ownership_Base& x) { x.getAttributes(2); }),
                    Use([](NM_Attribute_Ownership_Base& x) { x.setAttributes(7, 2); }),
                    Use([](NM_Attribute_Ownership_Base& x) { x.removeAttributes(5); })}) {
        try {
            bad(m);
            ADD_FAILURE() << "index past the end accepted";
        } catch (const ArrayIndexOutOfBounds& e) {
            EXPECT_NE(e._reason.find("attributes"), std::string::npos) << e._reason;
        }
    }
    EXPECT_EQ(m.getAttributesSize(), 2u);
    NM_Send_Interaction s;
    // A message whose value list was never sized has no index 0.
    EXPECT_THROW(s.getValues(0), ArrayIndexOutOfBounds);
}

// Copying a class record copies its nested attribute records as well, so renaming or removing in
// the copy leaves the original's two attributes and their names alone.
TEST_F(Golden, CopiesOfRecordsAndMessagesAreIndependent)
{
    NM_FOM_Object_Class o;
    o.setAttributesSize(2);
    o.getAttributes(1).setName("kept");
    NM_FOM_Object_Class copy = o;
    copy.getAttributes(1).setName("changed");
    copy.removeAttributes(0);
    EXPECT_EQ(o.getAttributesSize(), 2u);
    EXPECT_EQ(o.getAttributes(1).getName(), "kept");

    // The object model sends reduced copies of a reflect message.
    NM_Reflect_Attribute_Values r;
    r.setFederate(3);
    r.setAttributesSize(2);
    // The copy keeps the header fields and the message type, and removing from it leaves the
    // source's list at two.
    NM_Reflect_Attribute_Values reduced(r);
    reduced.removeAttributes(1);
    EXPECT_EQ(r.getAttributesSize(), 2u);
    EXPECT_EQ(reduced.getFederate(), 3u);
    EXPECT_EQ(reduced.getMessageType(), NetworkMessage::REFLECT_ATTRIBUTE_VALUES);
}

// A default record has type 0 and none of its optional parts set. Setting the date raises its
// flag, but only the flag is written: type 7, date flag 1, label flag 0, tag flag 1 and "tg".
TEST_F(Golden, NewNetworkMessageRecord)
{
    New_NetworkMessage r;
    EXPECT_EQ(r.getType(), 0u);
    EXPECT_FALSE(r.hasDate() || r.hasLabel() || r.hasTag());
    r.setType(7);
    r.setDate(FedTime(3.0));
    r.setTag("tg");
    rurudu::MessageBuffer b;
    r.serialize(b);
    b.updateReservedBytes();
    wire::Encoder e;
    e.u32(7).u8(1).u8(0).u8(1).str("tg");
    EXPECT_EQ(wire::hex(framed(b)), wire::hex(e.frame()));

    New_NetworkMessage back;
    b.assumeSizeFromReservedBytes();
    back.deserialize(b);
    EXPECT_EQ(back.getType(), 7u);
    // After reading back, the date flag is set but the date itself is 0, as nothing followed the
    // flag.
    EXPECT_TRUE(back.hasDate());
    EXPECT_EQ(back.getDate().getTime(), 0.0) << "the date never travels";
    EXPECT_FALSE(back.hasLabel());
    EXPECT_EQ(back.getTag(), "tg");

    std::ostringstream s;
    back.show(s);
    EXPECT_EQ(s.str(), "[New_NetworkMessage -Begin]\n type = 7 \n(opt) date =      //FIXME FIXME don't know how to "
                       "serialize native field <date> of type <FederationTime>\n(opt) label = \n(opt) tag =tg \n"
                       "[New_NetworkMessage -End]\n");
}

// A flag byte other than 1 reads as false, and the field behind it is not read.
TEST_F(Golden, FlagsAreTrueOnlyWhenTheByteIsOne)
{
    TcpLink link;
    // Only the byte 1 counts as set: header flags 2, 0 and 0xFF all read false, and no date, label
    // or tag field is read. Class 5 follows directly, and the name flag 2 means no name, so the
    // next u32 is object 6.
    wire::Encoder e = header(42, 0, 0);
    e.u8(2).u8(0).u8(0xFF).u32(5).u8(2).u32(6);  // dated 2, labelled 0, tagged 0xFF; body: flag 2 for the name
    link.put(e.frame());
    // A second frame of type 7 whose single body byte 2 must read as regulator off.
    wire::Encoder r = header(7, 0, 0);
    r.u8(0).u8(0).u8(0).u8(2);
    link.put(r.frame());
    std::unique_ptr<NetworkMessage> got(NM_Factory::receive(&link.near));
    // A reference cast throws std::bad_cast if the factory built another class, which fails the
    // test.
    auto& m = dynamic_cast<NM_Register_Object&>(*got);
    EXPECT_FALSE(m.isDated() || m.isLabelled() || m.isTagged());
    EXPECT_EQ(m.getObjectClass(), 5u);
    EXPECT_FALSE(m.hasObjectName());
    EXPECT_EQ(m.getObject(), 6u);
    got.reset(NM_Factory::receive(&link.near));
    EXPECT_FALSE(dynamic_cast<NM_Set_Time_Regulating&>(*got).isRegulatorOn());
}
