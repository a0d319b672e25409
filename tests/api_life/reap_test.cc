// The local RTI processes of ambassadors that are gone: none is left as a zombie or keeps a
// place under a process limit, and the federate's own children are left to it. Real stand-in
// processes, counted in /proc.
#include "standin.hh"

#include <RTI.hh>

#include "ambassador/RTIambPrivateRefs.hh"

#include <linux/capability.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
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

// Everything a child reports on a pipe, up to its end; the pipe is then closed.
std::string readAllAndClose(int fd)
{
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;)
        if (n > 0)
            text.append(buffer, static_cast<size_t>(n));
        else if (errno != EINTR)
            break;
    close(fd);
    return text;
}

// A user id that no process of the machine has, so that a process limit counts one run's
// processes only; 0 when none is found. Ids differ between the processes that ask.
uid_t unusedUser()
{
    for (uint64_t k = 0; k < 64; ++k) {
        const uint64_t candidate = 100000 + static_cast<uint64_t>(getpid()) + k * 4194304;
        bool used = false;
        for (const auto& entry : standin::fs::directory_iterator("/proc")) {
            struct stat st;
            if (stat(entry.path().c_str(), &st) == 0 && st.st_uid == candidate)
                used = true;
        }
        if (!used)
            return static_cast<uid_t>(candidate);
    }
    return 0;
}

// The threads of this process: the test's own, and a sanitizer's.
size_t threadCount()
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : standin::fs::directory_iterator("/proc/self/task"))
        ++n;
    return n;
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
            const uid_t uid = unusedUser();
            // A sanitizer's own threads count too.
            const rlim_t places = c.limit + static_cast<rlim_t>(threadCount()) - 1;
            const rlimit limit{places, places};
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
        const std::string text = readAllAndClose(report[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    }
}

// ---- A process id that comes round to one of the federate's own children ----
//
// A federate that collects its children itself (waitpid(-1), or a SIGCHLD handler doing so)
// may collect its local RTI process before the ambassador is destroyed; the process id is
// then free and may come round to the federate's next child. The library must not collect
// that child: its end belongs to the federate. Each case runs as the first process of a pid
// namespace of its own, where the next process id can be chosen (/proc/sys/kernel/ns_last_pid).

