// Frames at the largest size a peer may send: what receiving them costs in
// memory, and what happens when the receiver cannot hold them (NetworkError,
// never the end of the process).
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <rurudu/MessageBuffer.hh>
#include <veltra/Exception.hh>
#include <veltra/M_Classes.hh>
#include <veltra/M_Factory.hh>
#include <veltra/Message.hh>

#include "alloc_watch.hh"
#include "largest_frame.hh"
#include "link.hh"

// Under AddressSanitizer a failed allocation must come back as a null pointer
// (which the test's operator new turns into std::bad_alloc), as it does
// without it, instead of ending the process.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

using Bytes = wire::Bytes;
constexpr uint32_t kFrame = rurudu::MessageBuffer::maxFrameSize;

using largest::Kind;

const char* name(Kind k) {
    switch (k) {
    case Kind::EmptyValues: return "empty values";
    case Kind::OneByteValues: return "one-byte values";
    case Kind::HugeTag: return "huge tag";
    }
    return "";
}

void expectHolds(const veltra::Message& m, Kind kind, uint32_t items) {
    if (kind == Kind::HugeTag) {
        EXPECT_EQ(m.getTag().size(), items);
        return;
    }
    const auto* u = dynamic_cast<const veltra::M_Update_Attribute_Values*>(&m);
    ASSERT_NE(u, nullptr);
    ASSERT_EQ(u->getValuesSize(), items);
    const size_t width = kind == Kind::OneByteValues ? 1 : 0;
    EXPECT_EQ(u->getValues(0).size(), width);
    EXPECT_EQ(u->getValues(items - 1).size(), width);
}

std::unique_ptr<veltra::Message> receiveInto(Kind kind) {
    if (kind == Kind::HugeTag) return std::make_unique<veltra::M_Close_Connexion>();
    return std::make_unique<veltra::M_Update_Attribute_Values>();
}

int waitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// Frames of 64 MiB take seconds under the sanitizers, many more when other
// runs share the machine: the watchdog here is for a hang only (a receive that
// never returns), so its bound is one no working run comes near, below the
// suite's own time-out.
class Hold : public testlink::Watched {
protected:
    void SetUp() override { alarm(240); }
};

// Reads one frame from the link without decoding it, as every receive does first.
struct FrameReader : veltra::Message {
    using veltra::Message::receiveFrame;
};

// The bytes now framed in the buffer.
Bytes framedIn(rurudu::MessageBuffer& buffer) {
    const auto* p = static_cast<const uint8_t*>(buffer(0));
    return Bytes(p, p + buffer.size());
}

}  // namespace

// The first large frame into a new buffer: the buffer grows while the frame
// arrives, and holds at most one and a half frames at its peak, whether the
// allocator grows it in place or by a copy (as under the sanitizers). A
// buffer already large enough takes the next frame without allocating.
TEST_F(Hold, TheFirstLargeFrameHoldsAtMostOneAndAHalfFrames) {
    uint32_t items = 0;
    const Bytes frame = largest::frame(Kind::HugeTag, 10u << 20, &items);
    auto link = testlink::makeLink();
    const pid_t pid = testlink::runChild([&] {
        link.put(frame);
        link.put(frame);
        return 0;
    });
    rurudu::MessageBuffer buffer;
    {
        allocwatch::Scope watch;
        FrameReader::receiveFrame(link.near.get(), buffer);
        const double times = static_cast<double>(allocwatch::peak()) / static_cast<double>(frame.size());
        EXPECT_LE(allocwatch::peak(), frame.size() * 3 / 2) << times << " times the frame";
        std::printf("[ figures  ] the first frame's buffer at its peak: %.2f times the frame\n", times);
    }
    EXPECT_TRUE(framedIn(buffer) == frame);
    {
        allocwatch::Scope watch;
        FrameReader::receiveFrame(link.near.get(), buffer);
        EXPECT_EQ(allocwatch::count(), 0u);
    }
    EXPECT_TRUE(framedIn(buffer) == frame);
    EXPECT_EQ(waitFor(pid), 0);
}

// A peer announces the largest frame, sends part of it and goes away: the
// buffer grew with what arrived, not to what was announced. A header with a
// few bytes leaves it below 128 KiB; after that it holds at most four times
// what arrived.
TEST_F(Hold, APartOfALargestFrameHoldsOnlyWhatItsBytesJustify) {
    for (const uint32_t sent : {3u, 100u << 10, 1u << 20, 10u << 20, 17u << 20}) {
        SCOPED_TRACE(sent);
        wire::Encoder header;
        Bytes part = header.frameWithLength(kFrame);
        part.resize(5 + size_t{sent}, 'x');
        auto link = testlink::makeLink();
        const pid_t pid = testlink::runChild([&] {
            link.put(part);
            return 0;
        });
        link.far.reset();  // the child's copy ends the link when it is done
        rurudu::MessageBuffer buffer;
        EXPECT_THROW(FrameReader::receiveFrame(link.near.get(), buffer), veltra::NetworkError);
        EXPECT_LE(buffer.maxSize(), std::max<size_t>(128u << 10, 4 * size_t{sent}));
        EXPECT_EQ(waitFor(pid), 0);
    }
}

