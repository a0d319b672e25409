// The ambassador's life cycle through the stand-in local RTI program: a real process started
// by the library, a real link, the bytes it carried.
#include "standin.hh"

#include <RTI.hh>

#include <veltra/PrettyDebug.hh>

#include "ambassador/LocalRTI.hh"
#include "ambassador/RTIambPrivateRefs.hh"

#include <veltra/M_Classes.hh>

#include <pthread.h>
#include <signal.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using standin::Frame;
using standin::Script;
using standin::Session;
using standin::Transcript;
namespace fs = std::filesystem;

// Written by hand: buffer header (little-endian flag, total length), type, exception code,
// the three presence flags of date, label and tag, then the fields.
const std::string openRequest = "00"
                                "18000000"  // 24 bytes
                                "01000000"  // OPEN_CONNEXION
                                "00000000"  // no exception
                                "000000"    // not dated, no label, no tag
                                "01000000"  // versionMajor 1
                                "00000000"; // versionMinor 0
// 16 bytes: the 5-byte header, type, code and the three flags, with no fields after them.
const std::string closeRequest = "00"
                                 "10000000"  // 16 bytes
                                 "02000000"  // CLOSE_CONNEXION
                                 "00000000"
                                 "000000";

// Opening then closing: the whole exchange of an ambassador that requests nothing.
const Script fullLife = Script().opening().closing();

// A null reason reads as empty.
std::string reasonOf(const RTI::Exception& e) { return e._reason ? e._reason : ""; }

// The text an RTIinternalError raised by `body` carries; a failure when none is raised.
template <typename Body>
std::string internalError(Body body)
{
    try {
        body();
    } catch (const RTI::RTIinternalError& e) {
        return reasonOf(e);
    }
    ADD_FAILURE() << "no RTIinternalError raised";
    // Reached only when body returned normally. Exceptions of other classes are not caught and
    // propagate to the test.
    return "";
}

class Life : public standin::Watched {};

TEST_F(Life, OpeningAndClosingCarryTheHandWrittenBytesAndReleaseTheLink)
{
    const Session run(folder, "life", fullLife);
    run.select(env);
    // Taken before the ambassador exists. It is the set any child of this process would inherit
    // anyway, and the program's descriptors are compared against it below.
    const std::set<int> inheritable = standin::inheritableDescriptors();

    auto ambassador = std::make_unique<RTI::RTIambassador>();
    // Construction sends the opening and destruction sends the closing; nothing else is requested.
    ambassador.reset();
    const Transcript t = run.finish();

    ASSERT_EQ(t.end, 0) << t.failure;
    ASSERT_EQ(t.frames.size(), 2u);
    EXPECT_EQ(t.frames[0].first, 1);
    EXPECT_EQ(t.frames[0].second, openRequest);
    EXPECT_EQ(t.frames[1].first, 2);
    EXPECT_EQ(t.frames[1].second, closeRequest);
    // eof shows that the destructor closed the library's side of the link rather than leaving it
    // to process exit.
    EXPECT_TRUE(t.eof) << "the library's end of the link stayed open";

    // Started as {candidate, "-f", "<fd>"}, and the descriptor named is the only one it got
    // from the library: everything else it holds, this process would hand any child.
    ASSERT_EQ(t.argv.size(), 3u);
    EXPECT_EQ(t.argv[0], standin::program());
    EXPECT_EQ(t.argv[1], "-f");
    const int fd = std::stoi(t.argv[2]);
    // Converting back must give the same text, so argv[2] is a plain decimal descriptor number
    // with nothing around it.
    EXPECT_EQ(std::to_string(fd), t.argv[2]);
    std::set<int> expected = inheritable;
    expected.insert(fd);
    EXPECT_EQ(t.fds, expected);
}

