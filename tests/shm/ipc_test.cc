// Named segments and semaphores of the buffer library, across real processes.
#include "shm_test_util.hh"

#include <rurudu/SHMWin32.hh>
#include <rurudu/SemaphoreWin32.hh>

#include <cstring>
#include <functional>
#include <typeinfo>

using rurudu::ipc::Semaphore;
using rurudu::ipc::SemaphoreWin32;
using rurudu::ipc::SHM;
using rurudu::ipc::SHMWin32;
using shmtest::NameGuard;

namespace {

// One misuse of an object: what is done first (must succeed), then the act that must raise the
// nested exception of that type, with its class name as name text and the system call's reason.
template <typename Obj>
struct Misuse {
    const char* what;
    std::function<void(Obj&)> prepare;
    std::function<void(Obj&)> act;
    const std::type_info& type;
    const char* exName;
    const char* reason;

    void check(Obj& obj) const
    {
        SCOPED_TRACE(what);
        prepare(obj);
        try {
            act(obj);
            ADD_FAILURE() << "no exception";
        } catch (const rurudu::Exception& e) {
            EXPECT_EQ(typeid(e), type);
            EXPECT_STREQ(e._name, exName);
            EXPECT_EQ(e._reason, reason);
        }
    }
};

// Gives back whatever a case left held; a failure here is the expected one of a case.
template <typename Step>
void ignoringFailure(Step step)
{
    try {
        step();
    } catch (const rurudu::Exception&) {
    }
}

TEST(IpcNames, BuildersPutSlashInFrontAndKindBehind)
{
    struct Case {
        std::string base, shm, sem;
    };
    const Case cases[] = {
        {"Link", "/Link_shm", "/Link_sem"},
        {"", "/_shm", "/_sem"},
        {"SocketAB_FULL_SC", "/SocketAB_FULL_SC_shm", "/SocketAB_FULL_SC_sem"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SHM::buildShmName(c.base), c.shm);
        EXPECT_EQ(Semaphore::buildSemName(c.base), c.sem);
        EXPECT_EQ(c.shm.substr(0, c.shm.size() - 3), c.sem.substr(0, c.sem.size() - 3));
    }
}

TEST(IpcSegment, ConstructorsStoreFieldsWithoutSystemCall)
{
    NameGuard g("ctor");
    const std::string name = SHM::buildShmName(g.base);
    SHMWin32 creator(name, 64, true);
    SHMWin32 other(name, 32);
    EXPECT_EQ(creator.getName(), name);
    EXPECT_EQ(creator.GetSize(), 64);
    EXPECT_TRUE(creator.IsCreator());
    EXPECT_FALSE(other.IsCreator());
    EXPECT_EQ(creator.GetShm(), nullptr);
    EXPECT_FALSE(platform::shmExists(name));
}

// One byte written through one process's view is read through the other's, both ways.
TEST(IpcSegment, TwoProcessesShareTheBytes)
{
    shmtest::Watchdog dog(60);
    NameGuard g("share");
    const std::string shmName = SHM::buildShmName(g.base);
    const std::string ready = Semaphore::buildSemName(g.base + "_FULL_SC");
    const std::string back = Semaphore::buildSemName(g.base + "_EMPTY_SC");

    SemaphoreWin32 readySem, backSem;
    readySem.Create_Init(0, ready);
    backSem.Create_Init(0, back);
    SHMWin32 seg(shmName, 4096, true);
    seg.Open();
    seg.Attach();
    auto* bytes = static_cast<unsigned char*>(seg.GetShm());
    for (int k = 0; k < 4096; ++k)
        bytes[k] = static_cast<unsigned char>(k * 7);

    pid_t child = shmtest::spawnChild([&] {
        SemaphoreWin32 r, b;
        r.Attach(ready);
        b.Attach(back);
        SHMWin32 view(shmName, 4096);
        view.Open();
        view.Attach();
        auto* p = static_cast<unsigned char*>(view.GetShm());
        for (int k = 0; k < 4096; ++k)
            if (p[k] != static_cast<unsigned char>(k * 7))
                return 2;
        std::memset(p, 0xA5, 4096);
        b.V();
        view.Close();
        r.Delete();
        b.Delete();
        return 0;
    });
    backSem.P();
    for (int k = 0; k < 4096; ++k)
        ASSERT_EQ(bytes[k], 0xA5) << k;
    EXPECT_EQ(shmtest::waitChild(child), 0);
    seg.Close();
    EXPECT_FALSE(platform::shmExists(shmName)) << "the creator removes its name on Close";
    readySem.Delete();
    backSem.Delete();
}

// A crashed earlier run left a smaller segment full of garbage: the creator of the next run
// starts from a fresh, zero-filled segment of its own size.
TEST(IpcSegment, CreatorReplacesStaleSegment)
{
    NameGuard g("stale");
    const std::string name = SHM::buildShmName(g.base);
    bool created = false;
    int fd = platform::shmOpen(name, 8, false, created);
    ASSERT_GE(fd, 0);
    void* p = platform::shmMap(fd, 8);
    ASSERT_NE(p, nullptr);
    std::memset(p, 0xFF, 8);
    platform::shmUnmap(p, 8);
    platform::shmCloseHandle(fd);

    SHMWin32 seg(name, 256, true);
    seg.Open();
    seg.Attach();
    auto* bytes = static_cast<unsigned char*>(seg.GetShm());
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ(bytes[k], 0) << k;
    seg.Close();
}

// The side that does not create opens an existing segment without truncating it, and refuses to
// map more than it holds instead of faulting later.
TEST(IpcSegment, NonCreatorKeepsExistingSizeAndRefusesLargerView)
{
    NameGuard g("size");
    const std::string name = SHM::buildShmName(g.base);
    SHMWin32 owner(name, 64, true);
    owner.Open();
    owner.Attach();
    std::memset(owner.GetShm(), 0x5A, 64);

    SHMWin32 same(name, 64);
    same.Open();
    same.Attach();
    EXPECT_EQ(static_cast<unsigned char*>(same.GetShm())[63], 0x5A);
    same.Close();

    SHMWin32 larger(name, 4096);
    larger.Open();
    try {
        larger.Attach();
        FAIL() << "mapped past the end of the segment";
    } catch (const SHM::SharedMemoryNotAttached& e) {
        EXPECT_STREQ(e._name, "SharedMemoryNotAttached");
        EXPECT_EQ(e._reason, "MapViewOfFile() failed.");
    }
    EXPECT_EQ(larger.GetShm(), nullptr);
    owner.Close();
}

// Each misuse raises the nested exception with its class name and the system call's text.
TEST(IpcSegment, MisuseRaisesTheNestedExceptions)
{
    NameGuard g("misuse");
    const std::string name = SHM::buildShmName(g.base);
    auto nothing = [](SHMWin32&) {};
    struct Case {
        int size;
        std::string segName;
        Misuse<SHMWin32> misuse;
    };
    const Case cases[] = {
        {16, name, {"Close before Open", nothing, [](SHMWin32& s) { s.Close(); }, typeid(SHM::SharedMemoryNotClosed),
                    "SharedMemoryNotClosed", "UnMapViewOfFile() failed."}},
        {16, name, {"Close after Open only", [](SHMWin32& s) { s.Open(); }, [](SHMWin32& s) { s.Close(); },
                    typeid(SHM::SharedMemoryNotClosed), "SharedMemoryNotClosed", "UnMapViewOfFile() failed."}},
        {16, name, {"Attach before Open", nothing, [](SHMWin32& s) { s.Attach(); },
                    typeid(SHM::SharedMemoryNotAttached), "SharedMemoryNotAttached", "MapViewOfFile() failed."}},
        {16, name, {"second Close", [](SHMWin32& s) { s.Open(); s.Attach(); s.Close(); },
                    [](SHMWin32& s) { s.Close(); }, typeid(SHM::SharedMemoryNotClosed), "SharedMemoryNotClosed",
                    "UnMapViewOfFile() failed."}},
        {0, name, {"size 0", nothing, [](SHMWin32& s) { s.Open(); }, typeid(SHM::SharedMemoryNotOpen),
                   "SharedMemoryNotOpen", "CreateFileMapping() failed."}},
        {-4, name, {"negative size", nothing, [](SHMWin32& s) { s.Open(); }, typeid(SHM::SharedMemoryNotOpen),
                    "SharedMemoryNotOpen", "CreateFileMapping() failed."}},
        {16, name + "/x", {"name with a second slash", nothing, [](SHMWin32& s) { s.Open(); },
                           typeid(SHM::SharedMemoryNotOpen), "SharedMemoryNotOpen", "CreateFileMapping() failed."}},
    };
    for (const auto& c : cases) {
        SHMWin32 seg(c.segName, c.size, true);
        c.misuse.check(seg);
        ignoringFailure([&] { seg.Close(); });
        platform::shmRemove(c.segName);
    }
}

// After a failed Attach the descriptor is gone; a later Close must not close whatever
// descriptor the process has since been given under the same number.
TEST(IpcSegment, CloseAfterFailedAttachLeavesOtherDescriptorsAlone)
{
    NameGuard g("fd");
    const std::string name = SHM::buildShmName(g.base);
    SHMWin32 small(name, 16, true);
    small.Open();
    small.Attach();
    SHMWin32 tooBig(name, 1 << 20);
    tooBig.Open();
    EXPECT_THROW(tooBig.Attach(), SHM::SharedMemoryNotAttached);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    EXPECT_THROW(tooBig.Close(), SHM::SharedMemoryNotClosed);
    EXPECT_NE(::fcntl(fds[0], F_GETFD), -1);
    EXPECT_NE(::fcntl(fds[1], F_GETFD), -1);
    ::close(fds[0]);
    ::close(fds[1]);
    // Opened again, it can be attached again.
    SHMWin32 again(name, 16);
    again.Open();
    again.Attach();
    again.Close();
    small.Close();
}

TEST(IpcSegment, OpenRefusesSegmentOwnedByAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a second user";
    shmtest::Watchdog dog(60);
    NameGuard g("owner");
    const std::string shmName = SHM::buildShmName(g.base);
    const std::string semName = Semaphore::buildSemName(g.base);
    pid_t child = shmtest::spawnChild([&] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            return 3;
        bool created = false;
        if (platform::shmOpen(shmName, 64, true, created) < 0)
            return 4;
        if (platform::semCreateFresh(semName, 1) == nullptr)
            return 5;
        return 0;
    });
    ASSERT_EQ(shmtest::waitChild(child), 0);

