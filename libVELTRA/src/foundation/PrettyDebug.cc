#include <veltra/PrettyDebug.hh>

#include <chrono>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <ostream>

namespace {
// Position of a letter in this key is the level it switches on.
const char levelLetters[] = ":ACDEGIMPRSTWXZ";
static_assert(sizeof(levelLetters) - 1 == pdLast, "one letter per level");

// Channels of other units write at load time and at unload, so the process-wide
// statics are built before every other static of this library and the standard
// streams before them.
__attribute__((init_priority(101))) std::ios_base::Init streamsReady;

bool validLevel(pdDebugLevel level)
{
    return static_cast<unsigned>(level) < static_cast<unsigned>(pdLast);
}
} // namespace

__attribute__((init_priority(102))) std::ostream PrettyDebug::_defaultOutputStream(std::cerr.rdbuf());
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

    using namespace std::chrono;
    const auto sinceEpoch = system_clock::now().time_since_epoch();
    const auto secs = duration_cast<seconds>(sinceEpoch);
    const auto millis = duration_cast<milliseconds>(sinceEpoch - secs);

    // Formatted by hand so the caller's stream keeps its own fill and width.
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "HLALOG - %" PRId64 ".%03d ",
                  static_cast<int64_t>(secs.count()), static_cast<int>(millis.count()));
    out << stamp << _federateName << " - " << _header << "> ";
    return &out;
}

void PrettyDebug::Out(pdDebugLevel level, const char* format, ...)
{
    if (!validLevel(level) || _streams[level] == nullptr)
        return;
    std::ostream* out = getStreamPrintHeader(level);
    if (format == nullptr) {
        *out << "Pretty Debug received an empty Message.\n";
        return;
    }
    char text[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0)
        text[0] = '\0';
    *out << text << '\n';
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
