// TCP stream tunnelled through an HTTP proxy with a CONNECT request.
#include <veltra/SocketHTTPProxy.hh>

#include <veltra/Exception.hh>
#include <veltra/PrettyDebug.hh>

#include "sockets/ProxyReply.hh"
#include "sockets/StreamReceive.hh"

#include <cstdlib>
#include <cstring>
#include <string>

namespace veltra {

namespace {

PrettyDebug D("SOCKHTTP", "(SocketHTTPProxy) - ");
PrettyDebug G("GENDOC", __FILE__);

const unsigned int DefaultProxyPort = 3128;
const size_t LineBufferSize = 1024;

// Reads a decimal number the way atoi does (leading blanks and a sign accepted, stops at the
// first non-digit, no digits give 0), without its undefined overflow: the value wraps modulo
// 2^32, which keeps every port's low 16 bits and leaves status codes in range untouched.
long leadingNumber(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = (*text++ == '-');
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10u + static_cast<uint32_t>(*text - '0');
    const long result = static_cast<long>(value);
    return negative ? -result : result;
}

// A destination name that would break the request line or add headers is never sent.
bool safeDestination(const char* host)
{
    if (host == nullptr || host[0] == '\0')
        return false;
    for (const char* c = host; *c != '\0'; ++c) {
        const unsigned char ch = static_cast<unsigned char>(*c);
        if (ch <= ' ' || ch == 0x7F)
            return false;
    }
    return true;
}

} // namespace

SocketHTTPProxy::SocketHTTPProxy() : SocketTCP() {}

SocketHTTPProxy::~SocketHTTPProxy() {}

void SocketHTTPProxy::createConnection(const char* host, unsigned int port)
{
    const char* value = std::getenv("VELTRA_HTTP_PROXY");
    if (value == nullptr)
        value = std::getenv("http_proxy");

    if (value == nullptr || value[0] == '\0') {
        D.Out(pdTrace, "Connect to '%s:%d'.", host != nullptr ? host : "", static_cast<int>(port));
        SocketTCP::createConnection(host, port);
        return;
    }

    const std::string url(value);
    const size_t colon = url.find(':');
    if (colon == std::string::npos || url.compare(colon + 1, 2, "//") != 0 || url.size() <= colon + 3) {
        D.Out(pdDebug, "Invalid HTTP proxy URL.");
        throw NetworkError("Invalid HTTP proxy URL.");
    }
    const std::string rest = url.substr(colon + 3);
    std::string proxyHost;
    unsigned int proxyPort = DefaultProxyPort;
    const size_t portColon = rest.find(':');
    if (portColon != std::string::npos) {
        proxyHost = rest.substr(0, portColon);
        proxyPort = static_cast<unsigned int>(leadingNumber(rest.c_str() + portColon + 1)) & 0xFFFFu;
    }
    else {
        proxyHost = rest;
    }

    if (!safeDestination(host)) {
        D.Out(pdDebug, "Invalid destination host for the HTTP proxy.");
        throw NetworkError("Invalid destination host for the HTTP proxy.");
    }

    D.Out(pdTrace, "Connect to '%s:%d' via 'http://%s:%d'.", host, static_cast<int>(port), proxyHost.c_str(),
          static_cast<int>(proxyPort));
    SocketTCP::createConnection(proxyHost.c_str(), proxyPort);

    // After a failed tunnel nothing more may reach the proxy: the link is closed first.
    try {
        sendHTTPConnect(host, static_cast<in_port_t>(port & 0xFFFFu));
    }
    catch (NetworkError&) {
        close();
        throw;
    }
    catch (NetworkSignal&) {
        close();
        throw NetworkError("HTTP proxy exchange interrupted.");
    }
}

// The proxy's reply, straight from the connection, one byte per call.
class SocketHTTPProxy::ProxySource : public detail::ReplySource {
public:
    ProxySource(SocketHTTPProxy& s, bool waits) : socket(s), waitsBeforeLines(waits) {}
    void awaitLine() override
    {
        // The wait's outcome does not matter: a silent proxy blocks the read that follows.
        if (waitsBeforeLines)
            socket.timeoutTCP(5, 0);
    }
    char nextByte() override
    {
        char byte = 0;
        detail::receiveSomeTCP(D, socket.returnSocket(), &byte, 1);
        ++socket.RcvdBytesCount;
        return byte;
    }

private:
    SocketHTTPProxy& socket;
    bool waitsBeforeLines;
};

int SocketHTTPProxy::sendHTTPConnect(const char* host, in_port_t port)
{
    const std::string target = std::string(host) + ":" + std::to_string(port);
    const std::string request = "CONNECT " + target + " HTTP/1.0\r\nHost: " + target + "\r\n\r\n";
    D.Out(pdTrace, "HTTP proxy connection request\n%s<", request.c_str());
    send(reinterpret_cast<const unsigned char*>(request.data()), request.size());

    ProxySource source(*this, true);
    detail::readProxyReply(source, D);
    return 1;
}

size_t SocketHTTPProxy::receiveLine(char* buffer, size_t size)
{
    ProxySource source(*this, false);
    return detail::readReplyLine(source, buffer, size);
}

namespace detail {

size_t readReplyLine(ReplySource& source, char* buffer, size_t size)
{
    size_t count = 0;
    while (count + 1 < size) {
        buffer[count++] = source.nextByte();
        if (buffer[count - 1] == '\n') {
            if (count >= 2 && buffer[count - 2] == '\r') {
                buffer[count - 2] = '\0';
                return count - 2;
            }
            buffer[count - 1] = '\0';
            return count - 1;
        }
    }
    if (size > 0)
        buffer[count] = '\0';
    throw NetworkError("Too large HTTP response received.");
}

void readProxyReply(ReplySource& source, PrettyDebug& channel)
{
    char line[LineBufferSize];
    source.awaitLine();
    size_t length = readReplyLine(source, line, sizeof line);
    channel.Out(pdTrace, "<HTTP PROXY> %s", line);

    if (length <= 4 || std::strncmp(line, "HTTP/", 5) != 0 || std::strchr(line, ' ') == nullptr) {
        channel.Out(pdDebug, "Unexpected HTTP response.");
        throw NetworkError("Unexpected HTTP response.");
    }
    const long code = leadingNumber(std::strchr(line, ' '));
    if (code < 200 || code > 299)
        throw NetworkError(std::string("Proxy connection refused: ") + line);

    do {
        source.awaitLine();
        length = readReplyLine(source, line, sizeof line);
        channel.Out(pdTrace, "<HTTP PROXY> %s", line);
    } while (length > 0);
}

} // namespace detail

} // namespace veltra