// Receiving any frame of the largest size holds at most 4 times the frame:
// the factory's buffer (counted as one frame) plus the message. Measured both
// through the factory and through Message::receive with a new buffer.
TEST_F(Hold, LargestFramesCostAtMostFourTimesTheirSize) {
    const Kind kinds[] = {Kind::EmptyValues, Kind::OneByteValues, Kind::HugeTag};
    auto link = testlink::makeLink();
    // One writer builds and writes every frame. It is forked before this test
    // allocates anything large, so the pages filled here while receiving are
    // not shared with it and cost no copy on write.
    const pid_t pid = testlink::runChild([&] {
        uint32_t items = 0;
        // The first frame grows the factory's shared buffer to the largest
        // size; the tag is the cheapest body to decode.
        link.put(largest::frame(Kind::HugeTag, kFrame, &items));
        for (Kind kind : kinds) {
            const Bytes f = largest::frame(kind, kFrame, &items);
            link.put(f);
            link.put(f);
        }
        return 0;
    });
    std::unique_ptr<veltra::Message>(veltra::M_Factory::receive(link.near.get()));

    for (Kind kind : kinds) {
        uint32_t items = 0;
        const size_t frameSize = largest::frameSize(kind, kFrame, &items);
        {
            std::unique_ptr<veltra::Message> m;
            allocwatch::Scope watch;
            m.reset(veltra::M_Factory::receive(link.near.get()));
            const size_t held = allocwatch::peak() + frameSize;
            EXPECT_LE(held, 4 * frameSize) << name(kind) << ": " << held / 1048576 << " MiB";
            std::printf("[ figures  ] factory, %s: %.2f times the frame\n", name(kind),
                        static_cast<double>(held) / static_cast<double>(frameSize));
            expectHolds(*m, kind, items);
        }
        {
            auto m = receiveInto(kind);
            rurudu::MessageBuffer buffer;
            allocwatch::Scope watch;
            m->receive(link.near.get(), buffer);
            EXPECT_LE(allocwatch::peak(), 4 * frameSize) << name(kind);
            expectHolds(*m, kind, items);
        }
    }
    EXPECT_EQ(waitFor(pid), 0);
}

// A message whose storage cannot be allocated is refused with NetworkError
// naming the cause; its frame was read whole, so the link stays in frame and
// the next message arrives.
TEST_F(Hold, AllocationFailureWhileDecodingIsANetworkError) {
    uint32_t items = 0;
    const Bytes big = largest::frame(Kind::EmptyValues, 4u << 20, &items);
    wire::Encoder e;
    e.i32(2).i32(0).boolean(false).boolean(false).boolean(true).str("next");
    const Bytes next = e.frame();

    auto link = testlink::makeLink();
    const pid_t pid = testlink::runChild([&] {
        for (int i = 0; i < 3; ++i) {
            link.put(big);
            link.put(next);
        }
        return 0;
    });
    auto expectRefusal = [&](auto receive) {
        try {
            receive();
            ADD_FAILURE() << "accepted";
        } catch (const veltra::NetworkError& x) {
            EXPECT_NE(x._reason.find("cannot be held in memory"), std::string::npos) << x._reason;
        }
    };
    // Grow the factory's buffer first, so that only the decode fails.
    std::unique_ptr<veltra::Message>(veltra::M_Factory::receive(link.near.get()));
    std::unique_ptr<veltra::Message>(veltra::M_Factory::receive(link.near.get()));
    {
        allocwatch::FailAbove fail(1u << 20);
        expectRefusal([&] { std::unique_ptr<veltra::Message>(veltra::M_Factory::receive(link.near.get())); });
    }
    std::unique_ptr<veltra::Message> m(veltra::M_Factory::receive(link.near.get()));
    EXPECT_EQ(m->getTag(), "next");

    rurudu::MessageBuffer buffer(8u << 20);
    veltra::M_Update_Attribute_Values u;
    {
        allocwatch::FailAbove fail(1u << 20);
        expectRefusal([&] { u.receive(link.near.get(), buffer); });
    }
    veltra::M_Close_Connexion c;
    c.receive(link.near.get(), buffer);
    EXPECT_EQ(c.getTag(), "next");
    EXPECT_EQ(waitFor(pid), 0);
}

// A receiving process under an address-space limit: with 600 MB to spare it
// takes the largest frame of empty values; with less than the message needs
// it is refused with NetworkError, and the process lives on.
TEST_F(Hold, AddressSpaceLimitGivesNetworkErrorNotTheEnd) {
    uint32_t items = 0;
    const Bytes f = largest::frame(Kind::EmptyValues, kFrame, &items);
    struct Case {
        size_t spare;
        int expected;  // 0 received whole, 1 refused with NetworkError
    };
    for (const Case c : {Case{600u << 20, 0}, Case{100u << 20, 1}}) {
        auto link = testlink::makeLink();
        const pid_t reader = testlink::runChild([&] {
            long pages = 0;
            FILE* statm = std::fopen("/proc/self/statm", "r");
            if (!statm || std::fscanf(statm, "%ld", &pages) != 1) return 10;
            std::fclose(statm);
            const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
            struct rlimit limit = {now + c.spare, RLIM_INFINITY};
            if (setrlimit(RLIMIT_AS, &limit) != 0) return 11;
            try {
                std::unique_ptr<veltra::Message> m(veltra::M_Factory::receive(link.near.get()));
                auto* u = dynamic_cast<veltra::M_Update_Attribute_Values*>(m.get());
                return u && u->getValuesSize() == items ? 0 : 12;
            } catch (const veltra::NetworkError&) {
                return 1;
            }
        });
        try {
            link.put(f);
        } catch (const veltra::NetworkError&) {
            // The reader gave up before the end of the frame; its status tells why.
        }
        const int status = waitFor(reader);
        ASSERT_TRUE(WIFEXITED(status)) << "the reader ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), c.expected) << (c.spare >> 20) << " MiB to spare";
    }
}
