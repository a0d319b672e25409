// Datagram sockets on 127.0.0.1: one datagram is one message, read in parts.
#include "support.hh"

#include <veltra/Exception.hh>
#include <veltra/SocketUDP.hh>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

using namespace socktest;
using veltra::SocketUDP;

namespace {

// Calls installWatchdog once at program start-up; the constant is never read.
const bool watchdog = installWatchdog();

int loopbackDatagramSocket(uint16_t& port)
{
    const int fd = platform::netDatagramSocket();
    uint32_t addr = 0;
    platform::netBind(fd, platform::netLoopback(), 0);
    platform::netLocalName(fd, addr, port);  // port in network order
    return fd;
}

// A receiving object and a sending object, both attached to descriptors of the test bound
// to 127.0.0.1, so every datagram stays on the loopback address.
struct Link {
    // The descriptors belong to the test, not to the objects, so the destructor closes them
    // itself.
    int rxFd = -1, txFd = -1;
    uint16_t rxPort = 0, txPort = 0;  // network order
    std::unique_ptr<SocketUDP> rx = std::make_unique<SocketUDP>();
    std::unique_ptr<SocketUDP> tx = std::make_unique<SocketUDP>();
    Link()
    {
        // Each end is bound first so that its port is known before the other end is attached with
        // it as its peer.
        rxFd = loopbackDatagramSocket(rxPort);
        txFd = loopbackDatagramSocket(txPort);
        rx->attach(rxFd, 0x7F000001ul, txPort);  // address in host order, port as it is
        tx->attach(txFd, 0x7F000001ul, rxPort);
    }
    ~Link()
    {
        // Destroying the objects prints their totals to standard output, which is captured here
        // only to keep it out of the test output.
        testing::internal::CaptureStdout();
        // The objects are destroyed before the descriptors they are attached to are closed.
        rx.reset();
        tx.reset();
        testing::internal::GetCapturedStdout();
        platform::netClose(rxFd);
        platform::netClose(txFd);
    }
    // Sends directly on the sending descriptor, bypassing SocketUDP, so that datagrams of sizes
    // its own send refuses can still reach the receiver.
    void rawSend(size_t size, unsigned char fill) const
    {
        std::vector<unsigned char> d(size, fill);
        ASSERT_EQ(platform::netSendTo(txFd, d.data(), d.size(), platform::netLoopback(), rxPort),
                  static_cast<long>(size));
    }
};

// Byte i is seed + 7·i, wrapped to a byte; for example pattern(3, 3) gives 3, 10, 17, so shifted
// or misplaced bytes show up in comparisons.
std::vector<unsigned char> pattern(size_t n, unsigned char seed)
{
    std::vector<unsigned char> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<unsigned char>(seed + i * 7);
    return v;
}

// Fails if f returns normally; a NetworkError must carry the expected reason, and exceptions of
// any other type are not caught here.
void expectNetworkError(const std::function<void()>& f, const std::string& reason)
{
    try {
        f();
        ADD_FAILURE() << "no exception";
    }
    catch (veltra::NetworkError& e) {
        EXPECT_EQ(e._reason, reason);
    }
}

// Whether this machine's own name is answered by /etc/hosts with a loopback address, so that
// binding to "the local host's first address" keeps the traffic on 127.0.0.1 without asking
// any name server.
bool hostNameIsLoopbackInHostsFile()
{
    char name[256] = {};
    // Passing one byte less than the buffer size keeps the zero-initialised last byte as a
    // terminator even if the name is truncated.
    if (gethostname(name, sizeof name - 1) != 0)
        return false;
    std::ifstream hosts("/etc/hosts");
    std::string line;
    while (std::getline(hosts, line)) {
        // Text after '#' is dropped; the first word is taken as the address and the rest as its
        // names.
        std::istringstream words(line.substr(0, line.find('#')));
        std::string address, alias;
        if (!(words >> address))
            continue;
        while (words >> alias)
            if (alias == name)
                return address.rfind("127.", 0) == 0;
    }
    return false;
}

} // namespace

