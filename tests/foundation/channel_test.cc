// Runs with debug variables set by the test's environment (see CMakeLists.txt):
// channels read their levels when they are built.
#include "exception_cases.hh"
#include "log_lines.hh"

#include <veltra/Exception.hh>
#include <veltra/Extent.hh>
#include <veltra/LBTS.hh>
#include <veltra/PrettyDebug.hh>

#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <sstream>
#include <string>

namespace {
// Exception lines carry this source path where debug lines carry a channel's header, so it is
// passed to messageOf as the expected header.
const std::string exceptionUnit = "libVELTRA/src/foundation/Exception.cc";

// Federate name is process-wide: every test sets its own and puts "" back.
struct FederateName {
    explicit FederateName(const char* name) { PrettyDebug::setFederateName(name); }
    ~FederateName() { PrettyDebug::setFederateName(std::string()); }
};

// before is set by its member initializer, ahead of the constructor body that starts capturing,
// and after is set once the text is read. Every timestamp written in between should therefore fall
// within [before, after]. lines() ends the capture, so each Capture is read once.
struct Capture {
    int64_t before = nowSeconds();
    int64_t after = 0;
    Capture() { testing::internal::CaptureStderr(); }
    std::vector<std::string> lines()
    {
        // Flushing first makes sure anything still buffered in std::cerr lands in the captured
        // text.
        std::cerr.flush();
        const std::string text = testing::internal::GetCapturedStderr();
        after = nowSeconds();
        return logLines(text);
    }
};
} // namespace

TEST(DebugChannel, LettersSelectLevels)
{
    struct Case {
        const char* variable;  // its value is set by the test's environment
        const char* value;
        std::set<int> levels;
    };
    std::set<int> all;
    // all holds every level from pdUnused up to but not including pdLast; ":ACDEGIMPRSTWXZ" is
    // expected to turn on exactly these.
    for (int l = pdUnused; l < pdLast; ++l)
        all.insert(l);
    // Uppercase letters select levels, while lowercase and unknown characters are ignored, and ':'
    // selects pdUnused. In "Z?z X-ZZ" only Z and X count, giving pdTrace and pdExcept; the
    // repeated Z is harmless. An empty value and a variable that was never set both leave every
    // level off.
    const Case cases[] = {
        {"VELTRA_PD_DX", "DX", {pdDebug, pdExcept}},
        {"VELTRA_PD_LOWER", "dx", {}},
        {"VELTRA_PD_COLON", ":", {pdUnused}},
        {"VELTRA_PD_ALL", ":ACDEGIMPRSTWXZ", all},
        {"VELTRA_PD_MIXED", "Z?z X-ZZ", {pdTrace, pdExcept}},
        {"VELTRA_PD_EMPTY", "", {}},
        {"VELTRA_PD_NEVER_SET_7Q", nullptr, {}},
    };
    FederateName fed("F");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        const char* actual = std::getenv(c.variable);
        // Levels are read from the environment when the channel is built, so the test stops if a
        // variable does not hold the value this table expects.
        ASSERT_TRUE(c.value == nullptr ? actual == nullptr : actual != nullptr && std::string(actual) == c.value)
            << "test environment not as expected";
        PrettyDebug channel(c.variable, "H");
        // The loop includes pdLast, which is never in a case's set and so must stay off.
        for (int l = pdUnused; l <= pdLast; ++l) {
            const auto level = static_cast<pdDebugLevel>(l);
            const bool on = c.levels.count(l) > 0;
            Capture cap;
            // An enabled level gives a stream, and both that stream and Out write one line each. A
            // disabled level gives null, and Out writes nothing.
            std::ostream* out = channel.getStream(level);
            EXPECT_EQ(out != nullptr, on) << "level " << l;
            if (out)
                *out << "stream " << l << "\n";
            channel.Out(level, "out %d", l);
            const auto lines = cap.lines();
            if (!on) {
                EXPECT_TRUE(lines.empty()) << "level " << l;
                continue;
            }
            ASSERT_EQ(lines.size(), 2u) << "level " << l;
            EXPECT_EQ(messageOf(lines[0], cap.before, cap.after, "F", "H"), "stream " + std::to_string(l) + "\n");
            EXPECT_EQ(messageOf(lines[1], cap.before, cap.after, "F", "H"), "out " + std::to_string(l) + "\n");
        }
    }
}

