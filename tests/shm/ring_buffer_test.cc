// The shared-memory ring buffer: its worked example step by step, its edge cases, a hostile index
// block, and two real processes streaming records of random sizes through a small ring.
#include "shm_test_util.hh"

#include <veltra/Exception.hh>
#include <veltra/RingBuffer.hh>

#include <rurudu/SHMWin32.hh>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

using shmtest::NameGuard;

namespace {

// Mirrors the 12-byte index block of one direction as three 32-bit fields: free bytes, write
// offset and read offset. A fresh 50-byte ring reads {50, 0, 0}, and after a 16-byte send it reads
// {34, 16, 0}.
struct Block {
    std::int32_t count, write, read;
    bool operator==(const Block&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Block& b)
{
    return os << "{free " << b.count << ", write " << b.write << ", read " << b.read << "}";
}

// A view of the shared state of one direction, opened as an outsider would.
class Peek {
public:
    // Opens both segments of one direction without the creator flag, so the ring's own segments
    // must already exist. The index segment is mapped at 12 bytes and the data segment at the ring
    // size.
    Peek(const std::string& base, const char* dir, int size)
        : _index("/" + base + "_IND_" + dir + "_shm", 12), _data("/" + base + "_BUFFER_" + dir + "_shm", size)
    {
        _index.Open();
        _index.Attach();
        _data.Open();
        _data.Attach();
    }
    // Peek is not the creator, so Close only unmaps its views; the segment names stay with the
    // RingBuffer that made them.
    ~Peek()
    {
        _index.Close();
        _data.Close();
    }
    // Copies the whole 12 bytes in one go. This assumes Block has three packed int32 fields and no
    // padding.
    Block block() const
    {
        Block b;
        std::memcpy(&b, _index.GetShm(), 12);
        return b;
    }
    // Overwrites the shared index block directly, the way a misbehaving peer process could.
    void setBlock(const Block& b) { std::memcpy(_index.GetShm(), &b, 12); }
    const unsigned char* data() const { return static_cast<const unsigned char*>(_data.GetShm()); }

private:
    rurudu::ipc::SHMWin32 _index;
    rurudu::ipc::SHMWin32 _data;
};

// Both ends in this process, attached as the calling order wants.
struct Pair {
    RingBuffer server;
    RingBuffer customer;
    // Both ends are constructed in the initializer list before either Attach runs. Attach opens
    // the peer's semaphore, and it fails with SemaphoreNotOpen when the peer does not exist yet.
    Pair(const std::string& base, int size)
        : server(base, RingBuffer::BUFFER_SC, size, "Win32"), customer(base, RingBuffer::BUFFER_CS, size, "Win32")
    {
        server.Attach();
        customer.Attach();
    }
    ~Pair()
    {
        server.Close();
        customer.Close();
    }
};

// Keeps the trace lines of the noisy parts out of the test log.
struct QuietStdout {
    // Duplicate of the original descriptor 1. The destructor uses it to restore stdout, and
    // ConstructionAndAttachFailures reads it to lift the silence for a while.
    int saved;
    // Flushing first sends text already buffered to the real stdout before descriptor 1 is pointed
    // at /dev/null.
    QuietStdout()
    {
        std::fflush(stdout);
        saved = ::dup(1);
        int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::close(devnull);
    }
    // Flushing before the restore sends text buffered while quiet to /dev/null and not to the log.
    ~QuietStdout()
    {
        std::fflush(stdout);
        ::dup2(saved, 1);
        ::close(saved);
    }
};

using Rec = std::array<unsigned char, 16>;
// Record n holds the bytes n*16 to n*16+15, truncated to a byte. Record 1 is 16..31 and record 4
// is 64..79, so a record received out of order or misplaced differs from the expected one.
Rec record(int n)
{
    Rec r;
    for (int k = 0; k < 16; ++k)
        r[k] = static_cast<unsigned char>(n * 16 + k);
    return r;
}

// 50-byte ring, 16-byte records, server to customer.
TEST(RingBuffer, WorkedExampleStepByStep)
{
    shmtest::Watchdog dog(30);
    NameGuard g("worked");
    QuietStdout quiet;
    Pair p(g.base, 50);
    Peek sc(g.base, "SC", 50);
    // The server's Send writes into the SC direction and the customer's Receive reads from it, so
    // only the SC block changes in this test.
    EXPECT_EQ(sc.block(), (Block{50, 0, 0}));

    enum Op { SEND, RECEIVE };
    enum Outcome { DONE, FULL, EMPTY };
    struct Step {
        Op op;
        int rec; // record sent, or expected to be received
        Outcome outcome;
        Block after;
    };
    // Trace of the block. Three sends leave 2 bytes free, so record 4 does not fit and the block
    // stays unchanged. After record 1 is received, record 4 goes in at offset 48 and wraps: write
    // becomes 48+16-50 = 14. Receiving record 4 moves read the same way, from 48 to 14. Free is
    // then 50 again, and the next Receive reports an empty ring.
    const Step steps[] = {
        {SEND, 1, DONE, {34, 16, 0}},  {SEND, 2, DONE, {18, 32, 0}},    {SEND, 3, DONE, {2, 48, 0}},
        {SEND, 4, FULL, {2, 48, 0}},   {RECEIVE, 1, DONE, {18, 48, 16}}, {SEND, 4, DONE, {2, 14, 16}},
        {RECEIVE, 2, DONE, {18, 14, 32}}, {RECEIVE, 3, DONE, {34, 14, 48}}, {RECEIVE, 4, DONE, {50, 14, 14}},
        {RECEIVE, 0, EMPTY, {50, 14, 14}},
    };
    int n = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        // Stays DONE unless one of the two buffer exceptions is caught. Any other exception
        // escapes and fails the test.
        Outcome got = DONE;
        Rec buf{};
        Rec out = record(s.rec);
        try {
            if (s.op == SEND)
                p.server.Send(out.data(), 16);
            else
                p.customer.Receive(buf.data(), 16);
        } catch (const veltra::BufferFull& e) {
            got = FULL;
            EXPECT_EQ(e._reason, "RingBuffer::Send() failed.");
        } catch (const veltra::BufferEmpty& e) {
            got = EMPTY;
            EXPECT_EQ(e._reason, "RingBuffer::Receive() failed.");
        }
        EXPECT_EQ(got, s.outcome);
        EXPECT_EQ(sc.block(), s.after);
        if (s.op == RECEIVE && s.outcome == DONE) {
            EXPECT_EQ(buf, record(s.rec));
        }
        // Step 6 is the first send that crosses the end of the 50-byte data segment.
        if (n == 6) {
            // The split record: 2 bytes at offsets 48 and 49, the other 14 at offsets 0 to 13.
            const Rec r4 = record(4);
            EXPECT_EQ(sc.data()[48], r4[0]);
            EXPECT_EQ(sc.data()[49], r4[1]);
            EXPECT_EQ(0, std::memcmp(sc.data(), r4.data() + 2, 14));
        }
    }
}

// Which copy a transfer uses, and where the positions end, read from the trace lines.
TEST(RingBuffer, TraceOfSendAndReceive)
{
    shmtest::Watchdog dog(30);
    NameGuard g("trace");
    // An optional lets the Pair be built inside the quiet scope and still outlive it.
    std::optional<Pair> p;
    {
        QuietStdout quiet;
        p.emplace(g.base, 50);
    }
    Rec r = record(9);
    testing::internal::CaptureStdout();
    p->server.Send(r.data(), 16);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("RingBuffer --> Try to Send...\n"
                       "RingBuffer::Send(...) --> BEGIN Algorithm : Count_SC = 50 | Write_SC = 0| Read_SC = 0\n"
                       "RingBuffer::Send(...) --> Utilisation memcpy Simple \n"
                       "RingBuffer::Send(...) --> Adresse Utilisee  _Shm_SC->GetShm() = "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("RingBuffer::Send(...) --> END of Algorithm : Count_SC = 34 | Write_SC = 16| Read_SC = 0\n"
                       "RingBuffer --> Send Complete !!\n"),
              std::string::npos)
        << out;

    testing::internal::CaptureStdout();
    // The customer sends into the CS direction so that the server's Receive has a record to take.
    // That is why the Receive trace starts at Count_CS = 34.
    p->customer.Send(r.data(), 16);
    p->server.Receive(r.data(), 16);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("RingBuffer::Receive(...) --> BEGIN Algorithm : Count_CS = 34 | Write_CS = 16| Read_CS = 0\n"
                       "RingBuffer::Receive(...) --> Utilisation memcpy Simple \n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("RingBuffer::Receive(...) --> END Algorithm : Count_CS = 50 | Write_CS = 16| Read_CS = 16\n"
                       "AVANT  memcpy(_Pw_Pr_CS->GetShm(), _Tab_CS, 3 * sizeof(int) ) ; !! \n"
                       "APRES  memcpy(_Pw_Pr_CS->GetShm(), _Tab_CS, 3 * sizeof(int) ) ; !! \n"
                       "RingBuffer --> Receive complete!!!\n"),
              std::string::npos)
        << out;

