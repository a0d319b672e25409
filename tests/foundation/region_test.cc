/*
 * Covers Extent range bounds, its dimension-handle checks and its overlap rule. BaseRegion is
 * covered through TestRegion, which only adds a fixed space handle. make turns a Box into an
 * Extent whose range i sits at dimension handle i+1. expectReason requires ArrayIndexOutOfBounds
 * with an exact reason. AxisGuard puts back the process-wide Dimension bounds that one test
 * changes.
 */
#include <veltra/BaseRegion.hh>
#include <veltra/Dimension.hh>
#include <veltra/Exception.hh>
#include <veltra/Extent.hh>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

using veltra::Extent;

namespace {
// Ranges in dimension order, each a lower and upper bound.
struct Box {
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
};

Extent make(const Box& box)
{
    // The extent is sized to the number of ranges, so an empty Box gives an extent with no
    // dimensions.
    Extent e(box.ranges.size());
    for (size_t i = 0; i < box.ranges.size(); ++i) {
        e.setRangeLowerBound(static_cast<veltra::DimensionHandle>(i + 1), box.ranges[i].first);
        e.setRangeUpperBound(static_cast<veltra::DimensionHandle>(i + 1), box.ranges[i].second);
    }
    return e;
}

class TestRegion : public veltra::BaseRegion {
public:
    TestRegion(veltra::RegionHandle h, veltra::SpaceHandle s, const std::vector<Extent>& e)
        : BaseRegion(h), space(s)
    {
        setExtents(e);
    }
    veltra::SpaceHandle getSpaceHandle() const override { return space; }

private:
    veltra::SpaceHandle space;
};

// Only ArrayIndexOutOfBounds is caught; a different exception type escapes the test.
void expectReason(const std::function<void()>& call, const char* reason)
{
    try {
        call();
        ADD_FAILURE() << "expected ArrayIndexOutOfBounds: " << reason;
    } catch (const veltra::ArrayIndexOutOfBounds& e) {
        EXPECT_EQ(e._reason, reason);
    }
}

// Axis bounds are process-wide; put them back for the other tests.
struct AxisGuard {
    // Captured at construction, before the test changes the bounds, and restored by the
    // destructor.
    uint32_t lower = veltra::Dimension::getLowerBound();
    uint32_t upper = veltra::Dimension::getUpperBound();
    ~AxisGuard()
    {
        veltra::Dimension::setLowerBound(lower);
        veltra::Dimension::setUpperBound(upper);
    }
};
} // namespace

TEST(Extent, DefaultBoundsAndLaterAxisChange)
{
    AxisGuard guard;
    // A new Extent takes its defaults from the current axis bounds, 0 and 4294967295 here.
    Extent wide(2);
    ASSERT_EQ(wide.size(), 2u);
    for (veltra::DimensionHandle h = 1; h <= 2; ++h) {
        EXPECT_EQ(wide.getRangeLowerBound(h), 0u);
        EXPECT_EQ(wide.getRangeUpperBound(h), 4294967295u);
    }
    veltra::Dimension::setUpperBound(1000);
    veltra::Dimension::setLowerBound(10);
    Extent narrow(1);
    EXPECT_EQ(narrow.getRangeLowerBound(1), 10u);
    EXPECT_EQ(narrow.getRangeUpperBound(1), 1000u);
    // The axis change affects only extents made after it; wide keeps its old upper bound.
    EXPECT_EQ(wide.getRangeUpperBound(2), 4294967295u);
    EXPECT_EQ(Extent().size(), 0u);
}

TEST(Extent, DimensionHandleIsCheckedAndFailedCallsChangeNothing)
{
    Extent e(2);
    e.setRangeUpperBound(2, 77);
    EXPECT_EQ(e.getRangeUpperBound(2), 77u);
    // A two-dimension extent accepts handles 1 and 2 only; 0, 3 and the maximum must all fail in
    // both getters and setters.
    for (veltra::DimensionHandle bad : {0u, 3u, 4294967295u}) {
        SCOPED_TRACE(bad);
        expectReason([&] { e.getRangeLowerBound(bad); }, "Invalid dimension handle");
        expectReason([&] { e.getRangeUpperBound(bad); }, "Invalid dimension handle");
        expectReason([&] { e.setRangeLowerBound(bad, 5); }, "Invalid dimension handle");
        expectReason([&] { e.setRangeUpperBound(bad, 5); }, "Invalid dimension handle");
    }
    // The refused calls changed nothing: the lower bound is still its default and the upper still
    // 77.
    EXPECT_EQ(e.getRangeLowerBound(1), 0u);
    EXPECT_EQ(e.getRangeUpperBound(2), 77u);
}

