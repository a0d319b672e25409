// The local link, used across real processes.
#include "support.hh"

#include <veltra/Exception.hh>
#include <veltra/SocketUN.hh>

#include <sys/resource.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <memory>

using namespace socktest;
using veltra::SocketUN;

namespace {

// Calls installWatchdog once at program start-up; the constant is never read.
const bool watchdog = installWatchdog();

// Builds a message whose first five bytes are a header: byte 0 marks the sender's byte order and
// bytes 1 to 4 hold the total length, lowest byte first. For total 69 they are 69, 0, 0, 0, and
// every later byte i is fill + i.
std::vector<unsigned char> frame(uint32_t total, unsigned char fill)
{
    std::vector<unsigned char> f(total, fill);
    f[0] = 0;  // little-endian sender
    for (int i = 0; i < 4; ++i)
        f[1 + i] = static_cast<unsigned char>(total >> (8 * i));
    for (uint32_t i = 5; i < total; ++i)
        f[i] = static_cast<unsigned char>(fill + i);
    return f;
}

// Installs a handler without SA_RESTART so a blocked socket call returns interrupted.
class SignalCatcher {
public:
    // The handler does nothing; it only lets SIGUSR1 arrive without ending the process. The
    // previous action is saved in old_ and put back by the destructor.
    SignalCatcher()
    {
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sa.sa_handler = [](int) {};
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0;
        sigaction(SIGUSR1, &sa, &old_);
    }
    ~SignalCatcher() { sigaction(SIGUSR1, &old_, nullptr); }

private:
    struct sigaction old_;
};

// Reads the socket's address family through SO_DOMAIN, or gives -1 if that query fails.
int socketDomain(int fd)
{
    int domain = -1;
    socklen_t length = sizeof domain;
    return getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &length) == 0 ? domain : -1;
}

// Destroys the link while standard error is captured and returns what the destruction wrote there,
// such as the totals lines.
std::string capturedDestruction(std::unique_ptr<SocketUN>& link)
{
    testing::internal::CaptureStderr();
    link.reset();
    return testing::internal::GetCapturedStderr();
}

} // namespace

TEST(SocketUN, PairMovesBytesBothWaysAndKeepsBothEndsFromChildren)
{
    SocketUN link(veltra::stSignalInterrupt);
    // socketpair keeps one end inside the link and returns the other end, which the caller then
    // owns and must close.
    const int other = link.socketpair();
    ASSERT_GE(other, 0);
    ASSERT_GE(link.returnSocket(), 0);
    EXPECT_NE(other, link.returnSocket());
    EXPECT_FALSE(link.isDataReady());
    // Both ends are close-on-exec, so a child started with exec inherits neither.
    EXPECT_TRUE(fcntl(other, F_GETFD) & FD_CLOEXEC);
    EXPECT_TRUE(fcntl(link.returnSocket(), F_GETFD) & FD_CLOEXEC);

    const unsigned char out[6] = {'h', 'e', 'l', 'l', 'o', 0};
    link.send(out, 6);
    unsigned char got[6] = {};
    ASSERT_TRUE(readAll(other, got, 6));
    EXPECT_EQ(0, std::memcmp(out, got, 6));

    ASSERT_TRUE(writeAll(other, "reply", 5));
    unsigned char back[5] = {};
    link.receive(back, 5);
    EXPECT_EQ(0, std::memcmp(back, "reply", 5));
    platform::netClose(other);
}