    // Only the "Try to Receive" line appears, so the empty ring is detected before the algorithm
    // prints its BEGIN line.
    testing::internal::CaptureStdout();
    EXPECT_THROW(p->server.Receive(r.data(), 16), veltra::BufferEmpty);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "RingBuffer -->  Try to Receive...\n");
    // The Pair is destroyed under the silence, so the traces of its Close calls stay out of the
    // log.
    QuietStdout quiet;
    p.reset();
}

// Edge cases on a fresh 50-byte ring: each row runs its operations in order on the server's
// direction and ends with the expected exception (or none) and index block.
TEST(RingBuffer, EdgeCases)
{
    shmtest::Watchdog dog(30);
    NameGuard g("edges");
    struct Op {
        bool send;
        std::uint32_t size;
    };
    struct Case {
        const char* what;
        std::vector<Op> before; // must succeed
        Op last;
        const char* exName;     // nullptr: succeeds
        Block after;
    };
    // Worked numbers for the less obvious rows. In the row ending at the segment end, 20 in and 20
    // out, then 30 more, write goes from 20 to 50, wraps to 0, and leaves 20 free. In the wrapping
    // row, write and read both end at 40+30-50 = 20 with 50 free. A receive asks for its whole
    // size, so 11 bytes from 10 stored reports BufferEmpty. A zero-length receive on an empty ring
    // does too.
    const Case cases[] = {
        {"send one byte too many", {}, {true, 51}, "MessageTooLong", {50, 0, 0}},
        {"receive one byte too many", {}, {false, 51}, "MessageTooLong", {50, 0, 0}},
        {"send the whole ring", {}, {true, 50}, nullptr, {0, 0, 0}},
        {"one more byte into a full ring", {{true, 50}}, {true, 1}, "BufferFull", {0, 0, 0}},
        {"receive the whole ring", {{true, 50}}, {false, 50}, nullptr, {50, 0, 0}},
        {"transfer ending at the end of the segment", {{true, 20}, {false, 20}}, {true, 30}, nullptr, {20, 0, 20}},
        {"zero-length send", {{true, 7}}, {true, 0}, nullptr, {43, 7, 0}},
        {"zero-length receive on an empty ring", {}, {false, 0}, "BufferEmpty", {50, 0, 0}},
        {"zero-length receive on a ring with data", {{true, 7}}, {false, 0}, nullptr, {43, 7, 0}},
        {"receive more than stored", {{true, 10}}, {false, 11}, "BufferEmpty", {40, 10, 0}},
        {"empty after wrapping", {{true, 40}, {false, 40}, {true, 30}, {false, 30}}, {false, 1}, "BufferEmpty",
         {50, 20, 20}},
    };
    QuietStdout quiet;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Pair is built for each row on the same base name, and the previous row's Pair has
        // already been destroyed at the end of its iteration.
        Pair p(g.base, 50);
        Peek sc(g.base, "SC", 50);
        // 64 bytes covers the largest size used here, 51, even though that size is refused.
        std::array<unsigned char, 64> buf{};
        for (const auto& op : c.before) {
            if (op.send)
                p.server.Send(buf.data(), op.size);
            else
                p.customer.Receive(buf.data(), op.size);
        }
        const char* got = nullptr;
        try {
            if (c.last.send)
                p.server.Send(buf.data(), c.last.size);
            else
                p.customer.Receive(buf.data(), c.last.size);
        } catch (const veltra::Exception& e) {
            // Every expected failure derives from veltra::Exception, so only its name text is
            // compared.
            got = e._name;
        }
        if (c.exName == nullptr)
            EXPECT_EQ(got, nullptr) << got;
        else
            EXPECT_STREQ(got, c.exName);
        EXPECT_EQ(sc.block(), c.after);
    }
}

