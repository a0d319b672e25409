// Developer checks of the local message layer: framing bytes, the factory over
// a real local link, the type-mismatch rule and refusal of hostile frames.
#include <veltra/M_Factory.hh>
#include <veltra/SocketUN.hh>

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Two connected local sockets: the test writes on `a` and reads on `b`. The alarm armed while the
// pair is set up ends the run if a receive blocks, and the destructor cancels it.
struct Link {
    veltra::SocketUN a{veltra::stIgnoreSignal};
    veltra::SocketUN b{veltra::stIgnoreSignal};
    Link()
    {
        alarm(20);
        // `socketpair` on `a` returns the descriptor of the other end, which `b` then takes over,
        // so no listener or port is needed.
        veltra::SOCKET other = a.socketpair();
        EXPECT_GE(other, 0);
        b.setSocketFD(other);
    }
    ~Link() { alarm(0); }
    // Raw bytes go out with no framing, so a test can send headers and bodies the serialisers
    // would never produce.
    void raw(const Bytes& bytes) { a.send(bytes.data(), bytes.size()); }
};

// Serialises a message into a fresh buffer and returns every byte from offset 0, the 5-byte header
// included, so the result can be compared with what `send` wrote.
Bytes frameOf(veltra::Message& m)
{
    rurudu::MessageBuffer buffer;
    buffer.reset();
    m.serialize(buffer);
    // This fills the header's length field; the golden frames below show 16 or 18 in bytes 1 to 4.
    buffer.updateReservedBytes();
    const auto* p = static_cast<const uint8_t*>(buffer(0));
    return Bytes(p, p + buffer.size());
}

