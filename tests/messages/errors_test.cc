// Failure paths of the local messages: factory refusals, programming errors,
// and frames from a hostile or broken peer. A peer's bad bytes must reach the
// caller as veltra::NetworkError, without a large allocation, and a frame whose
// header was sound must leave the link ready for the next message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <rurudu/MessageBuffer.hh>
#include <veltra/Exception.hh>
#include <veltra/M_Classes.hh>
#include <veltra/M_Factory.hh>
#include <veltra/Message.hh>

#include "alloc_watch.hh"
#include "link.hh"

namespace {

using Bytes = wire::Bytes;

// The frame of a little-endian message whose body `build` writes.
template <class Build>
Bytes frame(Build build) {
    wire::Encoder e;
    build(e);
    return e.frame();
}

// A sound message to follow a bad one: M_Close_Connexion, tagged "next".
Bytes nextMessage() {
    wire::Encoder e;
    e.i32(2).i32(0).boolean(false).boolean(false).boolean(true).str("next");
    return e.frame();
}

void expectNextReceivedWhole(testlink::Link& link) {
    std::unique_ptr<veltra::Message> m(veltra::M_Factory::receive(link.near.get()));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(static_cast<int>(m->getMessageType()), 2);
    EXPECT_TRUE(m->isTagged());
    EXPECT_EQ(m->getTag(), "next");
}

// Runs the factory's receive and returns the NetworkError's reason; fails the
// test when anything else happens.
std::string factoryRefusal(testlink::Link& link) {
    try {
        std::unique_ptr<veltra::Message> m(veltra::M_Factory::receive(link.near.get()));
        ADD_FAILURE() << "accepted, type " << (m ? static_cast<int>(m->getMessageType()) : -1);
    } catch (const veltra::NetworkError& e) {
        return e._reason;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "std::exception " << e.what();
    } catch (...) {
        ADD_FAILURE() << "another exception";
    }
    return "";
}

// The factory refuses what the link holds, and nothing on the way is sized to
// the count or length the hostile bytes announce.
void expectRefusedWithoutLargeAllocation(testlink::Link& link) {
    allocwatch::Scope watch;
    factoryRefusal(link);
    EXPECT_LT(allocwatch::largest(), size_t{1} << 20);
}

class Errors : public testlink::Watched {};

}  // namespace

TEST(FactoryCreate, RefusesTheMarkersAndAnswersNullBeyondThem) {
    struct Case {
        int type;
        const char* reason;
    };
    for (const Case& c : {Case{0, "NOT_USED message type should not be used!!"},
                          Case{148, "LAST message type should not be used!!"}}) {
        SCOPED_TRACE(c.type);
        try {
            delete veltra::M_Factory::create(static_cast<veltra::M_Type>(c.type));
            ADD_FAILURE() << "no exception";
        } catch (const veltra::NetworkError& e) {
            EXPECT_EQ(e._reason, c.reason);
            EXPECT_STREQ(e._name, "NetworkError");
        }
    }
    for (int t : {149, 1000, -1}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(veltra::M_Factory::create(static_cast<veltra::M_Type>(t)), nullptr);
    }
    std::unique_ptr<veltra::Message> q(veltra::M_Factory::create(static_cast<veltra::M_Type>(85)));
    ASSERT_NE(q, nullptr);
    EXPECT_NE(dynamic_cast<veltra::M_Query_Lbts*>(q.get()), nullptr);
    EXPECT_STREQ(q->getMessageName(), "M_Query_Lbts");
}

TEST(MessageBase, PlainMessageRefusesToSerialiseBeforeWritingAnything) {
    veltra::Message m;
    EXPECT_STREQ(m.getMessageName(), "Message (generic)");
    EXPECT_STREQ(m.getExceptionReason(), "");
    EXPECT_EQ(static_cast<int>(m.getMessageType()), 0);
    rurudu::MessageBuffer b;
    b.reset();
    try {
        m.serialize(b);
        ADD_FAILURE() << "type 0 serialised";
    } catch (const veltra::RTIinternalError& e) {
        EXPECT_EQ(e._reason, "Invalid network type (not a valid type);");
    }
    EXPECT_EQ(b.size(), 5u);
}