TEST(RingBuffer, ConstructionAndAttachFailures)
{
    shmtest::Watchdog dog(30);
    NameGuard g("ctor");
    QuietStdout quiet;
    struct Bad {
        int size;
        const char* kind;
        RingBuffer::BUFFER_SIDE_t side;
    };
    // Size 0, a negative size and any kind other than the exact text "Win32" (lower-case included)
    // must all fail in the constructor.
    for (const Bad& b : {Bad{0, "Win32", RingBuffer::BUFFER_SC}, Bad{-1, "Win32", RingBuffer::BUFFER_CS},
                         Bad{50, "Posix", RingBuffer::BUFFER_CS}, Bad{50, "win32", RingBuffer::BUFFER_SC}}) {
        SCOPED_TRACE(std::to_string(b.size) + " " + b.kind);
        try {
            RingBuffer r(g.base, b.side, b.size, b.kind);
            ADD_FAILURE() << "constructed";
        } catch (const veltra::RingBufferNotCreated& e) {
            EXPECT_EQ(e._reason, "RingBuffer() failed.");
        }
    }
    // A failed constructor must leave none of the base name's segments behind.
    for (const auto& n : shmtest::derivedShmNames(g.base))
        EXPECT_FALSE(platform::shmExists(n)) << n;

    // Own side only: Send finds its own ring not yet marked empty; Attach finds no peer.
    RingBuffer server(g.base, RingBuffer::BUFFER_SC, 50, "Win32");
    // The server below is built but never attached, and no customer exists.
    Rec r{};
    EXPECT_THROW(server.Send(r.data(), 1), veltra::BufferFull);
    EXPECT_THROW(server.Receive(r.data(), 1), veltra::MessageNotReceived);
    {
        // Descriptor 1 is pointed back at the real stdout so that CaptureStdout sees the library's
        // exception lines. The QuietStdout destructor restores it again at the end.
        std::fflush(stdout);
        ::dup2(quiet.saved, 1);
        testing::internal::CaptureStdout();
        // Attach reports its inner cause on stdout: the peer's semaphore could not be opened.
        EXPECT_THROW(server.Attach(), veltra::RingBufferNotAttached);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "RingBuffer::Attach() Exception. Name is : SemaphoreNotOpen Reason is : OpenSemaphore() failed.\n");
        testing::internal::CaptureStdout();
        // Close of the never-attached ring fails inside the shared-memory layer and wraps that
        // failure.
        EXPECT_THROW(server.Close(), veltra::RingBufferNotClosed);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "RingBuffer::Close() Exception. Name is : SharedMemoryNotClosed Reason is : UnMapViewOfFile() "
                  "failed.\n");
    }
    // Together with the next check, this shows that Close had removed the own data segment by the
    // time it failed, while the own index segment's name stayed.
    EXPECT_FALSE(platform::shmExists("/" + g.base + "_BUFFER_SC_shm")) << "own data segment closed first";
    EXPECT_TRUE(platform::shmExists("/" + g.base + "_IND_SC_shm"));
}