TEST(SocketUN, PairEndInheritedByAnExecutedChild)
{
    auto link = std::make_unique<SocketUN>(veltra::stIgnoreSignal);
    const int childEnd = link->socketpair();
    ASSERT_GE(childEnd, 0);
    // A copy made with dup does not carry close-on-exec, so `inheritable` survives exec while
    // `childEnd` is closed by it; the child is given both numbers.
    const int inheritable = dup(childEnd);  // the copy a starter hands to its child
    ASSERT_GE(inheritable, 0);

    const pid_t pid = fork();
    if (pid == 0) {
        const std::string fd = std::to_string(inheritable);
        const std::string closedFd = std::to_string(childEnd);
        execl(VELTRA_SOCKETS_CHILD, "sockets_child", "un-echo", fd.c_str(), closedFd.c_str(), (char*)nullptr);
        // Reached only if execl fails; 127 then becomes the child's exit status.
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    // The parent drops both copies of the child's end, so only the child still holds it and the
    // link's end is its sole peer.
    platform::netClose(inheritable);
    platform::netClose(childEnd);

    // The sizes run from a bare 5-byte header to frames far larger than one socket buffer; each
    // echo is read as header and then the rest.
    for (uint32_t total : {5u, 69u, 4101u, 300000u}) {
        SCOPED_TRACE(total);
        const auto f = frame(total, static_cast<unsigned char>(total));
        link->send(f.data(), f.size());
        std::vector<unsigned char> echo(total);
        link->receive(echo.data(), 5);
        link->receive(echo.data() + 5, total - 5);
        EXPECT_EQ(echo, f);
    }
    // Destroying the link closes the parent's end; the child reading it sees end of stream and
    // exits.
    link.reset();  // the child sees the link close and ends
    EXPECT_EQ(waitChild(pid), 0);
}

TEST(SocketUN, InterruptionPolicyDrivenByARealSignal)
{
    // SIGUSR1 from the child should make a blocked send or receive return interrupted, since the
    // handler is installed without SA_RESTART.
    SignalCatcher catcher;
    struct Case {
        veltra::SignalHandlerType policy;
        bool sending;
    } cases[] = {{veltra::stIgnoreSignal, false},
                 {veltra::stSignalInterrupt, false},
                 {veltra::stIgnoreSignal, true},
                 {veltra::stSignalInterrupt, true}};
    const size_t message = 4096;
    // Four cases cross the two policies with sending and receiving, each with a fresh link and a
    // fresh child.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sending ? "send " : "receive ")
                     + (c.policy == veltra::stIgnoreSignal ? "ignore" : "interrupt"));
        auto link = std::make_unique<SocketUN>(c.policy);
        const int peer = link->socketpair();
        ASSERT_GE(peer, 0);
        const int parentEnd = link->returnSocket();
        // For the send case the link is filled up first, so the send blocks before it has
        // moved a byte and the signal interrupts it instead of cutting it short.
        size_t prefill = 0;
        if (c.sending) {
            std::vector<char> chunk(1 << 16, 0x11);
            for (;;) {
                // Non-blocking sends fill the link until one returns zero or less because the
                // buffer is full; prefill is the number of bytes that got in.
                const long r = ::send(parentEnd, chunk.data(), chunk.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
                if (r <= 0)
                    break;
                prefill += static_cast<size_t>(r);
            }
        }
        int counts[2];
        // Pipe through which a sending-case child reports how many bytes it drained in total.
        ASSERT_EQ(pipe(counts), 0);
        const pid_t parent = getpid();
        const pid_t child = forkChild([&] {
            platform::netClose(parentEnd);  // only the parent's copy may end the stream
            close(counts[0]);
            // The child waits so that the parent is already blocked in its send or receive when
            // the signal arrives, then waits again before writing or draining.
            usleep(200000);
            kill(parent, SIGUSR1);
            usleep(200000);
            if (!c.sending) {
                // An interrupted receiver may already have closed its end: then the write fails.
                const bool wrote = writeAll(peer, "twelve bytes", 12);
                return (wrote || c.policy == veltra::stSignalInterrupt) && seesEndOfStream(peer, 5000) ? 0 : 2;
            }
            std::vector<char> sink(1 << 16);
            size_t total = 0;
            // Drains until end of stream, which comes when the parent destroys its link, then
            // reports the total through the pipe.
            for (long r; (r = platform::netRecv(peer, sink.data(), sink.size())) > 0;)
                total += static_cast<size_t>(r);
            return write(counts[1], &total, sizeof total) == sizeof total ? 0 : 3;
        });
        close(counts[1]);
        // The parent keeps only its own end of the link, so the child's copy is the only one left
        // on that side.
        platform::netClose(peer);

        bool signalled = false;
        try {
            if (c.sending) {
                std::vector<unsigned char> data(message, 0x33);
                link->send(data.data(), data.size());
            }
            else {
                unsigned char got[12] = {};
                link->receive(got, 12);
                EXPECT_EQ(0, std::memcmp(got, "twelve bytes", 12));
            }
        }
        catch (veltra::NetworkSignal& e) {
            signalled = true;
            EXPECT_EQ(e._reason, "");
        }
        // Only the interrupt policy surfaces the signal as a NetworkSignal; under the ignore
        // policy the call is retried and completes.
        EXPECT_EQ(signalled, c.policy == veltra::stSignalInterrupt);
        // Closing the link lets the child's drain loop or its end-of-stream wait finish.
        link.reset();
        EXPECT_EQ(waitChild(child), 0);
        size_t drained = 0;
        const bool reported = read(counts[0], &drained, sizeof drained) == sizeof drained;
        close(counts[0]);
        // Only the retried send has to account for every byte: the prefill plus all 4096 bytes of
        // the message.
        if (c.sending && c.policy == veltra::stIgnoreSignal) {
            EXPECT_TRUE(reported);
            EXPECT_EQ(drained, prefill + message) << "the retried send moved the whole count";
        }
    }
}