// Types a peer may not send: the markers, and numbers with no class.
TEST_F(Errors, ReceivedTypeWithoutClassIsRefusedAndTheLinkStaysInFrame) {
    auto link = testlink::makeLink();
    for (int32_t t : {0, 148, 149, -1, 0x7FFFFFFF}) {
        SCOPED_TRACE(t);
        wire::Encoder e;
        e.i32(t).i32(0).boolean(false).boolean(false).boolean(false).u32(7);
        link.put(e.frame());
        link.put(nextMessage());
        factoryRefusal(link);
        expectNextReceivedWhole(link);
    }
}

// Bodies that end before their class does, and lengths that point past the
// frame: refused with the buffer's reason, the next frame intact.
TEST_F(Errors, TruncatedBodyIsRefusedAndTheNextMessageArrivesWhole) {
    struct Case {
        const char* name;
        int type;
        Bytes frame;
    };
    const std::vector<Case> cases = {
        {"join: name longer than the frame", 5,
         frame([](wire::Encoder& e) { e.i32(5).i32(0).raw({0, 0, 0}).u32(1).i32(10).raw({'a', 'b', 'c'}); })},
        {"update: fewer handles than counted", 42,
         frame([](wire::Encoder& e) { e.i32(42).i32(0).raw({0, 0, 0}).u32(1).u32(2).u32(3).u32(1); })},
        {"update: value shorter than its length", 42,
         frame([](wire::Encoder& e) {
             e.i32(42).i32(0).raw({0, 0, 0}).u32(1).u32(2).u32(0).u32(1).u32(8).raw({'x', 'y'});
         })},
        {"tick request: half a double", 142,
         frame([](wire::Encoder& e) { e.i32(142).i32(0).raw({0, 0, 0}).u8(1).u32(0); })},
        {"reserve name: negative length", 145,
         frame([](wire::Encoder& e) { e.i32(145).i32(0).raw({0, 0, 0}).i32(-5).raw({'a', 'b', 'c', 'd', 'e'}); })},
        {"exception reason past the end", 2,
         frame([](wire::Encoder& e) { e.i32(2).i32(68).i32(40).raw({'r'}); })},
        {"date cut short", 2, frame([](wire::Encoder& e) { e.i32(2).i32(0).u8(1).raw({0, 0}); })},
        {"retraction cut short", 90,
         frame([](wire::Encoder& e) { e.i32(90).i32(0).raw({0, 0, 0}).u32(3).u32(1); })},
    };
    auto link = testlink::makeLink();
    rurudu::MessageBuffer buffer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Through the factory.
        link.put(c.frame);
        link.put(nextMessage());
        std::string reason = factoryRefusal(link);
        EXPECT_NE(reason.find("invalid read"), std::string::npos) << reason;
        expectNextReceivedWhole(link);

        // Into an object of the expected class.
        link.put(c.frame);
        link.put(nextMessage());
        std::unique_ptr<veltra::Message> m(veltra::M_Factory::create(static_cast<veltra::M_Type>(c.type)));
        try {
            m->receive(link.near.get(), buffer);
            ADD_FAILURE() << "typed receive accepted a truncated body";
        } catch (const veltra::NetworkError& e) {
            EXPECT_NE(e._reason.find("invalid read"), std::string::npos) << e._reason;
        }
        expectNextReceivedWhole(link);
    }
}