TEST(RingBuffer, SystemNamesOfOneBaseName)
{
    shmtest::Watchdog dog(30);
    NameGuard g("names");
    QuietStdout quiet;
    {
        Pair p(g.base, 50);
        // Each ring creates four segments, a data and an index segment per direction.
        for (const char* s : {"_BUFFER_SC_shm", "_BUFFER_CS_shm", "_IND_SC_shm", "_IND_CS_shm"})
            EXPECT_TRUE(platform::shmExists("/" + g.base + s)) << s;
        for (const char* s : {"_BUFFER_SC_sem", "_BUFFER_CS_sem"}) {
            // The handle is closed again so the check itself leaves nothing open.
            platform::SemHandle h = platform::semOpenExisting("/" + g.base + s);
            EXPECT_NE(h, nullptr) << s;
            platform::semClose(h);
        }
        // Nothing of the shared-memory socket's names is made.
        for (const char* s : {"_SC_shm", "_CS_shm"})
            EXPECT_FALSE(platform::shmExists("/" + g.base + s)) << s;
        // A null result means no handle was opened, so there is nothing to close.
        for (const char* s : {"_FULL_SC_sem", "_EMPTY_SC_sem", "_FULL_CS_sem", "_EMPTY_CS_sem"})
            EXPECT_EQ(platform::semOpenExisting("/" + g.base + s), nullptr) << s;
    }
    // After the Pair is destroyed, every name derived from the base must be gone.
    for (const auto& n : shmtest::derivedShmNames(g.base))
        EXPECT_FALSE(platform::shmExists(n)) << n << " left after Close";
    for (const auto& n : shmtest::derivedSemNames(g.base))
        EXPECT_EQ(platform::semOpenExisting(n), nullptr) << n << " left after destruction";
}