namespace {

// Where the library's collection goes when the ambassador is destroyed.
enum class Way {
    waiter,     // the federate's child still runs: a thread would wait for it
    immediate,  // the federate's child has ended: the check made at once would take it
    pending,    // no thread can start: the next start goes through the kept children
};

struct Reuse {
    const char* name;
    Way way;
};

const Reuse reuses[] = {
    {"running_child_waiting_thread", Way::waiter},
    {"ended_child_immediate_check", Way::immediate},
    {"ended_child_no_thread", Way::pending},
};

void PrintTo(const Reuse& r, std::ostream* out) { *out << r.name; }

constexpr int passed = 0, failed = 1, skipped = 77;
constexpr int ownStatus = 42;

// What one run inside the namespace says back: a line of text, then its end.
[[noreturn]] void say(int report, const std::string& text, int status)
{
    const ssize_t ignored = write(report, text.data(), text.size());
    (void)ignored;
    _exit(status);
}

std::string failure(const std::string& what) { return what + ": " + std::strerror(errno); }

// Makes `pid` the process id of this namespace's next process, when it is free.
bool nextPidIs(pid_t pid)
{
    const int fd = open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const std::string last = std::to_string(pid - 1);
    const bool done = write(fd, last.data(), last.size()) == static_cast<ssize_t>(last.size());
    close(fd);
    return done;
}

// Becomes `uid` under a limit that leaves room for the federate's threads and its local RTI
// process but no thread more, keeping only the capability that chooses the next process id.
// An empty text on success.
std::string becomeLimitedUser(uid_t uid)
{
    const rlim_t places = static_cast<rlim_t>(threadCount()) + 1;
    const rlimit limit{places, places};
    if (uid == 0 || setrlimit(RLIMIT_NPROC, &limit) != 0 || prctl(PR_SET_KEEPCAPS, 1) != 0 || setgid(uid) != 0
        || setuid(uid) != 0)
        return failure("cannot become a user of its own under a process limit");
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    data[CAP_TO_INDEX(CAP_CHECKPOINT_RESTORE)].effective = CAP_TO_MASK(CAP_CHECKPOINT_RESTORE);
    data[CAP_TO_INDEX(CAP_CHECKPOINT_RESTORE)].permitted = CAP_TO_MASK(CAP_CHECKPOINT_RESTORE);
    if (syscall(SYS_capset, &header, data) != 0)
        return failure("cannot keep CAP_CHECKPOINT_RESTORE (Linux 5.9) alone");
    return "";
}

// The federate, first process of a fresh pid and mount namespace. Ends the process.
[[noreturn]] void runFederate(const Reuse& r, const standin::Folder& folder, uid_t user, int report)
{
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
        say(report, failure("cannot mount the namespace's own /proc"), skipped);
    // The local RTI process ends by itself once the opening is answered; under the limit
    // it answers the closing too and ends only when told, so that the library keeps it.
    const std::string go = folder / "go";
    const std::string script = folder / "reuse.script";
    standin::writeFile(script, r.way == Way::pending ? "expect 1\nanswer\nexpect 2\nanswer\nwait-file " + go + "\n"
                                                     : "expect 1\nanswer\nexit 0\n");
    setenv("VELTRA_RTIA", standin::program(), 1);
    setenv("VELTRA_RTIA_SCRIPT", script.c_str(), 1);
    unsetenv("VELTRA_RTIA_TRANSCRIPT");
    if (r.way == Way::pending) {
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the stand-in's leak check needs a thread
        if (chown(folder.path().c_str(), user, user) != 0 || chown(script.c_str(), user, user) != 0)
            say(report, failure("chown"), failed);
        const std::string why = becomeLimitedUser(user);
        if (!why.empty())
            say(report, why, skipped);
    }
    const size_t threads = threadCount();
    // Copies of the pidfds that the test program's waiting threads held when it forked.
    const size_t pidfds = standin::pidfdCount();

    auto* ambassador = new RTI::RTIambassador;
    const auto rtia = static_cast<pid_t>(ambassador->privateRefs->handle_RTIA);
    if (r.way == Way::pending) {
        pthread_t thread;
        if (pthread_create(&thread, nullptr, [](void*) -> void* { return nullptr; }, nullptr) == 0)
            say(report, "a thread can still be started: the limit does not hold", failed);
        delete ambassador;  // the local RTI process still runs and no thread can wait for it
        ambassador = nullptr;
        standin::writeFile(go, "");
    }

    // The federate collects its children itself, its local RTI process among them.
    int status = 0;
    pid_t got = waitpid(-1, &status, 0);
    if (got != rtia)
        say(report, "waitpid(-1) gave " + std::to_string(got) + ", not the local RTI process " + std::to_string(rtia),
            failed);
    // Its next child of its own takes the same process id.
    if (!nextPidIs(rtia))
        say(report, failure("cannot choose the next process id"), skipped);
    int hold[2];
    if (pipe2(hold, O_CLOEXEC) != 0)
        say(report, failure("pipe2"), failed);
    const pid_t own = fork();
    if (own == 0) {
        close(hold[1]);
        char byte;
        while (r.way == Way::waiter && read(hold[0], &byte, 1) < 0 && errno == EINTR) {
        }
        _exit(ownStatus);
    }
    close(hold[0]);
    if (own != rtia)
        say(report, "the federate's child got " + std::to_string(own) + ", not " + std::to_string(rtia), failed);
    siginfo_t info;
    if (r.way != Way::waiter)  // ended, not collected
        while (waitid(P_PID, static_cast<id_t>(own), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
        }

    if (r.way == Way::pending) {
        try {
            RTI::RTIambassador another;  // no place left for its process: refused after the kept ones are seen to
        } catch (const RTI::Exception&) {
        }
    } else {
        delete ambassador;  // its closing fails: the link's far end is gone
    }
    close(hold[1]);  // the running child ends now
    while (waitid(P_PID, static_cast<id_t>(own), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    // Once no thread of the library is left, nothing can collect the child any more.
    while (threadCount() > threads)
        usleep(1000);

    got = waitpid(own, &status, WNOHANG);
    if (got != own)
        say(report, "the federate's own child was collected by the library: " + failure("waitpid"), failed);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != ownStatus)
        say(report, "the federate's own child ended with status " + std::to_string(status), failed);
    if (standin::pidfdCount() != pidfds)
        say(report, "the library kept the pidfd of a process collected by the federate", failed);
    say(report, "", passed);
}

// Nothing may leave the federate but its report: this process is a copy of the test program.
[[noreturn]] void federate(const Reuse& r, const standin::Folder& folder, uid_t user, int report)
{
    try {
        runFederate(r, folder, user, report);
    } catch (const RTI::Exception& e) {
        say(report, std::string(e._name) + " " + (e._reason != nullptr ? e._reason : ""), failed);
    } catch (const std::exception& e) {
        say(report, e.what(), failed);
    } catch (...) {
        say(report, "an exception", failed);
    }
}

class ReusedPid : public Reap, public testing::WithParamInterface<Reuse> {};

} // namespace

TEST_P(ReusedPid, TheFederatesOwnChildOnTheSamePidIsLeftToIt)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root: makes a pid namespace and chooses its process ids";
    const Reuse& r = GetParam();
    int report[2];
    ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
    const pid_t middle = fork();
    ASSERT_GE(middle, 0);
    if (middle == 0) {
        close(report[0]);
        const uid_t user = unusedUser();
        if (unshare(CLONE_NEWPID | CLONE_NEWNS) != 0)
            say(report[1], failure("unshare(CLONE_NEWPID | CLONE_NEWNS)"), skipped);
        const pid_t first = fork();
        if (first == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);  // the watchdog below ends the whole namespace
            federate(r, folder, user, report[1]);
        }
        if (first < 0)
            say(report[1], failure("fork into the namespace"), failed);
        alarm(120);  // only a hang reaches it
        int status = 0;
        while (waitpid(first, &status, 0) < 0 && errno == EINTR) {
        }
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : failed);
    }
    close(report[1]);
    const std::string text = readAllAndClose(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(middle, &status, 0), middle);
    ASSERT_TRUE(WIFEXITED(status)) << "the namespace's watchdog fired or it crashed";
    if (WEXITSTATUS(status) == skipped)
        GTEST_SKIP() << "needs root and pid namespaces: " << text;
    EXPECT_EQ(WEXITSTATUS(status), passed) << text;
}

INSTANTIATE_TEST_SUITE_P(Ways, ReusedPid, testing::ValuesIn(reuses),
                         [](const testing::TestParamInfo<Reuse>& info) { return std::string(info.param.name); });
