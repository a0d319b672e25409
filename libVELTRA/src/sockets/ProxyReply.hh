// The HTTP proxy's reply to a tunnel request, read from any byte source: the socket reads it
// from the proxy, one byte per call, and the fuzz target from memory.
#ifndef VELTRA_SOCKETS_PROXYREPLY_HH_INCLUDED
#define VELTRA_SOCKETS_PROXYREPLY_HH_INCLUDED

#include <cstddef>

class PrettyDebug;

namespace veltra {
namespace detail {

class ReplySource {
public:
    virtual ~ReplySource() = default;
    // Called before each line is read.
    virtual void awaitLine() = 0;
    // The next byte of the reply; raises NetworkError (or NetworkSignal) when none comes.
    virtual char nextByte() = 0;
};

// Reads one line into buffer, NUL-terminated and without its line end (CR LF or a bare LF),
// and returns its length. A line that does not fit in size - 1 bytes raises NetworkError
// "Too large HTTP response received.". No byte after the line feed is taken.
size_t readReplyLine(ReplySource& source, char* buffer, size_t size);

// Reads the status line and accepts only a 2xx answer ("Unexpected HTTP response." or
// "Proxy connection refused: <line>" otherwise), then the header lines up to the empty
// line; each line is traced on the channel at pdTrace.
void readProxyReply(ReplySource& source, PrettyDebug& channel);

} // namespace detail
} // namespace veltra

#endif
