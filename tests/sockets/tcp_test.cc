// Stream sockets between real processes on 127.0.0.1.
#include "support.hh"

#include <veltra/Exception.hh>
#include <veltra/SecureTCPSocket.hh>
#include <veltra/SocketTCP.hh>
#include <veltra/SocketUDP.hh>
#include <veltra/SocketUN.hh>

#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <memory>

using namespace socktest;
using veltra::SocketTCP;

namespace {

// Registered at static initialisation, so every test in this file runs under the 30-second alarm
// armed at its start.
const bool watchdog = installWatchdog();

// Makes timeoutTCP callable from the tests and exposes the send and receive totals the library
// keeps, so assertions can check how bytes are counted.
class ProbeTCP : public SocketTCP {
public:
    using SocketTCP::timeoutTCP;
    uint32_t sent() const { return SentBytesCount; }
    uint32_t received() const { return RcvdBytesCount; }
};

// A listening SocketTCP on 127.0.0.1 and the accepted end of one connection to it.
struct ServerPair {
    ProbeTCP server;
    ProbeTCP accepted;
    uint16_t port = 0;
    // Only the listener is opened here. Each test connects its client first, then accepts into
    // accepted, using the system-chosen port read back into port.
    ServerPair()
    {
        server.createTCPServer(0, platform::netLoopback());
        port = boundPort(server);
    }
};

// The four bytes are copied in memory order, so 192,168,1,20 gives the value that addr2string must
// print as 192.168.1.20.
veltra::in_addr_t bytesToAddr(unsigned char a, unsigned char b, unsigned char c, unsigned char d)
{
    const unsigned char bytes[4] = {a, b, c, d};
    uint32_t addr;
    std::memcpy(&addr, bytes, 4);  // network order is the byte order in memory
    return addr;
}

} // namespace

TEST(SocketTCP, AddressTextIsDottedQuadOfNetworkOrder)
{
    struct Case {
        unsigned char a, b, c, d;
        const char* text;
    } cases[] = {{0, 0, 0, 0, "0.0.0.0"},
                 {127, 0, 0, 1, "127.0.0.1"},
                 {192, 168, 1, 20, "192.168.1.20"},
                 {255, 255, 255, 255, "255.255.255.255"}};
    for (const Case& c : cases)
        EXPECT_EQ(veltra::Socket::addr2string(bytesToAddr(c.a, c.b, c.c, c.d)), c.text);
}

TEST(SocketTCP, PiecesFromAnotherProcessMakeOneExactReceiveThenPeerCloseIsAnError)
{
    ServerPair p;
    // The child writes 4, 6 and 3 bytes with 50 ms pauses. The first receive of 10 has to gather
    // bytes that arrive separately, and the second receive meets end of stream after 3.
    const pid_t child = forkChild([port = p.port] {
        const int fd = connectLoopback(port);
        if (fd < 0)
            return 1;
        writeAll(fd, "abcd", 4);
        usleep(50000);
        writeAll(fd, "efghij", 6);
        usleep(50000);
        writeAll(fd, "klm", 3);  // 3 of the next 10 expected bytes, then the peer goes
        platform::netClose(fd);
        return 0;
    });
    ASSERT_EQ(p.accepted.accept(&p.server), 1);
    EXPECT_EQ(p.accepted.returnAdress(), platform::netLoopback());

    char buffer[10] = {};
    p.accepted.receive(buffer, 10);
    EXPECT_EQ(std::string(buffer, 10), "abcdefghij");
    EXPECT_EQ(p.accepted.received(), 10u);

    char nothing;
    p.accepted.receive(&nothing, 0);  // a count of 0 never reaches the system

    try {
        p.accepted.receive(buffer, 10);
        FAIL() << "receive after the peer closed must raise";
    }
    catch (veltra::NetworkError& e) {
        EXPECT_EQ(e._reason, "Connection closed by client.");
    }
    EXPECT_EQ(p.accepted.received(), 13u);  // what came before the close was counted
    p.accepted.receive(&nothing, 0);        // still no system call on a dead link
    // Status 0 means the child's connect succeeded and its body returned normally.
    EXPECT_EQ(waitChild(child), 0);
}

