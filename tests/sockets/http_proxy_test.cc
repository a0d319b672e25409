// The HTTP-proxied stream against a scripted proxy run by the test on 127.0.0.1.
#include "support.hh"

#include <veltra/Exception.hh>
#include <veltra/SocketHTTPProxy.hh>

#include <sys/socket.h>

#include <cstring>
#include <memory>
#include <thread>

using namespace socktest;
using veltra::SocketHTTPProxy;

namespace {

// Initialising this namespace-scope constant calls installWatchdog once while the test binary
// starts, before any test runs.
const bool watchdog = installWatchdog();

// Accepts one connection, records the request header, answers with the script, then either
// keeps the tunnel open (writing `tunnel` after the reply) or waits for the client to close.
class ScriptedProxy {
public:
    // The thread starts in the constructor body, after every member has been initialised,
    // including listener_ and the public result fields, so run() never sees a half-built object.
    explicit ScriptedProxy(std::string reply, std::string tunnel = "", bool halfClose = false)
        : reply_(std::move(reply)), tunnel_(tunnel), halfClose_(halfClose)
    {
        thread_ = std::thread([this] { run(); });
    }
    // Joining here keeps the proxy thread from outliving the members it writes; it can block until
    // run() ends, which is bounded by the accept and end-of-stream waits.
    ~ScriptedProxy()
    {
        if (thread_.joinable())
            thread_.join();
    }
    // Usable as soon as the object exists, because listener_ is constructed before the thread
    // starts.
    uint16_t port() const { return listener_.port; }
    // Results, valid after finish().
    void finish()
    {
        // After the join, the fields written by run() can be read without a race. A second call
        // does nothing, since the thread is no longer joinable.
        if (thread_.joinable())
            thread_.join();
    }
    // Written only by the proxy thread; read them after finish() or destruction.
    bool connected = false;
    std::string request;
    bool clientClosed = false;  // the client closed its end after the reply

private:
    void run()
    {
        // If no client arrives within 5000 ms, run() returns with connected still false, and the
        // checks after finish() then fail.
        const int fd = listener_.acceptWithin(5000);
        if (fd < 0)
            return;
        connected = true;
        char c;
        // Reads one byte at a time and stops at the first blank line, so the proxy never waits for
        // bytes the client will not send. The request is capped at 8192 characters.
        while (request.size() < 8192 && request.find("\r\n\r\n") == std::string::npos
               && platform::netWaitReadable(fd, 5, 0) == 1 && platform::netRecv(fd, &c, 1) == 1)
            request += c;
        // The script is sent whatever the request was; an empty reply sends nothing, so the client
        // sees only the later close.
        writeAll(fd, reply_.data(), reply_.size());
        // Tunnel bytes follow the reply in the same stream, so a client that reads past the header
        // would swallow them.
        if (!tunnel_.empty())
            writeAll(fd, tunnel_.data(), tunnel_.size());
        // Shutting down only the write side lets the client read end of stream while run() still
        // watches for the client's own close.
        if (halfClose_)
            ::shutdown(fd, SHUT_WR);
        // True only if the client closes its end within 5000 ms.
        clientClosed = seesEndOfStream(fd, 5000);
        platform::netClose(fd);
    }

    Listener listener_;
    std::string reply_, tunnel_;
    bool halfClose_;
    std::thread thread_;
};

// Both variable names the tests set; each case unsets both so that no value carries over.
const char* const ProxyVariables[] = {"VELTRA_HTTP_PROXY", "http_proxy"};

struct CleanProxyEnv {
    // The member initialiser runs before the constructor body, so the guard is built while the
    // variables still hold their outer values.
    EnvGuard guard{{"VELTRA_HTTP_PROXY", "http_proxy"}};
    CleanProxyEnv()
    {
        for (const char* v : ProxyVariables)
            unsetenv(v);
    }
};

std::string proxyUrl(uint16_t port, const std::string& tail = "") { return "http://127.0.0.1:" + std::to_string(port) + tail; }

// Connects through whatever the environment names and returns the failure reason, or "" on success.
std::string connectVia(SocketHTTPProxy& s, const char* host, unsigned port)
{
    // Only NetworkError is turned into a reason; any other exception leaves the helper.
    try {
        s.createConnection(host, port);
    }
    catch (veltra::NetworkError& e) {
        // An empty reason becomes "<empty>" so that a failure can never compare equal to the "" of
        // success.
        return e._reason.empty() ? "<empty>" : e._reason;
    }
    return "";
}

} // namespace

