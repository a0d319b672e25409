/*
 * Checks the static qualified-name helpers of Named against a table of dotted names, including
 * empty and dot-only ones. It also checks that names compare case-sensitively and that
 * NameComparator and HandleComparator find elements by exact name or handle. Further tests cover
 * the order in which HandleManager issues handles and its refusal at the top of the range. A last
 * test checks that basic_stringize builds an exception reason in one streamed expression.
 */
#include <veltra/Dimension.hh>
#include <veltra/Exception.hh>
#include <veltra/Handle.hh>
#include <veltra/HandleManager.hh>
#include <veltra/Named.hh>
#include <veltra/basic_stringize.hh>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using veltra::Named;

TEST(QualifiedNames, Rules)
{
    // One expectation per helper: isQualifiedClassName, getNextClassName's return and what it
    // leaves in its argument, and getLeafClassName.
    struct Case {
        std::string name;
        bool qualified;
        std::string next;       // result of getNextClassName
        std::string remaining;  // argument afterwards
        std::string leaf;
    };
    // getNextClassName splits at the first dot and the leaf is what follows the last dot: "X..Y"
    // gives "X", leaves ".Y", and has leaf "Y". A name without a dot is returned whole and left
    // unchanged.
    const Case cases[] = {
        {"X", false, "X", "X", "X"},
        {"X.Y", true, "X", "Y", "Y"},
        {"X.Y.Z", true, "X", "Y.Z", "Z"},
        {"X.", true, "X", "", ""},
        {".", true, "", "", ""},
        {".X", true, "", "X", "X"},
        {"X..Y", true, "X", ".Y", "Y"},
        {"", false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("name '" + c.name + "'");
        EXPECT_EQ(Named::isQualifiedClassName(c.name), c.qualified);
        std::string s = c.name;
        EXPECT_EQ(Named::getNextClassName(s), c.next);
        EXPECT_EQ(s, c.remaining);
        EXPECT_EQ(Named::getLeafClassName(c.name), c.leaf);
        // Every name in the table, the empty and dot-only ones included, must pass
        // validateHLAName.
        EXPECT_TRUE(Named::validateHLAName(c.name));
    }
}

TEST(QualifiedNames, WalkingAllComponentsStopsOnTheLastOne)
{
    std::string s = "ObjectRoot.Vehicle.Car";
    std::vector<std::string> parts;
    // Each pass removes the first component; once no dot is left, the final call returns "Car" and
    // leaves s as "Car".
    while (Named::isQualifiedClassName(s))
        parts.push_back(Named::getNextClassName(s));
    parts.push_back(Named::getNextClassName(s));
    EXPECT_EQ(parts, (std::vector<std::string>{"ObjectRoot", "Vehicle", "Car"}));
    EXPECT_EQ(s, "Car");
}

TEST(NamedAndHandled, NameIsCaseSensitiveAndComparatorsFindByNameOrHandle)
{
    Named n("Alpha");
    // Matching is exact, so a difference only in case does not match.
    EXPECT_TRUE(n.isNamed("Alpha"));
    EXPECT_FALSE(n.isNamed("alpha"));
    n.setName("Beta");
    EXPECT_EQ(n.getName(), "Beta");

    std::vector<veltra::Dimension> dims;
    for (veltra::DimensionHandle h = 1; h <= 3; ++h) {
        veltra::Dimension d(h);
        d.setName("d" + std::to_string(h));
        dims.push_back(d);
    }
    // "D2" below must find nothing, so the comparator does not fold case.
    auto byName = std::find_if(dims.begin(), dims.end(), veltra::NameComparator<veltra::Dimension>("d2"));
    ASSERT_NE(byName, dims.end());
    EXPECT_EQ(byName->getHandle(), 2u);
    EXPECT_EQ(std::find_if(dims.begin(), dims.end(), veltra::NameComparator<veltra::Dimension>("D2")), dims.end());

    std::vector<const veltra::Dimension*> ptrs;
    for (const auto& d : dims)
        ptrs.push_back(&d);
    // HandleComparator is applied to pointers here; a handle not present, 4, yields end.
    auto byHandle = std::find_if(ptrs.begin(), ptrs.end(), veltra::HandleComparator<veltra::Dimension>(3));
    ASSERT_NE(byHandle, ptrs.end());
    EXPECT_EQ((*byHandle)->getName(), "d3");
    EXPECT_EQ(std::find_if(ptrs.begin(), ptrs.end(), veltra::HandleComparator<veltra::Dimension>(4)), ptrs.end());
}

TEST(HandleSupply, HandsOutInOrderFromTheFirstHandle)
{
    // Handles start at the constructor's value and rise by one per call.
    veltra::HandleManager<uint32_t> supply(1);
    EXPECT_EQ(supply.provide(), 1u);
    EXPECT_EQ(supply.provide(), 2u);
    EXPECT_EQ(supply.provide(), 3u);
}

TEST(HandleSupply, FreedHandleIsNeverHandedOutTwice)
{
    veltra::HandleManager<uint32_t> supply(1);
    const uint32_t a = supply.provide();
    const uint32_t b = supply.provide();
    // The second free of a and the free of 12345, never issued, must not cause a handle to be
    // reissued; the next two calls give 3 and 4.
    supply.free(a);
    supply.free(a);  // double free must not make a shared handle
    supply.free(12345);
    const uint32_t c = supply.provide();
    const uint32_t d = supply.provide();
    EXPECT_EQ(c, 3u);
    EXPECT_EQ(d, 4u);
    EXPECT_NE(c, b);
}

TEST(HandleSupply, RefusesOnceTheMaximumIsReached)
{
    // The first call returns the start value; each of the two later calls must throw, so the
    // refusal holds on repeat.
    veltra::HandleManager<uint32_t> supply(4294967294u);
    EXPECT_EQ(supply.provide(), 4294967294u);
    for (int i = 0; i < 2; ++i) {
        try {
            supply.provide();
            ADD_FAILURE() << "no exception";
        } catch (const veltra::RTIinternalError& e) {
            EXPECT_EQ(e._reason, "Maximum handle reached");
        }
    }
}

TEST(Stringize, ComposesAReasonInOneExpression)
{
    const char buffer[16] = "buf";
    char mutableText[] = "mut";
    const uint16_t small = 65535;
    try {
        // Numbers are streamed in plain decimal with nothing between them: 65535 followed by
        // 4294967295 reads "655354294967295". Both char arrays print as text and '|' prints as a
        // character.
        throw veltra::RTIinternalError(veltra::basic_stringize<char>()
                                       << "before" << 7u << "after " << buffer << '|' << mutableText
                                       << std::string("|s|") << small << uint32_t{4294967295u});
    } catch (const veltra::RTIinternalError& e) {
        EXPECT_EQ(e._reason, "before7after buf|mut|s|655354294967295");
    }
    // A stringizer with nothing streamed converts to an empty string.
    const std::string empty = veltra::basic_stringize<char>();
    EXPECT_EQ(empty, "");
}