TEST(SocketUDP, MessageReadInTwoPartsFromOneDatagram)
{
    Link l;
    const auto msg = pattern(105, 3);
    l.tx->send(msg.data(), msg.size());

    std::vector<unsigned char> got(105);
    // Before any receive, nothing is held even though the datagram was already sent; isDataReady
    // only becomes true once a read has left part of a datagram unread.
    EXPECT_FALSE(l.rx->isDataReady());
    l.rx->receive(got.data(), 5);
    // 100 of the 105 bytes remain from the datagram read by the first receive.
    EXPECT_TRUE(l.rx->isDataReady());
    l.rx->receive(got.data() + 5, 100);
    EXPECT_FALSE(l.rx->isDataReady());
    EXPECT_EQ(got, msg);

    testing::internal::CaptureStdout();
    const int fd = l.rx->returnSocket();
    l.rx.reset();
    const std::string out = testing::internal::GetCapturedStdout();
    // The totals count bytes through this object only: it sent nothing and received all 105 bytes.
    EXPECT_EQ(out, totalsLine("UDP", fd, 0, "Bytes sent ") + totalsLine("UDP", fd, 105, "Bytes received"));
}

TEST(SocketUDP, SizeLimitAndRecoveryAfterRefusedOrShortDatagrams)
{
    Link l;
    // 2000 bytes arrive whole.
    const auto big = pattern(2000, 1);
    l.tx->send(big.data(), big.size());
    std::vector<unsigned char> got(2000);
    l.rx->receive(got.data(), 5);
    l.rx->receive(got.data() + 5, 1995);
    EXPECT_EQ(got, big);

    // The next message, read as header and rest, is whole and starts with its own bytes.
    const auto next = pattern(20, 9);
    auto expectNextMessageWhole = [&] {
        l.tx->send(next.data(), next.size());
        std::vector<unsigned char> n(20);
        l.rx->receive(n.data(), 5);
        l.rx->receive(n.data() + 5, 15);
        EXPECT_EQ(n, next);
    };
    // The system's text for EMSGSIZE, the suffix expected after each prefix in the error reports
    // below.
    const std::string tooLong = std::string(": ") + std::strerror(EMSGSIZE) + "\n";

    // 2001 bytes are refused when sent...
    const auto tooBig = pattern(2001, 2);
    testing::internal::CaptureStderr();
    expectNetworkError([&] { l.tx->send(tooBig.data(), tooBig.size()); }, "cannot sendto");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Sendto" + tooLong);
    // ...and when received from someone else; nothing of it is kept.
    l.rawSend(2001, 0xEE);
    testing::internal::CaptureStderr();
    expectNetworkError([&] { l.rx->receive(got.data(), 5); }, "cannot recvfrom");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Recvfrom" + tooLong);
    // After the refusal nothing of the oversized datagram is held, so the next receive starts a
    // new datagram.
    EXPECT_FALSE(l.rx->isDataReady());
    expectNextMessageWhole();

    // A datagram shorter than its message: refused, and its rest is dropped.
    l.rawSend(105, 0xAB);
    l.rx->receive(got.data(), 5);
    testing::internal::CaptureStderr();
    expectNetworkError([&] { l.rx->receive(got.data(), 120); }, "");
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("Taille du Buffer inferieure a celle demandee: ", 0), 0u);
    EXPECT_FALSE(l.rx->isDataReady());
    expectNextMessageWhole();
}

TEST(SocketUDP, ReceiveOfZeroWithNothingHeldWaitsForADatagram)
{
    Link l;
    const auto msg = pattern(30, 4);
    l.tx->send(msg.data(), msg.size());
    // Asking for zero bytes with nothing held still waits for a datagram and keeps it, which is
    // why isDataReady is true afterwards.
    l.rx->receive(nullptr, 0);
    EXPECT_TRUE(l.rx->isDataReady());
    std::vector<unsigned char> got(30);
    l.rx->receive(got.data(), 30);
    EXPECT_EQ(got, msg);
}