    SHMWin32 seg(shmName, 64);
    EXPECT_THROW(seg.Open(), SHM::SharedMemoryNotOpen);
    SemaphoreWin32 sem;
    EXPECT_THROW(sem.Attach(semName), Semaphore::SemaphoreNotOpen);
}

TEST(IpcSemaphore, MisuseRaisesTheNestedExceptions)
{
    NameGuard g("semmisuse");
    const std::string name = Semaphore::buildSemName(g.base);
    auto nothing = [](SemaphoreWin32&) {};
    auto create1 = [&](SemaphoreWin32& s) { s.Create_Init(1, name); };
    const Misuse<SemaphoreWin32> cases[] = {
        {"P never opened", nothing, [](SemaphoreWin32& s) { s.P(); }, typeid(Semaphore::SemaphoreHandlingError),
         "SemaphoreHandlingError", "WaitForSingleObject() failed."},
        {"V never opened", nothing, [](SemaphoreWin32& s) { s.V(); }, typeid(Semaphore::SemaphoreHandlingError),
         "SemaphoreHandlingError", "ReleaseSemaphore() failed."},
        {"Delete never opened", nothing, [](SemaphoreWin32& s) { s.Delete(); }, typeid(Semaphore::HandleNotClosed),
         "HandleNotClosed", "CloseHandle() failed."},
        {"V at the maximum", create1, [](SemaphoreWin32& s) { s.V(); }, typeid(Semaphore::SemaphoreHandlingError),
         "SemaphoreHandlingError", "ReleaseSemaphore() failed."},
        {"second Delete", [&](SemaphoreWin32& s) { s.Create_Init(0, name); s.Delete(); },
         [](SemaphoreWin32& s) { s.Delete(); }, typeid(Semaphore::HandleNotClosed), "HandleNotClosed",
         "CloseHandle() failed."},
        {"P after Delete", [&](SemaphoreWin32& s) { s.Create_Init(1, name); s.Delete(); },
         [](SemaphoreWin32& s) { s.P(); }, typeid(Semaphore::SemaphoreHandlingError), "SemaphoreHandlingError",
         "WaitForSingleObject() failed."},
        {"Attach of a missing name", nothing, [&](SemaphoreWin32& s) { s.Attach(name + "_missing"); },
         typeid(Semaphore::SemaphoreNotOpen), "SemaphoreNotOpen", "OpenSemaphore() failed."},
        {"initial count above the maximum", nothing, [&](SemaphoreWin32& s) { s.Create_Init(2, name); },
         typeid(Semaphore::SemaphoreNotCreated), "SemaphoreNotCreated", "CreateSemaphore() failed."},
        {"invalid name", nothing, [&](SemaphoreWin32& s) { s.Create_Init(1, name + "/x"); },
         typeid(Semaphore::SemaphoreNotCreated), "SemaphoreNotCreated", "CreateSemaphore() failed."},
    };
    for (const auto& c : cases) {
        SemaphoreWin32 s;
        c.check(s);
        ignoringFailure([&] { s.Delete(); });
        platform::semRemove(name);
    }
    // The two HandleNotClosed classes share their name text but not their type.
    EXPECT_NE(typeid(SHM::HandleNotClosed), typeid(Semaphore::HandleNotClosed));
}