TEST(SocketHTTPProxy, StatusLinesOfTheProxy)
{
    CleanProxyEnv env;
    // 13 + 1008 = 1021 characters. With "\r\n" the line is 1023 bytes and accepted, as is "y\n";
    // "y\r\n" makes 1024 and is refused as too large.
    const std::string fill1021(1021 - 13, 'x');  // "HTTP/1.0 200 " is 13 characters
    struct Case {
        const char* what;
        std::string reply;
        std::string reason;  // "" accepted
    } cases[] = {
        {"established", "HTTP/1.0 200 Connection established\r\nProxy-agent: test\r\n\r\n", ""},
        {"bare line feeds", "HTTP/1.1 200 OK\nVia: test\n\n", ""},
        {"highest success code", "HTTP/1.0 299 Fine\r\n\r\n", ""},
        {"longest status line", "HTTP/1.0 200 " + fill1021 + "\r\n\r\n", ""},
        {"longest bare status line", "HTTP/1.0 200 " + fill1021 + "y\n\n", ""},
        {"auth required", "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n",
         "Proxy connection refused: HTTP/1.1 407 Proxy Authentication Required"},
        {"informational", "HTTP/1.0 199 Early\r\n\r\n", "Proxy connection refused: HTTP/1.0 199 Early"},
        {"redirect", "HTTP/1.0 300 Elsewhere\r\n\r\n", "Proxy connection refused: HTTP/1.0 300 Elsewhere"},
        {"no number", "HTTP/1.0 OK\r\n\r\n", "Proxy connection refused: HTTP/1.0 OK"},
        {"four characters", "HTTP\r\n\r\n", "Unexpected HTTP response."},
        {"no blank", "HTTP/1.0-200\r\n\r\n", "Unexpected HTTP response."},
        {"lower-case scheme", "http/1.0 200 OK\r\n\r\n", "Unexpected HTTP response."},
        {"status line too long", "HTTP/1.0 200 " + fill1021 + "y\r\n\r\n", "Too large HTTP response received."},
        {"header line too long", "HTTP/1.0 200 OK\r\n" + std::string(1500, 'h') + "\r\n\r\n",
         "Too large HTTP response received."},
        {"closes at once", "", "Connection closed by client."},
        {"closes inside the header", "HTTP/1.0 200 OK\r\nVia: x", "Connection closed by client."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool ok = c.reason.empty();
        // A prefix test: only the two "closes ..." cases half-close, so the client reads end of
        // stream while inside or before the header.
        const bool proxyCloses = std::string(c.what).rfind("closes", 0) == 0;
        // The tunnel bytes are sent only when the reply is accepted, since only then does the test
        // read them.
        ScriptedProxy proxy(c.reply, ok ? "TUNNEL" : "", proxyCloses);
        setenv("VELTRA_HTTP_PROXY", proxyUrl(proxy.port()).c_str(), 1);
        auto s = std::make_unique<SocketHTTPProxy>();
        EXPECT_EQ(connectVia(*s, "dest.example", 4242), c.reason);
        if (ok) {
            char tunnel[6];
            s->receive(tunnel, 6);
            EXPECT_EQ(std::string(tunnel, 6), "TUNNEL") << "the first byte after the header is the destination's";
        }
        else {
            // Otherwise run() would keep waiting for a close that only comes when the socket is
            // destroyed, and clientClosed would not show the early close.
            proxy.finish();  // a failed tunnel is closed before the error reaches us
        }
        // Whatever the destructor prints is captured and discarded, not checked.
        testing::internal::CaptureStdout();
        s.reset();
        testing::internal::GetCapturedStdout();
        proxy.finish();
        EXPECT_TRUE(proxy.connected);
        // The request is the same in every case, because the client sends it before reading any
        // reply.
        EXPECT_EQ(proxy.request, "CONNECT dest.example:4242 HTTP/1.0\r\nHost: dest.example:4242\r\n\r\n");
        EXPECT_TRUE(proxy.clientClosed);
    }
}

TEST(SocketHTTPProxy, VariablePrecedenceAndDirectConnection)
{
    CleanProxyEnv env;
    Listener destination;  // a plain server: a direct connection sends it no CONNECT
    struct Case {
        const char* what;
        const char* veltra;  // nullptr: unset
        const char* http;
        bool viaProxy;
    } cases[] = {
        {"neither set", nullptr, nullptr, false},
        {"empty VELTRA_HTTP_PROXY does not fall back", "", "PROXY", false},
        {"http_proxy alone", nullptr, "PROXY", true},
        {"VELTRA_HTTP_PROXY wins", "PROXY", "http://127.0.0.1:1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedProxy proxy("HTTP/1.0 200 OK\r\n\r\n", "T");
        // "PROXY" stands for the scripted proxy's URL; other values pass through unchanged. The
        // http_proxy of the last case names port 1, so using it would not reach the scripted
        // proxy.
        auto value = [&](const char* v) { return std::string(v) == "PROXY" ? proxyUrl(proxy.port()) : std::string(v); };
        for (const char* v : ProxyVariables)
            unsetenv(v);
        if (c.veltra)
            setenv("VELTRA_HTTP_PROXY", value(c.veltra).c_str(), 1);
        if (c.http)
            setenv("http_proxy", value(c.http).c_str(), 1);

        auto s = std::make_unique<SocketHTTPProxy>();
        ASSERT_EQ(connectVia(*s, "127.0.0.1", destination.port), "");
        if (c.viaProxy) {
            char t;
            s->receive(&t, 1);
            EXPECT_EQ(t, 'T');
        }
        else {
            // On a direct connection the destination itself accepts; on the proxied path it is
            // never contacted.
            const int fd = destination.acceptWithin(2000);
            ASSERT_GE(fd, 0);
            const unsigned char x = 'X';
            s->send(&x, 1);
            char got = 0;
            EXPECT_TRUE(readAll(fd, &got, 1));
            EXPECT_EQ(got, 'X') << "the first byte is ours, not a CONNECT request";
            platform::netClose(fd);
        }
        testing::internal::CaptureStdout();
        s.reset();
        testing::internal::GetCapturedStdout();
        if (!c.viaProxy) {
            // Nobody used the proxy: release its thread with a connection of our own.
            platform::netClose(connectLoopback(proxy.port()));
        }
        proxy.finish();
        if (c.viaProxy) {
            // The CONNECT names the destination listener's loopback address and port.
            EXPECT_EQ(proxy.request, "CONNECT 127.0.0.1:" + std::to_string(destination.port) + " HTTP/1.0\r\nHost: 127.0.0.1:"
                                         + std::to_string(destination.port) + "\r\n\r\n");
        }
    }
}

TEST(SocketHTTPProxy, UrlForms)
{
    CleanProxyEnv env;
    struct Invalid {
        const char* url;
    } invalid[] = {{"127.0.0.1:3128"}, {"http://"}, {"http:/127.0.0.1:3128"}, {"proxyhost"}, {"http:"}};
    for (const Invalid& c : invalid) {
        SCOPED_TRACE(c.url);
        setenv("VELTRA_HTTP_PROXY", c.url, 1);
        auto s = std::make_unique<SocketHTTPProxy>();
        EXPECT_EQ(connectVia(*s, "dest.example", 80), "Invalid HTTP proxy URL.");
        testing::internal::CaptureStdout();
        s.reset();
        testing::internal::GetCapturedStdout();
    }

    // Forms that reach the scripted proxy.
    struct Valid {
        const char* what;
        std::function<std::string(uint16_t)> url;
    } valid[] = {
        {"port cut to 16 bits", [](uint16_t p) { return "http://127.0.0.1:" + std::to_string(p + 65536); }},
        {"closing slash after the port", [](uint16_t p) { return proxyUrl(p, "/"); }},
        {"any scheme", [](uint16_t p) { return "socks://127.0.0.1:" + std::to_string(p); }},
        {"blank before the port", [](uint16_t p) { return "http://127.0.0.1: " + std::to_string(p); }},
    };
    for (const Valid& c : valid) {
        SCOPED_TRACE(c.what);
        ScriptedProxy proxy("HTTP/1.0 200 OK\r\n\r\n", "T");
        setenv("VELTRA_HTTP_PROXY", c.url(proxy.port()).c_str(), 1);
        {
            SocketHTTPProxy s;
            EXPECT_EQ(connectVia(s, "dest.example", 80), "");
            testing::internal::CaptureStdout();
        }
        testing::internal::GetCapturedStdout();
        proxy.finish();
        EXPECT_TRUE(proxy.connected);
    }

    // Without a port the proxy is on 3128; with a closing slash and no port the slash is part
    // of the name, which no host look-up answers.
    {
        Listener probe;
        (void)probe;
        setenv("VELTRA_HTTP_PROXY", "http://127.0.0.1/", 1);
        SocketHTTPProxy s;
        // A prefix check, because the reason goes on after the quoted host name.
        EXPECT_EQ(connectVia(s, "dest.example", 80).rfind("gethostbyname gave NULL answer for hostname <127.0.0.1/>", 0), 0u);
        testing::internal::CaptureStdout();
    }
    testing::internal::GetCapturedStdout();
    const int fd = platform::netStreamSocket();
    // The default-port case runs only when this process can take port 3128; otherwise it is
    // skipped, and fd is closed at the end in both cases.
    const bool free3128 = platform::netBind(fd, platform::netLoopback(), platform::netHostToNet16(3128)) == 0
                          && platform::netListen(fd, 4) == 0;
    if (free3128) {
        setenv("VELTRA_HTTP_PROXY", "http://127.0.0.1", 1);
        std::thread answer([fd] {
            const int c = platform::netWaitReadable(fd, 5, 0) == 1 ? platform::netAccept(fd) : -1;
            char buf[256];
            std::string req;
            while (c >= 0 && req.find("\r\n\r\n") == std::string::npos) {
                const long r = platform::netRecv(c, buf, sizeof buf);
                if (r <= 0)
                    break;
                req.append(buf, static_cast<size_t>(r));
            }
            // 19 is the length of "HTTP/1.0 200 OK\r\n\r\n".
            writeAll(c, "HTTP/1.0 200 OK\r\n\r\n", 19);
            seesEndOfStream(c, 5000);
            platform::netClose(c);
        });
        {
            SocketHTTPProxy s;
            EXPECT_EQ(connectVia(s, "dest.example", 80), "") << "default proxy port 3128";
            testing::internal::CaptureStdout();
        }
        testing::internal::GetCapturedStdout();
        answer.join();
    }
    platform::netClose(fd);
}

TEST(SocketHTTPProxy, DestinationThatWouldInjectHeadersIsRefusedBeforeAnythingIsSent)
{
    CleanProxyEnv env;
    Listener proxy;
    setenv("VELTRA_HTTP_PROXY", proxyUrl(proxy.port).c_str(), 1);
    // Line breaks, a blank, a tab, an empty name and DEL must each be refused.
    for (const char* host : {"dest.example\r\nX-Evil: 1", "two words", "tab\there", "", "del\x7f"}) {
        SCOPED_TRACE(host);
        {
            SocketHTTPProxy s;
            EXPECT_EQ(connectVia(s, host, 80), "Invalid destination host for the HTTP proxy.");
            testing::internal::CaptureStdout();
        }
        testing::internal::GetCapturedStdout();
        // No connection may reach the listener within 50 ms, which shows that the refusal came
        // before any connect.
        EXPECT_FALSE(proxy.pending(50)) << "the proxy was never contacted";
    }
}