TEST(SocketUN, AcceptGivesUpAfterItsTimeLimit)
{
    SocketUN server(veltra::stSignalInterrupt);
    const int port = server.listenUN();
    ASSERT_GT(port, 0);
    // The count includes the listener, so a closed listener shows up as one descriptor fewer.
    const int before = countOpenDescriptors();
    const auto start = std::chrono::steady_clock::now();
    // The time limit is given in milliseconds; 1300 ms checks that both the whole seconds and the
    // remainder are waited.
    EXPECT_EQ(server.acceptUN(1300), -1);
    const auto waited = std::chrono::steady_clock::now() - start;
    // 1250 ms leaves a little slack below the 1300 ms asked for, and 5000 ms catches a wait that
    // runs far too long.
    EXPECT_GE(waited, std::chrono::milliseconds(1250)) << "seconds and milliseconds both count";
    EXPECT_LT(waited, std::chrono::milliseconds(5000));
    EXPECT_EQ(server.returnSocket(), veltra::INVALID_SOCKET);
    EXPECT_EQ(countOpenDescriptors(), before - 1) << "the listener is closed";
}

TEST(SocketUN, ListenConnectAcceptMakesALink)
{
    SocketUN server(veltra::stSignalInterrupt);
    const int port = server.listenUN();
    ASSERT_GT(port, 0);
    SocketUN client(veltra::stSignalInterrupt);
    ASSERT_EQ(client.connectUN(port), 0);
    // The accept waits up to 2000 ms and returns 0 once the client's pending connection is taken.
    ASSERT_EQ(server.acceptUN(2000), 0);

    const unsigned char ping[4] = {'p', 'i', 'n', 'g'};
    client.send(ping, 4);
    unsigned char got[4];
    server.receive(got, 4);
    EXPECT_EQ(0, std::memcmp(got, ping, 4));
    server.send(got, 2);
    client.receive(got, 2);

    SocketUN late(veltra::stSignalInterrupt);
    // After the accept the listener no longer exists, so a later connect to the same port is
    // expected to fail.
    EXPECT_EQ(late.connectUN(port), -1) << "the listener went when the connection was accepted";
}

TEST(SocketUN, ConnectWhereNothingListensFails)
{
    uint16_t dead = 0;
    {
        Listener l;
        // The Listener is destroyed when the block ends, so nothing should be listening on its
        // port by the time of the connect.
        dead = l.port;
    }
    SocketUN client(veltra::stSignalInterrupt);
    EXPECT_EQ(client.connectUN(dead), -1);
}

