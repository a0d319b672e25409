/*
 * Tests veltra::AuditFile by writing a real log file in a fresh temporary directory and reading it
 * back line by line. Each test drives the file through startLine, setLevel, the stream operator,
 * endLine and putLine, then checks which records reached the file and their exact text. Opening
 * writes a start record and destruction writes an end record, so a test that keeps one record
 * expects three lines, with the kept one at index 1. Records are compared after withoutDate drops
 * column 1, a seconds count that is only checked to lie within the last minute.
 */
#include <veltra/AuditFile.hh>
#include <veltra/Exception.hh>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
class AuditTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Two random draws go into the directory name, so repeated or parallel runs are unlikely
        // to share a log file; TearDown removes the whole tree.
        std::random_device rd;
        dir = fs::temp_directory_path() / ("veltra_audit_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
        path = (dir / "audit.log").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<std::string> lines() const
    {
        // getline splits only on newline, so a newline that reached the file inside a record would
        // show up as an extra element.
        std::ifstream in(path, std::ios::binary);
        std::vector<std::string> out;
        std::string line;
        while (std::getline(in, line))
            out.push_back(line);
        return out;
    }

    // Columns 2 to 7, after checking that column 1 is a current date.
    static std::string withoutDate(const std::string& line)
    {
        const auto space = line.find(' ');
        EXPECT_NE(space, std::string::npos) << line;
        const long long date = std::stoll(line.substr(0, space));
        // The difference must fall in 0..60: a date in the future, or one more than a minute old,
        // fails.
        const long long now = std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
        EXPECT_LE(now - date, 60) << line;
        EXPECT_GE(now - date, 0) << line;
        return line.substr(space + 1);
    }

    fs::path dir;
    std::string path;
};

// These are columns 2 to 6 of the records written on open and on destruction. They differ only in
// 128 versus 129 and carry no text after the trailing space.
const char* const startRecord = "0 0 128 10 0 ";
const char* const endRecord = "0 0 129 10 0 ";
} // namespace

TEST_F(AuditTest, OpenAndCloseWriteStartAndEndRecords)
{
    { veltra::AuditFile audit(path); }
    const auto got = lines();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(withoutDate(got[0]), startRecord);
    EXPECT_EQ(withoutDate(got[1]), endRecord);

    { veltra::AuditFile again(path); }
    const auto appended = lines();
    ASSERT_EQ(appended.size(), 4u) << "existing content kept";
    EXPECT_EQ(appended[0], got[0]);
    EXPECT_EQ(withoutDate(appended[2]), startRecord);
}