// A run that died holding its mutex and in the middle of a transfer leaves a mutex at 0 and an
// index block and data segment of another size: the next run neither hangs nor reads them.
TEST(RingBuffer, StaleObjectsOfACrashedRun)
{
    shmtest::Watchdog dog(30);
    NameGuard g("stalering");
    // Each ring semaphore is left with count 0, as if a run had died between taking and giving it
    // back. The new Pair must not wait on it, and the watchdog ends the test if it does.
    for (const char* s : {"_BUFFER_SC", "_BUFFER_CS"})
        platform::semClose(platform::semCreateFresh("/" + g.base + s + "_sem", 0));
    // Each segment is left at 8 bytes full of 0x7F, which is smaller than the new ring's index or
    // data segment.
    for (const char* s : {"_BUFFER_SC", "_BUFFER_CS", "_IND_SC", "_IND_CS"}) {
        bool created = false;
        int fd = platform::shmOpen("/" + g.base + s + "_shm", 8, true, created);
        void* v = platform::shmMap(fd, 8);
        std::memset(v, 0x7F, 8);
        platform::shmUnmap(v, 8);
        platform::shmCloseHandle(fd);
    }
    QuietStdout quiet;
    Pair p(g.base, 50);
    Peek sc(g.base, "SC", 50), cs(g.base, "CS", 50);
    // Both index blocks start fresh, not from the 0x7F bytes.
    EXPECT_EQ(sc.block(), (Block{50, 0, 0}));
    EXPECT_EQ(cs.block(), (Block{50, 0, 0}));
    Rec r = record(5), in{};
    p.customer.Send(r.data(), 16);
    p.server.Receive(in.data(), 16);
    EXPECT_EQ(in, r);
}