TEST_F(Life, NoDescriptorIsLeftBehindWhateverTheOutcome)
{
    // Three outcomes are checked against the same starting count: a full life, a refused opening
    // and a start with no program.
    const size_t before = standin::openDescriptorCount();
    {
        const Session run(folder, "ok", fullLife);
        run.select(env);
        { RTI::RTIambassador ambassador; }
        run.finish();
    }
    EXPECT_EQ(standin::openDescriptorCount(), before) << "after a whole life";
    {
        // Refused opening: the process started, the constructor fails afterwards.
        const Session run(folder, "refused", Script().expect(1).refuse(68, "not today").waitEof());
        run.select(env);
        EXPECT_EQ(internalError([] { RTI::RTIambassador ambassador; }), "not today");
        EXPECT_TRUE(run.finish().eof) << "the failed constructor kept the link open";
    }
    EXPECT_EQ(standin::openDescriptorCount(), before) << "after a refused opening";
    {
        // Nothing can be started.
        env.set("VELTRA_RTIA", folder / "missing");
        env.unset("VELTRA_HOME");
        env.set("PATH", folder.path().string());
        // The installed program would be tried as a later candidate, so a failed start cannot be
        // forced where it exists. GTEST_SKIP here ends the whole test.
        if (access(VELTRA_RTIA_INSTALLED, X_OK) == 0)
            GTEST_SKIP() << VELTRA_RTIA_INSTALLED << " exists on this machine";
        // Only that an RTIinternalError is raised matters here; its text is checked in the
        // Candidates tests.
        internalError([] { RTI::RTIambassador ambassador; });
    }
    EXPECT_EQ(standin::openDescriptorCount(), before) << "after a failed start";
}

TEST_F(Life, TheFirstStartedCandidateIsKeptEvenWhenItDoesNotAnswer)
{
    // A working "rtia" on PATH must not be tried once the first candidate has started.
    fs::create_symlink(standin::program(), folder.path() / "rtia");
    env.set("PATH", folder.path().string());
    const Session run(folder, "mute", Script().exit(7));
    run.select(env);

    const std::string reason = internalError([] { RTI::RTIambassador ambassador; });
    EXPECT_TRUE(reason == "duzAZA: Network Read Error waiting RTI reply" || reason == "duzAZA: Network Write Error")
        << reason;
    const Transcript t = run.finish();
    EXPECT_EQ(t.end, 7);
    ASSERT_FALSE(t.argv.empty());
    EXPECT_EQ(t.argv[0], standin::program());
}

TEST_F(Life, TheDestructorReturnsWhenTheLocalRTIProcessHasDied)
{
    const Session run(folder, "dies", Script().opening().exit(0));
    run.select(env);
    auto ambassador = std::make_unique<RTI::RTIambassador>();
    EXPECT_EQ(run.finish().end, 0);

    testing::internal::CaptureStderr();
    // The closing exchange fails against the dead process. The destructor reports it on standard
    // error and returns without throwing.
    ambassador.reset();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("duzAZA: closing the link to the RTIA failed: RTIinternalError (duzAZA: Network"),
              std::string::npos)
        << err;
}

TEST_F(Life, TheLocalRTIProcessOutlivesItsAmbassador)
{
    // The stand-in goes on only when the test says so: its end cannot come from the ambassador.
    const std::string go = folder / "go";
    const Session run(folder, "outlives", Script().opening().closing().waitFile(go));
    run.select(env);
    { RTI::RTIambassador ambassador; }
    const Transcript t = run.read();
    ASSERT_GT(t.pid, 0);
    int status = 0;
    // WNOHANG returns 0 while the child still runs, and signal 0 to kill only checks that the
    // process exists.
    EXPECT_EQ(waitpid(static_cast<pid_t>(t.pid), &status, WNOHANG), 0) << "ended with its ambassador";
    EXPECT_EQ(kill(static_cast<pid_t>(t.pid), 0), 0);
    standin::writeFile(go, "");
    EXPECT_EQ(run.finish().end, 0);
}