// A semaphore left by a crashed run with count 0 would block the next run's first P for ever;
// the creating side starts from its own initial count.
TEST(IpcSemaphore, CreatorReplacesStaleSemaphore)
{
    shmtest::Watchdog dog(30);
    NameGuard g("stalesem");
    const std::string name = Semaphore::buildSemName(g.base);
    platform::SemHandle stale = platform::semCreateFresh(name, 0);
    ASSERT_NE(stale, nullptr);
    platform::semClose(stale);

    SemaphoreWin32 s;
    s.Create_Init(1, name);
    s.P(); // would hang on the stale count
    s.V();
    EXPECT_THROW(s.V(), Semaphore::SemaphoreHandlingError);
    s.Delete();
    SemaphoreWin32 late;
    EXPECT_THROW(late.Attach(name), Semaphore::SemaphoreNotOpen) << "Delete removes the creator's name";
}

// P in one process blocks until V in another; the handle held by the waiting process outlives the
// creator's Delete.
TEST(IpcSemaphore, PWaitsForVOfAnotherProcess)
{
    shmtest::Watchdog dog(60);
    NameGuard g("pv");
    const std::string name = Semaphore::buildSemName(g.base);
    SemaphoreWin32 s;
    s.Create_Init(0, name);
    shmtest::Signal attached;
    pid_t child = shmtest::spawnChild([&] {
        SemaphoreWin32 mine;
        mine.Attach(name);
        attached.post();
        mine.P();
        mine.V();
        return 0;
    });
    ASSERT_EQ(attached.wait(), 'x');
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(shmtest::stillRunning(child)) << "P returned with a count of 0";
    s.V();
    EXPECT_EQ(shmtest::waitChild(child), 0);
    s.Delete();
}

} // namespace

namespace {

// Destroying an object releases nothing the process holds, but the names of what it created go:
// a later run never finds them.
TEST(IpcLifetime, DestroyedCreatorTakesItsNamesAlong)
{
    NameGuard g("dtor");
    const std::string shmName = SHM::buildShmName(g.base);
    const std::string semName = Semaphore::buildSemName(g.base);
    unsigned char* view = nullptr;
    {
        SHMWin32 seg(shmName, 32, true);
        seg.Open();
        seg.Attach();
        view = static_cast<unsigned char*>(seg.GetShm());
        view[31] = 0x3C;
        SemaphoreWin32 sem;
        sem.Create_Init(1, semName);
        SHMWin32 reader(shmName, 32);
        reader.Open();
    }
    EXPECT_EQ(view[31], 0x3C) << "the view stays mapped until the process ends";
    EXPECT_FALSE(platform::shmExists(shmName));
    SemaphoreWin32 late;
    EXPECT_THROW(late.Attach(semName), Semaphore::SemaphoreNotOpen);
    platform::shmUnmap(view, 32);
}

} // namespace
