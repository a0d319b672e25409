// Values handed to the API are refused, never cut, when they do not fit the 32 bits of the wire.
#include <gtest/gtest.h>

#include <RTI.hh>

#include "ambassador/Narrow.hh"

#include <climits>
#include <string>

namespace {

using veltra::ambassador::narrow32;

// Returns the reason text of the RTIinternalError that narrow32 throws for `value`, or "accepted"
// when it returns, so each refusal message can be compared whole.
std::string refusal(auto value)
{
    try {
        // The result is discarded: only whether the call throws matters here.
        narrow32(value, "Object handle");
    } catch (const RTI::RTIinternalError& e) {
        return e._reason;
    }
    return "accepted";
}

TEST(Narrow, ValuesOfThirtyTwoBitsPassUnchanged)
{
    EXPECT_EQ(narrow32(0ul, "h"), 0u);
    EXPECT_EQ(narrow32(7ul, "h"), 7u);
    // 4294967295 is the largest 32-bit unsigned value, the upper edge that still passes.
    EXPECT_EQ(narrow32(4294967295ul, "h"), 4294967295u);
    EXPECT_EQ(narrow32(0l, "h"), 0u);
    EXPECT_EQ(narrow32(4294967295l, "h"), 4294967295u);
}

TEST(Narrow, WiderValuesAreRefusedWithTheirValue)
{
    // 4294967296 is one past that edge, the first value refused.
    EXPECT_EQ(refusal(4294967296ul), "Object handle <4294967296> does not fit in 32 bits");
    EXPECT_EQ(refusal(4294967296ul + 5), "Object handle <4294967301> does not fit in 32 bits");
    EXPECT_EQ(refusal(ULONG_MAX), "Object handle <18446744073709551615> does not fit in 32 bits");
    // A negative signed value is refused too, and the message keeps its sign.
    EXPECT_EQ(refusal(-1l), "Object handle <-1> does not fit in 32 bits");
    EXPECT_EQ(refusal(4294967296l), "Object handle <4294967296> does not fit in 32 bits");
}

} // namespace
