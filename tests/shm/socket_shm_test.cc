// The one-slot shared-memory socket between two real processes.
#include "shm_test_util.hh"

#include <veltra/Exception.hh>
#include <veltra/SocketSHMWin32.hh>

#include <array>
#include <cstring>
#include <stdexcept>

using shmtest::NameGuard;

namespace {

constexpr int kSize = 64;
using Msg = std::array<unsigned char, kSize>;

Msg pattern(int seed)
{
    Msg m;
    for (int k = 0; k < kSize; ++k)
        m[k] = static_cast<unsigned char>(seed * 31 + k);
    return m;
}

// Leaves semaphores and segments as a run killed in the middle of its exchange would: the full
// semaphores at 1, the empty ones at 0, and segments of the wrong size holding garbage.
void seedStaleRun(const std::string& base)
{
    for (const char* s : {"_FULL_SC", "_FULL_CS"})
        platform::semClose(platform::semCreateFresh("/" + base + s + "_sem", 1));
    for (const char* s : {"_EMPTY_SC", "_EMPTY_CS"})
        platform::semClose(platform::semCreateFresh("/" + base + s + "_sem", 0));
    for (const char* s : {"_SC", "_CS"}) {
        bool created = false;
        int fd = platform::shmOpen("/" + base + s + "_shm", 8, true, created);
        void* p = platform::shmMap(fd, 8);
        std::memset(p, 0xEE, 8);
        platform::shmUnmap(p, 8);
        platform::shmCloseHandle(fd);
    }
}

// Takes one side through the opening: tells the other side that this one is built, waits until
// the other one is built too, then connects and opens. False when the other side never came.
bool meet(SocketSHMWin32& side, shmtest::Signal& built, shmtest::Signal& peerBuilt)
{
    built.post();
    if (peerBuilt.wait() != 'x')
        return false;
    side.Connect();
    side.Open();
    return true;
}

// Handshake and a ping-pong of fixed-size messages; the other side echoes each message with
// every byte incremented. Stale objects of a crashed earlier run are in place beforehand.
TEST(SocketSHM, TwoProcessHandshakeAndExchange)
{
    shmtest::Watchdog dog(90);
    NameGuard g("sock");
    seedStaleRun(g.base);
    const int rounds = 500;
    shmtest::Signal serverBuilt, customerBuilt;

    pid_t child = shmtest::spawnChild([&] {
        SocketSHMWin32 cs(g.base, SocketSHM::SHM_CS, kSize);
        if (!meet(cs, customerBuilt, serverBuilt))
            return 2;
        for (int r = 0; r < rounds; ++r) {
            Msg m{};
            cs.Receive(m.data());
            for (auto& b : m)
                ++b;
            cs.Send(m.data());
        }
        cs.Close();
        return 0;
    });

    {
        SocketSHMWin32 sc(g.base, SocketSHM::SHM_SC, kSize);
        ASSERT_TRUE(meet(sc, serverBuilt, customerBuilt));
        for (int r = 0; r < rounds; ++r) {
            Msg out = pattern(r);
            sc.Send(out.data());
            Msg in{};
            sc.Receive(in.data());
            for (int k = 0; k < kSize; ++k)
                ASSERT_EQ(in[k], static_cast<unsigned char>(out[k] + 1)) << "round " << r << " byte " << k;
        }
        EXPECT_EQ(shmtest::waitChild(child), 0);
        sc.Close();
    }
    for (const auto& n : shmtest::derivedSemNames(g.base))
        EXPECT_FALSE(platform::semOpenExisting(n)) << n << " left behind";
    for (const auto& n : shmtest::derivedShmNames(g.base))
        EXPECT_FALSE(platform::shmExists(n)) << n << " left behind";
}

// One slot per direction: a second Send waits until the peer has taken the first message.
TEST(SocketSHM, SecondSendWaitsForTheReceiver)
{
    shmtest::Watchdog dog(60);
    NameGuard g("slot");
    shmtest::Signal serverBuilt, customerBuilt, secondSent;

    pid_t child = shmtest::spawnChild([&] {
        SocketSHMWin32 cs(g.base, SocketSHM::SHM_CS, kSize);
        if (!meet(cs, customerBuilt, serverBuilt))
            return 2;
        Msg a = pattern(1), b = pattern(2);
        cs.Send(a.data());
        cs.Send(b.data());
        secondSent.post();
        cs.Close();
        return 0;
    });
    SocketSHMWin32 sc(g.base, SocketSHM::SHM_SC, kSize);
    ASSERT_TRUE(meet(sc, serverBuilt, customerBuilt));
    EXPECT_EQ(secondSent.wait(300), 0) << "second Send did not wait for the slot";
    Msg in{};
    sc.Receive(in.data());
    EXPECT_EQ(in, pattern(1));
    EXPECT_EQ(secondSent.wait(), 'x');
    sc.Receive(in.data());
    EXPECT_EQ(in, pattern(2));
    EXPECT_EQ(shmtest::waitChild(child), 0);
    sc.Close();
}

// Operations in the wrong order: the trace line names the buffer library's failure, then the
// socket's own exception follows.
TEST(SocketSHM, MisuseGivesTheOperationsExceptions)
{
    shmtest::Watchdog dog(30);
    NameGuard g("order");
    struct Case {
        const char* what;
        std::function<void(SocketSHMWin32&)> act;
        const char* exName;
        const char* reason;
        const char* output;
    };
    const Case cases[] = {
        {"Connect before the peer exists", [](SocketSHMWin32& s) { s.Connect(); }, "SocketNotConnected",
         "Connect() failed.",
         "Try to Connect...\nSocketSHM::Connect() Exception. Name is : SemaphoreNotOpen Reason is : "
         "OpenSemaphore() failed.\n"},
        {"Open without Connect", [](SocketSHMWin32& s) { s.Open(); }, "SocketSHMNotOpen",
         "SocketSHMWin32::Open() failed.",
         " The SHM from Server to Customer is Open \nSocketSHMWin32::Open() Exception. Name is : "
         "SemaphoreHandlingError Reason is : WaitForSingleObject() failed.\n"},
        {"Close before Open", [](SocketSHMWin32& s) { s.Close(); }, "SocketNotClosed", "Close() failed.",
         "Try to Close...\nSocketSHM::Close() Exception. Name is : SharedMemoryNotClosed Reason is : "
         "UnMapViewOfFile() failed.\n"},
        {"Send before Open", [](SocketSHMWin32& s) { Msg m{}; s.Send(m.data()); }, "MessageNotSent",
         "Send() failed.", "Try to Send...\n"},
        {"Receive before Open", [](SocketSHMWin32& s) { Msg m{}; s.Receive(m.data()); }, "MessageNotReceived",
         "Receive() failed.", "Try to Receive...\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SocketSHMWin32 sc(g.base, SocketSHM::SHM_SC, kSize);
        testing::internal::CaptureStdout();
        try {
            c.act(sc);
            ADD_FAILURE() << "no exception";
        } catch (const veltra::Exception& e) {
            EXPECT_STREQ(e._name, c.exName);
            EXPECT_EQ(e._reason, c.reason);
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
    }
}

TEST(SocketSHM, NonPositiveSizeIsRefusedByOpen)
{
    shmtest::Watchdog dog(30);
    NameGuard g("zero");
    SocketSHMWin32 sc(g.base, SocketSHM::SHM_SC, 0);
    testing::internal::CaptureStdout();
    EXPECT_THROW(sc.Open(), veltra::SocketSHMNotOpen);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "SocketSHMWin32::Open() Exception. Name is : SharedMemoryNotOpen Reason is : "
              "CreateFileMapping() failed.\n");
}

TEST(SocketSHM, CustomerOpensTheSixNamesOfTheBaseName)
{
    shmtest::Watchdog dog(60);
    NameGuard g("names");
    shmtest::Signal built, customerBuilt, opened;
    pid_t child = shmtest::spawnChild([&] {
        SocketSHMWin32 sc(g.base, SocketSHM::SHM_SC, kSize);
        if (!meet(sc, built, customerBuilt))
            return 2;
        opened.wait();
        sc.Close();
        return 0;
    });
    ASSERT_EQ(built.wait(), 'x');
    SocketSHMWin32 cs(g.base, SocketSHM::SHM_CS, kSize);
    for (const char* s : {"_FULL_SC", "_EMPTY_SC", "_FULL_CS", "_EMPTY_CS"}) {
        platform::SemHandle h = platform::semOpenExisting("/" + g.base + s + "_sem");
        EXPECT_NE(h, nullptr) << s;
        platform::semClose(h);
    }
    customerBuilt.post();
    cs.Connect();
    cs.Open();
    EXPECT_TRUE(platform::shmExists("/" + g.base + "_SC_shm"));
    EXPECT_TRUE(platform::shmExists("/" + g.base + "_CS_shm"));
    opened.post();
    EXPECT_EQ(shmtest::waitChild(child), 0);
    cs.Close();
}

// A socket whose own full semaphore has been closed behind its back, so that its destructor's
// first Delete fails.
class SocketWithClosedSemaphore : public SocketSHMWin32 {
public:
    SocketWithClosedSemaphore(const std::string& base) : SocketSHMWin32(base, SHM_SC, kSize)
    {
        direction(true).full->Delete();
    }
};

const char* const kDeleteTrace =
    "~SocketSHMWin32() Exception. Name is : HandleNotClosed Reason is : CloseHandle() failed.\n";

TEST(SocketSHM, FailedDeleteInTheDestructorIsRaised)
{
    shmtest::Watchdog dog(30);
    NameGuard g("dtor");
    auto* s = new SocketWithClosedSemaphore(g.base);
    testing::internal::CaptureStdout();
    try {
        delete s;
        ADD_FAILURE() << "no exception";
    } catch (const veltra::SocketSHMNotDeleted& e) {
        EXPECT_EQ(e._reason, "~SocketSHMWin32() failed.");
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kDeleteTrace);
}

// Destroyed while another exception leaves its scope, the socket reports the failed Delete but
// does not raise a second exception, which would end the process.
TEST(SocketSHM, FailedDeleteDuringUnwindingDoesNotEndTheProcess)
{
    shmtest::Watchdog dog(30);
    NameGuard g("unwind");
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        ::alarm(20);
        ::dup2(out[1], 1);
        try {
            SocketWithClosedSemaphore s(g.base);
            throw std::runtime_error("first");
        } catch (const std::runtime_error&) {
            std::fflush(nullptr);
            ::_exit(0);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(3);
    }
    ::close(out[1]);
    EXPECT_EQ(shmtest::waitChild(child, std::chrono::seconds(20)), 0);
    std::string printed;
    char buf[256];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
        printed.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    EXPECT_EQ(printed, kDeleteTrace);
}

} // namespace
