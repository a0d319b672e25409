// The conversions the services share: names handed out, region handles, times, retraction
// handles.
#include <gtest/gtest.h>

#include <RTI.hh>
#include <fedtime.hh>

#include "ambassador/Conversions.hh"
#include "api_types/foreign_types.hh"
#include "types/RTItypesImp.hh"

#include <memory>
#include <string>

namespace {

using namespace veltra::ambassador;

// A federate's own time class built on the library's.
struct DerivedTime : RTIfedTime {
    // A zero-valued time of a class derived from RTIfedTime. It shows that assignTime writes
    // through a subclass and that toFedTime reads the value back.
    DerivedTime() : RTIfedTime(0.0) {}
};

// Runs body and returns the raised RTI exception's name and reason, with <null> standing for a
// null reason. When nothing is raised it returns the pair none and empty.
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
    // The copy is as long as the whole string plus one but holds only the text before the first
    // NUL. For ab\0cd (5 chars), the 6-char array is a, b and four zeros.
    const Case cases[] = {
        {"", {'\0'}},
        {"Vehicle", {'V', 'e', 'h', 'i', 'c', 'l', 'e', '\0'}},
        {std::string("ab\0cd", 5), {'a', 'b', '\0', '\0', '\0', '\0'}},
        {std::string("\0x", 2), {'\0', '\0', '\0'}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<char[]> copy(hla_strdup(c.text));
        // Only the expected number of bytes is compared, from the start of the array that
        // unique_ptr<char[]> later releases.
        EXPECT_EQ(std::vector<char>(copy.get(), copy.get() + c.expected.size()), c.expected);
    }
}

TEST(Conversions, RegionHandlesComeOnlyFromTheLibrarysOwnRegions)
{
    veltra::RegionImp first(7, 1, {veltra::Extent(2)});
    veltra::RegionImp second(9, 1, {});
    ForeignRegion foreign;
    EXPECT_EQ(get_handle(first), 7u);
    // A region not built by the library has no handle. The exception's reason is empty, not null.
    EXPECT_EQ(failure([&] { get_handle(foreign); }), (std::pair<std::string, std::string>{"RegionNotKnown", ""}));

    RTI::Region* regions[] = {&second, &first, &second};
    // Handles come back in array order with duplicates kept: second, first, second gives 9, 7, 9.
    EXPECT_EQ(build_region_handles(regions, 3), (std::vector<veltra::RegionHandle>{9, 7, 9}));
    EXPECT_TRUE(build_region_handles(nullptr, 0).empty());

    RTI::Region* withForeign[] = {&first, &foreign};
    RTI::Region* withNull[] = {&first, nullptr};
    const std::pair<std::string, std::string> notKnown{"RegionNotKnown", ""};
    EXPECT_EQ(failure([&] { build_region_handles(withForeign, 2); }), notKnown);
    EXPECT_EQ(failure([&] { build_region_handles(withNull, 2); }), notKnown);
    // A null entry, or a null array with a nonzero count, is refused the same way as a foreign
    // region. A null array with count 0 yields no handles.
    EXPECT_EQ(failure([&] { build_region_handles(nullptr, 1); }), notKnown);
}

TEST(Conversions, TimesAreReadAndSetThroughTheFederatesObject)
{
    const RTIfedTime given(12.5);
    EXPECT_EQ(toFedTime(given).getTime(), 12.5);
    DerivedTime derived;
    assignTime(derived, 3.25);
    EXPECT_EQ(derived.getTime(), 3.25);
    EXPECT_EQ(toFedTime(derived).getTime(), 3.25);

    RTIfedTime target(1.0);
    assignTime(target, -4.0);
    EXPECT_EQ(target.getTime(), -4.0);

    ForeignTime foreign;
    const std::pair<std::string, std::string> incompatible{"RTIinternalError", "Incompatible object on input."};
    // A time object of a class foreign to the library is refused for both reading and writing,
    // with the reason given here.
    EXPECT_EQ(failure([&] { toFedTime(foreign); }), incompatible);
    EXPECT_EQ(failure([&] { assignTime(foreign, 1.0); }), incompatible);
}

TEST(Conversions, RetractionHandlesKeepTheLowThirtyTwoBitsOfTheSerialNumber)
{
    veltra::EventRetraction retraction;
    retraction.setSendingFederate(3);
    // The serial number 2^32 + 5 is 4294967301. The handle keeps only the low 32 bits, so it reads
    // 5.
    retraction.setSN((uint64_t{1} << 32) + 5);
    const RTI::EventRetractionHandle handle = toRetractionHandle(retraction);
    EXPECT_EQ(handle.theSerialNumber, 5u);
    EXPECT_EQ(handle.sendingFederate, 3u);
}

} // namespace
