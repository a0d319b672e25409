// The multicast socket on the loopback interface with time-to-live 0: every datagram stays
// on this host. Skipped where the system lets no group be joined there.
#include "server_fixture.hh"

#include <veltra/NetworkMessage.hh>
#include <veltra/SocketMC.hh>

#include "platform/mcast.hh"

#include <rurudu/MessageBuffer.hh>

using namespace servertest;

namespace {

const bool watchdog = installWatchdog();

const char* const Group = "239.255.42.99";

// Joined on 127.0.0.1 with time-to-live 0, or null when the join is refused.
std::unique_ptr<veltra::SocketMC> joinedOnLoopback()
{
    auto mc = std::make_unique<veltra::SocketMC>();
    testing::internal::CaptureStderr();
    try {
        mc->CreerSocketMC(Group, 0, platform::netLoopback(), 0);
    }
    catch (const veltra::NetworkError& e) {
        testing::internal::GetCapturedStderr();
        return nullptr;
    }
    testing::internal::GetCapturedStderr();
    return mc;
}

} // namespace

TEST(SocketMC, CarriesOneMessagePerDatagram)
{
    auto mc = joinedOnLoopback();
    if (!mc)
        GTEST_SKIP() << "no multicast group can be joined on the loopback interface";
    uint32_t group = 0;
    ASSERT_EQ(platform::netParseIPv4(Group, group), 0);
    EXPECT_EQ(mc->returnAdress(), group);
    EXPECT_NE(mc->getPort(), 0u);
    EXPECT_EQ(mc->timeoutMC(0, 0), 0);

    Probe sent(3, 9);
    mc->sendMC(&sent);
    ASSERT_EQ(mc->timeoutMC(5, 0), 1);
    veltra::NetworkMessage received;
    mc->receiveMC(&received);
    EXPECT_EQ(received.getMessageType(), 2);
    EXPECT_EQ(received.getFederation(), 3u);
    EXPECT_EQ(received.getFederate(), 9u);
    EXPECT_FALSE(mc->isDataReady());

    // Raw datagrams: served in pieces; a request beyond the datagram drops it.
    const unsigned char bytes[6] = {1, 2, 3, 4, 5, 6};
    mc->send(bytes, sizeof bytes);
    ASSERT_EQ(mc->timeoutMC(5, 0), 1);
    unsigned char in[6] = {};
    mc->receive(in, 2);
    EXPECT_TRUE(mc->isDataReady());
    mc->receive(in + 2, 3);
    EXPECT_EQ(in[4], 5);
    testing::internal::CaptureStderr();
    EXPECT_THROW(mc->receive(in, 2), veltra::NetworkError);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(mc->isDataReady());

    // A datagram with more than one message's bytes: the rest is dropped, never read as a message.
    rurudu::MessageBuffer framed;
    Probe first(1, 2);
    first.send(nullptr, framed);
    const unsigned char* bytesOfFirst = static_cast<const unsigned char*>(framed(0));
    std::vector<unsigned char> two(bytesOfFirst, bytesOfFirst + framed.size());
    two.insert(two.end(), bytesOfFirst, bytesOfFirst + framed.size());
    mc->send(two.data(), two.size());
    ASSERT_EQ(mc->timeoutMC(5, 0), 1);
    mc->receiveMC(&received);
    EXPECT_EQ(received.getFederate(), 2u);
    EXPECT_FALSE(mc->isDataReady());
    EXPECT_EQ(mc->timeoutMC(0, 0), 0);

    // Nothing above one datagram leaves.
    std::vector<unsigned char> big(veltra::SocketMC::MaxDatagramSize + 1, 0);
    EXPECT_THROW(mc->send(big.data(), big.size()), veltra::NetworkError);
    EXPECT_EQ(mc->timeoutMC(0, 200000), 0);

    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { mc->createConnection("localhost", 1); }), "not implemented");
    const int fd = mc->returnSocket();
    mc->close();
    EXPECT_FALSE(isOpen(fd));
}

TEST(SocketMC, RefusedGroupReportsAndKeepsNothingOpen)
{
    veltra::SocketMC mc;
    const int before = socktest::countOpenDescriptors();
    testing::internal::CaptureStderr();
    // Not a multicast address: the join is refused.
    EXPECT_EQ(reasonOf<veltra::NetworkError>([&] { mc.CreerSocketMC("127.0.0.1", 0, platform::netLoopback(), 0); }),
              "cannot setsockopt");
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(report.rfind("setsockopt: ", 0), 0u) << report;
    EXPECT_EQ(socktest::countOpenDescriptors(), before);
    EXPECT_EQ(mc.returnSocket(), veltra::INVALID_SOCKET);
}