TEST(SocketTCP, SendToAPeerThatWentAwayIsAnErrorNotASignalDeath)
{
    ServerPair p;
    const pid_t child = forkChild([port = p.port] {
        const int fd = connectLoopback(port);
        platform::netClose(fd);  // goes away without reading anything
        return 0;
    });
    ASSERT_EQ(p.accepted.accept(&p.server), 1);
    // Waiting for the child first makes sure the peer has closed before the sends start.
    EXPECT_EQ(waitChild(child), 0);

    // The system can still take the first blocks before the close is noticed, so sending repeats,
    // up to 64 MiB, until one send raises.
    const SendFailure f = sendUntilFailure(p.accepted);
    EXPECT_TRUE(f.raised);
    EXPECT_EQ(f.reason, "Error while sending TCP message.");
    // The report may carry either the broken-pipe text or the reset text, depending on how the
    // system reports the lost peer.
    EXPECT_TRUE(isLostPeerReport(f.report, "TCP Socket(EmettreTCP) ")) << f.report;
    // Only whole successful 1 MiB blocks are counted. For example, two accepted blocks leave
    // 2097152, which is a multiple of 1048576.
    EXPECT_EQ(p.accepted.sent() % (1u << 20), 0u) << "a failed send adds nothing to the total";
}

TEST(SocketTCP, ResetByThePeerIsAReceiveErrorWithTheSystemText)
{
    ServerPair p;
    const int peer = connectLoopback(p.port);
    ASSERT_GE(peer, 0);
    ASSERT_EQ(p.accepted.accept(&p.server), 1);
    // Linger on with zero time makes close send a reset instead of an orderly end, so the receive
    // below fails rather than seeing end of stream.
    const linger abort{1, 0};  // closing now resets the connection
    ASSERT_EQ(setsockopt(peer, SOL_SOCKET, SO_LINGER, &abort, sizeof abort), 0);
    platform::netClose(peer);

    char buffer[4];
    testing::internal::CaptureStderr();
    try {
        p.accepted.receive(buffer, 4);
        ADD_FAILURE() << "no exception";
    }
    catch (veltra::NetworkError& e) {
        EXPECT_EQ(e._reason, "Error while receiving TCP message.");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("TCP Socket(RecevoirTCP) : ") + std::strerror(ECONNRESET) + "\n");
    EXPECT_EQ(p.accepted.received(), 0u);
}

TEST(SocketTCP, HostLookUpRefusesWhatCannotBeAHostNameBeforeAskingTheResolver)
{
    // Refusal is told apart from a resolver's "not found" by its error number.
    const std::string longest(253, 'a');
    const char* refused[] = {nullptr, "", "no such host", "tab\there", "127.0.0.1/", "host:80",
                             "caf\xc3\xa9", "new\nline", "."};
    // The lookup must turn down each of these names itself, returning -1 with errno EINVAL.
    for (const char* name : refused) {
        SCOPED_TRACE(name ? name : "(null)");
        uint32_t addr = 0;
        errno = 0;
        EXPECT_EQ(platform::netLookupIPv4(name, addr), -1);
        EXPECT_EQ(errno, EINVAL);
    }
    // These names are 254 or 255 characters long, all past the 253-character limit of host name
    // text, with or without trailing dots.
    for (const std::string& name : {longest + "a", longest + "a.", longest + ".."}) {
        uint32_t addr = 0;
        EXPECT_EQ(platform::netLookupIPv4(name.c_str(), addr), -1) << name.size();
        EXPECT_EQ(errno, EINVAL);
    }
    // Both a dotted literal and the local name must resolve to the loopback address.
    for (const char* name : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(name);
        uint32_t addr = 0;
        ASSERT_EQ(platform::netLookupIPv4(name, addr), 0);
        EXPECT_EQ(addr, platform::netLoopback());
    }
}

TEST(SocketTCP, ClientSendsToServerProcessBothWaysByName)
{
    ServerPair p;
    // The forked child accepts on its copy of the listening descriptor, so another process serves
    // the parent's client connection.
    const pid_t child = forkChild([&p] {
        // The child answers each 4-byte request with its bytes reversed.
        ProbeTCP conn;
        if (conn.accept(&p.server) != 1)
            return 1;
        for (int i = 0; i < 3; ++i) {
            unsigned char in[4];
            conn.receive(in, 4);
            const unsigned char out[4] = {in[3], in[2], in[1], in[0]};
            conn.send(out, 4);
        }
        return 0;
    });
    ProbeTCP client;
    client.createConnection("localhost", p.port);
    for (int i = 0; i < 3; ++i) {
        const unsigned char req[4] = {1, 2, 3, static_cast<unsigned char>(i)};
        client.send(req, 4);
        unsigned char answer[4];
        client.receive(answer, 4);
        // Request {1,2,3,i} comes back as {i,3,2,1}, so the first byte is i and the last byte is
        // 1.
        EXPECT_EQ(answer[0], i);
        EXPECT_EQ(answer[3], 1);
    }
    // Three rounds of 4 bytes in each direction give 12 in both totals.
    EXPECT_EQ(client.sent(), 12u);
    EXPECT_EQ(client.received(), 12u);
    EXPECT_EQ(waitChild(child), 0);
}