TEST(SocketUDP, AttachedObjectNeverClosesTheSharedDescriptor)
{
    uint16_t port = 0;
    const int shared = loopbackDatagramSocket(port);
    testing::internal::CaptureStdout();
    // Attaching and closing twice, two times over, checks that no close of an attached object
    // touches the shared descriptor.
    for (int i = 0; i < 2; ++i) {
        SocketUDP attached;
        attached.attach(shared, 0x7F000001ul, port);
        EXPECT_EQ(attached.returnSocket(), shared);
        attached.close();
        attached.close();
    }
    testing::internal::GetCapturedStdout();
    // F_GETFD returns -1 for a descriptor that is not open.
    EXPECT_NE(fcntl(shared, F_GETFD), -1) << "still open";
    const char b = 1;
    // A one-byte send through the shared descriptor still succeeds after both objects are gone.
    EXPECT_EQ(platform::netSendTo(shared, &b, 1, platform::netLoopback(), port), 1);
    platform::netClose(shared);
}

TEST(SocketUDP, ObjectReopenedAfterAttachClosesWhatItOpens)
{
    // The test only runs where the host's own name maps to a loopback address, so binding to it
    // stays on 127.0.0.1.
    if (!hostNameIsLoopbackInHostsFile())
        GTEST_SKIP() << "this machine's name is not a loopback address in /etc/hosts";
    uint16_t port = 0;
    const int shared = loopbackDatagramSocket(port);
    int reopened = -1;
    int before = -1;
    int afterClose = -1;
    testing::internal::CaptureStdout();
    {
        // The resolver may keep a descriptor of its own from its first use on.
        SocketUDP warmUp;
        // The warm-up runs createConnection once before the count, so any descriptor the resolver
        // keeps is already included in `before`.
        warmUp.createConnection(nullptr, 0);
    }
    before = countOpenDescriptors();
    {
        SocketUDP s;
        s.attach(shared, 0x7F000001ul, port);
        // Closing the attached object leaves `shared` open; the reopened descriptor is the
        // object's own, and its close must release it.
        s.close();
        s.createConnection(nullptr, 0);
        reopened = s.returnSocket();
        s.close();
        // Counted before the object goes out of scope, so only the explicit close can account for
        // the equal count.
        afterClose = countOpenDescriptors();
    }
    testing::internal::GetCapturedStdout();
    EXPECT_NE(reopened, shared);
    EXPECT_EQ(afterClose, before) << "the descriptor it opened was left open";
    EXPECT_NE(fcntl(shared, F_GETFD), -1) << "the shared descriptor stays open";
    platform::netClose(shared);
}

TEST(SocketUDP, NeverOpenedObjectPrintsZeroTotals)
{
    testing::internal::CaptureStdout();
    { SocketUDP s; }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              totalsLine("UDP", 0, 0, "Bytes sent ") + totalsLine("UDP", 0, 0, "Bytes received"));
}

TEST(SocketUDP, CreateConnectionBindsTwoPortsOfTheLocalHost)
{
    if (!hostNameIsLoopbackInHostsFile())
        GTEST_SKIP() << "this machine's name is not a loopback address in /etc/hosts";
    testing::internal::CaptureStdout();
    {
        SocketUDP a, b;
        // The arguments are not used for the binding: each object binds a free port of the local
        // host, so the two ports differ.
        a.createConnection("ignored", 1);
        b.createConnection(nullptr, 0);
        EXPECT_NE(a.getPort(), 0u);
        EXPECT_NE(a.getPort(), b.getPort());
        uint32_t addr = 0;
        uint16_t port = 0;
        ASSERT_EQ(platform::netLocalName(a.returnSocket(), addr, port), 0);
        // getPort returns the port in network order, the same form netLocalName gives.
        EXPECT_EQ(a.getPort(), port) << "network byte order";
        EXPECT_EQ(a.returnAdress(), addr);
        // b reaches a through a second object attached to b's descriptor.
        SocketUDP toA;
        // attach takes the address in host order, so the address read back in network order is
        // converted first.
        toA.attach(b.returnSocket(), platform::netNetToHost32(addr), port);
        const auto msg = pattern(12, 5);
        toA.send(msg.data(), msg.size());
        std::vector<unsigned char> got(12);
        a.receive(got.data(), 12);
        EXPECT_EQ(got, msg);
    }
    testing::internal::GetCapturedStdout();
}
