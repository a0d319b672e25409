// Routing spaces with their dimensions, and regions with current and committed extents.
#include <veltra/Dimension.hh>
#include <veltra/Exception.hh>
#include <veltra/FedRegion.hh>
#include <veltra/RTIRegion.hh>
#include <veltra/RoutingSpace.hh>

#include <gtest/gtest.h>

#include "tests/fom_base/reason_of.hh"

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace {

// The largest uint32_t value. The tests expect it as the upper bound of every range in a new
// extent or region.
const uint32_t Top = 4294967295u;

// Builds a space whose dimensions get handles 1, 2, … in the order given. This matches the order
// addDimension requires, as DimensionsOutOfOrderAreAProgrammingError shows.
veltra::RoutingSpace space(veltra::SpaceHandle h, const std::string& name, std::initializer_list<const char*> dims)
{
    veltra::RoutingSpace s;
    s.setHandle(h);
    s.setName(name);
    // The loop pre-increments, so the first dimension gets handle 1, not 0.
    veltra::DimensionHandle d = 0;
    for (const char* dimName : dims) {
        veltra::Dimension dimension(++d);
        dimension.setName(dimName);
        s.addDimension(dimension);
    }
    return s;
}

} // namespace

// A default space has handle 0, an empty name and no dimensions. Its extent has no ranges.
TEST(RoutingSpace, Dimensions)
{
    const veltra::RoutingSpace empty;
    EXPECT_EQ(empty.getHandle(), 0u);
    EXPECT_EQ(empty.getName(), "");
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(empty.createExtent().size(), 0u);

    const veltra::RoutingSpace s = space(3, "Geo", {"X", "Y"});
    EXPECT_EQ(s.size(), 2u);
    // getDimensions() is indexed from 0 while handles start at 1, so index 1 is dimension 2, "Y".
    EXPECT_EQ(s.getDimensions()[1].getName(), "Y");
    EXPECT_EQ(s.getDimensionHandle("X"), 1u);
    EXPECT_EQ(s.getDimensionHandle("Y"), 2u);
    EXPECT_EQ(s.getDimensionName(1), "X");
    EXPECT_EQ(s.getDimensionName(2), "Y");
    // Dimension names are matched case-sensitively. Failed lookups raise exceptions with an empty
    // reason.
    EXPECT_EQ(reasonOf<veltra::NameNotFound>([&] { s.getDimensionHandle("y"); }), "");
    EXPECT_EQ(reasonOf<veltra::DimensionNotDefined>([&] { s.getDimensionName(3); }), "");
    // Handle 0 is not a dimension, because handles start at 1.
    EXPECT_EQ(reasonOf<veltra::DimensionNotDefined>([&] { s.getDimensionName(0); }), "");

    // createExtent() gives one range per dimension, each covering [0, Top].
    const veltra::Extent e = s.createExtent();
    ASSERT_EQ(e.size(), 2u);
    for (veltra::DimensionHandle d : {1u, 2u}) {
        EXPECT_EQ(e.getRangeLowerBound(d), 0u);
        EXPECT_EQ(e.getRangeUpperBound(d), Top);
    }

    // Copy assignment keeps the handle, the name and the name-to-handle lookup.
    veltra::RoutingSpace copy;
    copy = s;
    EXPECT_EQ(copy.getHandle(), 3u);
    EXPECT_EQ(copy.getName(), "Geo");
    EXPECT_EQ(copy.getDimensionHandle("Y"), 2u);

    // display() prints only the space's name, quoted, on one line.
    testing::internal::CaptureStdout();
    s.display();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "RoutingSpace \"Geo\"\n");
}

TEST(RoutingSpace, DimensionsOutOfOrderAreAProgrammingError)
{
    veltra::RoutingSpace s;
    // The first dimension added must have handle 1. A space that receives a Dimension(2) first
    // stops at the quoted assertion.
    EXPECT_DEATH(s.addDimension(veltra::Dimension(2)), "dimensions.back\\(\\).getHandle\\(\\) == dimensions.size\\(\\)");
}

