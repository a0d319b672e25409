/*
 * Checks veltra::FedTime, a time value compared with a tolerance. Values closer than that
 * tolerance compare equal, positive infinity is set through setPositiveInfinity and handled by the
 * comparisons and printing, and arithmetic and assignment work on the plain value. Each test walks
 * a table of cases, with SCOPED_TRACE naming the row that fails.
 */
#include <veltra/FedTime.hh>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

using veltra::FedTime;

namespace {
const double inf = std::numeric_limits<double>::infinity();
const double ulp1 = std::ldexp(1.0, -52);  // one unit in the last place of 1.0

// Infinity is set through the method rather than from a double, because comparing an infinite
// FedTime with the double +inf does not give equality.
FedTime infinite()
{
    FedTime t;
    t.setPositiveInfinity();
    return t;
}
} // namespace

TEST(FedTime, ToleranceCompare)
{
    struct Case {
        double a, b;
        int expected;
    };
    // At 1.0, a gap of two ulp1 counts as equal and a gap of three does not. Near 1e300 the same
    // holds for two and three nextafter steps, so the tolerance scales with the operands. 1e-300
    // and 2e-300 still differ, signed zeros are equal, and NaN on either side compares as 0.
    const Case cases[] = {
        {1.0, 1.0, 0},
        {1.0, 1.0 + 2 * ulp1, 0},
        {1.0 + 2 * ulp1, 1.0, 0},
        {1.0, 1.0 + 3 * ulp1, -1},
        {1.0 + 3 * ulp1, 1.0, 1},
        {0.0, 0.0, 0},
        {0.0, -0.0, 0},
        {-1.0, 1.0, -1},
        {1e300, std::nextafter(std::nextafter(1e300, inf), inf), 0},
        {1e300, std::nextafter(std::nextafter(std::nextafter(1e300, inf), inf), inf), -1},
        {1e-300, 2e-300, -1},
        {std::nan(""), 1.0, 0},
        {1.0, std::nan(""), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(FedTime::fcmp(c.a, c.b), c.expected);
        // The free fcmp given FedTime::epsilon must agree with the static one on every row.
        EXPECT_EQ(veltra::fcmp(c.a, c.b, FedTime::epsilon), c.expected);
    }
    EXPECT_EQ(FedTime::epsilon, ulp1);
    // A larger tolerance widens equality.
    EXPECT_EQ(veltra::fcmp(1.0, 1.0 + 3 * ulp1, 4 * ulp1), 0);
}

TEST(FedTime, OperatorsWithToleranceAndInfinity)
{
    struct Case {
        const char* what;
        FedTime a, b;
        bool lt, le, gt, ge, eq, ne;
    };
    // Two infinite times compare equal, and any finite time, even 1e308, is below infinity.
    const Case cases[] = {
        {"equal within tolerance", FedTime(1.0), FedTime(1.0 + 2 * ulp1), false, true, false, true, true, false},
        {"just beyond tolerance", FedTime(1.0), FedTime(1.0 + 3 * ulp1), true, true, false, false, false, true},
        {"greater", FedTime(5.0), FedTime(3.0), false, false, true, true, false, true},
        {"both infinite", infinite(), infinite(), false, true, false, true, true, false},
        {"infinite vs finite", infinite(), FedTime(1e308), false, false, true, true, false, true},
        {"finite vs infinite", FedTime(1e308), infinite(), true, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.a < c.b, c.lt);
        EXPECT_EQ(c.a <= c.b, c.le);
        EXPECT_EQ(c.a > c.b, c.gt);
        EXPECT_EQ(c.a >= c.b, c.ge);
        EXPECT_EQ(c.a == c.b, c.eq);
        EXPECT_EQ(c.a != c.b, c.ne);
    }
    // Against a double, an infinite time is unequal to everything, +inf included.
    EXPECT_FALSE(infinite() == inf);
    EXPECT_TRUE(infinite() != inf);
    // The same tolerance applies against a double, so 2.0 + ulp1 equals FedTime(2.0).
    EXPECT_TRUE(FedTime(2.0) == 2.0 + ulp1);
    EXPECT_TRUE(FedTime(2.0) != 2.5);
}

TEST(FedTime, SpecialValuesAndPrinting)
{
    FedTime t;
    EXPECT_EQ(t.getTime(), 0.0);
    EXPECT_TRUE(t.isZero());
    t.setEpsilon();
    EXPECT_EQ(t.getTime(), FedTime::epsilon);
    EXPECT_FALSE(t.isZero());
    t.setPositiveInfinity();
    EXPECT_TRUE(t.isPositiveInfinity());

    struct Case {
        FedTime time;
        const char* text;
    };
    // The default stream precision of six significant digits gives "1.23457e+08", and infinities
    // print as "+inf" and "-inf".
    const Case cases[] = {{infinite(), "+inf"}, {FedTime(1.5), "1.5"}, {FedTime(0.0), "0"},
                          {FedTime(123456789.0), "1.23457e+08"}, {FedTime(-inf), "-inf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::ostringstream out;
        out << c.time;
        EXPECT_EQ(out.str(), c.text);
        // The printable length counts the terminating NUL, so "1.5" gives 4. The 'x' fill shows
        // that nothing is written at index length. Every value reports an encoded length of 32.
        const int length = c.time.getPrintableLength();
        EXPECT_EQ(length, static_cast<int>(std::strlen(c.text)) + 1);
        char buffer[32];
        std::memset(buffer, 'x', sizeof buffer);
        c.time.getPrintableString(buffer);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(buffer[length], 'x') << "wrote past the printable length";
        EXPECT_EQ(c.time.encodedLength(), 32);
    }
    // The stream's own settings apply to finite values.
    std::ostringstream precise;
    precise.precision(10);
    precise << FedTime(1.0 / 3.0);
    EXPECT_EQ(precise.str(), "0.3333333333");
}

TEST(FedTime, Arithmetic)
{
    struct Case {
        const char* what;
        FedTime result;
        double expected;
    };
    FedTime four(4.0);
    FedTime acc(1.0);
    acc += 2.0;
    acc *= FedTime(3.0);
    acc -= 1.0;
    acc /= FedTime(2.0);
    // For the compound case, (1 + 2) * 3 - 1 = 8, and 8 / 2 gives 4.
    const Case cases[] = {
        {"d - t", 10.0 - four, 6.0},   {"d / t", 10.0 / four, 2.5},  {"d + t", 10.0 + four, 14.0},
        {"d * t", 10.0 * four, 40.0},  {"t - d", four - 10.0, -6.0}, {"t / t", four / FedTime(8.0), 0.5},
        {"t + t", four + four, 8.0},   {"t * d", four * 0.5, 2.0},   {"compound", acc, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result.getTime(), c.expected);
    }
    // Subtracting infinity from infinity is not rejected; the result holds NaN.
    FedTime nan = infinite() - infinite();
    EXPECT_TRUE(std::isnan(nan.getTime()));
}

TEST(FedTime, AssignmentCopiesTheValueOnly)
{
    FedTime a(3.0);
    FedTime b;
    b = a;
    EXPECT_EQ(b.getTime(), 3.0);
    // Assigning a double replaces b's value and leaves a untouched.
    b = 7.5;
    EXPECT_EQ(b.getTime(), 7.5);
    EXPECT_EQ(a.getTime(), 3.0);
    FedTime c(b);
    EXPECT_EQ(c.getTime(), 7.5);
}