TEST_F(AuditTest, RecordsAreFilteredByLevelAndStatus)
{
    struct Case {
        const char* what;
        bool setLevel;
        uint16_t level;
        uint16_t status;
        const char* written;  // columns 2..7 or nullptr
    };
    // The cases pin the filter: level 4 with status 0 is dropped, level 5 is kept, and a nonzero
    // status keeps a record even at the default level 0. In "1 2 7 5 0 a3end", the startLine
    // numbers come first, then level and status, then the streamed "a" and 3, with endLine's "end"
    // appended without a separator.
    const Case cases[] = {
        {"level 0, status 0: dropped", false, 0, 0, nullptr},
        {"level 4, status 0: dropped", true, 4, 0, nullptr},
        {"level 5: written", true, 5, 0, "1 2 7 5 0 a3end"},
        {"status 3 at level 0: written", false, 0, 3, "1 2 7 0 3 a3end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path);
        {
            veltra::AuditFile audit(path);
            audit.startLine(1, 2, 7);
            if (c.setLevel)
                audit.setLevel(c.level);
            audit << "a" << 3;
            audit.endLine(c.status, "end");
            // This runs before the destructor, so a kept record must already be on disk when
            // endLine returns.
            ASSERT_EQ(lines().size(), c.written ? 2u : 1u) << "written at endLine, flushed";
        }
        const auto got = lines();
        ASSERT_EQ(got.size(), c.written ? 3u : 2u);
        if (c.written) {
            EXPECT_EQ(withoutDate(got[1]), c.written);
        }
    }
}

TEST_F(AuditTest, PutLineDecidesOnLevelAloneAndKeepsTheRunningRecord)
{
    {
        veltra::AuditFile audit(path);
        audit.startLine(4, 5, 6);
        audit.setLevel(8);
        audit << "run";
        // putLine's level alone decides whether it writes, so "quiet" at level 4 is dropped
        // despite status 9. "loud" becomes "0 0 21 5 0 loud", with zeros in columns 2 and 3. The
        // open record keeps collecting text around these calls and is written at endLine, after
        // "loud".
        audit.putLine(20, 4, 9, "quiet");
        audit.putLine(21, 5, 0, "loud");
        audit << std::string("ning");
        audit.endLine(0, "");
    }
    const auto got = lines();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(withoutDate(got[1]), "0 0 21 5 0 loud");
    EXPECT_EQ(withoutDate(got[2]), "4 5 6 8 0 running");
}

TEST_F(AuditTest, AppendedValuesAndUnendedRecord)
{
    {
        veltra::AuditFile audit(path);
        audit.startLine(1, 1, 1);
        audit.setLevel(5);
        // A null C string appends nothing, and each integer width prints in full. Doubles use six
        // significant digits, so 1.0 / 3.0 gives 0.333333.
        audit << static_cast<const char*>(nullptr) << 0.5 << "|" << -2 << "|" << 4000000000u << "|" << -3L
              << "|" << 5UL << "|" << 1.0 / 3.0 << " spaces kept";
        // never ended: the destructor ends and writes it
    }
    const auto got = lines();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(withoutDate(got[1]), "1 1 1 5 0 0.5|-2|4000000000|-3|5|0.333333 spaces kept");
}

TEST_F(AuditTest, NullTextLeavesTheRecordIdle)
{
    veltra::AuditFile audit(path);
    audit << static_cast<const char*>(nullptr);
    testing::internal::CaptureStderr();
    audit.startLine(1, 2, 3);  // accepted: the null text did not start a record
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(AuditTest, SecondStartLineIsReportedAndIgnored)
{
    {
        veltra::AuditFile audit(path);
        audit.startLine(1, 2, 3);
        testing::internal::CaptureStderr();
        // The second call prints the error and leaves 1 2 3 in place. Status 1 alone keeps the
        // record at level 0.
        audit.startLine(7, 8, 9);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Audit Error : Current line already valid !\n");
        audit.endLine(1, "x");
    }
    const auto got = lines();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(withoutDate(got[1]), "1 2 3 0 1 x");
}

TEST_F(AuditTest, HostileCommentCannotForgeARecord)
{
    {
        veltra::AuditFile audit(path);
        audit.startLine(1, 2, 3);
        audit.setLevel(5);
        // Streamed text is rewritten so that a record stays on one line. Newline, carriage return
        // and tab become \n, \r and \t, and a backslash is doubled. ESC, NUL and DEL become \x
        // followed by two uppercase hex digits. The length-5 std::string carries its embedded NUL
        // through.
        audit << "ok\n0 0 0 129 10 0 forged\r\x1b[2J\\n tab\there" << std::string("nul\0x", 5) << "\x7f";
        audit.endLine(0, "");
    }
    const auto got = lines();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(withoutDate(got[1]),
              "1 2 3 5 0 ok\\n0 0 0 129 10 0 forged\\r\\x1B[2J\\\\n tab\\there" "nul\\x00x\\x7F");
}

TEST_F(AuditTest, UnopenableFileThrowsAfterReporting)
{
    // The parent directory does not exist, so opening fails. The constructor must report to
    // standard error, throw, and leave no directory behind.
    const std::string bad = (dir / "missing" / "audit.log").string();
    testing::internal::CaptureStderr();
    try {
        veltra::AuditFile audit(bad);
        ADD_FAILURE() << "no exception";
    } catch (const veltra::RTIinternalError& e) {
        EXPECT_EQ(e._reason, "Could not open Audit file.");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Could not open Audit file \xEF\xBF\xBD " + bad + " \xEF\xBF\xBD.\n");
    EXPECT_FALSE(fs::exists(dir / "missing"));
}