// Counts and lengths far beyond the frame: refused before anything is sized.
TEST_F(Errors, HostileCountsAreRefusedWithoutALargeAllocation) {
    struct Case {
        const char* name;
        Bytes frame;
    };
    const std::vector<Case> cases = {
        {"handle list count 2^30",
         frame([](wire::Encoder& e) { e.i32(42).i32(0).raw({0, 0, 0}).u32(1).u32(2).u32(0x3FFFFFFF).u32(5); })},
        {"handle list count 2^32-1",
         frame([](wire::Encoder& e) { e.i32(7).i32(0).raw({0, 0, 0}).u32(0xFFFFFFFF); })},
        {"value count 2^30",
         frame([](wire::Encoder& e) { e.i32(44).i32(0).raw({0, 0, 0}).u32(1).u32(2).u32(0).u32(0x3FFFFFFF).u32(1); })},
        {"value length 2^32-16",
         frame([](wire::Encoder& e) {
             e.i32(46).i32(0).raw({0, 0, 0}).u32(1).u32(0).u32(1).u32(0xFFFFFFF0).raw({'v'});
         })},
        {"string length 2^31-1",
         frame([](wire::Encoder& e) { e.i32(145).i32(0).raw({0, 0, 0}).i32(0x7FFFFFFF).raw({'n'}); })},
        {"label length 2^31-1",
         frame([](wire::Encoder& e) { e.i32(2).i32(0).u8(0).u8(1).i32(0x7FFFFFFF).u8(0); })},
        {"reason length 2^31-1", frame([](wire::Encoder& e) { e.i32(2).i32(1).i32(0x7FFFFFFF); })},
        {"extent count 2^31-1",
         frame([](wire::Encoder& e) { e.i32(102).i32(0).raw({0, 0, 0}).u32(1).u32(0x7FFFFFFF).u32(2); })},
    };
    auto link = testlink::makeLink();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        link.put(c.frame);
        link.put(nextMessage());
        expectRefusedWithoutLargeAllocation(link);
        expectNextReceivedWhole(link);
    }
}