// The index block is written by the other process: a block that describes no possible ring is
// refused before any byte is copied, the mutex is released, and the ring works again once the
// block is sound.
TEST(RingBuffer, HostileIndexBlockIsRefused)
{
    shmtest::Watchdog dog(30);
    NameGuard g("hostile");
    QuietStdout quiet;
    Pair p(g.base, 50);
    Peek sc(g.base, "SC", 50);
    // Each block breaks the relation a real ring keeps. Offsets must lie in 0 to size-1 and free
    // in 0 to size. When write equals read, free is 0 or size. Otherwise free is size minus
    // ((write-read) mod size). For example {30, 10, 0} has 10 bytes used, so free would have to be
    // 40. The two extremes of int32 test overflow.
    const Block bad[] = {
        {-1, 0, 0},   {51, 0, 0},  {50, 50, 0},  {50, 0, 50},   {40, -3, 0},   {40, 0, -7},
        {50, 10, 0},  {0, 10, 0},  {30, 10, 0},  {INT32_MIN, 0, 0}, {INT32_MAX, 0, 0}, {10, 49, 49},
    };
    std::array<unsigned char, 64> buf{};
    for (const Block& b : bad) {
        SCOPED_TRACE(testing::PrintToString(b));
        sc.setBlock(b);
        // The error is MessageNotSent and not BufferFull. The unchanged block shows nothing was
        // written. A mutex left taken would make the next call block until the watchdog fires.
        EXPECT_THROW(p.server.Send(buf.data(), 1), veltra::MessageNotSent);
        EXPECT_EQ(sc.block(), b);
        EXPECT_THROW(p.customer.Receive(buf.data(), 1), veltra::MessageNotReceived);
        EXPECT_EQ(sc.block(), b);
    }
    // After a sound block is restored, a full round trip must work on the same Pair.
    sc.setBlock({50, 0, 0});
    Rec r = record(3), in{};
    p.server.Send(r.data(), 16);
    p.customer.Receive(in.data(), 16);
    EXPECT_EQ(in, r);
}

// 64-bit FNV-1a, with the standard prime here and the standard offset basis set by the caller. It
// runs byte by byte, so the sum depends only on the byte stream and its order.
std::uint64_t fnv1a(std::uint64_t h, const unsigned char* p, std::size_t n)
{
    for (std::size_t k = 0; k < n; ++k) {
        h ^= p[k];
        h *= 1099511628211ULL;
    }
    return h;
}

