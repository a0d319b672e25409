// The two demonstration programs run as two processes, driven through their standard input; each
// one's standard output is compared, step by step, with the text it must print. Addresses in the
// ring buffer's trace lines differ from run to run and are compared as "0xADDR".
#include "shm_test_util.hh"

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <sstream>

#ifndef SHMSOCK_DEMO_A
#error "SHMSOCK_DEMO_A must name the side A program"
#endif

namespace {

// Side::record puts this sequence between "::" and the label of every Header line, while the Body
// line uses a plain space there.
const char* const NBSP = "\xC2\xA0";

// Every run of "0x" followed by hex digits becomes "0xADDR"; for example, "GetShm() = 0x7ffd10"
// turns into "GetShm() = 0xADDR".
std::string normalized(const std::string& s)
{
    // Static, so the pattern is compiled once, on the first call.
    static const std::regex addr("0x[0-9a-fA-F]+");
    return std::regex_replace(s, addr, "0xADDR");
}

// Uses the stream's default six significant digits, so a running sum such as 0.1+0.1+0.1 prints as
// "0.3".
std::string num(double d)
{
    std::ostringstream os;
    os << d;
    return os.str();
}

// One demonstration process with pipes on its standard input and output. A thread drains the
// output all the time, so that neither program can stall on a full pipe while the test waits
// for the other one.
class Demo {
public:
    explicit Demo(const char* path)
    {
        int in[2], out[2];
        // In the child, dup2 clears close-on-exec on descriptors 0 and 1, so those two pipe ends
        // survive the exec and every other copy is closed by it.
        EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0); // kept out of the other program
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        // Flushing before fork leaves no buffered output of the test process to be duplicated into
        // the child.
        std::fflush(nullptr);
        _pid = ::fork();
        // Child branch: the alarm outlives the exec and bounds the program's run time. If exec
        // fails, the child exits with status 127.
        if (_pid == 0) {
            ::alarm(120);
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[0]);
            ::close(in[1]);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(path, path, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        _in = in[1];
        _out = out[0];
        // The reader starts only after _out is set. It captures this, so the Demo must stay where
        // it was built.
        _reader = std::thread([this] { drain(); });
    }
    // Closing input first lets the program see end of input. A child still running is killed so
    // its end of the output pipe closes, and only then can drain reach end of file and the join
    // return.
    ~Demo()
    {
        closeInput();
        if (_pid > 0 && shmtest::stillRunning(_pid)) {
            ::kill(_pid, SIGKILL);
            shmtest::waitChild(_pid);
        }
        _reader.join();
        ::close(_out);
    }

