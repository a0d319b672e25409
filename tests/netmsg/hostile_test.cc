// Bytes from a hostile peer: every frame below raises NetworkError through the
// factory without allocating beyond a small bound, and where the frame was
// read whole the next message on the link still reads. Then the datagram
// limit over real UDP sockets.
#include "support.hh"

#include "../messages/largest_frame.hh"

#include <veltra/Exception.hh>
#include <veltra/NM_Classes.hh>
#include <veltra/NM_Factory.hh>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Under AddressSanitizer a failed allocation must come back as a null pointer
// (which the test's operator new turns into std::bad_alloc), as it does
// without it, instead of ending the process.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

using namespace nmtest;
using namespace veltra;

namespace {

using Hostile = Watched;

wire::Encoder plainHeader(int32_t type)
{
    wire::Encoder e = header(type, 1, 2);
    e.u8(0).u8(0).u8(0);
    return e;
}

struct Case {
    const char* what;
    wire::Bytes frame;
    const char* reason;  // part of the NetworkError's reason
    bool inFrame;        // the whole frame was read: the next message reads
};

std::vector<Case> cases()
{
    std::vector<Case> c;
    auto framedLength = [](uint32_t length) {
        wire::Encoder e = plainHeader(2);
        return e.frameWithLength(length);
    };
    c.push_back({"length 0", framedLength(0), "invalid message length <0>", false});
    c.push_back({"length 4", framedLength(4), "invalid message length <4>", false});
    c.push_back({"length 23", framedLength(23), "invalid message length <23>", false});
    c.push_back({"length 0xFFFFFFFF", framedLength(0xFFFFFFFFu), "invalid message length <4294967295>", false});
    {
        wire::Encoder e = plainHeader(32);
        e.u32(1).u32(0x7FFFFFFF).u32(1).u32(2);
        c.push_back({"handle count 0x7FFFFFFF", e.frame(), "invalid read of size", true});
    }
    {
        wire::Encoder e = plainHeader(45);
        e.u32(1).u32(1).u32(9).u32(1).u32(1000).u8('a').u8('b').u8('c').u8(0);
        c.push_back({"value length past the end", e.frame(), "invalid read of size", true});
    }
    {
        wire::Encoder e = plainHeader(46);
        e.u32(1).u32(0).u32(0x40000000).u32(0).u32(0);
        c.push_back({"value count too big", e.frame(), "invalid read of size", true});
    }
    {
        wire::Encoder e = plainHeader(5);
        e.i32(0).u32(0).u32(0).u32(0).str("F").str("G").u32(0).u32(0x10000000).u32(0).u32(0).u32(0).u32(0);
        c.push_back({"record count too big", e.frame(), "invalid read of size", true});
    }
    {
        wire::Encoder e = plainHeader(5);
        e.i32(0).u32(0).u32(0).u32(0).str("F").str("G").u32(0).u32(1);
        e.u32(1).u32(0).str("C").u32(0x7FFFFFFF).u32(0).u32(0);
        c.push_back({"nested record count too big", e.frame(), "invalid read of size", true});
    }
    {
        wire::Encoder e = plainHeader(4);
        e.i32(0x7FFFFFF0).u8('x');
        c.push_back({"string length past the end", e.frame(), "invalid read of size", true});
    }
    {
        wire::Encoder e = plainHeader(4);
        e.i32(-5).u8('x');
        c.push_back({"negative string length", e.frame(), "invalid read of size", true});
    }
    {
        wire::Encoder e = header(45, 1, 2);
        e.i32(3).i32(0x7FFFFFFF);
        c.push_back({"reason length past the end", e.frame(), "invalid read of size", true});
    }
    c.push_back({"type 0", plainHeader(0).frame(), "NOT_USED message type should not be used!!", true});
    c.push_back({"type 95", plainHeader(95).frame(), "LAST message type should not be used!!", true});
    c.push_back({"type 96", plainHeader(96).frame(), "type <96>", true});
    c.push_back({"type -1", plainHeader(-1).frame(), "type <-1>", true});
    {
        wire::Encoder e = plainHeader(43);
        e.u32(1).u8(2);
        c.push_back({"body cut short", e.frame(), "invalid read of size", true});
    }
    {
        wire::Encoder e = header(2, 1, 2);
        e.u8(1).u8(0).u8(0);  // a dated flag, then 2 of the 8 bytes of the date
        c.push_back({"header cut short", e.frame(), "invalid read of size", true});
    }
    return c;
}

} // namespace

