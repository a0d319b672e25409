// The message base on its own: wide copies of tag and label, the region
// handles and extents kept in the object, and the extent and region encodings
// that no message sends but that still read bytes from outside.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <rurudu/MessageBuffer.hh>
#include <veltra/BaseRegion.hh>
#include <veltra/Extent.hh>
#include <veltra/Message.hh>

#include "wire.hh"

namespace {

using Bytes = wire::Bytes;

// A message with the base's protected extent operations opened up.
class Probe : public veltra::Message {
public:
    using BasicMessage::deserializeExtent;
    using BasicMessage::readExtents;
    using BasicMessage::readRegions;
    using BasicMessage::serializeExtent;
    using BasicMessage::writeExtents;
    using BasicMessage::writeRegions;
};

// A minimal concrete region for the setRegions overload that takes region objects; the tests use
// only the handle given to BaseRegion, and the space handle of 1 just satisfies the override.
class Region : public veltra::BaseRegion {
public:
    explicit Region(veltra::RegionHandle h) : BaseRegion(h) {}
    veltra::SpaceHandle getSpaceHandle() const override { return 1; }
};

// Dimension handles start at 1, so the pair at index k bounds dimension k+1: extent({{1,2},{3,4}})
// spans 1 to 2 in dimension 1 and 3 to 4 in dimension 2.
veltra::Extent extent(std::vector<std::pair<uint32_t, uint32_t>> ranges) {
    veltra::Extent e(ranges.size());
    for (size_t k = 0; k < ranges.size(); ++k) {
        e.setRangeLowerBound(static_cast<veltra::DimensionHandle>(k + 1), ranges[k].first);
        e.setRangeUpperBound(static_cast<veltra::DimensionHandle>(k + 1), ranges[k].second);
    }
    return e;
}

// The bytes after the buffer header that `write` puts into a fresh buffer.
Bytes written(const std::function<void(rurudu::MessageBuffer&)>& write) {
    rurudu::MessageBuffer b;
    b.reset();
    write(b);
    const uint8_t* p = static_cast<const uint8_t*>(b(0));
    // The buffer opens with a 5-byte header and size() counts it, so skipping 5 bytes leaves only
    // what write appended.
    return Bytes(p + 5, p + b.size());
}

// A buffer holding `body` behind a little-endian header, ready to be read.
void load(rurudu::MessageBuffer& b, const Bytes& body) {
    wire::Encoder e;
    e.raw(body);
    const Bytes frame = e.frame();
    b.reset();
    // The header goes in first so that assumeSizeFromReservedBytes can size the buffer from it
    // before the body is copied to offset 5.
    std::memcpy(b(0), frame.data(), 5);
    b.assumeSizeFromReservedBytes();
    std::memcpy(b(5), frame.data() + 5, frame.size() - 5);
}

}  // namespace

TEST(MessageBase, TagAndLabelKeepOneWideCharacterPerByte) {
    veltra::Message m;
    const std::string tag("a\xC3\xA9z\x01", 5);  // bytes, not decoded
    m.setTag(tag);
    m.setLabel("sync");
    EXPECT_EQ(m.getTag(), tag);
    // One wide character per byte: the two non-ASCII bytes stay two characters, which puts 'z' at
    // index 3.
    ASSERT_EQ(m.getTagW().size(), 5u);
    EXPECT_EQ(m.getTagW()[0], L'a');
    EXPECT_EQ(m.getTagW()[3], L'z');
    EXPECT_EQ(m.getLabelW(), L"sync");
    m.setException(veltra::e_RTIinternalError, "why");
    EXPECT_EQ(m.getExceptionReasonW(), L"why");
}

TEST(MessageBase, RegionsAndExtentsAreKeptAndNeverTravel) {
    Region r1(7), r2(9);
    const veltra::BaseRegion* regions[] = {&r1, &r2};
    veltra::Message m;
    // Only the handles of the region objects are kept, and the vector overload then replaces them
    // rather than appending.
    m.setRegions(regions, 2);
    EXPECT_EQ(m.getRegions(), (std::vector<unsigned int>{7, 9}));
    m.setRegions(std::vector<unsigned int>{4});
    EXPECT_EQ(m.getRegions(), (std::vector<unsigned int>{4}));
    m.setExtents({extent({{1, 2}}), extent({{3, 4}})});
    ASSERT_EQ(m.getExtents().size(), 2u);
    EXPECT_EQ(m.getExtents()[1].getRangeUpperBound(1), 4u);
    // Extents and regions leave the plain Message's type at 0.
    EXPECT_EQ(static_cast<int>(m.getMessageType()), 0);
}