    void type(const std::string& text)
    {
        // The whole text must go out in one write. On failure, the ASSERT returns from type only,
        // not from the test.
        ASSERT_EQ(::write(_in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // Safe to call twice: the descriptor is set to -1 once closed.
    void closeInput()
    {
        if (_in >= 0)
            ::close(_in);
        _in = -1;
    }

    // Waits until the normalised output equals `expected`; fails at the first difference, at end
    // of output, or after the time limit.
    ::testing::AssertionResult printed(const std::string& expected, int seconds = 60)
    {
        // The deadline is fixed once, so repeated wake-ups do not extend the limit.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        std::unique_lock<std::mutex> lock(_m);
        for (;;) {
            // Normalise whole lines only: an address is never split across two lines.
            std::size_t nl = _raw.rfind('\n');
            // Only text up to the last newline moves from _raw to _norm. A partial line stays raw
            // until its newline arrives.
            if (nl != std::string::npos) {
                std::string lines = _raw.substr(0, nl + 1);
                _raw.erase(0, nl + 1);
                // Lines without "0x" skip the regex.
                _norm += lines.find("0x") == std::string::npos ? lines : normalized(lines);
            }
            // The partial raw tail is included so that output not ending in a newline can still
            // match exactly.
            const std::string now = _norm + _raw;
            if (now == expected)
                return ::testing::AssertionSuccess();
            // Only the whole-line part is checked for an early failure, since the raw tail may
            // still hold an unnormalised address. For example, _norm "ab\nx\n" against the
            // expected "ab\ncd\n" fails at once.
            if (_norm.size() > expected.size() || expected.compare(0, _norm.size(), _norm) != 0)
                return ::testing::AssertionFailure() << firstDifference(_norm, expected);
            // End of output is checked only after the comparison, so final output that completes
            // the match still succeeds.
            if (_ended)
                return ::testing::AssertionFailure() << "output ended; " << firstDifference(now, expected);
            // wait_until releases the lock while waiting. drain notifies after each chunk and at
            // end of output.
            if (_cv.wait_until(lock, deadline) == std::cv_status::timeout)
                return ::testing::AssertionFailure() << "timed out; " << firstDifference(now, expected);
        }
    }

    int exitStatus() { return shmtest::waitChild(_pid, std::chrono::seconds(60)); }

private:
    // Runs on its own thread until end of file or a read error; each chunk is appended under _m.
    void drain()
    {
        char buf[65536];
        for (;;) {
            ssize_t n = ::read(_out, buf, sizeof buf);
            // A read interrupted by a signal is retried, not taken as end of output.
            if (n < 0 && errno == EINTR)
                continue;
            std::lock_guard<std::mutex> lock(_m);
            // Zero bytes (end of file) or an error both mark the output as ended and wake any
            // waiter.
            if (n <= 0) {
                _ended = true;
                _cv.notify_all();
                return;
            }
            _raw.append(buf, static_cast<std::size_t>(n));
            _cv.notify_all();
        }
    }

    // k is the length of the common prefix. Up to 200 bytes before it and 400 bytes from there are
    // shown from each string; for example, k = 350 shows bytes 150 to 549.
    static std::string firstDifference(const std::string& got, const std::string& want)
    {
        std::size_t k = 0;
        while (k < got.size() && k < want.size() && got[k] == want[k])
            ++k;
        std::size_t from = k > 200 ? k - 200 : 0;
        return "first difference at byte " + std::to_string(k) + "\n--- got:\n" + got.substr(from, 400) +
               "\n--- wanted:\n" + want.substr(from, 400);
    }

    pid_t _pid = -1;
    int _in = -1;
    int _out = -1;
    std::thread _reader;
    std::mutex _m;
    std::condition_variable _cv;
    std::string _raw;  // received, not yet normalised
    std::string _norm; // normalised whole lines
    // Set only by drain, read only under _m.
    bool _ended = false;
};

// The text each side prints, built from the program's described behaviour.
struct Side {
    // True selects side A's wording, false side B's.
    bool a;
    std::string text;

    const char* who() const { return a ? "Processus A" : "Processus B"; }
    // Appends one line with its newline and returns *this, so calls chain.
    Side& line(const std::string& l)
    {
        text += l + "\n";
        return *this;
    }
    // One record prints as two lines: the header as an integer and the body through num.
    Side& record(const char* label, long header, double body)
    {
        line(std::string(who()) + " ::" + NBSP + label + ".Header = " + std::to_string(header));
        return line(std::string(who()) + " :: " + label + ".Body = " + num(body));
    }
    // Each side reports creating the ring it will write into: A reports SC and B reports CS, with
    // different spacing on the address lines.
    Side& start()
    {
        line("-----------------------------------------------------------");
        line(" ----------------------- RingBuffer -----------------------");
        line("-----------------------------------------------------------");
        if (a) {
            line(" The SHMs for RingBuffer from SERVER to CUSTOMER Exchange are Created and Attached ");
            line(" -----> Adresse : _Shm_SC->GetShm() = 0xADDR");
            line(" -----> Adresse : _Pw_Pr_SC->GetShm() = 0xADDR");
        } else {
            line(" The SHMs for RingBuffer from CUSTOMER to SERVER Exchanges are Created and Attached");
            line("  -----> Adresse : _Shm_CS->GetShm() = 0xADDR");
            line("  -----> Adresse : _Pw_Pr_CS->GetShm() = 0xADDR");
        }
        line("************************************************************");
        line("******* END OF INITIALIZATION PHASE 1 : ********************");
        line(a ? "*************** Wait for Processus B ***********************"
               : "*************** Wait for Processus A ***********************");
        return line("************************************************************");
    }
    // Each side then attaches the ring the peer created (A attaches CS, B attaches SC), followed
    // by the phase 2 banner.
    Side& connected()
    {
        line("Try to Connect...");
        const char* peer = a ? "CS" : "SC";
        line(a ? " The SHMs for RingBuffer from CUSTOMER to SERVER Exchanges are Identified and Attached "
               : " The SHMs for RingBuffer from SERVER to CUSTOMER Exchanges are Identified and Attached ");
        line(std::string(" Adresse : _Shm_") + peer + "->GetShm() = 0xADDR");
        line(std::string(" Adresse : _Pw_Pr_") + peer + "->GetShm() = 0xADDR");
        return phase2();
    }
    Side& phase2()
    {
        line("*******************************************************");
        line("*********** END OF INITIALIZATION PHASE 2 : ***********");
        line("*** Click \"Win32\" to Open Win32 Socket SHM ************");
        line("*** Click \"RB\" to Open Ring Buffer SHM **************");
        return line("*******************************************************");
    }
    Side& wrongMode() { return line("Wrong Command : Command must be : Win32 , Posix , SysV or RB"); }
    Side& phase3()
    {
        line("************************************************************");
        line("******* END OF INITIALIZATION PHASE 3 : ********************");
        line("****** Click \"ENTER\" to RunInter Process Exchange... *******");
        return line("************************************************************");
    }
    Side& end() { return line("END OF THE PROGRAM : SEE YOU SOON :) !!!!!!!!!!!"); }
};

// The ring of one direction as the buffer keeps it, to predict the trace lines.
struct Ring {
    // count is free space in slots. It starts equal to size, meaning empty, and each record takes
    // 16: after three sends count is 50 - 48 = 2, so a fourth send is refused.
    int size = 50, count = 50, write = 0, read = 0;
    // The format, with no space before "| Read_", must match the trace byte for byte.
    std::string state(const char* dir) const
    {
        std::string d = dir;
        return "Count_" + d + " = " + std::to_string(count) + " | Write_" + d + " = " + std::to_string(write) +
               "| Read_" + d + " = " + std::to_string(read);
    }
};

// own is the ring this side writes and peer the one it reads. i is the next header to send, and
// readHeader/readBody hold the last record read.
struct RingSession {
    Side& side;
    Ring& own;
    Ring& peer;
    int i = 1;
    long readHeader = 0;
    double readBody = 0.0;

    void send()
    {
        const char* d = side.a ? "SC" : "CS";
        side.line("RingBuffer --> Try to Send...");
        side.line("RingBuffer::Send(...) --> BEGIN Algorithm : " + own.state(d));
        // Fewer than 16 free slots means the ring is full, and nothing else changes.
        if (own.count < 16) {
            side.line("Catch Exception BufferFull");
            side.line("RingBuffer::Send() Exception. Name is : BufferFull Reason is : RingBuffer::Send() failed.");
        } else {
            // A record that fits before the end is copied in one piece. From write 48, 48 + 16 =
            // 64 exceeds 50 and read 16 is not past 48, so the copy is split and write becomes 64
            // % 50 = 14.
            if (own.read > own.write || own.write + 16 <= own.size) {
                side.line("RingBuffer::Send(...) --> Utilisation memcpy Simple ");
                side.line(std::string("RingBuffer::Send(...) --> Adresse Utilisee  _Shm_") + d +
                          "->GetShm() = 0xADDR| _Shm_" + d + "->GetShm() + _Tab_" + d + "[1] = 0xADDR");
            } else {
                side.line("RingBuffer::Send(...) --> Utilisation memcpy Double ");
            }
            own.write = (own.write + 16) % own.size;
            own.count -= 16;
            side.line("RingBuffer::Send(...) --> END of Algorithm : " + own.state(d));
            side.line("RingBuffer --> Send Complete !!");
            side.line(" ******** SEND ********");
            side.record("DataWrite_RB", i, i * 0.1);
            side.line(" ************************ ");
        }
        // Advanced even when the send is refused, so a refused send still uses up a header number.
        ++i;
    }

    // header and body are the record the test expects the program to read; they are ignored when
    // the ring is empty.
    void receive(long header, double body)
    {
        const char* d = side.a ? "CS" : "SC";
        side.line("RingBuffer -->  Try to Receive...");
        // count equal to size means nothing is waiting to be read.
        if (peer.count == peer.size) {
            side.line("Catch Exception BufferEmpty");
            side.line("RingBuffer::Receive() Exception. Name is : BufferEmpty Reason is : RingBuffer::Receive() failed.");
        } else {
            // The two programs word their receive traces differently: only B prints this address
            // line and only A prints the memcpy lines below.
            if (!side.a)
                side.line("RingBuffer::Receive(...) --> Adresse _Tab_SC = 0xADDR Adresse _Pw_Pr_SC = 0xADDR");
            side.line(std::string("RingBuffer::Receive(...) --> ") + (side.a ? "BEGIN Algorithm : " : "Begin of Algorithm : ") +
                      peer.state(d));
            // Mirrors send: from read 48, with write at 14, the copy is split and read wraps to
            // 14.
            if (peer.write > peer.read || peer.read + 16 <= peer.size) {
                side.line("RingBuffer::Receive(...) --> Utilisation memcpy Simple ");
                side.line(std::string("RingBuffer::Receive(...) --> Adresse Utilisee  _Shm_") + d +
                          "->GetShm() = 0xADDR| _Shm_" + d + "->GetShm() + _Tab_" + d + "[2] = 0xADDR");
            } else {
                side.line("RingBuffer::Receive(...) --> Utilisation memcpy Double ");
            }
            peer.read = (peer.read + 16) % peer.size;
            peer.count += 16;
            side.line(std::string("RingBuffer::Receive(...) --> ") + (side.a ? "END Algorithm : " : "End of Algorithm : ") +
                      peer.state(d));
            if (side.a) {
                side.line("AVANT  memcpy(_Pw_Pr_CS->GetShm(), _Tab_CS, 3 * sizeof(int) ) ; !! ");
                side.line("APRES  memcpy(_Pw_Pr_CS->GetShm(), _Tab_CS, 3 * sizeof(int) ) ; !! ");
            }
            side.line("RingBuffer --> Receive complete!!!");
            // Kept so that a later BufferEmpty prints this same record again.
            readHeader = header;
            readBody = body;
        }
        side.line(" ****** RECEIVE ******");
        side.record("DataRead_RB", readHeader, readBody);
        side.line(" ************************** ");
    }
};

class ShmsockDemo : public ::testing::Test {
protected:
    // The programs always use the base name "SocketAB"; nothing else in the tests does.
    void SetUp() override { shmtest::removeAll("SocketAB"); }
    void TearDown() override { shmtest::removeAll("SocketAB"); }

    // Starts both sides and takes them through the first two phases.
    void startBoth(Demo& a, Demo& b, Side& sa, Side& sb)
    {
        // Both sides must finish phase 1 before either is sent Enter, so the peer's ring already
        // exists when each one connects.
        ASSERT_TRUE(a.printed(sa.start().text));
        ASSERT_TRUE(b.printed(sb.start().text));
        a.type("\n");
        ASSERT_TRUE(a.printed(sa.connected().text));
        b.type("\n");
        ASSERT_TRUE(b.printed(sb.connected().text));
    }
};

TEST_F(ShmsockDemo, RingBufferMode)
{
    shmtest::Watchdog dog(180);
    Demo a(SHMSOCK_DEMO_A), b(SHMSOCK_DEMO_B);
    Side sa{true, {}}, sb{false, {}};
    startBoth(a, b, sa, sb);

    // A mode word that differs only in case is refused.
    a.type("win32\n");
    // A refused mode word leaves A at the mode prompt, so the "RB" typed next is still accepted.
    ASSERT_TRUE(a.printed(sa.wrongMode().text));
    // Types "RB", expects the phase 3 banner, then sends Enter for the ring menu. EXPECT, not
    // ASSERT, because the lambda returns nothing to stop.
    auto enterRingMode = [](Demo& d, Side& s) {
        d.type("RB\n");
        s.phase3();
        EXPECT_TRUE(d.printed(s.text));
        d.type("\n");
        s.line("********************************************************");
        s.line("*** Put \"S\" to Send Data on RingBuffer ***************");
        s.line("*** Put \"R\" to Receive Data on RingBuffer ************");
        s.line("*** Put \"END\" to Close RingBuffer Exchange ***********");
        s.line("********************************************************");
        EXPECT_TRUE(d.printed(s.text));
    };
    enterRingMode(a, sa);
    enterRingMode(b, sb);

    Ring sc, cs;
    // The two sessions share both Ring objects, crossed, so what A sends on sc is what B reads,
    // and the reverse holds for cs.
    RingSession ra{sa, sc, cs}, rb{sb, cs, sc};
    // Records in flight per direction, oldest first: {header, body}.
    std::vector<std::pair<long, double>> toB, toA;
    // A record is queued only when the ring can take it, and the expected text is extended before
    // the key is typed.
    auto S = [&](Demo& d, RingSession& r, std::vector<std::pair<long, double>>& q) {
        if (r.own.count >= 16)
            q.push_back({r.i, r.i * 0.1});
        r.send();
        d.type("S\n");
        ASSERT_TRUE(d.printed(r.side.text));
    };
    auto R = [&](Demo& d, RingSession& r, std::vector<std::pair<long, double>>& q) {
        std::pair<long, double> next{0, 0.0};
        // The oldest record is taken only when the ring holds data; otherwise receive reprints the
        // previous one.
        if (!q.empty() && r.peer.count != r.peer.size) {
            next = q.front();
            q.erase(q.begin());
        }
        r.receive(next.first, next.second);
        d.type("R\n");
        ASSERT_TRUE(d.printed(r.side.text));
    };

    R(b, rb, toB); // nothing sent yet: BufferEmpty, then the zero record
    S(a, ra, toB);
    R(b, rb, toB);
    a.type("X\n");
    sa.line("Wrong Command : Command must be : S , R or END");
    ASSERT_TRUE(a.printed(sa.text));
    // write goes 16, 32, 48 then wraps to 14 while count falls to 34, 18 and 2; the fourth send is
    // refused because 2 < 16.
    for (int k = 0; k < 4; ++k) // the third wraps round, the fourth finds the ring full
        S(a, ra, toB);
    // read goes 16, 32, 48 then wraps to 14 and count climbs back to 50, so the fourth read finds
    // the ring empty.
    for (int k = 0; k < 4; ++k) // the third reads across the end, the fourth finds it empty
        R(b, rb, toB);
    S(a, ra, toB); // header 6: one more than the five S given so far
    // B's first send on cs carries header 1, since its own counter starts at 1.
    S(b, rb, toA);
    R(a, ra, toA);
    R(b, rb, toB);

    a.type("END\n");
    b.closeInput(); // end of input counts as END
    ASSERT_TRUE(a.printed(sa.end().text));
    ASSERT_TRUE(b.printed(sb.end().text));
    EXPECT_EQ(a.exitStatus(), 0);
    EXPECT_EQ(b.exitStatus(), 0);
}

// Side A alone: connecting and attaching fail and are reported, the "Posix" mode runs its 999
// phases without blocking, and the failing close of the never attached ring buffer is reported and
// ends the program with a failure status.
TEST_F(ShmsockDemo, LoneSideInPosixMode)
{
    shmtest::Watchdog dog(120);
    Demo a(SHMSOCK_DEMO_A);
    Side sa{true, {}};
    ASSERT_TRUE(a.printed(sa.start().text));
    a.type("\n");
    sa.line("Try to Connect...")
        .line("SocketSHM::Connect() Exception. Name is : SemaphoreNotOpen Reason is : OpenSemaphore() failed.")
        .line("Catch Exception SocketNotConnected")
        .line("SocketSHM::Connect() Exception. Name is : SocketNotConnected Reason is : Connect() failed.")
        .line("RingBuffer::Attach() Exception. Name is : SemaphoreNotOpen Reason is : OpenSemaphore() failed.")
        .line("Catch Exception RingBufferNotAttached")
        .line("RingBuffer::Attach() Exception. Name is : RingBufferNotAttached Reason is : Attach() failed.")
        .phase2();
    ASSERT_TRUE(a.printed(sa.text));
    // Mode word and Enter arrive together, and closing input leaves the phases to run with no
    // further commands.
    a.type("Posix\n\n");
    a.closeInput();
    sa.phase3();
    // With no peer, every phase reads the same zero record and writes the same record, header 1
    // with body 0.1.
    for (int i = 1; i < 1000; ++i) {
        sa.line(" ***********  COMPUTING PHASE n\xC2\xB0= " + std::to_string(i) + "*************");
        sa.line(" ****** RECEIVE ******").record("DataRead", 0, 0.0).line(" ************************** ");
        sa.line(" ******** SEND ********").record("DataWrite", 1, 0.1).line(" ************************ ");
    }
    sa.line("RingBuffer::Close() Exception. Name is : SharedMemoryNotClosed Reason is : UnMapViewOfFile() failed.");
    sa.line("Catch Exception RingBufferNotClosed");
    sa.line("Name is : RingBufferNotClosed Reason is : RingBuffer::Close() failed.");
    EXPECT_TRUE(a.printed(sa.text));
    EXPECT_EQ(a.exitStatus(), 1);
}

TEST_F(ShmsockDemo, SocketMode)
{
    shmtest::Watchdog dog(180);
    Demo a(SHMSOCK_DEMO_A), b(SHMSOCK_DEMO_B);
    Side sa{true, {}}, sb{false, {}};
    startBoth(a, b, sa, sb);

    a.type("Win32\n");
    b.type("Win32\n");
    sa.line(" The SHM from Server to Customer is Open ");
    sa.line(" The SHM from Customer to Server is identified and attached ");
    sb.line(" The SHM from Customer to Server is Create and Attach");
    sb.line(" The SHM from Server to Customer is identified and attached ");
    // Both sides must reach phase 3 before either gets Enter.
    ASSERT_TRUE(a.printed(sa.phase3().text));
    ASSERT_TRUE(b.printed(sb.phase3().text));
    a.type("\n");
    b.type("\n");
    // Once Enter is given, the ping-pong runs to its end with no further input.
    a.closeInput();
    b.closeInput();

    // Header k of the ping-pong carries the body 0.1 added k times to 0.
    std::vector<double> body(2001, 0.0);
    // Built by repeated addition rather than k * 0.1, so each value is the same running sum the
    // exchange accumulates.
    for (std::size_t k = 1; k < body.size(); ++k)
        body[k] = body[k - 1] + 0.1;
    sa.line("Try to Send...").line("Send Complete !!");
    for (int i = 1; i < 1000; ++i) {
        for (Side* s : {&sa, &sb}) {
            // A reads odd headers and B even ones: in phase 1, A reads 1 and writes 2, while B
            // reads 0 and writes 1.
            const long got = s->a ? 2 * i - 1 : 2 * i - 2;
            s->line(" ***********  COMPUTING PHASE n\xC2\xB0= " + std::to_string(i) + "*************");
            s->line("Try to Receive...").line("Receive complete!!!");
            s->line(" ****** RECEIVE ******").record("DataRead", got, body[got]).line(" ************************** ");
            s->line(" ******** SEND ********").record("DataWrite", got + 1, body[got] + 0.1);
            s->line(" ************************ ").line("Try to Send...").line("Send Complete !!");
        }
    }
    sa.line("Try to Close...").end();
    sb.line("Try to Close...").end();
    // The longer limit covers the 999 phases of trace.
    EXPECT_TRUE(a.printed(sa.text, 120));
    EXPECT_TRUE(b.printed(sb.text, 120));
    EXPECT_EQ(a.exitStatus(), 0);
    EXPECT_EQ(b.exitStatus(), 0);
}

} // namespace
