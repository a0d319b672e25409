// TCP stream that reaches its destination through an HTTP proxy tunnel (CONNECT) when
// VELTRA_HTTP_PROXY, or else http_proxy, names one; otherwise a direct connection.
#ifndef VELTRA_SOCKETHTTPPROXY_HH_INCLUDED
#define VELTRA_SOCKETHTTPPROXY_HH_INCLUDED

#include <veltra/SocketTCP.hh>

namespace veltra {

class SocketHTTPProxy : public SocketTCP {
public:
    SocketHTTPProxy();
    ~SocketHTTPProxy() override;
    SocketHTTPProxy(const SocketHTTPProxy&) = delete;
    SocketHTTPProxy& operator=(const SocketHTTPProxy&) = delete;

    // Raises NetworkError only.
    void createConnection(const char* host, unsigned int port) override;

protected:
    // Sends the CONNECT request and reads the reply header to its end; returns 1.
    int sendHTTPConnect(const char* host, in_port_t port);
    // Reads one line, one byte per call, into buffer (NUL-terminated, line end removed);
    // returns its length. Raises NetworkError for a line that does not fit.
    size_t receiveLine(char* buffer, size_t size);

private:
    class ProxySource;
};

} // namespace veltra

#endif // VELTRA_SOCKETHTTPPROXY_HH_INCLUDED
