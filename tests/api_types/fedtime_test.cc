// RTIfedTime of the time library, as the federate API library and federates use it.
#include <RTI.hh>
#include <fedtime.hh>

#include "foreign_types.hh"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

namespace {

std::string printable(RTIfedTime time)
{
    // getPrintableLength must count the terminating null. The buffer is sized to it, filled,
    // checked to end in '\0', then trimmed. For 2.5 the length is 4: "2.5" plus the null.
    std::string text(static_cast<size_t>(time.getPrintableLength()), '?');
    time.getPrintableString(&text[0]);
    EXPECT_EQ('\0', text.back());
    text.pop_back();
    return text;
}

TEST(RTIfedTime, WhatTheLibraryUses)
{
    // Built from a double, read back through the interface's object.
    std::unique_ptr<RTI::FedTime> time(new RTIfedTime(12.25));
    // A reference dynamic_cast throws std::bad_cast if the object is not an RTIfedTime, so success
    // proves the concrete type.
    RTIfedTime& concrete = dynamic_cast<RTIfedTime&>(*time);
    EXPECT_EQ(12.25, concrete.getTime());
    concrete = 3.0;  // assignment from a double overwrites in place
    EXPECT_EQ(3.0, concrete.getTime());
    // Copy-initialisation from a double compiles only because the double constructor is not
    // explicit.
    RTIfedTime implicit = 1.5;
    EXPECT_EQ(1.5, implicit.getTime());
}

TEST(RTIfedTime, SpecialValues)
{
    RTIfedTime time(5.0);
    EXPECT_EQ(RTI::RTI_FALSE, time.isZero());
    time.setZero();
    EXPECT_EQ(RTI::RTI_TRUE, time.isZero());
    // Default construction gives zero.
    EXPECT_EQ(0.0, RTIfedTime().getTime());
    time.setEpsilon();
    EXPECT_GT(time.getTime(), 0.0);
    EXPECT_EQ(RTI::RTI_FALSE, time.isZero());
    time.setPositiveInfinity();
    EXPECT_EQ(RTI::RTI_TRUE, time.isPositiveInfinity());
    // Positive infinity compares above the largest finite double.
    EXPECT_GT(time, RTIfedTime(std::numeric_limits<double>::max()));
    RTIfedTime negative(-std::numeric_limits<double>::infinity());
    EXPECT_EQ(RTI::RTI_FALSE, negative.isPositiveInfinity());
}

TEST(RTIfedTime, ArithmeticAndComparisonThroughTheInterface)
{
    RTIfedTime a(1.0), b(2.5);
    RTI::FedTime& base = a;
    base += b;
    EXPECT_EQ(3.5, a.getTime());
    base -= RTIfedTime(0.5);
    EXPECT_EQ(3.0, a.getTime());
    const RTI::FedTime& three = a;
    EXPECT_EQ(RTI::RTI_TRUE, three > b);
    EXPECT_EQ(RTI::RTI_TRUE, three >= RTIfedTime(3.0));
    EXPECT_EQ(RTI::RTI_TRUE, three <= RTIfedTime(3.0));
    EXPECT_EQ(RTI::RTI_FALSE, three < RTIfedTime(3.0));
    // Called by name: C++20 would prefer the reversed RTIfedTime::operator==, which does not return bool.
    EXPECT_EQ(RTI::RTI_TRUE, three.operator==(RTIfedTime(3.0)));
    base = b;
    EXPECT_EQ(2.5, a.getTime());

    // After base = b, a holds 2.5. So a + 1.0 is 3.5, a - 1.0 is 1.5, and adding 0.5 makes a equal
    // 3.0.
    EXPECT_EQ(RTI::RTI_TRUE, (a + 1.0) == 3.5);
    EXPECT_EQ(RTI::RTI_TRUE, (a - 1.0) < 2.0);
    a += 0.5;
    EXPECT_EQ(RTI::RTI_TRUE, a == 3.0);
    EXPECT_EQ(RTI::RTI_TRUE, a != 2.0);
}

TEST(RTIfedTime, AnotherTimeClassIsRefusedAndChangesNothing)
{
    RTIfedTime time(7.0);
    ForeignTime other;
    RTI::FedTime& base = time;
    // other is not an RTIfedTime. Each operation through the base reference throws, and the final
    // check shows time still holds 7.0.
    EXPECT_THROW(base += other, RTI::InvalidFederationTime);
    EXPECT_THROW(base -= other, RTI::InvalidFederationTime);
    EXPECT_THROW(base = other, RTI::InvalidFederationTime);
    EXPECT_THROW((void)(base < other), RTI::InvalidFederationTime);
    EXPECT_THROW((void)base.operator==(other), RTI::InvalidFederationTime);
    EXPECT_THROW(RTIfedTime copy(static_cast<const RTI::FedTime&>(other)), RTI::InvalidFederationTime);
    EXPECT_EQ(7.0, time.getTime());
}

TEST(RTIfedTime, EncodingIsTheDoubleMostSignificantByteFirst)
{
    RTIfedTime time(1.0);
    ASSERT_EQ(8, time.encodedLength());
    unsigned char bytes[8];
    time.encode(reinterpret_cast<char*>(bytes));
    // 1.0 as an IEEE 754 double is 0x3FF0000000000000, here laid out most significant byte first.
    const unsigned char one[8] = {0x3f, 0xf0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(one, bytes, 8));
}

TEST(RTIfedTime, PrintableForms)
{
    EXPECT_EQ("0", printable(0.0));
    EXPECT_EQ("2.5", printable(2.5));
    EXPECT_EQ("0.1", printable(0.1));
    // Very large magnitudes print in exponent form.
    EXPECT_EQ("-1e+300", printable(-1e300));
    RTIfedTime infinite;
    infinite.setPositiveInfinity();
    EXPECT_EQ("+inf", printable(infinite));
    RTIfedTime smallest;
    smallest.setEpsilon();
    std::ostringstream out;
    out << RTIfedTime(-0.75) << ' ' << infinite;
    EXPECT_EQ("-0.75 +inf", out.str());
    // The epsilon's digits are not fixed by this test; only its printable length, null included,
    // is bounded.
    EXPECT_LE(static_cast<size_t>(smallest.getPrintableLength()), 32u);
}

} // namespace