// The start changes none of the federate's signal dispositions and leaves its mask as it was;
// the program starts with the federate's mask and ignored signals, as any child would.
TEST_F(Life, TheFederatesSignalHandlingIsLeftAsItWasAndHandedOn)
{
    // Handler address and flags of one signal, compared before and after the start.
    struct Disposition {
        uintptr_t handler;
        int flags;
        bool operator==(const Disposition&) const = default;
    };
    const auto dispositions = [] {
        std::vector<Disposition> all;
        // Covers every signal number from 1 to SIGRTMAX, real-time signals included.
        for (int sig = 1; sig <= SIGRTMAX; ++sig) {
            struct sigaction a{};
            sigaction(sig, nullptr, &a);
            all.push_back({reinterpret_cast<uintptr_t>(a.sa_handler), a.sa_flags});
        }
        return all;
    };
    // Packs signals 1 to 64 into one word with signal n at bit n-1. This is the layout
    // /proc/<pid>/status uses for its SigBlk and SigIgn hex fields.
    const auto bits = [](const sigset_t& set) {
        uint64_t b = 0;
        for (int sig = 1; sig <= 64; ++sig)
            if (sigismember(&set, sig) == 1)
                b |= uint64_t{1} << (sig - 1);
        return b;
    };
    // A federate with handlers of its own, an ignored signal and a blocked one.
    struct sigaction caught{}, ignored{}, saved[3];
    caught.sa_handler = [](int) {};
    caught.sa_flags = SA_RESTART;
    ignored.sa_handler = SIG_IGN;
    // SIGUSR1 and SIGCHLD get a handler, SIGWINCH is ignored and SIGUSR2 is blocked. The old
    // settings are saved so they can be put back at the end.
    ASSERT_EQ(sigaction(SIGUSR1, &caught, &saved[0]), 0);
    ASSERT_EQ(sigaction(SIGCHLD, &caught, &saved[1]), 0);
    ASSERT_EQ(sigaction(SIGWINCH, &ignored, &saved[2]), 0);
    sigset_t blocked, mask, savedMask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &savedMask), 0);
    // mask is this thread's whole mask after blocking SIGUSR2, which is the mask the program must
    // start with.
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    const std::vector<Disposition> before = dispositions();

    const std::string go = folder / "go";
    const Session run(folder, "signals", Script().opening().closing().waitFile(go));
    run.select(env);
    { RTI::RTIambassador ambassador; }
    const Transcript t = run.read();
    ASSERT_GT(t.pid, 0);
    // Read while the program waits: its main thread's mask and ignored signals.
    uint64_t programMask = 0, programIgnored = 0;
    std::istringstream status(standin::readFile("/proc/" + std::to_string(t.pid) + "/status"));
    for (std::string line; std::getline(status, line);) {
        // Each value follows the 7-character key and is read as hexadecimal.
        if (line.rfind("SigBlk:", 0) == 0)
            programMask = std::stoull(line.substr(7), nullptr, 16);
        else if (line.rfind("SigIgn:", 0) == 0)
            programIgnored = std::stoull(line.substr(7), nullptr, 16);
    }
    standin::writeFile(go, "");
    EXPECT_EQ(run.finish().end, 0);

    EXPECT_EQ(programMask, bits(mask));
    // An ignored signal stays ignored across exec while a caught one returns to its default, so
    // SIGWINCH must show in SigIgn and SIGUSR1 must not.
    EXPECT_NE(programIgnored & uint64_t{1} << (SIGWINCH - 1), 0u);
    EXPECT_EQ(programIgnored & uint64_t{1} << (SIGUSR1 - 1), 0u);
    // No disposition of this process changed, and its mask is still the one the federate set.
    EXPECT_TRUE(dispositions() == before) << "a signal disposition of the federate changed";
    sigset_t after;
    pthread_sigmask(SIG_SETMASK, nullptr, &after);
    EXPECT_EQ(bits(after), bits(mask));

    // Restores the mask and the three dispositions saved above, so later tests start unchanged.
    pthread_sigmask(SIG_SETMASK, &savedMask, nullptr);
    sigaction(SIGUSR1, &saved[0], nullptr);
    sigaction(SIGCHLD, &saved[1], nullptr);
    sigaction(SIGWINCH, &saved[2], nullptr);
}