TEST_F(Hostile, EveryHostileFrameIsANetworkErrorWithBoundedAllocation)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        TcpLink link;
        link.put(c.frame);
        wire::Encoder next = header(2, 77, 78);
        next.u8(0).u8(0).u8(0);
        link.put(next.frame());

        allocwatch::start();
        try {
            std::unique_ptr<NetworkMessage> m(NM_Factory::receive(&link.near));
            ADD_FAILURE() << "accepted as type " << m->getMessageType();
        } catch (const NetworkError& e) {
            EXPECT_NE(e._reason.find(c.reason), std::string::npos) << e._reason;
        }
        allocwatch::stop();
        EXPECT_LT(allocwatch::largest(), 64u * 1024u);

        if (c.inFrame) {
            std::unique_ptr<NetworkMessage> m(NM_Factory::receive(&link.near));
            EXPECT_EQ(m->getMessageType(), NetworkMessage::MESSAGE_NULL);
            EXPECT_EQ(m->getFederate(), 77u);
        }
    }
}

// The federate and federation a hostile frame names never come back as a message.
TEST_F(Hostile, AHostileHeaderCountsOnlyTheRefusedBytes)
{
    TcpLink link;
    wire::Encoder e = plainHeader(2);
    link.put(e.frameWithLength(24 + 3));  // three bytes promised past the message
    link.put({0, 0, 0});
    std::unique_ptr<NetworkMessage> m(NM_Factory::receive(&link.near));
    EXPECT_EQ(m->getMessageType(), NetworkMessage::MESSAGE_NULL) << "trailing bytes of a frame are its own";
}

// A peer may announce the largest frame and then send almost nothing: the buffer grows with
// the bytes that arrive, not to the length announced.
TEST_F(Hostile, AHeaderAloneDoesNotGrowTheReceiveBuffer)
{
    TcpLink link;
    wire::Encoder e = plainHeader(2);
    wire::Bytes frame = e.frameWithLength(NetworkMessage::maximumSize);
    frame.resize(1000);
    link.put(frame);
    link.far.close();  // then the end of the link

    rurudu::MessageBuffer buffer;
    NM_Message_Null m;
    EXPECT_THROW(m.receive(&link.near, buffer), NetworkError);
    EXPECT_LE(buffer.maxSize(), 128u * 1024);
}

// The first large frame into a new buffer holds at most one and a half frames
// at its peak, however the allocator grows it; a buffer already large enough
// takes the next one without allocating.
TEST_F(Hostile, TheFirstLargeFrameHoldsAtMostOneAndAHalfFrames)
{
    struct FrameReader : NetworkMessage {
        using NetworkMessage::receiveFrame;
    };
    uint32_t items = 0;
    const wire::Bytes frame = largest::frame(largest::Kind::HugeTag, 10u << 20, &items);
    TcpLink link;
    const pid_t writer = fork();  // a process of its own: its sends are not this heap's
    if (writer == 0) {
        link.put(frame);
        link.put(frame);
        _exit(0);
    }
    auto framedNow = [&frame](rurudu::MessageBuffer& b) { return framed(b) == frame; };
    rurudu::MessageBuffer buffer;
    allocwatch::start();
    FrameReader::receiveFrame(&link.near, buffer);
    allocwatch::stop();
    const double times = static_cast<double>(allocwatch::peak()) / static_cast<double>(frame.size());
    EXPECT_LE(allocwatch::peak(), frame.size() * 3 / 2) << times << " times the frame";
    std::printf("[ figures  ] the first frame's buffer at its peak: %.2f times the frame\n", times);
    EXPECT_TRUE(framedNow(buffer));
    allocwatch::start();
    FrameReader::receiveFrame(&link.near, buffer);
    allocwatch::stop();
    EXPECT_EQ(allocwatch::count(), 0u);
    EXPECT_TRUE(framedNow(buffer));
    int status = -1;
    EXPECT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_EQ(status, 0);
}