TEST(MessagesUnit, CloseConnexionGoldenBytes)
{
    veltra::M_Close_Connexion m;
    // Little-endian flag 0, length 16, type 2, exception 0, then three zero bytes. With an
    // exception set, the frame holds the exception code, then the reason as length 1 and 'x', and
    // no zero bytes follow, giving 18.
    EXPECT_EQ(frameOf(m), (Bytes{0, 16, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    m.setException(veltra::e_RTIinternalError, "x");
    EXPECT_EQ(frameOf(m), (Bytes{0, 18, 0, 0, 0, 2, 0, 0, 0, 68, 0, 0, 0, 1, 0, 0, 0, 'x'}));
}

TEST(MessagesUnit, EveryTypeRoundTripsThroughTheFactory)
{
    Link link;
    rurudu::MessageBuffer sendBuffer;
    // Each type from 1 to 147 is created, sent, received and written again; the bytes written
    // again must equal the frame left in `sendBuffer` by `send`.
    for (int t = 1; t <= 147; ++t) {
        std::unique_ptr<veltra::Message> m(veltra::M_Factory::create(static_cast<veltra::M_Type>(t)));
        ASSERT_TRUE(m) << t;
        m->setTag("tag");
        m->send(&link.a, sendBuffer);
        const Bytes sent(static_cast<const uint8_t*>(sendBuffer(0)),
                         static_cast<const uint8_t*>(sendBuffer(0)) + sendBuffer.size());
        std::unique_ptr<veltra::Message> r(veltra::M_Factory::receive(&link.b));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->getMessageType(), t);
        EXPECT_STREQ(r->getMessageName(), m->getMessageName());
        EXPECT_EQ(frameOf(*r), sent) << t;
    }
}

TEST(MessagesUnit, UpdateWithValuesAndRetraction)
{
    Link link;
    veltra::M_Update_Attribute_Values m;
    m.setObject(7);
    // Two handles and two value slots, but only slot 0 is filled: slot 1 must come back empty and
    // index 2 must throw.
    m.setAttributesSize(2);
    m.setAttributes(3, 0);
    m.setAttributes(4, 1);
    m.setValuesSize(2);
    m.setValues(veltra::AttributeValue_t{'a', 'b'}, 0);
    veltra::EventRetraction er;
    er.setSendingFederate(3);
    // 2^32 + 1 = 4294967297, so a serial number cut to 32 bits would read back as 1.
    er.setSN((uint64_t{1} << 32) + 1);
    m.setEventRetraction(er);
    m.setDate(veltra::FedTime(2.5));
    rurudu::MessageBuffer buffer;
    m.send(&link.a, buffer);
    std::unique_ptr<veltra::Message> r(veltra::M_Factory::receive(&link.b));
    auto* u = dynamic_cast<veltra::M_Update_Attribute_Values*>(r.get());
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->getAttributes(1), 4u);
    EXPECT_EQ(u->getValues(0), (veltra::AttributeValue_t{'a', 'b'}));
    EXPECT_TRUE(u->getValues(1).empty());
    EXPECT_EQ(u->getEventRetraction().getSN(), (uint64_t{1} << 32) + 1);
    EXPECT_DOUBLE_EQ(u->getDate().getTime(), 2.5);
    EXPECT_THROW(u->getValues(2), veltra::ArrayIndexOutOfBounds);
}

// A close frame is received into a join-federation object; the test expects no throw and the
// object to report the frame's type, leaving the caller to check it.
TEST(MessagesUnit, AnswerOfAnotherTypeIsLeftForTheCaller)
{
    Link link;
    veltra::M_Close_Connexion close;
    rurudu::MessageBuffer buffer;
    close.send(&link.a, buffer);
    veltra::M_Join_Federation_Execution answer;
    answer.receive(&link.b, buffer);
    EXPECT_EQ(answer.getMessageType(), veltra::Message::CLOSE_CONNEXION);
}

TEST(MessagesUnit, HostileFramesAreRefused)
{
    Link link;
    // Type 149.
    link.raw(Bytes{0, 16, 0, 0, 0, 149, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Type 149 is above the 147 types the factory round-trips.
    EXPECT_THROW(veltra::M_Factory::receive(&link.b), veltra::NetworkError);
    // A handle list whose count the body cannot hold, then a sound message.
    link.raw(Bytes{0, 24, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0});
    EXPECT_THROW(veltra::M_Factory::receive(&link.b), veltra::NetworkError);
    // A sound close frame read straight after the refusals shows the link is still usable for the
    // next frame.
    link.raw(Bytes{0, 16, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    std::unique_ptr<veltra::Message> r(veltra::M_Factory::receive(&link.b));
    EXPECT_EQ(r->getMessageType(), veltra::Message::CLOSE_CONNEXION);
    // An extent count far above anything a region holds.
    link.raw(Bytes{0, 24, 0, 0, 0, 103, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_THROW(veltra::M_Factory::receive(&link.b), veltra::NetworkError);
    // A length of 2 GiB is refused before anything is sized to it.
    link.raw(Bytes{0, 0, 0, 0, 0x80});
    EXPECT_THROW(veltra::M_Factory::receive(&link.b), veltra::NetworkError);
}

// Value lists are laid out and cut in bulk when the buffer is in host order and
// value by value otherwise: both roads must give the bytes written by hand.
Bytes updateFrame(const std::vector<std::string>& values, bool bigEndian)
{
    // Body in the order the update serialiser writes it: type 42, exception 0, three absent
    // optional fields, class, object, handle count and handles 100+i, value count, each value as
    // length and bytes, then the retraction byte.
    Bytes body;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            body.push_back(static_cast<uint8_t>(v >> (bigEndian ? (3 - i) * 8 : i * 8)));
    };
    u32(42);
    u32(0);
    body.insert(body.end(), {0, 0, 0});
    u32(5);  // objectClass
    u32(6);  // object
    u32(static_cast<uint32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        u32(static_cast<uint32_t>(100 + i));
    u32(static_cast<uint32_t>(values.size()));
    for (const auto& v : values) {
        u32(static_cast<uint32_t>(v.size()));
        body.insert(body.end(), v.begin(), v.end());
    }
    body.push_back(0);  // no retraction
    Bytes frame;
    const uint32_t total = static_cast<uint32_t>(body.size() + 5);
    frame.push_back(bigEndian ? 1 : 0);
    for (int i = 0; i < 4; ++i)
        frame.push_back(static_cast<uint8_t>(total >> (bigEndian ? (3 - i) * 8 : i * 8)));
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

TEST(MessagesUnit, ValueListsMatchTheHandLayoutOnBothRoads)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {""},
        {"a", "", "bcd"},
        std::vector<std::string>(40, "xy"),
        {std::string(300, 'L'), "s", std::string(2000, 'M')},
    };
    for (const auto& values : cases) {
        SCOPED_TRACE(values.size());
        veltra::M_Update_Attribute_Values m;
        m.setObjectClass(5);
        m.setObject(6);
        m.setAttributesSize(static_cast<uint32_t>(values.size()));
        m.setValuesSize(static_cast<uint32_t>(values.size()));
        for (uint32_t i = 0; i < values.size(); ++i) {
            m.setAttributes(100 + i, i);
            m.setValues(veltra::AttributeValue_t(values[i].begin(), values[i].end()), i);
        }
        // The library's own serialisation must equal the hand layout with byte-order flag 0.
        EXPECT_EQ(frameOf(m), updateFrame(values, false));

        // The same frame in both byte orders through a real link; the decoded values must equal
        // the inputs.
        for (bool big : {false, true}) {
            Link link;
            link.raw(updateFrame(values, big));
            std::unique_ptr<veltra::Message> r(veltra::M_Factory::receive(&link.b));
            auto* u = dynamic_cast<veltra::M_Update_Attribute_Values*>(r.get());
            ASSERT_NE(u, nullptr);
            ASSERT_EQ(u->getValuesSize(), values.size());
            for (uint32_t i = 0; i < values.size(); ++i)
                EXPECT_EQ(std::string(u->getValues(i).begin(), u->getValues(i).end()), values[i]) << big;
        }
    }
}

TEST(MessagesUnit, ValueListCutAnywhereRaisesTheBufferError)
{
    const Bytes whole = updateFrame({"ab", "", "cdef", "g"}, false);
    // Cut inside the value list (after the header, handles and list count).
    const size_t listStart = 5 + 8 + 3 + 8 + 4 + 16 + 4;
    for (size_t cut = listStart; cut < whole.size() - 1; ++cut) {
        SCOPED_TRACE(cut);
        rurudu::MessageBuffer buffer;
        // The header goes in first so the buffer takes its size from the announced length and has
        // room for the body. `assumeSize` then shortens what the decoder sees to `cut` bytes.
        std::memcpy(buffer(0), whole.data(), 5);
        buffer.assumeSizeFromReservedBytes();
        std::memcpy(buffer(5), whole.data() + 5, whole.size() - 5);
        buffer.assumeSize(static_cast<uint32_t>(cut));
        veltra::M_Update_Attribute_Values m;
        EXPECT_THROW(m.deserialize(buffer), rurudu::MessageBuffer::MessageBufferError);
    }
}

TEST(MessagesUnit, ShowOfDerivedReservation)
{
    // The expected text fixes the exact layout: the base reservation section around the `Message`
    // and `BasicMessage` sections, type 147, and each unset optional field as not provided.
    veltra::M_Reserve_Object_Instance_Name_Failed m;
    m.setObjectName("n");
    std::ostringstream out;
    m.show(out);
    EXPECT_EQ(out.str(),
              "[M_Reserve_Object_Instance_Name -Begin]\n[Message -Begin]\n     type = 147\n     exception = 0\n"
              "[BasicMessage -Begin]\n(opt) Date = <not provided>\n(opt) Tag = <not provided>\n"
              "(opt) label = <not provided>\n[BasicMessage -End]\n[Message -End]\n objectName = n \n"
              "[M_Reserve_Object_Instance_Name -End]\n");
}

// The two ways of reading a local message into a buffer the caller gives.
const struct {
    // The lambdas capture nothing, so they convert to these plain function pointers.
    const char* name;
    void (*read)(veltra::SocketUN*, rurudu::MessageBuffer&);
} readers[] = {
    {"Message::receive", [](veltra::SocketUN* s, rurudu::MessageBuffer& b) {
         veltra::M_Update_Attribute_Values m;
         m.receive(s, b);
     }},
    {"M_Factory::receive", [](veltra::SocketUN* s, rurudu::MessageBuffer& b) {
         // The factory's overload that takes a caller's buffer.
         std::unique_ptr<veltra::Message> m(veltra::M_Factory::receive(s, b));
     }},
};

// A header may announce the largest frame and then send almost nothing: the buffer grows with
// the bytes that arrive, not to the length announced.
TEST(MessagesUnit, AHeaderAloneDoesNotGrowTheReceiveBuffer)
{
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.name);
        // The alarm is armed by hand here, because this test builds its own socket pair instead of
        // using `Link`.
        alarm(60);
        veltra::SocketUN near(veltra::stIgnoreSignal);
        auto far = std::make_unique<veltra::SocketUN>(veltra::stIgnoreSignal);
        far->setSocketFD(near.socketpair());
        const uint32_t largest = rurudu::MessageBuffer::maxFrameSize;
        // A little-endian header announcing `maxFrameSize`, then type 42, padded with zeros to
        // only 1000 bytes in all.
        Bytes frame{0, static_cast<uint8_t>(largest), static_cast<uint8_t>(largest >> 8),
                    static_cast<uint8_t>(largest >> 16), static_cast<uint8_t>(largest >> 24), 42, 0, 0, 0};
        frame.resize(1000);
        far->send(frame.data(), frame.size());
        // Closing the far end lets the reader hit the end of the stream and throw, instead of
        // waiting for bytes that never come.
        far.reset();  // then the end of the link

        rurudu::MessageBuffer buffer;
        EXPECT_THROW(reader.read(&near, buffer), veltra::NetworkError);
        // The buffer must stay within 128 KiB after the refusal, though the header announced the
        // largest frame.
        EXPECT_LE(buffer.maxSize(), 128u * 1024);
        alarm(0);
    }
}

// A message larger than the first steps of that growth still arrives whole.
TEST(MessagesUnit, ALargeMessageArrivesWholeThroughTheGrowingBuffer)
{
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.name);
        Link link;
        veltra::M_Update_Attribute_Values m;
        m.setObject(7);
        m.setAttributesSize(2);
        m.setAttributes(3, 0);
        m.setAttributes(4, 1);
        m.setValuesSize(2);
        // 3 MiB plus 17 bytes. Each byte mixes its index with its 4096-byte block number, so a
        // chunk placed at the wrong offset changes the comparison.
        std::string big(3 * 1024 * 1024 + 17, '\0');
        for (size_t i = 0; i < big.size(); ++i)
            big[i] = static_cast<char>(i * 7 + i / 4096);
        m.setValues(big, 0);
        m.setValues(std::string("end"), 1);
        rurudu::MessageBuffer sendBuffer;
        // The send runs on its own thread so the receive drains the socket while it is in
        // progress; on one thread, a write this large could block with no reader.
        std::thread sender([&] { m.send(&link.a, sendBuffer); });

        rurudu::MessageBuffer buffer;
        reader.read(&link.b, buffer);
        sender.join();
        // The received buffer must match the sent frame in size and in every byte before it is
        // decoded.
        ASSERT_EQ(buffer.size(), sendBuffer.size());
        EXPECT_EQ(std::memcmp(buffer(0), sendBuffer(0), sendBuffer.size()), 0);
        veltra::M_Update_Attribute_Values got;
        buffer.assumeSizeFromReservedBytes();
        got.deserialize(buffer);
        EXPECT_EQ(got.getValues(0).toString(), big);
        EXPECT_EQ(got.getValues(1).toString(), "end");
    }
}


} // namespace