TEST_F(Life, TwoAmbassadorsKeepTheirOwnLinks)
{
    const Session first(folder, "first", Script().opening().echo());
    const Session second(folder, "second", Script().opening().echo());
    first.select(env);
    auto a = std::make_unique<RTI::RTIambassador>();
    second.select(env);
    auto b = std::make_unique<RTI::RTIambassador>();

    // Interleaved exchanges: each answer comes back on the link its request went out on.
    for (int round = 0; round < 3; ++round) {
        for (const auto& [amb, name] : {std::pair<RTI::RTIambassador*, std::string>{a.get(), "alpha"},
                                        std::pair<RTI::RTIambassador*, std::string>{b.get(), "beta"}}) {
            veltra::M_Get_Object_Class_Handle request, answer;
            request.setClassName(name + std::to_string(round));
            amb->privateRefs->executeService(request, answer);
            EXPECT_EQ(answer.getClassName(), name + std::to_string(round));
        }
    }
    a.reset();
    b.reset();

    const Transcript ta = first.finish();
    const Transcript tb = second.finish();
    EXPECT_NE(ta.pid, tb.pid);
    for (const Transcript* t : {&ta, &tb}) {
        EXPECT_EQ(t->end, 0) << t->failure;
        // Five frames each: the opening, three requests and the closing.
        ASSERT_EQ(t->frames.size(), 5u);
        EXPECT_EQ(t->frames[0].second, openRequest);
        EXPECT_EQ(t->frames[4].second, closeRequest);
        // Each stand-in got its own end of its own link and nothing of the other's.
        EXPECT_EQ(t->fds.count(std::stoi(t->argv[2])), 1u);
    }
    EXPECT_EQ(tb.fds.size(), ta.fds.size()) << "the second process inherited the first one's link";
}


TEST_F(Life, TheLogNamesTheFederateUnjoinedFromConstructionOn)
{
    // A different name is set first, so the check proves the constructor sets the log name to
    // UnjoinedFederate rather than keeping an earlier one.
    PrettyDebug::setFederateName("someone-else");
    {
        const Session run(folder, "named", fullLife);
        run.select(env);
        RTI::RTIambassador ambassador;
        EXPECT_NE(standin::debugLine().find(" DuzAZA::UnjoinedFederate - "), std::string::npos) << standin::debugLine();
    }
    // Also when the start fails.
    PrettyDebug::setFederateName("someone-else");
    // A refused opening without waitEof: the name must already be set when the constructor fails.
    const Session refused(folder, "refused", Script().expect(1).refuse(68, "no"));
    refused.select(env);
    internalError([] { RTI::RTIambassador ambassador; });
    refused.finish();
    EXPECT_NE(standin::debugLine().find(" DuzAZA::UnjoinedFederate - "), std::string::npos) << standin::debugLine();
}

// ---- Which program is started ----

struct Layout {
    const char* name;
    const char* rtia;     // VELTRA_RTIA: nullptr unset; "$stand-in", "$dir/..." expand
    const char* home;     // VELTRA_HOME, likewise
    bool rtiaOnPath;      // a program "rtia" on PATH
    const char* started;  // argv[0] expected, or nullptr: nothing starts
};

std::string expand(const char* text, const standin::Folder& folder)
{
    std::string s = text;
    const std::string dir = "$dir";
    if (s.rfind(dir, 0) == 0)
        s = folder.path().string() + s.substr(dir.size());
    if (s == "$stand-in")
        s = standin::program();
    return s;
}

// Eight layouts. VELTRA_RTIA is used when it names a program. A missing or empty one falls to
// VELTRA_HOME/bin/rtia, joined with a slash even when HOME already ends in one, and then to rtia
// on PATH. A plain non-executable file is passed over.
const Layout layouts[] = {
    {"rtia variable first", "$stand-in", "$dir/home", true, "$stand-in"},
    {"home when rtia variable missing", "$dir/missing", "$dir/home", true, "$dir/home/bin/rtia"},
    {"home when rtia variable empty", "", "$dir/home", true, "$dir/home/bin/rtia"},
    {"home taken as given, slash kept", nullptr, "$dir/home/", true, "$dir/home//bin/rtia"},
    {"path when home has no program", nullptr, "$dir/nohome", true, "rtia"},
    {"path when home empty", "", "", true, "rtia"},
    {"not executable is skipped", "$dir/plain", nullptr, true, "rtia"},
    {"nothing to start", "$dir/missing", "$dir/nohome", false, nullptr},
};