TEST(SocketTCP, ConnectionFailuresRaiseTheirTextAndLeaveNoDescriptor)
{
    Listener busy;  // holds a port so that binding it again fails
    // A port with nothing listening: bound, then released.
    uint16_t deadPort = 0;
    {
        // The listener is destroyed at the end of this block, which closes its port, so connecting
        // to it is refused.
        Listener l;
        deadPort = l.port;
    }
    const std::string loop = "127.0.0.1";
    // The reason ends with the system's text for the error, or (for names) with ">" after it.
    struct Case {
        const char* what;
        std::function<void(SocketTCP&)> action;
        std::string reason;
        // exact is false for the lookup cases, whose error text comes from the resolver. For
        // those, only the prefix, some following text and the closing '>' are checked.
        bool exact;
        std::string stderrText;  // the error report printed before raising
    } cases[] = {
        {"refused", [&](SocketTCP& s) { s.createConnection("127.0.0.1", deadPort); },
         "Cannot connect port <" + std::to_string(deadPort) + "> on addr <" + loop + "> : error ="
             + std::strerror(ECONNREFUSED),
         true, ""},
        {"unknown name", [](SocketTCP& s) { s.createConnection("no such host", 80); },
         "gethostbyname gave NULL answer for hostname <no such host> with error <", false, ""},
        {"empty name", [](SocketTCP& s) { s.createConnection("", 80); },
         "gethostbyname gave NULL answer for hostname <> with error <", false, ""},
        {"port in use", [&](SocketTCP& s) { s.createTCPServer(busy.port, platform::netLoopback()); },
         "Cannot bind port <" + std::to_string(busy.port) + "> on addr <" + loop + "> : error ="
             + std::strerror(EADDRINUSE),
         true, std::string("bind: ") + std::strerror(EADDRINUSE) + "\n"},
        {"address not here",
         [](SocketTCP& s) { s.createTCPServer(0, bytesToAddr(192, 0, 2, 1)); },  // documentation range
         std::string("Cannot bind port <0> on addr <192.0.2.1> : error =") + std::strerror(EADDRNOTAVAIL), true,
         std::string("bind: ") + std::strerror(EADDRNOTAVAIL) + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count is taken per case, with busy already open, so any descriptor a failed call
        // leaves behind shows up as a difference.
        const int before = countOpenDescriptors();
        {
            ProbeTCP s;
            testing::internal::CaptureStderr();
            try {
                c.action(s);
                ADD_FAILURE() << "no exception";
            }
            catch (veltra::NetworkError& e) {
                if (c.exact) {
                    EXPECT_EQ(e._reason, c.reason);
                }
                else {
                    EXPECT_EQ(e._reason.substr(0, c.reason.size()), c.reason) << e._reason;
                    EXPECT_GT(e._reason.size(), c.reason.size() + 1) << "the system's error text follows";
                    EXPECT_EQ(e._reason.back(), '>');
                }
            }
            // Only the bind failures print a report before raising. The connection and lookup
            // failures print nothing.
            EXPECT_EQ(testing::internal::GetCapturedStderr(), c.stderrText);
            EXPECT_EQ(countOpenDescriptors(), before);
            // The failed object can be opened again.
            s.createTCPServer(0, platform::netLoopback());
            EXPECT_GT(boundPort(s), 0);
        }
        // Destroying the reopened object closes its descriptor, which brings the count back.
        EXPECT_EQ(countOpenDescriptors(), before);
    }
}

TEST(SocketTCP, CloseTwiceAndTotalsAtDestruction)
{
    ServerPair p;
    auto client = std::make_unique<ProbeTCP>();
    client->createTCPClient(p.port, platform::netLoopback());
    ASSERT_EQ(p.accepted.accept(&p.server), 1);
    const unsigned char data[7] = {1, 2, 3, 4, 5, 6, 7};
    client->send(data, 7);
    unsigned char back[7];
    p.accepted.receive(back, 7);
    p.accepted.send(back, 3);
    client->receive(back, 3);
    const int fd = client->returnSocket();

    // The second close must do no harm on an object that is already closed.
    client->close();
    client->close();
    // The peer reads until end of stream, allowing up to 2 s, to show that the first close shut
    // the connection.
    EXPECT_TRUE(seesEndOfStream(p.accepted.returnSocket(), 2000));

    testing::internal::CaptureStdout();
    // Destruction still prints the totals after close, under the descriptor number the object had:
    // 7 bytes sent and 3 received.
    client.reset();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, totalsLine("TCP", fd, 7, "Bytes sent ") + totalsLine("TCP", fd, 3, "Bytes received"));
}