// Header lengths below the smallest local message or above the maximum frame:
// refused before the body is read (the bytes after the header stay unread).
TEST_F(Errors, HostileHeaderLengthsAreRefusedBeforeTheBody) {
    struct Case {
        const char* name;
        Bytes header;
    };
    auto le = [](uint32_t n) {
        return Bytes{0, uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    };
    auto be = [](uint32_t n) {
        return Bytes{1, uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
    };
    const uint32_t maxFrame = rurudu::MessageBuffer::maxFrameSize;
    const std::vector<Case> cases = {
        {"length 0", le(0)},
        {"length 4", le(4)},
        {"length 5: header only", le(5)},
        {"length 15: one short of the smallest message", le(15)},
        {"one above the maximum frame", le(maxFrame + 1)},
        {"2^31-1", le(0x7FFFFFFF)},
        {"2^32-1", le(0xFFFFFFFF)},
        {"big-endian 2^32-16", be(0xFFFFFFF0)},
    };
    const Bytes marker = {'u', 'n', 'r', 'e', 'a', 'd', '!', '!', '!', '!', '!', '!'};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto link = testlink::makeLink();
        link.put(c.header);
        link.put(marker);
        expectRefusedWithoutLargeAllocation(link);
        Bytes rest(marker.size());
        link.near->receive(rest.data(), rest.size());
        EXPECT_EQ(rest, marker);
    }
}

// The same refusal on the typed path (an answer awaited by the API library).
TEST_F(Errors, TypedReceiveRefusesAHostileHeaderLength) {
    auto link = testlink::makeLink();
    link.put(Bytes{0, 0xF0, 0xFF, 0xFF, 0xFF});
    veltra::M_Tick_Request m;
    rurudu::MessageBuffer buffer;
    allocwatch::Scope watch;
    EXPECT_THROW(m.receive(link.near.get(), buffer), veltra::NetworkError);
    EXPECT_LT(allocwatch::largest(), size_t{1} << 20);
}

// An answer of another type: decoding stops, receive returns, the caller sees
// the type it got, and the link is still in frame.
TEST_F(Errors, AnswerOfAnotherTypeStopsDecodingAndReturns) {
    auto link = testlink::makeLink();
    wire::Encoder tick;
    tick.i32(142).i32(0).raw({0, 0, 0}).u8(1).f64(0.5).f64(2.0);
    link.put(tick.frame());
    link.put(nextMessage());
    rurudu::MessageBuffer buffer;
    veltra::M_Join_Federation_Execution join;
    EXPECT_NO_THROW(join.receive(link.near.get(), buffer));
    EXPECT_EQ(static_cast<int>(join.getMessageType()), 142);
    veltra::M_Close_Connexion close;
    close.receive(link.near.get(), buffer);
    EXPECT_EQ(close.getTag(), "next");
}

TEST_F(Errors, PeerClosingTheLinkReachesTheCallerAsNetworkError) {
    auto link = testlink::makeLink();
    link.put(Bytes{0, 16, 0, 0, 0, 2, 0});  // part of a frame, then the peer goes away
    link.far.reset();
    std::string reason = factoryRefusal(link);
    EXPECT_EQ(reason, "Connection closed by client.");
}

// Decoding rules that a careless reader gets wrong.
TEST_F(Errors, DecodingEdgeCases) {
    auto link = testlink::makeLink();
    rurudu::MessageBuffer buffer;
    auto receive = [&](const Bytes& f) {
        link.put(f);
        return std::unique_ptr<veltra::Message>(veltra::M_Factory::receive(link.near.get()));
    };

    // A presence byte of 2 is false: the name is skipped and the next bytes are the attribute list.
    {
        auto m = receive(frame([](wire::Encoder& e) {
            e.i32(105).i32(0).raw({0, 0, 0}).u32(1).u32(2).u8(2).u32(1).u32(9);
        }));
        auto* r = dynamic_cast<veltra::M_Ddm_Register_Object*>(m.get());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->getObjectInstanceName(), "");
        ASSERT_EQ(r->getAttributesSize(), 1u);
        EXPECT_EQ(r->getAttributes(0u), 9u);
    }
    // A bool byte other than 1 is false; an order byte 255 widens to 255.
    {
        auto m = receive(frame([](wire::Encoder& e) { e.i32(142).i32(0).raw({0, 0, 0}).u8(2).f64(0).f64(0); }));
        auto* t = dynamic_cast<veltra::M_Tick_Request*>(m.get());
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->getMultiple());
        auto o = receive(frame([](wire::Encoder& e) { e.i32(132).i32(0).raw({0, 0, 0}).str("").u8(255); }));
        auto* g = dynamic_cast<veltra::M_Get_Ordering_Handle*>(o.get());
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->getOrdering(), 255u);
    }
    // Header flags: a date flag of 2 is no date, and no double follows it.
    {
        auto m = receive(frame([](wire::Encoder& e) { e.i32(92).i32(0).u8(2).u8(0).u8(0); }));
        ASSERT_NE(m, nullptr);
        EXPECT_FALSE(m->isDated());
    }
    // Deserialising into a used object leaves exactly the handles received.
    {
        veltra::M_Attribute_Ownership_Divestiture_Notification n;
        n.setAttributesSize(5);
        for (uint32_t k = 0; k < 5; ++k) n.setAttributes(100 + k, k);
        link.put(frame([](wire::Encoder& e) { e.i32(62).i32(0).raw({0, 0, 0}).u32(4).u32(3).u32(7).u32(3).u32(7); }));
        n.receive(link.near.get(), buffer);
        EXPECT_EQ(n.getObject(), 4u);
        ASSERT_EQ(n.getAttributesSize(), 3u);
        EXPECT_EQ(n.getAttributes(0u), 7u);
        EXPECT_EQ(n.getAttributes(1u), 3u);
        EXPECT_EQ(n.getAttributes(2u), 7u);
    }
    // A label flag of 0 clears the flag only; the label held before stays.
    {
        veltra::M_Federation_Synchronized f;
        f.setLabel("before");
        link.put(frame([](wire::Encoder& e) { e.i32(12).i32(0).raw({0, 0, 0}); }));
        f.receive(link.near.get(), buffer);
        EXPECT_FALSE(f.isLabelled());
        EXPECT_EQ(f.getLabel(), "before");
    }
    // 146 travels as 145 with its own number, and the factory makes a 146.
    {
        auto m = receive(frame([](wire::Encoder& e) { e.i32(146).i32(0).raw({0, 0, 0}).str("car"); }));
        EXPECT_NE(dynamic_cast<veltra::M_Reserve_Object_Instance_Name_Succeeded*>(m.get()), nullptr);
        EXPECT_NE(dynamic_cast<veltra::M_Reserve_Object_Instance_Name*>(m.get()), nullptr);
    }
}

// Indexed list access outside the list is refused, not undefined.
TEST(Accessors, IndexedAccessOutsideTheListRaisesArrayIndexOutOfBounds) {
    veltra::M_Update_Attribute_Values u;
    u.setAttributesSize(2);
    u.setValuesSize(1);
    using V = std::decay_t<decltype(u.getValues(0u))>;
    EXPECT_NO_THROW(u.setAttributes(5, 1));
    EXPECT_THROW(u.setAttributes(5, 2), veltra::ArrayIndexOutOfBounds);
    EXPECT_THROW(u.getAttributes(2u), veltra::ArrayIndexOutOfBounds);
    EXPECT_THROW(u.getValues(1u), veltra::ArrayIndexOutOfBounds);
    EXPECT_THROW(u.setValues(V(), 1), veltra::ArrayIndexOutOfBounds);

    veltra::M_Register_Federation_Synchronization_Point s;
    EXPECT_THROW(s.setFederateSet(1, 0), veltra::ArrayIndexOutOfBounds);
    veltra::M_Receive_Interaction r;
    EXPECT_THROW(r.getParameters(0u), veltra::ArrayIndexOutOfBounds);
}

