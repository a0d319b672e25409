#include <veltra/PrettyDebug.hh>

#include <chrono>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace {
// Position of a letter in this key is the level it switches on.
const char levelLetters[] = ":ACDEGIMPRSTWXZ";
static_assert(sizeof(levelLetters) - 1 == pdLast, "one letter per level");

// Longest formatted message; the rest is dropped.
const size_t MessageRoom = 512;

// Channels of other units write at load time and at unload, so the process-wide
// statics are built before every other static of this library and the standard
// streams before them.
__attribute__((init_priority(101))) std::ios_base::Init streamsReady;

bool validLevel(pdDebugLevel level)
{
    return static_cast<unsigned>(level) < static_cast<unsigned>(pdLast);
}

// What one thread has written on the default stream since its last line end. A line left
// unfinished when the thread ends is handed over then.
struct HeldLine {
    std::string text;
    std::streambuf* target = nullptr;
    ~HeldLine()
    {
        if (!text.empty() && target != nullptr)
            target->sputn(text.data(), static_cast<std::streamsize>(text.size()));
    }
};
thread_local HeldLine held;

// Stream buffer of the default debug stream: holds each thread's text until its line ends
// and hands the whole line (or several whole lines) to standard error in one write. Lines of
// threads, and of processes that share standard error, then never cut into each other.
class LineHoldingBuffer : public std::streambuf {
public:
    explicit LineHoldingBuffer(std::streambuf* standardError) : target(standardError) {}

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        const std::string_view text(s, static_cast<size_t>(n));
        const size_t lastEnd = text.rfind('\n');
        if (lastEnd == std::string_view::npos) {
            hold(text);
            return n;
        }
        const std::string_view whole = text.substr(0, lastEnd + 1);
        if (held.text.empty()) {
            target->sputn(whole.data(), static_cast<std::streamsize>(whole.size()));
        }
        else {
            held.text.append(whole);
            target->sputn(held.text.data(), static_cast<std::streamsize>(held.text.size()));
            held.text.clear();
        }
        hold(text.substr(lastEnd + 1));
        return n;
    }

    // A flush never cuts a line: only finished lines have been handed over.
    int sync() override { return target->pubsync(); }

private:
    void hold(std::string_view text)
    {
        if (text.empty())
            return;
        held.target = target;
        held.text.append(text);
    }

    std::streambuf* target;
};

__attribute__((init_priority(102))) LineHoldingBuffer defaultBuffer(std::cerr.rdbuf());

// "HLALOG - <seconds>.<milliseconds> ", the seconds and milliseconds of one reading.
struct Stamp {
    char text[48];
    size_t length;
    Stamp()
    {
        using namespace std::chrono;
        const auto sinceEpoch = system_clock::now().time_since_epoch();
        const auto secs = duration_cast<seconds>(sinceEpoch);
        const auto millis = duration_cast<milliseconds>(sinceEpoch - secs);
        const int n = std::snprintf(text, sizeof text, "HLALOG - %" PRId64 ".%03d ",
                                    static_cast<int64_t>(secs.count()), static_cast<int>(millis.count()));
        length = n > 0 ? static_cast<size_t>(n) : 0;
    }
};

// Room for one line: on the stack unless the federate name and header are very long.
class LineRoom {
public:
    explicit LineRoom(size_t needed)
    {
        if (needed > sizeof local) {
            spill.resize(needed);
            data = spill.data();
        }
    }
    LineRoom(const LineRoom&) = delete;
    LineRoom& operator=(const LineRoom&) = delete;

    char local[1536];
    std::string spill;
    char* data = local;
};

size_t headerLength(const Stamp& stamp, const std::string& federate, const std::string& header)
{
    return stamp.length + federate.size() + 3 + header.size() + 2;
}

// Writes the line header at `into`, which has room for headerLength bytes.
size_t putHeader(char* into, const Stamp& stamp, const std::string& federate, const std::string& header)
{
    char* at = into;
    const auto put = [&at](const char* text, size_t n) {
        std::memcpy(at, text, n);
        at += n;
    };
    put(stamp.text, stamp.length);
    put(federate.data(), federate.size());
    put(" - ", 3);
    put(header.data(), header.size());
    put("> ", 2);
    return static_cast<size_t>(at - into);
}
} // namespace

__attribute__((init_priority(102))) std::ostream PrettyDebug::_defaultOutputStream(&defaultBuffer);
__attribute__((init_priority(102))) std::string PrettyDebug::_federateName;

PrettyDebug::PrettyDebug(const char* name, const char* header)
    : _header(header != nullptr ? header : "")
{
    for (auto& s : _streams)
        s = nullptr;
    if (name == nullptr)
        return;
    const char* value = std::getenv(name);
    if (value == nullptr)
        return;
    for (const char* c = value; *c != '\0'; ++c) {
        const char* at = std::strchr(levelLetters, *c);
        if (at != nullptr)
            _streams[at - levelLetters] = &_defaultOutputStream;
    }
}

PrettyDebug::~PrettyDebug() = default;

void PrettyDebug::enableDebugLevel(pdDebugLevel level)
{
    if (validLevel(level))
        _streams[level] = &std::cerr;
}

void PrettyDebug::enableDebugLevel(pdDebugLevel level, std::ostream& stream)
{
    if (validLevel(level))
        _streams[level] = &stream;
}

void PrettyDebug::disableDebugLevel(pdDebugLevel level)
{
    if (validLevel(level))
        _streams[level] = nullptr;
}

std::ostream* PrettyDebug::getStreamPrintHeader(pdDebugLevel level)
{
    if (!validLevel(level) || _streams[level] == nullptr)
        return nullptr;
    std::ostream& out = *_streams[level];
    // Written in one piece, so the caller's stream keeps its own fill and width.
    const Stamp stamp;
    LineRoom line(headerLength(stamp, _federateName, _header));
    out.write(line.data, static_cast<std::streamsize>(putHeader(line.data, stamp, _federateName, _header)));
    return &out;
}

void PrettyDebug::Out(pdDebugLevel level, const char* format, ...)
{
    if (!validLevel(level) || _streams[level] == nullptr)
        return;
    // The whole line is formatted first and handed to the stream in one write.
    const Stamp stamp;
    LineRoom line(headerLength(stamp, _federateName, _header) + MessageRoom);
    size_t length = putHeader(line.data, stamp, _federateName, _header);
    if (format == nullptr) {
        static const char empty[] = "Pretty Debug received an empty Message.\n";
        std::memcpy(line.data + length, empty, sizeof empty - 1);
        length += sizeof empty - 1;
    }
    else {
        char* text = line.data + length;
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(text, MessageRoom, format, args);
        va_end(args);
        if (n < 0)
            text[0] = '\0';
        // The text ends at its first NUL, as a character string does.
        length += std::strlen(text);
        line.data[length++] = '\n';
    }
    _streams[level]->write(line.data, static_cast<std::streamsize>(length));
}

void PrettyDebug::setFederateName(const char* name)
{
    if (name != nullptr)
        _federateName = name;
}

void PrettyDebug::setFederateName(const std::string& name)
{
    _federateName = name;
}