TEST(DebugChannel, OutFormatsCutsAndHandlesNullFormat)
{
    FederateName fed("Fed");
    PrettyDebug channel("VELTRA_PD_DX", "(SocketUDP) - ");
    const std::string long600(600, 'a');
    const std::string hostile = "%n%s%x";
    Capture cap;
    // The 600-character argument is cut, so only 511 'a' characters reach the line.
    channel.Out(pdDebug, "%s", long600.c_str());
    // Conversion sequences inside an argument are printed literally; only the format string is
    // interpreted.
    channel.Out(pdDebug, "[%s] %u %.2f", hostile.c_str(), 42u, 1.5);
    // A null format still writes a line, with a fixed message in place of the text.
    channel.Out(pdExcept, nullptr);
    // pdError is not among the levels "DX" turns on, so only three lines are expected.
    channel.Out(pdError, "%s", "level off");
    const auto lines = cap.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(messageOf(lines[0], cap.before, cap.after, "Fed", "(SocketUDP) - "), std::string(511, 'a') + "\n");
    EXPECT_EQ(messageOf(lines[1], cap.before, cap.after, "Fed", "(SocketUDP) - "), "[%n%s%x] 42 1.50\n");
    EXPECT_EQ(messageOf(lines[2], cap.before, cap.after, "Fed", "(SocketUDP) - "),
              "Pretty Debug received an empty Message.\n");
}

TEST(DebugChannel, FederateNameAndNullHeader)
{
    // A null header is written as an empty header, as the "" passed to messageOf shows.
    PrettyDebug channel("VELTRA_PD_DX", nullptr);
    struct Step {
        bool useNull;
        const char* name;
        const char* expected;
    };
    // Setting "First", then passing null, leaves "First" in place; the empty string then clears
    // the name.
    const Step steps[] = {{false, "First", "First"}, {true, nullptr, "First"}, {false, "", ""}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.expected);
        if (s.useNull)
            PrettyDebug::setFederateName(static_cast<const char*>(nullptr));
        else
            PrettyDebug::setFederateName(s.name);
        Capture cap;
        channel.Out(pdDebug, "x");
        const auto lines = cap.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(messageOf(lines[0], cap.before, cap.after, s.expected, ""), "x\n");
    }
    PrettyDebug::setFederateName(std::string());
}

TEST(DebugChannel, EnableAndDisableLevels)
{
    FederateName fed("F");
    // The variable is never set, so every level starts off and only the explicit enables below can
    // turn one on.
    PrettyDebug channel("VELTRA_PD_NEVER_SET_7Q", "H");
    std::ostringstream own;
    channel.enableDebugLevel(pdWarning, own);
    // Enabling pdLast or the out-of-range value 200 has no visible effect: Out writes nothing for
    // them and getStream(pdLast) stays null.
    channel.enableDebugLevel(pdLast, own);
    channel.enableDebugLevel(static_cast<pdDebugLevel>(200));
    Capture cap;
    channel.Out(pdWarning, "to own %d", 1);
    channel.Out(pdLast, "never");
    channel.Out(static_cast<pdDebugLevel>(200), "never");
    EXPECT_EQ(channel.getStream(pdLast), nullptr);
    EXPECT_TRUE(cap.lines().empty());
    // own holds the pdWarning line while standard error stays empty, so its timestamp is checked
    // against a bound taken after the write.
    const int64_t after = nowSeconds();
    EXPECT_EQ(messageOf(own.str(), cap.before, after, "F", "H"), "to own 1\n");

    // Enabling without a stream routes the level to std::cerr itself, checked by address below.
    channel.enableDebugLevel(pdTerm);
    Capture cap2;
    std::ostream* out = channel.getStream(pdTerm);
    ASSERT_EQ(out, &std::cerr) << "standard error itself";
    *out << "term\n";
    channel.disableDebugLevel(pdTerm);
    channel.disableDebugLevel(pdLast);
    // Once pdTerm is disabled, Out writes nothing, so only the "term" line written through the
    // stream is captured.
    channel.Out(pdTerm, "gone");
    const auto lines = cap2.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(messageOf(lines[0], cap2.before, cap2.after, "F", "H"), "term\n");
}

TEST(ExceptionChannel, EveryKindWritesOneLineAndCopiesWriteNone)
{
    FederateName fed("F");
    for (const ExceptionCase& c : exceptionCases()) {
        SCOPED_TRACE(c.name);
        // Odd codes get a reason built from the name and even codes an empty one, so the table
        // covers both the reason and the "<noreason>" placeholder.
        const std::string reason = c.code % 2 ? std::string("r") + c.name : std::string();
        const std::string expected =
            "VELTRA::Exception [" + std::string(c.name) + " - reason=" + (reason.empty() ? "<noreason>" : reason) + "\n";
        Capture cap;
        try {
            c.raise(reason);
        } catch (const veltra::Exception& e) {
            EXPECT_EQ(e.getType(), c.code);
            const std::string shown = e.displayMe();  // explicit call writes too
            EXPECT_EQ(shown, expected);
        }
        const auto lines = cap.lines();
        // Raising writes one line and the explicit displayMe writes another, both with the same
        // text.
        ASSERT_EQ(lines.size(), 2u);
        for (const auto& line : lines)
            EXPECT_EQ(messageOf(line, cap.before, cap.after, "F", exceptionUnit), expected);
    }
}

