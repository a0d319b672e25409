// The HTTP proxy's reply to a tunnel request, fed from memory to the reader the proxied
// socket uses: the status line, then header lines up to the empty line. The input is the
// proxy's whole answer; its end is the proxy closing the connection.
//
// Checked: the reader ends only with one of its own failures or with an accepted reply;
// an accepted reply starts with "HTTP/" and the reader has taken exactly the bytes up to
// the first empty line after the status line, not one more; no line is longer than the
// reader's 1024-byte buffer allows.
#include <veltra/Exception.hh>
#include <veltra/PrettyDebug.hh>

#include "libVELTRA/src/sockets/ProxyReply.hh"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

namespace {

class FromMemory : public veltra::detail::ReplySource {
public:
    FromMemory(const uint8_t* data, size_t size) : begin(data), at(data), end(data + size) {}
    void awaitLine() override
    {
        // Every line starts where the previous one ended with its line feed.
        if (at != begin && at[-1] != '\n')
            __builtin_trap();
        lineStart = at;
    }
    char nextByte() override
    {
        if (at == end)
            throw veltra::NetworkError("Connection closed by client.");
        if (at - lineStart >= 1023)
            __builtin_trap();  // a line may use at most 1023 bytes, its line end included
        return static_cast<char>(*at++);
    }
    size_t taken() const { return static_cast<size_t>(at - begin); }

    const uint8_t* begin;
    const uint8_t* at;
    const uint8_t* end;
    const uint8_t* lineStart = nullptr;
};

// Where the first empty line after the status line ends (just after its line feed), or 0
// when there is none. An empty line is a line feed, alone or after a carriage return.
size_t firstEmptyLineEnd(const uint8_t* data, size_t size)
{
    const void* lf = std::memchr(data, '\n', size);
    if (lf == nullptr)
        return 0;
    size_t at = static_cast<size_t>(static_cast<const uint8_t*>(lf) - data) + 1;  // after the status line
    while (at < size) {
        const void* next = std::memchr(data + at, '\n', size - at);
        if (next == nullptr)
            return 0;
        const size_t end = static_cast<size_t>(static_cast<const uint8_t*>(next) - data);
        if (end == at || (end == at + 1 && data[at] == '\r'))
            return end + 1;
        at = end + 1;
    }
    return 0;
}

// The traces are formatted as when the channel is on, and go nowhere.
std::ostream nowhere(nullptr);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static PrettyDebug channel(nullptr, "(SocketHTTPProxy) - ");
    static const bool ready = [] {
        channel.enableDebugLevel(pdTrace, nowhere);
        channel.enableDebugLevel(pdDebug, nowhere);
        return true;
    }();
    (void)ready;

    FromMemory source(data, size);
    try {
        veltra::detail::readProxyReply(source, channel);
    }
    catch (const veltra::NetworkError& e) {
        const std::string& r = e._reason;
        if (r != "Connection closed by client." && r != "Too large HTTP response received."
            && r != "Unexpected HTTP response." && r.rfind("Proxy connection refused: HTTP/", 0) != 0)
            __builtin_trap();
        return 0;
    }
    if (size < 5 || std::memcmp(data, "HTTP/", 5) != 0)
        __builtin_trap();
    if (source.taken() != firstEmptyLineEnd(data, size))
        __builtin_trap();
    return 0;
}