TEST(Extent, OverlapCases)
{
    struct Case {
        const char* what;
        Box a, b;
        bool overlaps;
    };
    // Ranges are inclusive, so [0,10] and [10,20] share 10 and overlap, while [0,10] and [11,20]
    // do not. Every dimension of the calling extent must meet. Dimensions the other has beyond
    // that are not compared, and an extent with no ranges overlaps anything.
    const Case cases[] = {
        {"touching upper to lower", {{{0, 10}}}, {{{10, 20}}}, true},
        {"touching lower to upper", {{{10, 20}}}, {{{0, 10}}}, true},
        {"gap of one", {{{0, 10}}}, {{{11, 20}}}, false},
        {"gap of one below", {{{11, 20}}}, {{{0, 10}}}, false},
        {"contained", {{{0, 100}}}, {{{40, 50}}}, true},
        {"single points equal", {{{5, 5}}}, {{{5, 5}}}, true},
        {"full axis", {{{0, 4294967295u}}}, {{{4294967295u, 4294967295u}}}, true},
        {"second dimension separates", {{{0, 10}, {0, 10}}}, {{{5, 6}, {20, 30}}}, false},
        {"both dimensions meet", {{{0, 10}, {0, 10}}}, {{{5, 6}, {10, 30}}}, true},
        {"other has extra dimensions, not looked at", {{{0, 10}}}, {{{5, 6}, {20, 30}}}, true},
        {"no ranges overlaps everything", {{}}, {{{5, 6}}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(make(c.a).overlaps(make(c.b)), c.overlaps);
    }
}

TEST(Extent, OtherWithFewerDimensionsIsRefused)
{
    Extent two = make({{{0, 10}, {0, 10}}});
    Extent one = make({{{5, 6}}});
    // The caller has a second dimension that the other lacks, so reaching it throws.
    expectReason([&] { two.overlaps(one); }, "Invalid dimension handle");
    // Separated already in the first dimension: the missing one is never reached.
    EXPECT_FALSE(two.overlaps(make({{{50, 60}}})));
}

TEST(BaseRegion, AccessorsCheckTheExtentIndexThenTheDimension)
{
    // Extent indices are 0-based while dimension handles are 1-based.
    TestRegion r(9, 1, {make({{{0, 10}, {20, 30}}})});
    EXPECT_EQ(r.getHandle(), 9u);
    EXPECT_EQ(r.getNumberOfExtents(), 1u);
    EXPECT_EQ(r.getRangeLowerBound(0, 2), 20u);
    r.setRangeUpperBound(0, 1, 15);
    r.setRangeLowerBound(0, 1, 5);
    EXPECT_EQ(r.getRangeUpperBound(0, 1), 15u);
    EXPECT_EQ(r.getExtents()[0].getRangeLowerBound(1), 5u);

    // With one extent, index 1 is refused before the dimension is looked at; index 0 with
    // dimension 3 or 0 then fails on the dimension.
    expectReason([&] { r.getRangeLowerBound(1, 1); }, "Extent index above limit");
    expectReason([&] { r.getRangeUpperBound(1, 1); }, "Extent index above limit");
    expectReason([&] { r.setRangeLowerBound(1, 1, 0); }, "Extent index above limit");
    expectReason([&] { r.setRangeUpperBound(4294967295u, 1, 0); }, "Extent index above limit");
    expectReason([&] { r.getRangeLowerBound(0, 3); }, "Invalid dimension handle");
    expectReason([&] { r.setRangeUpperBound(0, 0, 1); }, "Invalid dimension handle");
}

TEST(BaseRegion, ReplaceExtentsKeepsTheCount)
{
    TestRegion r(1, 1, {make({{{0, 10}}}), make({{{20, 30}}})});
    // Three extents for a region holding two are refused with InvalidExtents, and the old extents
    // stay: extent 1 still ends at 30.
    try {
        r.replaceExtents({make({{{1, 2}}}), make({{{3, 4}}}), make({{{5, 6}}})});
        ADD_FAILURE() << "no exception";
    } catch (const veltra::InvalidExtents& e) {
        EXPECT_EQ(e._reason, "Different number of extents");
    }
    ASSERT_EQ(r.getNumberOfExtents(), 2u);
    EXPECT_EQ(r.getRangeUpperBound(1, 1), 30u);

    // With the same count the extents are replaced.
    r.replaceExtents({make({{{1, 2}}}), make({{{3, 4}}})});
    EXPECT_EQ(r.getRangeLowerBound(0, 1), 1u);
    EXPECT_EQ(r.getRangeUpperBound(1, 1), 4u);
}

TEST(BaseRegion, OverlapCases)
{
    // Regions overlap when they share a space and any extent of one meets any extent of the other;
    // each case is checked in both directions.
    const std::vector<Extent> left = {make({{{0, 10}}}), make({{{100, 110}}})};
    struct Case {
        const char* what;
        veltra::SpaceHandle otherSpace;
        std::vector<Extent> other;
        bool overlaps;
    };
    // In the first case the second extents share 110; a different space or an empty extent list
    // never overlaps.
    const Case cases[] = {
        {"second extent meets", 1, {make({{{50, 60}}}), make({{{110, 120}}})}, true},
        {"no extent meets", 1, {make({{{11, 99}}}), make({{{111, 200}}})}, false},
        {"different space", 2, {make({{{0, 10}}})}, false},
        {"other has no extents", 1, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestRegion a(1, 1, left);
        TestRegion b(2, c.otherSpace, c.other);
        EXPECT_EQ(a.overlaps(b), c.overlaps);
        EXPECT_EQ(b.overlaps(a), c.overlaps);
    }
    TestRegion empty(3, 1, {});
    // A region with no extents does not overlap even itself.
    EXPECT_FALSE(empty.overlaps(empty));
}