// Two extents of two ranges each and the regions 7 and 9, in both widths.
TEST(MessageBase, ExtentAndRegionEncodings) {
    Probe out;
    out.setExtents({extent({{1, 2}, {3, 4}}), extent({{5, 6}, {0xFFFFFFF0u, 0xFFFFFFFFu}})});
    out.setRegions(std::vector<unsigned int>{7, 9});

    wire::Encoder narrow;
    // Narrow form, all 32-bit: the extent count, one range count shared by every extent, each
    // range's lower and upper bound in turn, then the region count and the regions.
    narrow.i32(2).i32(2).i32(1).i32(2).i32(3).i32(4).i32(5).i32(6).u32(0xFFFFFFF0u).u32(0xFFFFFFFFu);
    narrow.i32(2).i32(7).i32(9);
    wire::Encoder wide;
    // The same extent layout in 64-bit fields; the regions have their own writer and encoding.
    wide.u64(2).u64(2).u64(1).u64(2).u64(3).u64(4).u64(5).u64(6).u64(0xFFFFFFF0u).u64(0xFFFFFFFFu);
    wire::Encoder wideRegions;
    wideRegions.u64(2).u64(7).u64(9);

    // serializeExtent puts extents and regions in one narrow stream, while writeExtents and
    // writeRegions each write one part wide.
    EXPECT_EQ(wire::hex(written([&](auto& b) { out.serializeExtent(b); })), wire::hex(narrow.body()));
    EXPECT_EQ(wire::hex(written([&](auto& b) { out.writeExtents(b); })), wire::hex(wide.body()));
    EXPECT_EQ(wire::hex(written([&](auto& b) { out.writeRegions(b); })), wire::hex(wideRegions.body()));

    struct Case {
        const char* name;
        Bytes body;
        std::function<void(Probe&, rurudu::MessageBuffer&)> read;
    };
    // The wide readers run one after another on one buffer, so the regions body must follow the
    // extents body.
    Bytes both = wide.body();
    both.insert(both.end(), wideRegions.body().begin(), wideRegions.body().end());
    const std::vector<Case> cases = {
        {"narrow", narrow.body(), [](Probe& p, auto& b) { p.deserializeExtent(b); }},
        {"wide", both, [](Probe& p, auto& b) { p.readExtents(b); p.readRegions(b); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Probe in;
        // Regions set beforehand must be replaced by those read, not added to.
        in.setRegions(std::vector<unsigned int>{1, 2, 3});
        rurudu::MessageBuffer b;
        load(b, c.body);
        c.read(in, b);
        EXPECT_EQ(in.getRegions(), (std::vector<unsigned int>{7, 9}));
        ASSERT_EQ(in.getExtents().size(), 2u);
        // Bounds near the top of 32 bits must come back unchanged from both widths.
        for (size_t k = 0; k < 2; ++k)
            for (veltra::DimensionHandle h = 1; h <= 2; ++h) {
                EXPECT_EQ(in.getExtents()[k].getRangeLowerBound(h), out.getExtents()[k].getRangeLowerBound(h));
                EXPECT_EQ(in.getExtents()[k].getRangeUpperBound(h), out.getExtents()[k].getRangeUpperBound(h));
            }
    }
}

// Counts from outside that the bytes behind them cannot hold are refused with
// the buffer's error before anything is sized to them.
TEST(MessageBase, HostileExtentAndRegionCountsAreRefused) {
    struct Case {
        const char* name;
        Bytes body;
        std::function<void(Probe&, rurudu::MessageBuffer&)> read;
    };
    // Only the body: load() adds the frame header.
    auto bytes = [](auto build) {
        wire::Encoder e;
        build(e);
        return e.body();
    };
    auto narrow = [](Probe& p, rurudu::MessageBuffer& b) { p.deserializeExtent(b); };
    auto wideExtents = [](Probe& p, rurudu::MessageBuffer& b) { p.readExtents(b); };
    auto wideRegions = [](Probe& p, rurudu::MessageBuffer& b) { p.readRegions(b); };
    // Each count is near 2^31 or 2^62 and followed by a few bytes; where the extent count is 0 the
    // region count comes next, and one case gives its extents no ranges at all.
    const std::vector<Case> cases = {
        {"2^31-1 extents of one range", bytes([](auto& e) { e.i32(0x7FFFFFFF).i32(1).i32(0).i32(0); }), narrow},
        {"one extent of 2^31-1 ranges", bytes([](auto& e) { e.i32(1).i32(0x7FFFFFFF).i32(0).i32(0); }), narrow},
        {"2^31-1 extents without ranges", bytes([](auto& e) { e.i32(0x7FFFFFFF).i32(0).i32(0); }), narrow},
        {"2^31-1 regions", bytes([](auto& e) { e.i32(0).i32(0x7FFFFFFF).i32(5); }), narrow},
        {"one wide extent of 2^62 ranges", bytes([](auto& e) { e.u64(1).u64(uint64_t{1} << 62).u64(0).u64(0); }),
         wideExtents},
        {"2^62 wide extents of one range", bytes([](auto& e) { e.u64(uint64_t{1} << 62).u64(1).u64(0).u64(0); }),
         wideExtents},
        {"2^62 wide regions", bytes([](auto& e) { e.u64(uint64_t{1} << 62).u64(5); }), wideRegions},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Probe in;
        rurudu::MessageBuffer b;
        load(b, c.body);
        // Each case starts from a fresh message and buffer, so one refusal leaves nothing behind
        // for the next.
        EXPECT_THROW(c.read(in, b), rurudu::MessageBuffer::MessageBufferError);
    }
}
