// The secure stream carries the same bytes as the plain one and has no principal name.
#include "support.hh"

#include <veltra/Exception.hh>
#include <veltra/SecureTCPSocket.hh>

#include <cstring>
#include <memory>

using namespace socktest;

namespace {

// Called during static initialisation so that the watchdog listener is appended before any test
// starts; the bool exists only to force that call.
const bool watchdog = installWatchdog();

} // namespace

TEST(SecureTCPSocket, ExchangesUnchangedBytesWithAPlainSocketAndHasNoPeerName)
{
    // Each case makes one side a SecureTCPSocket and the other side a plain SocketTCP, so a secure
    // server is tried with a plain client and the reverse.
    struct Case {
        const char* what;
        bool secureServer;
    } cases[] = {{"secure accepts plain", true}, {"plain accepts secure", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Socket destruction prints totals lines, so standard output is captured around the inner
        // block and thrown away at the end of each case.
        testing::internal::CaptureStdout();
        {
            auto make = [](bool secure) -> std::unique_ptr<veltra::SocketTCP> {
                if (secure)
                    return std::make_unique<veltra::SecureTCPSocket>();
                return std::make_unique<veltra::SocketTCP>();
            };
            auto server = make(c.secureServer);
            server->createTCPServer(0, platform::netLoopback());
            auto client = make(!c.secureServer);
            client->createTCPClient(boundPort(*server), platform::netLoopback());
            auto accepted = make(c.secureServer);
            ASSERT_EQ(accepted->accept(server.get()), 1);

            // Each byte is i*31+7 cut to eight bits. Index 9 gives 286, which is stored as 30, so
            // a dropped or shifted byte breaks the comparison.
            std::vector<unsigned char> data(70000);
            for (size_t i = 0; i < data.size(); ++i)
                data[i] = static_cast<unsigned char>(i * 31 + 7);
            client->send(data.data(), data.size());
            std::vector<unsigned char> got(data.size());
            accepted->receive(got.data(), got.size());
            EXPECT_EQ(got, data);
            accepted->send(data.data(), 1000);
            client->receive(got.data(), 1000);
            EXPECT_EQ(0, std::memcmp(got.data(), data.data(), 1000));

            // The secure object is the accepted end when the server is secure and the client
            // otherwise. The cast yields null on a plain SocketTCP.
            auto* secure = dynamic_cast<veltra::SecureTCPSocket*>(c.secureServer ? accepted.get() : client.get());
            ASSERT_NE(secure, nullptr);
            // Every byte sent has been read by now, so nothing is left waiting.
            EXPECT_FALSE(secure->isDataReady());
            try {
                secure->getPeerName();
                ADD_FAILURE() << "no exception";
            }
            catch (veltra::RTIinternalError& e) {
                EXPECT_EQ(e._reason, "Could not retrieve Peer's principal name.");
            }
        }
        testing::internal::GetCapturedStdout();
    }
}

TEST(SecureTCPSocket, DestructionPrintsThePlainTotalsLines)
{
    veltra::SocketTCP server;
    server.createTCPServer(0, platform::netLoopback());
    auto secure = std::make_unique<veltra::SecureTCPSocket>();
    secure->createTCPClient(boundPort(server), platform::netLoopback());
    veltra::SocketTCP accepted;
    ASSERT_EQ(accepted.accept(&server), 1);
    const unsigned char b[3] = {1, 2, 3};
    secure->send(b, 3);
    // The descriptor is read before reset because the totals lines name it after the object is
    // gone. Here 3 bytes were sent and none received.
    const int fd = secure->returnSocket();
    testing::internal::CaptureStdout();
    secure.reset();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              totalsLine("TCP", fd, 3, "Bytes sent ") + totalsLine("TCP", fd, 0, "Bytes received"));
}