TEST(ExceptionChannel, CopyWritesNothing)
{
    // original is built before capturing starts, so whatever its construction writes falls outside
    // the capture. Copying it and throwing the copy must write nothing.
    veltra::RTIinternalError original("once");
    Capture cap;
    veltra::RTIinternalError copy(original);
    try {
        throw copy;
    } catch (const veltra::Exception& e) {
        EXPECT_EQ(e._reason, "once");
    }
    EXPECT_TRUE(cap.lines().empty());
}

TEST(LbtsChannel, UpdateTracesBeforeChecking)
{
    FederateName fed("F");
    const std::string lbtsUnit = std::string("libVELTRA/src/foundation/LBTS.cc");
    veltra::LBTS lbts;
    // Federates 1 and 2 start at 5.0 and 12.0. The cases run in order against this one LBTS, so
    // each case sees the changes made by the ones before it.
    lbts.insert(1, veltra::FedTime(5.0));
    lbts.insert(2, veltra::FedTime(12.0));
    struct Case {
        veltra::FederateHandle h;
        double time;
        std::vector<std::string> lbtsLines;
        bool raises;
    };
    // Handle 4 is unknown: update traces the call and then raises. Handle 0 does not raise; its
    // traces show federate 1's time moving from 5 to 10 and a "lower than oldest" note for
    // federate 0. Handle 2 at its current time traces an unchanged time. The largest handle prints
    // as -1 in the trace, while the expected reason uses std::to_string of the handle.
    const Case cases[] = {
        {4, 1.0, {"LBTS.update: Updating federate 4 (time=1.000000).\n"}, true},
        {0,
         10.0,
         {"LBTS.update: Updating federate 0 (time=10.000000).\n",
          "LBTS.update: federate-1, time 5.000000 --> 10.000000 (old-->new)\n",
          "LBTS.update: federate-0, new time lower than oldest one.\n"},
         false},
        {2, 12.0,
         {"LBTS.update: Updating federate 2 (time=12.000000).\n",
          "LBTS.update: federate-2, time 12.000000 --> 12.000000 (old-->new)\n"},
         false},
        {4294967295u, 1.0, {"LBTS.update: Updating federate -1 (time=1.000000).\n"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        Capture cap;
        bool raised = false;
        try {
            lbts.update(c.h, veltra::FedTime(c.time));
        } catch (const veltra::RTIinternalError& e) {
            raised = true;
            EXPECT_EQ(e._reason, "LBTS: Federate <" + std::to_string(c.h) + "> not found.");
        }
        EXPECT_EQ(raised, c.raises);
        const auto lines = cap.lines();
        // A raising case adds one more line, written by the exception channel after the LBTS
        // traces.
        ASSERT_EQ(lines.size(), c.lbtsLines.size() + (c.raises ? 1 : 0));
        for (size_t i = 0; i < c.lbtsLines.size(); ++i)
            EXPECT_EQ(messageOf(lines[i], cap.before, cap.after, "F", lbtsUnit), c.lbtsLines[i]);
        if (c.raises) {
            EXPECT_EQ(messageOf(lines.back(), cap.before, cap.after, "F", exceptionUnit),
                      "VELTRA::Exception [RTIinternalError - reason=LBTS: Federate <" + std::to_string(c.h) +
                          "> not found.\n");
        }
    }
}

TEST(ExtentChannel, OverlapTracesEachDimension)
{
    FederateName fed("F");
    const std::string extentUnit = std::string("libVELTRA/src/foundation/Extent.cc");
    // Dimensions are numbered from 1, so an Extent of 2 takes bounds on dimensions 1 and 2.
    veltra::Extent a(2), b(2);
    a.setRangeLowerBound(1, 0);
    a.setRangeUpperBound(1, 10);
    a.setRangeLowerBound(2, 0);
    a.setRangeUpperBound(2, 10);
    b.setRangeLowerBound(1, 5);
    b.setRangeUpperBound(1, 6);
    b.setRangeLowerBound(2, 20);
    b.setRangeUpperBound(2, 30);
    Capture cap;
    // Each traced line shows the argument's lower bound against this extent's upper bound, then
    // the argument's upper bound against this extent's lower bound. Dimension 1 gives "5 < 10 or 6
    // < 0" and dimension 2 gives "20 < 10 or 30 < 0". Both dimensions are traced before overlaps
    // returns false.
    EXPECT_FALSE(a.overlaps(b));
    const auto lines = cap.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(messageOf(lines[0], cap.before, cap.after, "F", extentUnit), "5 < 10 or 6 < 0 ?\n");
    EXPECT_EQ(messageOf(lines[1], cap.before, cap.after, "F", extentUnit), "20 < 10 or 30 < 0 ?\n");
}