class Candidates : public standin::Watched, public testing::WithParamInterface<Layout> {};

TEST_P(Candidates, TheFirstProgramThatStartsIsTheLocalRTI)
{
    const Layout& l = GetParam();
    fs::create_directories(folder.path() / "home" / "bin");
    fs::create_symlink(standin::program(), folder.path() / "home" / "bin" / "rtia");
    standin::writeFile(folder / "plain", "not a program\n");
    fs::create_directories(folder.path() / "path");
    if (l.rtiaOnPath)
        fs::create_symlink(standin::program(), folder.path() / "path" / "rtia");
    // PATH is reduced to that one folder, so no other rtia can be found.
    env.set("PATH", (folder.path() / "path").string());

    const Session run(folder, "candidate", fullLife);
    run.select(env);
    // Set after select, so these are the values the constructor reads.
    if (l.rtia)
        env.set("VELTRA_RTIA", expand(l.rtia, folder));
    else
        env.unset("VELTRA_RTIA");
    if (l.home)
        env.set("VELTRA_HOME", expand(l.home, folder));
    else
        env.unset("VELTRA_HOME");

    if (l.started == nullptr) {
        // With nothing else to start, an installed program would still be tried, so the test skips
        // where it exists.
        if (access(VELTRA_RTIA_INSTALLED, X_OK) == 0)
            GTEST_SKIP() << VELTRA_RTIA_INSTALLED << " exists on this machine";
        // The error number is the last attempt's: "rtia" not found on PATH.
        EXPECT_EQ(internalError([] { RTI::RTIambassador ambassador; }),
                  "CreateProcess - GetLastError()=<2> Cannot connect to RTIA.exe");
        return;
    }
    { RTI::RTIambassador ambassador; }
    const Transcript t = run.finish();
    EXPECT_EQ(t.end, 0) << t.failure;
    ASSERT_EQ(t.argv.size(), 3u);
    // argv[0] is the candidate as the library named it: a full path, or plain rtia when found
    // through PATH.
    EXPECT_EQ(t.argv[0], expand(l.started, folder));
}

INSTANTIATE_TEST_SUITE_P(Layouts, Candidates, testing::ValuesIn(layouts),
                         [](const testing::TestParamInfo<Layout>& info) {
                             // Test names allow only letters, digits and underscores, so every
                             // other character of the layout name becomes an underscore.
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

TEST_F(Life, CandidateListFollowsTheEnvironment)
{
    struct Case {
        const char* rtia;
        const char* home;
        std::vector<std::string> expected;
    };
    const std::string installed = VELTRA_RTIA_INSTALLED;
    // The list is VELTRA_RTIA when non-empty, then VELTRA_HOME with /bin/rtia appended when
    // non-empty, then the installed path, then rtia. Empty values are skipped, and relative values
    // and trailing slashes are kept as given.
    const Case cases[] = {
        {nullptr, nullptr, {installed, "rtia"}},
        {"", "", {installed, "rtia"}},
        {"/sim/rtia", nullptr, {"/sim/rtia", installed, "rtia"}},
        {"/sim/rtia.exe", "/x/", {"/sim/rtia.exe", "/x//bin/rtia", installed, "rtia"}},
        {nullptr, "/opt/veltra", {"/opt/veltra/bin/rtia", installed, "rtia"}},
        {"rtia-debug", "relative", {"rtia-debug", "relative/bin/rtia", installed, "rtia"}},
    };
    for (const Case& c : cases) {
        c.rtia ? env.set("VELTRA_RTIA", c.rtia) : env.unset("VELTRA_RTIA");
        c.home ? env.set("VELTRA_HOME", c.home) : env.unset("VELTRA_HOME");
        EXPECT_EQ(veltra::ambassador::localRTICandidates(), c.expected)
            << "VELTRA_RTIA=" << (c.rtia ? c.rtia : "(unset)") << " VELTRA_HOME=" << (c.home ? c.home : "(unset)");
    }
}

} // namespace