// Memory that runs out while a received message is decoded: NetworkError,
// and the next message still reads.
TEST_F(Hostile, AllocationFailureWhileDecodingKeepsTheLinkInFrame)
{
    TcpLink link;
    NM_Reflect_Attribute_Values big;
    big.setValuesSize(1);
    big.setValues(std::vector<char>(2u << 20, 'x'), 0);
    NM_Message_Null next;
    next.setFederate(4);
    std::thread writer([&] {
        rurudu::MessageBuffer out;
        big.send(&link.far, out);
        big.send(&link.far, out);
        next.send(&link.far, out);
    });
    // The first one grows the factory's buffer, so that only the decode fails.
    std::unique_ptr<NetworkMessage> m(NM_Factory::receive(&link.near));
    EXPECT_EQ(dynamic_cast<NM_Reflect_Attribute_Values&>(*m).getValues(0).size(), 2u << 20);
    m.reset();
    {
        allocwatch::FailAbove fail(1u << 20);
        try {
            m.reset(NM_Factory::receive(&link.near));
            ADD_FAILURE() << "decoded without memory";
        } catch (const NetworkError& e) {
            EXPECT_NE(e._reason.find("out of memory"), std::string::npos) << e._reason;
        }
    }
    m.reset(NM_Factory::receive(&link.near));
    EXPECT_EQ(m->getFederate(), 4u);
    writer.join();
}

namespace {

// A message whose whole frame, buffer header included, is `total` bytes.
std::unique_ptr<NM_Reserve_Object_Instance_Name> ofSize(uint32_t total)
{
    auto m = std::make_unique<NM_Reserve_Object_Instance_Name>();
    m->setObjectName(std::string(total - 24 - 4, 'n'));
    return m;
}

using Datagram = Watched;

} // namespace

TEST_F(Datagram, TwoThousandBytesArriveWholeAndOneMoreIsRefusedAtTheSender)
{
    UdpLink link;
    rurudu::MessageBuffer out;
    ofSize(2000)->send(link.far.get(), out);
    EXPECT_EQ(out.size(), 2000u);
    std::unique_ptr<NetworkMessage> got(NM_Factory::receive(link.near.get()));
    auto* r = dynamic_cast<NM_Reserve_Object_Instance_Name*>(got.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getObjectName(), std::string(1972, 'n'));

    try {
        ofSize(2001)->send(link.far.get(), out);
        ADD_FAILURE() << "2001 bytes sent";
    } catch (const NetworkError& e) {
        EXPECT_NE(e._reason.find("2001 bytes exceeds the largest datagram of 2000"), std::string::npos) << e._reason;
    }

    // The same message goes whole over a stream link.
    TcpLink tcp;
    ofSize(2001)->send(&tcp.far, out);
    got.reset(NM_Factory::receive(&tcp.near));
    EXPECT_EQ(dynamic_cast<NM_Reserve_Object_Instance_Name&>(*got).getObjectName().size(), 1973u);

    NM_Message_Null next;
    next.setFederate(5);
    next.send(link.far.get(), out);
    got.reset(NM_Factory::receive(link.near.get()));
    EXPECT_EQ(got->getMessageType(), NetworkMessage::MESSAGE_NULL);
    EXPECT_EQ(got->getFederate(), 5u);
}

// A longer datagram from elsewhere still fails at the receiver, and the next
// one reads.
TEST_F(Datagram, ReceiverRefusesALongerDatagram)
{
    UdpLink link;
    wire::Encoder e = plainHeader(91);
    e.str(std::string(2001 - 24 - 4, 'n'));
    const wire::Bytes tooLong = e.frame();
    ASSERT_EQ(tooLong.size(), 2001u);
    link.rawSend(tooLong);
    testing::internal::CaptureStderr();  // the socket prints the system's text
    EXPECT_THROW(NM_Factory::receive(link.near.get()), NetworkError);
    testing::internal::GetCapturedStderr();

    wire::Encoder n = header(2, 6, 7);
    n.u8(0).u8(0).u8(0);
    link.rawSend(n.frame());
    std::unique_ptr<NetworkMessage> got(NM_Factory::receive(link.near.get()));
    EXPECT_EQ(got->getFederate(), 6u);
}
