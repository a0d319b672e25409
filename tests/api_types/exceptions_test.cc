// Runs without RTI_EXCEPTION in the environment.
#include <RTI.hh>

#include <gtest/gtest.h>

#include <string>

namespace {

// With the channel variable unset, no step writes to stderr: not construction, not throwSelf's
// copy, not displayMe. displayMe still returns the full text.
TEST(RtiExceptionsQuiet, NothingIsLoggedWithoutTheChannelVariable)
{
    testing::internal::CaptureStderr();
    std::string shown;
    try {
        RTI::RTIinternalError("quiet").throwSelf();
    }
    catch (const RTI::Exception& e) {
        shown = e.displayMe();
    }
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ("RTI::Exception [RTIinternalError,0x0] - reason=quiet\n", shown);
}

} // namespace