// Constructor defaults that travel: a sender that leaves them alone sends these.
TEST(Defaults, ConstructorDefaults) {
    veltra::M_Subscribe_Object_Class_Attributes sub;
    EXPECT_TRUE(sub.getActive());
    for (int t : {81, 82, 88, 89}) {
        std::unique_ptr<veltra::Message> m(veltra::M_Factory::create(static_cast<veltra::M_Type>(t)));
        rurudu::MessageBuffer b;
        b.reset();
        m->serialize(b);
        b.updateReservedBytes();
        ASSERT_EQ(b.size(), 16u + 8u) << t;
        const uint8_t* p = static_cast<const uint8_t*>(b(16));
        EXPECT_EQ(Bytes(p, p + 8), Bytes(8, 0)) << t;
    }
    veltra::M_Get_Attribute_Handle ah;
    EXPECT_EQ(ah.getAttribute(), 0u);
    veltra::M_Get_Dimension_Handle dh;
    EXPECT_EQ(dh.getDimension(), 0u);
    veltra::M_Get_Ordering_Handle oh;
    EXPECT_EQ(oh.getOrdering(), 0u);
    veltra::M_Retract r;
    EXPECT_EQ(r.getEventRetraction().getSendingFederate(), 0u);
    EXPECT_EQ(r.getEventRetraction().getSN(), 0u);
    veltra::M_Register_Object_Instance reg;
    reg.setObjectClass(1);
    reg.setObject(2);
    rurudu::MessageBuffer b;
    b.reset();
    reg.serialize(b);
    b.updateReservedBytes();
    ASSERT_EQ(b.size(), 16u + 9u);  // no name: the presence byte alone
    EXPECT_EQ(*static_cast<const uint8_t*>(b(24)), 0);
}

// Values outside their enumerations are carried as read: a resign action of
// 65535 and exception codes beyond the list (the enumerations stored from the
// wire have fixed underlying types, so this is defined behaviour).
TEST_F(Errors, OutOfRangeEnumerationValuesAreCarriedAsRead) {
    auto link = testlink::makeLink();
    auto receive = [&](const Bytes& f) {
        link.put(f);
        return std::unique_ptr<veltra::Message>(veltra::M_Factory::receive(link.near.get()));
    };
    {
        auto m = receive(frame([](wire::Encoder& e) { e.i32(6).i32(0).raw({0, 0, 0}).u16(0xFFFF); }));
        auto* r = dynamic_cast<veltra::M_Resign_Federation_Execution*>(m.get());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(static_cast<int>(r->getResignAction()), 0xFFFF);
    }
    for (int32_t code : {500, -3}) {
        auto x = receive(frame([code](wire::Encoder& e) { e.i32(85).i32(code).str("odd"); }));
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(static_cast<int>(x->getExceptionType()), code);
        EXPECT_STREQ(x->getExceptionReason(), "odd");
    }
}

// A message larger than the largest frame is refused before anything goes
// out: the peer then sees the next message, not a broken one.
TEST_F(Errors, OversizedMessageIsRefusedBeforeSending) {
    auto link = testlink::makeLink();
    veltra::M_Update_Attribute_Values big;
    big.setValuesSize(1);
    big.setValues(veltra::AttributeValue_t(rurudu::MessageBuffer::maxFrameSize, 'x'), 0);
    rurudu::MessageBuffer buffer;
    EXPECT_THROW(big.send(link.near.get(), buffer), veltra::NetworkError);

    veltra::M_Close_Connexion close;
    close.setTag("next");
    close.send(link.near.get(), buffer);
    Bytes want = nextMessage();
    Bytes got(want.size());
    link.far->receive(got.data(), got.size());
    EXPECT_EQ(wire::hex(got), wire::hex(want));
}