TEST(SocketUN, PeerClosingMidMessageAndTotalsOnTheChannel)
{
    EnvGuard env({"SOCKUN"});
    setenv("SOCKUN", "C", 1);  // each link reads its channel's levels when it is built
    auto link = std::make_unique<SocketUN>(veltra::stIgnoreSignal);
    const int peer = link->socketpair();
    ASSERT_GE(peer, 0);
    // The peer writes 5 of the 12 bytes the link will ask for and then closes.
    ASSERT_TRUE(writeAll(peer, "12345", 5));
    platform::netClose(peer);

    unsigned char buffer[12];
    try {
        link->receive(buffer, 12);
        FAIL() << "no exception";
    }
    catch (veltra::NetworkError& e) {
        // Reaching end of stream partway through a message is reported with this reason.
        EXPECT_EQ(e._reason, "Connection closed by client.");
    }
    const int fd = link->returnSocket();
    const std::string log = capturedDestruction(link);
    char sent[64], received[64];
    // Widths match the totals format: %2d for the descriptor and %9d for the byte count; 0 bytes
    // were sent and the 5 bytes that arrived were received.
    std::snprintf(sent, sizeof sent, "SocketUN> Unix Socket %2d : total = %9db sent\n", fd, 0);
    std::snprintf(received, sizeof received, "SocketUN> Unix Socket %2d : total = %9db received\n", fd, 5);
    EXPECT_NE(log.find(sent), std::string::npos) << log;
    EXPECT_NE(log.find(received), std::string::npos) << log;
}

TEST(SocketUN, SendToAClosedPeerIsAnError)
{
    SocketUN link(veltra::stIgnoreSignal);
    const int peer = link.socketpair();
    ASSERT_GE(peer, 0);
    platform::netClose(peer);
    // With the peer already closed, the sends are expected to fail with the reason and error
    // report checked below.
    const SendFailure f = sendUntilFailure(link);
    EXPECT_TRUE(f.raised);
    EXPECT_EQ(f.reason, "Error while sending UN message.");
    // The prefix ends in a colon of its own; the error report adds another.
    EXPECT_TRUE(isLostPeerReport(f.report, "UN Socket(EmettreUN) : ")) << f.report;
}

TEST(SocketUN, ResetByThePeerIsAReceiveErrorWithTheSystemText)
{
    SocketUN link(veltra::stIgnoreSignal);
    const int peer = link.socketpair();
    ASSERT_GE(peer, 0);
    // A peer that goes away without reading what it was sent resets the link.
    const unsigned char unread = 1;
    link.send(&unread, 1);
    platform::netClose(peer);

    unsigned char buffer[4];
    testing::internal::CaptureStderr();
    try {
        link.receive(buffer, 4);
        ADD_FAILURE() << "no exception";
    }
    catch (veltra::NetworkError& e) {
        EXPECT_EQ(e._reason, "Error while receiving UN message.");
    }
    // The receiving prefix also ends in its own colon, so the report carries two of them before
    // the system's text for ECONNRESET.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("UN Socket(RecevoirUN) : : ") + std::strerror(ECONNRESET) + "\n");
}