TEST(SocketTCP, TimeoutTellsWhetherBytesWait)
{
    ServerPair p;
    ProbeTCP client;
    client.createTCPClient(p.port, platform::netLoopback());
    ASSERT_EQ(p.accepted.accept(&p.server), 1);

    const auto start = std::chrono::steady_clock::now();
    // timeoutTCP takes seconds and microseconds. With nothing sent, it waits the full 0.3 s and
    // returns 0; the check allows 20 ms of timer slack.
    EXPECT_EQ(client.timeoutTCP(0, 300000), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(280));

    const unsigned char b = 9;
    p.accepted.send(&b, 1);
    // With one byte waiting, it returns 1 within the 5 s limit.
    EXPECT_EQ(client.timeoutTCP(5, 0), 1);
}

TEST(SocketTCP, WinsockUseCountIsProcessWide)
{
    // This test runs only when no socket object of any kind is alive, because the use count is
    // shared across the whole process.
    ASSERT_FALSE(SocketTCP::winsockInitialized()) << "no transport object should be alive here";
    const unsigned starts = platform::netStartupCalls();
    const unsigned cleans = platform::netCleanupCalls();
    {
        SocketTCP tcp;
        EXPECT_TRUE(SocketTCP::winsockInitialized());
        veltra::SocketUDP udp;
        veltra::SocketUN un(veltra::stSignalInterrupt);
        veltra::SecureTCPSocket secure;
        // Four objects of four kinds share a single startup call, and no cleanup has happened yet.
        EXPECT_EQ(platform::netStartupCalls(), starts + 1);
        EXPECT_EQ(platform::netCleanupCalls(), cleans);
        // The destructors print totals, so their output is captured and dropped.
        testing::internal::CaptureStdout();
    }
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(SocketTCP::winsockInitialized());
    // Cleanup happens once, when the last object is destroyed.
    EXPECT_EQ(platform::netCleanupCalls(), cleans + 1);
    {
        SocketTCP again;
        // With the count back at zero, a new object starts the system again.
        EXPECT_EQ(platform::netStartupCalls(), starts + 2);
        testing::internal::CaptureStdout();
    }
    testing::internal::GetCapturedStdout();
}

TEST(SocketTCP, KeptDescriptorsAreNotInheritedByChildren)
{
    ServerPair p;
    ProbeTCP client;
    client.createTCPClient(p.port, platform::netLoopback());
    ASSERT_EQ(p.accepted.accept(&p.server), 1);
    // Each descriptor the library keeps must have close-on-exec set, so a child that calls exec,
    // such as the un-echo helper, does not inherit it.
    for (int fd : {p.server.returnSocket(), client.returnSocket(), p.accepted.returnSocket()})
        EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << fd;
}

TEST(SocketTCP, AssignmentTakesDescriptorOfUnopenedTarget)
{
    ServerPair p;
    auto original = std::make_unique<ProbeTCP>();
    original->createTCPClient(p.port, platform::netLoopback());
    ASSERT_EQ(p.accepted.accept(&p.server), 1);
    testing::internal::CaptureStdout();
    {
        SocketTCP copy;
        // copy was never opened, so assignment gives it the original's descriptor and address.
        copy = *original;
        EXPECT_EQ(copy.returnSocket(), original->returnSocket());
        EXPECT_EQ(copy.returnAdress(), platform::netLoopback());
    }  // the copy is not open: its destruction leaves the descriptor alone
    testing::internal::GetCapturedStdout();
    const unsigned char b = 1;
    // The original still works after the copy is destroyed, which shows its descriptor was not
    // closed.
    original->send(&b, 1);
    unsigned char r = 0;
    p.accepted.receive(&r, 1);
    EXPECT_EQ(r, 1);
}

TEST(SocketTCPDeathTest, AssignmentIntoAnOpenSocketIsRefused)
{
    // The threadsafe style runs the death statement in a freshly started process rather than a
    // plain fork of this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Assigning into a socket that already holds an open descriptor ends the process. The empty
    // pattern accepts any output.
    EXPECT_DEATH(
        {
            ServerPair p;
            SocketTCP a;
            a.createTCPClient(p.port, platform::netLoopback());
            SocketTCP b;
            b.createTCPClient(p.port, platform::netLoopback());
            a = b;
        },
        "");
}