TEST(RTIRegion, CoversTheWholeSpaceAndKeepsItsSpaceAsMoreAreAdded)
{
    // Spaces held as the object model holds them: storage that never moves an element.
    std::deque<veltra::RoutingSpace> spaces;
    spaces.push_back(space(1, "Geo", {"X", "Y"}));
    // Region 7 is built with 3 extents. Each covers every dimension of its space from 0 to Top.
    veltra::RTIRegion region(7, spaces.back(), 3);
    // 198 more spaces are pushed after the region was made. The region must still report space 1
    // and its two dimensions.
    for (veltra::SpaceHandle h = 2; h < 200; ++h)
        spaces.push_back(space(h, "S" + std::to_string(h), {"Z"}));

    EXPECT_EQ(region.getHandle(), 7u);
    EXPECT_EQ(region.getSpaceHandle(), 1u);
    ASSERT_EQ(region.getNumberOfExtents(), 3u);
    for (veltra::ExtentIndex i = 0; i < 3; ++i)
        for (veltra::DimensionHandle d : {1u, 2u}) {
            EXPECT_EQ(region.getRangeLowerBound(i, d), 0u);
            EXPECT_EQ(region.getRangeUpperBound(i, d), Top);
        }
    // Arguments are extent index, dimension handle, value.
    region.setRangeUpperBound(2, 1, 50);
    EXPECT_EQ(region.getRangeUpperBound(2, 1), 50u);
    // The region has 3 extents, so extent index 3 is out of range.
    EXPECT_EQ(reasonOf<veltra::ArrayIndexOutOfBounds>([&] { region.getRangeLowerBound(3, 1); }),
              "Extent index above limit");
    // Dimension 3 is out of range for the two-dimension space Geo.
    EXPECT_EQ(reasonOf<veltra::ArrayIndexOutOfBounds>([&] { region.setRangeLowerBound(0, 3, 1); }),
              "Invalid dimension handle");

    // A region may have zero extents. spaces[5] is the sixth space, handle 6.
    veltra::RTIRegion empty(8, spaces[5], 0);
    EXPECT_EQ(empty.getNumberOfExtents(), 0u);
    EXPECT_EQ(empty.getSpaceHandle(), 6u);
}

// A FedRegion keeps current bounds and notification limits. The limits start from the
// constructor's extents and take the current bounds only on commit().
TEST(FedRegion, NotificationLimitsFollowCommit)
{
    veltra::Extent a(2);
    a.setRangeLowerBound(1, 5);
    a.setRangeUpperBound(1, 20);
    veltra::Extent b(2);
    // Extent a covers [5, 20] on dimension 1. Extent b keeps the default Top as its upper bound,
    // which is why extent 1's upper limit reads Top before commit.
    veltra::FedRegion region(4, 9, {a, b});
    EXPECT_EQ(region.getHandle(), 4u);
    EXPECT_EQ(region.getSpaceHandle(), 9u);
    EXPECT_EQ(region.getNumberOfExtents(), 2u);

    // Only the current bounds change here. Until commit, the limits stay at 5, 20 and Top.
    region.setRangeLowerBound(0, 1, 10);
    region.setRangeUpperBound(1, 2, 30);
    struct Read {
        const char* what;
        std::function<uint32_t()> read;
        uint32_t before, after;
    } reads[] = {
        {"current lower", [&] { return region.getRangeLowerBound(0, 1); }, 10, 10},
        {"limit lower", [&] { return region.getRangeLowerBoundNotificationLimit(0, 1); }, 5, 10},
        {"limit upper", [&] { return region.getRangeUpperBoundNotificationLimit(0, 1); }, 20, 20},
        {"current upper of extent 1", [&] { return region.getRangeUpperBound(1, 2); }, 30, 30},
        {"limit upper of extent 1", [&] { return region.getRangeUpperBoundNotificationLimit(1, 2); }, Top, 30},
    };
    for (const Read& r : reads)
        EXPECT_EQ(r.read(), r.before) << r.what << " before commit";
    // Commit copies every current bound into the limits. Lower limit 5 becomes 10, and extent 1's
    // upper limit Top becomes 30.
    region.commit();
    for (const Read& r : reads)
        EXPECT_EQ(r.read(), r.after) << r.what << " after commit";

    EXPECT_EQ(reasonOf<veltra::ArrayIndexOutOfBounds>([&] { region.getRangeLowerBoundNotificationLimit(2, 1); }), "");
    EXPECT_EQ(reasonOf<veltra::ArrayIndexOutOfBounds>([&] { region.getRangeUpperBoundNotificationLimit(2, 1); }), "");
    EXPECT_EQ(reasonOf<veltra::ArrayIndexOutOfBounds>([&] { region.getRangeLowerBoundNotificationLimit(0, 3); }),
              "Invalid dimension handle");
    EXPECT_EQ(reasonOf<veltra::ArrayIndexOutOfBounds>([&] { region.getRangeLowerBound(2, 1); }),
              "Extent index above limit");

    // The overlap test uses the current extents.
    veltra::FedRegion probe(5, 9, {veltra::Extent(2)});
    // The probe covers [0, 9] on dimension 1; dimension 2 keeps its defaults.
    probe.setRangeLowerBound(0, 1, 0);
    probe.setRangeUpperBound(0, 1, 9);
    // single starts from a's [5, 20], which overlaps [0, 9]. Raising its current lower bound to 10
    // without committing gives [10, 20], which no longer overlaps, so overlaps() reads current
    // bounds.
    veltra::FedRegion single(6, 9, {a});
    EXPECT_TRUE(single.overlaps(probe));
    single.setRangeLowerBound(0, 1, 10);
    EXPECT_FALSE(single.overlaps(probe));
}