TEST(SocketUN, PairIsALocalStreamPairWithNoPortAndListeningStaysOnLoopbackTCP)
{
    errno = 0;
    // A null array is refused with EINVAL before any descriptor is made.
    EXPECT_EQ(socketpair_win32(nullptr, 0), -1);
    EXPECT_EQ(errno, EINVAL);

    const int before = countOpenDescriptors();
    veltra::SOCKET socks[2] = {-1, -1};
    ASSERT_EQ(socketpair_win32(socks, 1), 0);
    // Exactly two new descriptors exist afterwards: the pair itself, with nothing else left over
    // from making it.
    EXPECT_EQ(countOpenDescriptors(), before + 2) << "no listener is left behind";
    for (int fd : socks) {
        SCOPED_TRACE(fd);
        EXPECT_EQ(socketDomain(fd), AF_UNIX) << "nobody else can connect to it";
        int type = -1;
        socklen_t length = sizeof type;
        ASSERT_EQ(getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length), 0);
        EXPECT_EQ(type, SOCK_STREAM);
        EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    }
    // Each end writes before either reads, checking that the pair carries data in both directions.
    ASSERT_TRUE(writeAll(socks[0], "to", 2));
    ASSERT_TRUE(writeAll(socks[1], "fro", 3));
    char got[3];
    ASSERT_TRUE(readAll(socks[1], got, 2));
    EXPECT_EQ(std::string(got, 2), "to");
    ASSERT_TRUE(readAll(socks[0], got, 3));
    EXPECT_EQ(std::string(got, 3), "fro");
    platform::netClose(socks[0]);
    platform::netClose(socks[1]);

    SocketUN server(veltra::stSignalInterrupt);
    const int port = server.listenUN();
    ASSERT_GT(port, 0);
    // Unlike the pair, the listener and both ends of the accepted connection are IPv4 sockets.
    EXPECT_EQ(socketDomain(server.returnSocket()), AF_INET);
    SocketUN client(veltra::stSignalInterrupt);
    ASSERT_EQ(client.connectUN(port), 0);
    EXPECT_EQ(socketDomain(client.returnSocket()), AF_INET);
    ASSERT_EQ(server.acceptUN(2000), 0);
    EXPECT_EQ(socketDomain(server.returnSocket()), AF_INET);
}

TEST(SocketUN, ANewLinkReplacesTheOldDescriptorWithoutLeaking)
{
    const int before = countOpenDescriptors();
    {
        SocketUN link(veltra::stSignalInterrupt);
        const int first = link.socketpair();
        // The second call replaces the link's end of the first pair; the unchanged count at the
        // end shows that the replaced end was closed.
        const int second = link.socketpair();
        platform::netClose(first);
        platform::netClose(second);
    }
    {
        SocketUN never(veltra::stSignalInterrupt);
        // A link that never made a socket holds INVALID_SOCKET.
        EXPECT_EQ(never.returnSocket(), veltra::INVALID_SOCKET);
    }
    EXPECT_EQ(countOpenDescriptors(), before);
}

TEST(SocketUN, NoDescriptorLeftForTheLink)
{
    // A child whose descriptor limit is reached tries to make a link; what it prints on
    // standard error comes back through a pipe. (Nothing here may raise: with no descriptor
    // left the sanitizer's own checks of polymorphic objects fail.)
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = forkChild([&] {
        close(report[0]);
        // The child's standard error now goes into the pipe; codes 90 and 91 mark a failed setup
        // rather than a failed check.
        if (dup2(report[1], 2) != 2)
            return 90;
        close(report[1]);
        // dup returns the lowest free number, so every number below it is in use. If 0 to 4 are
        // open, dup gives 5 and the limit becomes 5, so any new descriptor then fails with EMFILE.
        const int lowestFree = dup(0);
        close(lowestFree);
        const rlimit limit{static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return 91;

        SocketUN link(veltra::stSignalInterrupt);
        // Each failed attempt must also leave the link's descriptor at INVALID_SOCKET; codes 1 to
        // 3 tell which check failed.
        if (link.socketpair() != veltra::INVALID_SOCKET || link.returnSocket() != veltra::INVALID_SOCKET)
            return 1;
        if (link.listenUN() != -1 || link.returnSocket() != veltra::INVALID_SOCKET)
            return 2;
        // The array starts at 7 so that the check below can tell that the failed call itself wrote
        // -1 into both slots.
        veltra::SOCKET socks[2] = {7, 7};
        errno = 0;
        if (socketpair_win32(socks, 0) != -1 || errno != EMFILE || socks[0] != -1 || socks[1] != -1)
            return 3;
        return 0;
    });
    close(report[1]);
    std::string printed;
    char buffer[256];
    // Reads until the pipe reports end of file, which comes once the child has exited and its
    // write end is gone.
    for (long r; (r = read(report[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, static_cast<size_t>(r));
    close(report[0]);
    EXPECT_EQ(waitChild(child), 0);
    // Exactly one report line appears across the three failed attempts, carrying the system's text
    // for EMFILE.
    EXPECT_EQ(printed, std::string("socketpair: ") + std::strerror(EMFILE) + "\n");
}
