// Debug lines of the stream sockets; the channels' levels come from this test's environment
// (STCPSOCK, SOCKTCP and SOCKHTTP are set before the library is loaded).
#include "support.hh"
#include "tests/foundation/log_lines.hh"

#include <veltra/Exception.hh>
#include <veltra/SecureTCPSocket.hh>
#include <veltra/SocketHTTPProxy.hh>

#include <memory>
#include <thread>

using namespace socktest;

namespace {

// Calls installWatchdog once, while the test program starts up, through the initialisation of this
// namespace-scope constant; the value itself is never read.
const bool watchdog = installWatchdog();

} // namespace

TEST(SocketTraces, SecureSocketWritesOneLinePerCallWhateverThePieces)
{
    veltra::SecureTCPSocket server;
    // Port 0 asks for any free port; the client learns the port that was chosen through boundPort.
    server.createTCPServer(0, platform::netLoopback());
    veltra::SecureTCPSocket client;
    client.createTCPClient(boundPort(server), platform::netLoopback());
    veltra::SecureTCPSocket accepted;
    // A successful accept is expected to return 1 here, and it fills `accepted` with the server
    // side of the client's connection.
    ASSERT_EQ(accepted.accept(&server), 1);

    // 4 << 20 is 4194304 bytes, the count that appears in the expected log lines below.
    std::vector<unsigned char> data(4 << 20, 0x42);  // big enough to go in several pieces
    // Standard error is captured before the reader thread starts, so the lines written by both
    // threads are caught.
    testing::internal::CaptureStderr();
    // The receive runs on its own thread because a blocking 4 MiB send can fill the loopback
    // buffers and would wait forever if nobody were reading.
    std::thread reader([&] {
        std::vector<unsigned char> got(data.size());
        accepted.receive(got.data(), got.size());
    });
    client.send(data.data(), data.size());
    reader.join();
    const std::string log = testing::internal::GetCapturedStderr();
    // Each call writes its opening line exactly once, however many pieces the transfer is split
    // into.
    EXPECT_EQ(occurrences(log, "SSocket: Sending.\n"), 1u);
    EXPECT_EQ(occurrences(log, "SSocket: Receiving.\n"), 1u);
    EXPECT_EQ(occurrences(log, "(SocketTCP) - > Beginning to send TCP message...\n"), 1u);
    EXPECT_EQ(occurrences(log, "(SocketTCP) - > Beginning to receive TCP message...(Size  4194304)\n"), 1u);
    EXPECT_EQ(occurrences(log, "(SocketTCP) - > Received 4194304 bytes out of 4194304.\n"), 1u);
    // "Sent" progress lines may repeat once per piece, so only their presence is counted; the
    // final line with the full count must still appear.
    EXPECT_GE(occurrences(log, "(SocketTCP) - > Sent "), 1u);
    EXPECT_NE(log.find("(SocketTCP) - > Sent 4194304 bytes out of 4194304.\n"), std::string::npos);
}

TEST(SocketTraces, ProxySocketTellsHowItConnects)
{
    EnvGuard env({"VELTRA_HTTP_PROXY", "http_proxy"});
    // With both proxy variables unset, the first connection is expected to go straight to the
    // destination.
    unsetenv("VELTRA_HTTP_PROXY");
    unsetenv("http_proxy");
    Listener destination;
    testing::internal::CaptureStderr();
    {
        veltra::SocketHTTPProxy direct;
        direct.createConnection("127.0.0.1", destination.port);
        // Standard output is captured inside the block so that whatever the destructor prints to
        // it at the closing brace is caught and then discarded below.
        testing::internal::CaptureStdout();
    }
    testing::internal::GetCapturedStdout();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("(SocketHTTPProxy) - > Connect to '127.0.0.1:" + std::to_string(destination.port) + "'.\n"),
              std::string::npos)
        << log;

    Listener proxy;
    // The lowercase variable now points at the test's own listener, so the second connection is
    // made through it.
    setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(proxy.port)).c_str(), 1);
    // This thread plays the proxy: it reads the request up to the blank line, answers with a 200
    // status and one header, then waits for the client to close.
    std::thread script([&] {
        const int fd = proxy.acceptWithin(5000);
        char buf[256];
        std::string req;
        // A negative descriptor from a failed accept skips the read loop entirely.
        while (fd >= 0 && req.find("\r\n\r\n") == std::string::npos) {
            const long r = platform::netRecv(fd, buf, sizeof buf);
            if (r <= 0)
                break;
            req.append(buf, static_cast<size_t>(r));
        }
        const std::string reply = "HTTP/1.0 200 OK\r\nVia: script\r\n\r\n";
        writeAll(fd, reply.data(), reply.size());
        seesEndOfStream(fd, 5000);
        platform::netClose(fd);
    });
    testing::internal::CaptureStderr();
    {
        veltra::SocketHTTPProxy tunnelled;
        tunnelled.createConnection("dest.example", 80);
        testing::internal::CaptureStdout();
    }
    testing::internal::GetCapturedStdout();
    // The proxy thread is joined before the log is read, so every exchange with it has already
    // finished.
    script.join();
    log = testing::internal::GetCapturedStderr();
    const std::string p = std::to_string(proxy.port);
    // The expected lines cover the CONNECT request exactly as logged and each line of the reply
    // prefixed with "<HTTP PROXY>", including the empty line that ends the headers.
    for (const std::string& line :
         {"> Connect to 'dest.example:80' via 'http://127.0.0.1:" + p + "'.\n",
          std::string("> HTTP proxy connection request\nCONNECT dest.example:80 HTTP/1.0\r\nHost: dest.example:80\r\n\r\n<\n"),
          std::string("> <HTTP PROXY> HTTP/1.0 200 OK\n"), std::string("> <HTTP PROXY> Via: script\n"),
          std::string("> <HTTP PROXY> \n")})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n--- in ---\n" << log;
}
