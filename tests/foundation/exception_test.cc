/*
 * Checks every exception class in the shared table against the library. For each class, its static
 * type, its enumerator and the thrown object's getType() must all equal the table's code, each
 * code may appear only once, and the thrown object must keep its name and reason. With the
 * exception channel off, raising and displayMe write nothing to standard error, yet displayMe
 * still returns the formatted line. Further tests check the codes that have no class, catching by
 * exact class, copying, and the empty-reason placeholder.
 */
#include "exception_cases.hh"

#include <veltra/Exception.hh>

#include <gtest/gtest.h>

#include <set>

// Runs with the exception channel off (empty variable).
TEST(ExceptionFamily, EveryKindCarriesItsCodeNameAndReason)
{
    std::set<long> seen;
    for (const ExceptionCase& c : exceptionCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.staticType, c.code);
        EXPECT_EQ(c.enumerator, c.code);
        // insert returns false as its second member for a code already seen, which catches a
        // duplicated row.
        EXPECT_TRUE(seen.insert(c.code).second);
        const std::string reason = std::string("why ") + c.name;
        testing::internal::CaptureStderr();
        try {
            c.raise(reason);
            ADD_FAILURE() << "nothing thrown";
        } catch (const veltra::Exception& e) {
            EXPECT_EQ(e.getType(), c.code);
            EXPECT_STREQ(e._name, c.name);
            EXPECT_EQ(e._reason, reason);
            EXPECT_EQ(e.displayMe(), "VELTRA::Exception [" + std::string(c.name) + " - reason=" + reason + "\n");
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "channel is off";
    }
    // 118 distinct codes is 1 through 119 with only 67 missing.
    EXPECT_EQ(seen.size(), 118u);
    EXPECT_EQ(seen.count(67), 0u);
}

TEST(ExceptionFamily, CodesWithoutAClass)
{
    EXPECT_EQ(veltra::e_NO_EXCEPTION, 0);
    EXPECT_EQ(veltra::e_RTICannotRestore, 67);
    EXPECT_EQ(veltra::e_RTIinternalError, 68);
    EXPECT_EQ(veltra::e_IllegalName, 119);
}

TEST(ExceptionFamily, CaughtByOwnClassAndCopiedWithNameAndReason)
{
    try {
        throw veltra::NetworkError("link down");
    } catch (const veltra::NetworkError& e) {
        veltra::NetworkError copy(e);
        EXPECT_STREQ(copy._name, "NetworkError");
        EXPECT_EQ(copy._reason, "link down");
        EXPECT_EQ(copy.getType(), 117);
    } catch (...) {
        ADD_FAILURE() << "not caught as its own class";
    }
    // A reason of one kind must not be caught as another.
    EXPECT_THROW(
        {
            try {
                // The only handler here is for BufferEmpty, so a BufferFull must pass it and reach
                // EXPECT_THROW.
                throw veltra::BufferFull("");
            } catch (const veltra::BufferEmpty&) {
                ADD_FAILURE();
            }
        },
        veltra::BufferFull);
}

TEST(ExceptionFamily, EmptyReasonShowsPlaceholder)
{
    veltra::BufferFull e("");
    EXPECT_EQ(e.displayMe(), "VELTRA::Exception [BufferFull - reason=<noreason>\n");
}
