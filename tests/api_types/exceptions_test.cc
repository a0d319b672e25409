#include <RTI.hh>

#include <gtest/gtest.h>

namespace {

TEST(RtiExceptions, NameAndCode)
{
    EXPECT_STREQ("NameNotFound", RTI::NameNotFound::_ex);
    EXPECT_EQ(56, RTI::NameNotFound::type);
    EXPECT_EQ(40, RTI::RegionNotKnown::type);
    RTI::NameNotFound e("Undefined");
    EXPECT_EQ("RTI::Exception [NameNotFound,0x0] - reason=Undefined\n", e.displayMe());
}

} // namespace
