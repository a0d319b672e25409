// The local RTI processes of ambassadors that are gone: none is left as a zombie or keeps a
// place under a process limit, and the federate's own children are left to it. Real stand-in
// processes, counted in /proc.
#include "standin.hh"

#include <RTI.hh>

#include "ambassador/RTIambPrivateRefs.hh"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace {

using standin::Session;

// The state and parent of a process ('Z': ended, not yet collected); false once it is gone.
bool readStat(const std::string& dir, char& state, long& ppid)
{
    std::ifstream in(dir + "/stat");
    std::string stat;
    if (!std::getline(in, stat))
        return false;
    // "pid (name) state ppid ...": the name may hold blanks and parentheses.
    const size_t close = stat.rfind(')');
    return close != std::string::npos && std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid) == 2;
}

// The state letter of every child of `parent`.
std::map<pid_t, char> childrenOf(pid_t parent)
{
    std::map<pid_t, char> children;
    for (const auto& entry : standin::fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        char state = 0;
        long ppid = 0;
        if (name.find_first_not_of("0123456789") == std::string::npos && readStat(entry.path().string(), state, ppid)
            && ppid == parent)
            children[static_cast<pid_t>(std::stol(name))] = state;
    }
    return children;
}

// Waits until none of this process's children outside `known` remains, live or ended; the
// deadline is a watchdog that only a child that is never collected reaches. Returns what
// is left: empty on success.
std::map<pid_t, char> waitUntilGone(const std::map<pid_t, char>& known, int seconds)
{
    const time_t deadline = time(nullptr) + seconds;
    for (useconds_t pause = 1000;; pause = std::min<useconds_t>(2 * pause, 64000)) {
        std::map<pid_t, char> left;
        for (const auto& [pid, state] : childrenOf(getpid()))
            if (known.count(pid) == 0)
                left[pid] = state;
        if (left.empty() || time(nullptr) > deadline)
            return left;
        usleep(pause);
    }
}

size_t zombies(const std::map<pid_t, char>& children)
{
    size_t n = 0;
    for (const auto& [pid, state] : children)
        n += state == 'Z';
    return n;
}

// True once `pid`, a child of this process, has ended (a zombie or already collected).
bool ended(pid_t pid)
{
    char state = 0;
    long ppid = 0;
    return !readStat("/proc/" + std::to_string(pid), state, ppid) || ppid != getpid() || state == 'Z';
}

struct Lives {
    const char* name;
    const char* script;  // nullptr: the stand-in answers everything until the link closes
    int cycles;
    bool constructs;     // whether the constructor succeeds
};

const Lives lives[] = {
    {"whole lives", nullptr, 1000, true},
    {"refused openings", "expect 1\nanswer-exception 68 not today\nwait-eof\n", 200, false},
    {"processes that end before answering", "exit 3\n", 200, false},
};

class Reap : public standin::Watched {
protected:
    void SetUp() override
    {
        standin::Watched::SetUp();
        alarm(600);  // a thousand process starts on a loaded machine; only a hang reaches it
    }
};

} // namespace

TEST_F(Reap, EndedLocalRTIProcessesLeaveNoZombieAndNoDescriptor)
{
    // A child of the federate's own, ended and not yet collected: the library must leave it
    // to the federate.
    const pid_t own = fork();
    if (own == 0)
        _exit(42);
    ASSERT_GT(own, 0);
    while (!ended(own))
        usleep(1000);
    const std::map<pid_t, char> before = childrenOf(getpid());
    const size_t descriptors = standin::openDescriptorCount();

    for (const Lives& l : lives) {
        SCOPED_TRACE(l.name);
        env.set("VELTRA_RTIA", standin::program());
        env.unset("VELTRA_RTIA_TRANSCRIPT");
        if (l.script != nullptr) {
            const Session run(folder, "lives", std::string(l.script));
            run.select(env);
            env.unset("VELTRA_RTIA_TRANSCRIPT");
        } else {
            env.unset("VELTRA_RTIA_SCRIPT");
        }
        int built = 0;
        testing::internal::CaptureStderr();  // each failed opening says so
        for (int i = 0; i < l.cycles; ++i) {
            try {
                RTI::RTIambassador ambassador;
                ++built;
            } catch (const RTI::RTIinternalError&) {
            }
        }
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(built, l.constructs ? l.cycles : 0);

        const std::map<pid_t, char> left = waitUntilGone(before, 120);
        EXPECT_EQ(left.size(), 0u) << zombies(left) << " zombies among them";
        EXPECT_EQ(standin::openDescriptorCount(), descriptors);
    }

    int status = 0;
    EXPECT_EQ(waitpid(own, &status, WNOHANG), own) << "the federate's own child was collected by the library";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42);
}

// Under a limit on the processes of a user, cycles go on far past the limit: an ended local
// RTI process no longer holds a place. With a limit of 2 (the federate and one local RTI
// process) no thread can be added to wait for the process, so the end is collected by the
// next start instead.
TEST_F(Reap, CyclesGoOnFarPastAProcessLimit)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs to run the cycles as a user of their own (a process limit counts every process of "
                        "the user)";
    struct Case {
        rlim_t limit;
        int cycles;
    };
    for (const Case c : {Case{2, 100}, Case{16, 300}}) {
        SCOPED_TRACE("limit " + std::to_string(c.limit));
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(report[0]);
            alarm(600);  // never outlive a broken test
            auto say = [&](const std::string& text, int status) {
                const ssize_t ignored = write(report[1], text.data(), text.size());
                (void)ignored;
                _exit(status);
            };
            // A user no other process has: the limit counts this run's processes only.
            uid_t uid = 0;
            for (uint64_t k = 0; uid == 0 && k < 64; ++k) {
                const uint64_t candidate = 100000 + static_cast<uint64_t>(getpid()) + k * 4194304;
                bool used = false;
                for (const auto& entry : standin::fs::directory_iterator("/proc")) {
                    struct stat st;
                    if (stat(entry.path().c_str(), &st) == 0 && st.st_uid == candidate)
                        used = true;
                }
                if (!used)
                    uid = static_cast<uid_t>(candidate);
            }
            const rlimit limit{c.limit, c.limit};
            if (uid == 0 || setgid(uid) != 0 || setuid(uid) != 0 || setrlimit(RLIMIT_NPROC, &limit) != 0)
                say("cannot become a user of its own under a process limit", 10);
            setenv("VELTRA_RTIA", standin::program(), 1);
            unsetenv("VELTRA_RTIA_SCRIPT");
            unsetenv("VELTRA_RTIA_TRANSCRIPT");
            // The stand-in's own leak check would need a thread the limit does not leave.
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            for (int i = 0; i < c.cycles; ++i) {
                pid_t pid = -1;
                try {
                    RTI::RTIambassador ambassador;
                    pid = static_cast<pid_t>(ambassador.privateRefs->handle_RTIA);
                } catch (const RTI::Exception& e) {
                    say("cycle " + std::to_string(i) + ": " + e._name + " " + (e._reason ? e._reason : ""), 11);
                }
                // The next cycle starts once this process has ended, so that a process still
                // on its way out never takes a place.
                while (!ended(pid))
                    usleep(1000);
            }
            say("", 0);
        }
        close(report[1]);
        std::string text;
        char buffer[256];
        for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) != 0;)
            if (n > 0)
                text.append(buffer, static_cast<size_t>(n));
            else if (errno != EINTR)
                break;
        close(report[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    }
}