// Both processes stream 10,000 records of random sizes through a 97-byte ring at the same time,
// each into its own direction, retrying on a full or empty ring; both sides know the sizes from a
// shared seed. The receiver checks every record and a checksum of all bytes received.
TEST(RingBuffer, TwoProcessesStreamRandomRecords)
{
    shmtest::Watchdog dog(240);
    NameGuard g("stream");
    // Record sizes run from 1 up to the whole ring. A 97-byte record can only be sent once the
    // ring is completely empty.
    constexpr int kRing = 97;
    constexpr int kRecords = 10000;
    const unsigned seed = static_cast<unsigned>(std::random_device{}());
    shmtest::Signal serverBuilt, customerBuilt, customerAttached, serverAttached;
    int sums[2];
    ASSERT_EQ(::pipe(sums), 0);

    // One side's loop: sends its own records and receives the other side's.
    auto run = [&](RingBuffer& rb, unsigned mySeed, unsigned peerSeed, std::uint64_t& sentSum,
                   std::uint64_t& recvSum) -> int {
        // Each side's receive generator uses the seed the peer uses for sending. It therefore
        // replays the peer's sizes and bytes, because next draws the size and then exactly that
        // many bytes, in the same order on both sides.
        std::mt19937 sendRng(mySeed), recvRng(peerSeed);
        std::uniform_int_distribution<int> size(1, kRing);
        std::array<unsigned char, kRing> out{}, in{}, want{};
        int sent = 0, received = 0, outSize = 0, inSize = 0;
        auto next = [&](std::mt19937& rng, std::array<unsigned char, kRing>& a) {
            int n = size(rng);
            for (int k = 0; k < n; ++k)
                a[k] = static_cast<unsigned char>(rng());
            return n;
        };
        outSize = next(sendRng, out);
        inSize = next(recvRng, want);
        // The FNV-1a 64-bit offset basis.
        sentSum = recvSum = 14695981039346656037ULL;
        // Each pass tries one send and one receive. A full or empty ring is not an error, it just
        // means trying again. The two directions are separate rings, so a side whose own ring is
        // full still drains the other one.
        while (sent < kRecords || received < kRecords) {
            bool moved = false;
            if (sent < kRecords) {
                try {
                    rb.Send(out.data(), static_cast<std::uint32_t>(outSize));
                    sentSum = fnv1a(sentSum, out.data(), outSize);
                    if (++sent < kRecords)
                        outSize = next(sendRng, out);
                    moved = true;
                } catch (const veltra::BufferFull&) {
                }
            }
            if (received < kRecords) {
                try {
                    // Receive asks for the whole expected record. Fewer bytes stored gives
                    // BufferEmpty, as in the edge cases, so a record is never taken in parts.
                    rb.Receive(in.data(), static_cast<std::uint32_t>(inSize));
                    if (std::memcmp(in.data(), want.data(), inSize) != 0)
                        return 10;
                    recvSum = fnv1a(recvSum, in.data(), inSize);
                    if (++received < kRecords)
                        inSize = next(recvRng, want);
                    moved = true;
                } catch (const veltra::BufferEmpty&) {
                }
            }
            // Yields only when neither direction made progress, which avoids spinning while the
            // peer catches up.
            if (!moved)
                std::this_thread::yield();
        }
        return 0;
    };

    // Handshake: each side constructs its ring and announces it before either attaches, because
    // Attach needs the peer's semaphore. Each then announces its Attach before streaming, so no
    // transfer starts on a half-attached pair.
    pid_t child = shmtest::spawnChild(
        [&] {
            RingBuffer cs(g.base, RingBuffer::BUFFER_CS, kRing, "Win32");
            customerBuilt.post();
            if (serverBuilt.wait() != 'x')
                return 2;
            cs.Attach();
            customerAttached.post();
            if (serverAttached.wait() != 'x')
                return 3;
            std::uint64_t sentSum = 0, recvSum = 0;
            int rc = run(cs, seed + 1, seed, sentSum, recvSum);
            // The pipe is created before the fork, so the child's 16 bytes reach the parent. They
            // are read only after the child has ended.
            std::uint64_t both[2] = {sentSum, recvSum};
            if (::write(sums[1], both, sizeof both) != sizeof both)
                return 4;
            // Stay until the server has taken everything from this side's ring.
            if (serverBuilt.wait(200000) != 'y')
                return 5;
            cs.Close();
            return rc;
        },
        200);

    std::uint64_t sentSum = 0, recvSum = 0;
    int rc = -1;
    {
        QuietStdout quiet;
        RingBuffer sc(g.base, RingBuffer::BUFFER_SC, kRing, "Win32");
        // The same Signal carries 'x' for built now and 'y' later for done.
        serverBuilt.post();
        if (customerBuilt.wait() == 'x') {
            sc.Attach();
            serverAttached.post();
            if (customerAttached.wait() == 'x')
                rc = run(sc, seed, seed + 1, sentSum, recvSum);
        }
        // Sent even when the handshake failed, so the child waiting for 'y' is released and the
        // failure shows in its exit code.
        serverBuilt.post('y');
        // The child is waited for inside the scope, so the server's ring stays open while the
        // customer still uses it. Only then is it closed.
        EXPECT_EQ(shmtest::waitChild(child, std::chrono::seconds(200)), 0);
        sc.Close();
    }
    EXPECT_EQ(rc, 0);
    // Index 0 is what the customer sent and index 1 is what it received. Each is compared with the
    // server's opposite sum.
    std::uint64_t childSums[2] = {0, 0};
    ASSERT_EQ(::read(sums[0], childSums, sizeof childSums), static_cast<ssize_t>(sizeof childSums));
    EXPECT_EQ(childSums[1], sentSum) << "customer received other bytes than the server sent";
    EXPECT_EQ(recvSum, childSums[0]) << "server received other bytes than the customer sent";
    ::close(sums[0]);
    ::close(sums[1]);
}

} // namespace
