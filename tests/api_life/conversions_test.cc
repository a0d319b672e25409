// The conversions the services share: names handed out, region handles, times, retraction
// handles.
#include <gtest/gtest.h>

#include <RTI.hh>
#include <fedtime.hh>

#include "api_types/foreign_types.hh"
#include "services/ServiceHelpers.hh"
#include "types/RTItypesImp.hh"

#include <memory>
#include <string>

namespace {

using namespace veltra::services;

struct ForeignRegion : RTI::Region {
    RTI::ULong getRangeLowerBound(RTI::ExtentIndex, RTI::DimensionHandle) const override { return 0; }
    RTI::ULong getRangeUpperBound(RTI::ExtentIndex, RTI::DimensionHandle) const override { return 0; }
    void setRangeLowerBound(RTI::ExtentIndex, RTI::DimensionHandle, RTI::ULong) override {}
    void setRangeUpperBound(RTI::ExtentIndex, RTI::DimensionHandle, RTI::ULong) override {}
    RTI::SpaceHandle getSpaceHandle() const override { return 1; }
    RTI::ULong getNumberOfExtents() const override { return 0; }
    RTI::ULong getRangeLowerBoundNotificationLimit(RTI::ExtentIndex, RTI::DimensionHandle) const override { return 0; }
    RTI::ULong getRangeUpperBoundNotificationLimit(RTI::ExtentIndex, RTI::DimensionHandle) const override { return 0; }
};

// A federate's own time class built on the library's.
struct DerivedTime : RTIfedTime {
    DerivedTime() : RTIfedTime(0.0) {}
};

template <typename Body>
std::pair<std::string, std::string> failure(Body body)
{
    try {
        body();
    } catch (const RTI::Exception& e) {
        return {e._name, e._reason ? e._reason : "<null>"};
    }
    return {"none", ""};
}

TEST(Conversions, NamesAreNewArraysCutAtTheFirstNulAndPadded)
{
    struct Case {
        std::string text;
        std::vector<char> expected;  // the whole array, terminator included
    };
    const Case cases[] = {
        {"", {'\0'}},
        {"Vehicle", {'V', 'e', 'h', 'i', 'c', 'l', 'e', '\0'}},
        {std::string("ab\0cd", 5), {'a', 'b', '\0', '\0', '\0', '\0'}},
        {std::string("\0x", 2), {'\0', '\0', '\0'}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<char[]> copy(hla_strdup(c.text));
        EXPECT_EQ(std::vector<char>(copy.get(), copy.get() + c.expected.size()), c.expected);
    }
}

TEST(Conversions, RegionHandlesComeOnlyFromTheLibrarysOwnRegions)
{
    veltra::RegionImp first(7, 1, {veltra::Extent(2)});
    veltra::RegionImp second(9, 1, {});
    ForeignRegion foreign;
    EXPECT_EQ(get_handle(first), 7u);
    EXPECT_EQ(failure([&] { get_handle(foreign); }), (std::pair<std::string, std::string>{"RegionNotKnown", ""}));

    RTI::Region* regions[] = {&second, &first, &second};
    EXPECT_EQ(build_region_handles(regions, 3), (std::vector<veltra::RegionHandle>{9, 7, 9}));
    EXPECT_TRUE(build_region_handles(nullptr, 0).empty());

    RTI::Region* withForeign[] = {&first, &foreign};
    RTI::Region* withNull[] = {&first, nullptr};
    const std::pair<std::string, std::string> notKnown{"RegionNotKnown", ""};
    EXPECT_EQ(failure([&] { build_region_handles(withForeign, 2); }), notKnown);
    EXPECT_EQ(failure([&] { build_region_handles(withNull, 2); }), notKnown);
}

TEST(Conversions, TimesAreReadAndSetThroughTheFederatesObject)
{
    const RTIfedTime given(12.5);
    EXPECT_EQ(timeIn(given), 12.5);
    DerivedTime derived;
    timeOut(derived, 3.25);
    EXPECT_EQ(derived.getTime(), 3.25);
    EXPECT_EQ(timeIn(derived), 3.25);

    RTIfedTime target(1.0);
    timeOut(target, -4.0);
    EXPECT_EQ(target.getTime(), -4.0);

    ForeignTime foreign;
    const std::pair<std::string, std::string> incompatible{"RTIinternalError", "Incompatible object on input."};
    EXPECT_EQ(failure([&] { timeIn(foreign); }), incompatible);
    EXPECT_EQ(failure([&] { timeOut(foreign, 1.0); }), incompatible);
}

TEST(Conversions, RetractionHandlesKeepTheLowThirtyTwoBitsOfTheSerialNumber)
{
    veltra::EventRetraction retraction;
    retraction.setSendingFederate(3);
    retraction.setSN((uint64_t{1} << 32) + 5);
    const RTI::EventRetractionHandle handle = retractionOf(retraction);
    EXPECT_EQ(handle.theSerialNumber, 5u);
    EXPECT_EQ(handle.sendingFederate, 3u);
}

} // namespace
