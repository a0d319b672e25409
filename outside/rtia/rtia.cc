// rtia: a scripted stand-in for the local RTI program, for the federate API library's tests
// and benchmarks. It is a test tool: built with the tests, never installed.
//
// Command line, exactly as the library starts a local RTI program:
//     <path> -f <fd>
// <fd> (decimal) must be an inherited, connected stream socket: the program's end of the
// local link. Anything else ends the program with status 2 before the script runs.
//
// Environment:
//   VELTRA_RTIA_SCRIPT      file holding the script; unset: behave as the script "echo"
//   VELTRA_RTIA_TRANSCRIPT  file the transcript is written to; unset: no transcript
//
// Transcript, one record a line, each line written and flushed at once:
//   pid <process id>
//   argc <n>
//   argv <i> <argument i>                 one line per argument, the argument verbatim
//   fds <n> <n> ...                       descriptors open at start, ascending (read before
//                                         the program opens anything of its own)
//   recv <type> <hex bytes of the whole frame, header included, upper case, no blanks>
//   eof                                   the library closed its end
//   fail <reason>                         the script failed (unexpected type, time-out, ...)
//   end <exit status>                     last line, written just before the program ends
//
// Script, one command a line; blank lines and lines starting with '#' are skipped:
//   expect <type>|any   read one frame (time-out) and record it; another type fails
//   send <hex>          write these bytes (a whole frame, or anything a test wants the
//                       library to read: blanks between hex digits are ignored)
//   answer              send back the last frame read, unchanged (type kept, no exception)
//   answer-exception <code> <reason...>
//                       send back the last frame read as a refusal: the exception code and
//                       the reason (rest of the line, possibly empty) in place of its date,
//                       label and tag, its type, byte order and fields kept
//   echo                from now on answer every frame read with itself, until end of link
//   wait-eof            read until the library closes its end; frames read are recorded
//   close               close this end of the link
//   sleep <ms>          pause
//   wait-file <path>    wait until the file exists (the test's signal to go on; time-out)
//   timeout <ms>        time limit of every later read (default 120000: a hang bound, which
//                       a loaded machine never reaches; the tests' watchdogs fire first)
//   exit <status>       end now with this status
// At the end of the script the program ends with status 0.
//
// Statuses: 0 script done, 1 bad command line or script, 2 not a connected stream socket,
// 3 script failure (another type, time-out, end of link where a frame was expected),
// or the status given to `exit`.
//
// Frames: the 5-byte header (byte 0: 1 big-endian, else little-endian; bytes 1-4: total
// length including the header) then the i32 type and i32 exception code, in the byte order
// of byte 0; then the reason (code not 0) or the date, label and tag behind presence flags
// (code 0); then the fields of the message's class.
#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

constexpr uint32_t smallestFrame = 5 + 4 + 4;
constexpr uint32_t largestFrame = 64u * 1024u * 1024u;

FILE* transcript = nullptr;

void record(const std::string& line)
{
    if (transcript == nullptr)
        return;
    std::fputs(line.c_str(), transcript);
    std::fputc('\n', transcript);
    std::fflush(transcript);
}

[[noreturn]] void finish(int status)
{
    record("end " + std::to_string(status));
    if (transcript != nullptr)
        std::fclose(transcript);
    std::_Exit(status);
}

[[noreturn]] void fail(int status, const std::string& reason)
{
    record("fail " + reason);
    std::fprintf(stderr, "rtia stand-in: %s\n", reason.c_str());
    finish(status);
}

std::string hex(const Bytes& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::optional<Bytes> unhex(const std::string& text)
{
    Bytes out;
    int high = -1;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else if (c == ' ' || c == '\t')
            continue;
        else
            return std::nullopt;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<unsigned char>(high << 4 | v));
            high = -1;
        }
    }
    if (high >= 0)
        return std::nullopt;
    return out;
}

uint32_t readU32(const unsigned char* p, bool bigEndian)
{
    if (bigEndian)
        return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Parses a whole decimal number of at most `limit`; nothing else accepted.
std::optional<long> number(const std::string& text, long limit)
{
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v > limit)
        return std::nullopt;
    return v;
}

class Link {
public:
    explicit Link(int fd) : fd_(fd) {}

    void setTimeout(long ms) { timeoutMs_ = static_cast<int>(ms); }

    // Reads exactly n bytes. False at end of link before the first byte; a time-out, a
    // failure or an end of link inside the n bytes fails the script.
    bool readExact(unsigned char* data, size_t n)
    {
        size_t got = 0;
        while (got < n) {
            pollfd p{fd_, POLLIN, 0};
            const int ready = poll(&p, 1, timeoutMs_);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0)
                fail(3, "time-out after " + std::to_string(timeoutMs_) + " ms waiting for the library");
            if (ready < 0)
                fail(3, std::string("poll: ") + std::strerror(errno));
            const ssize_t r = ::recv(fd_, data + got, n - got, 0);
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0)
                fail(3, std::string("recv: ") + std::strerror(errno));
            if (r == 0) {
                if (got == 0)
                    return false;
                fail(3, "end of link inside a frame");
            }
            got += static_cast<size_t>(r);
        }
        return true;
    }

    // One whole frame, or nothing at end of link.
    std::optional<Bytes> readFrame()
    {
        Bytes frame(5);
        if (!readExact(frame.data(), 5))
            return std::nullopt;
        const uint32_t total = readU32(frame.data() + 1, frame[0] == 1);
        if (total < smallestFrame || total > largestFrame)
            fail(3, "frame of invalid length " + std::to_string(total) + " from the library");
        frame.resize(total);
        if (!readExact(frame.data() + 5, total - 5))
            fail(3, "end of link inside a frame");
        return frame;
    }

    void write(const Bytes& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t w = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                fail(3, std::string("send: ") + std::strerror(errno));
            sent += static_cast<size_t>(w);
        }
    }

    // Polls for the file within the read time limit.
    void waitForFile(const std::string& path) const
    {
        for (int waited = 0; access(path.c_str(), F_OK) != 0; waited += 5) {
            if (waited >= timeoutMs_)
                fail(3, "time-out waiting for the file " + path);
            usleep(5000);
        }
    }

    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    int timeoutMs_ = 120000;
};

int32_t frameType(const Bytes& frame)
{
    return static_cast<int32_t>(readU32(frame.data() + 5, frame[0] == 1));
}

void recordFrame(const Bytes& frame)
{
    if (transcript != nullptr)
        record("recv " + std::to_string(frameType(frame)) + " " + hex(frame));
}

// Descriptors open now, ascending, without the one used to list them.
std::string openDescriptors()
{
    std::vector<int> fds;
    if (DIR* dir = opendir("/proc/self/fd")) {
        const int own = dirfd(dir);
        while (dirent* entry = readdir(dir)) {
            if (auto n = number(entry->d_name, 1 << 30); n && *n != own)
                fds.push_back(static_cast<int>(*n));
        }
        closedir(dir);
    }
    std::sort(fds.begin(), fds.end());
    std::string line = "fds";
    for (int fd : fds) {
        line += ' ';
        line += std::to_string(fd);
    }
    return line;
}

bool isConnectedStream(int fd)
{
    int type = 0;
    socklen_t len = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) != 0 || type != SOCK_STREAM)
        return false;
    sockaddr_storage peer{};
    socklen_t peerLen = sizeof peer;
    return getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) == 0;
}

std::vector<std::string> readScript()
{
    const char* path = std::getenv("VELTRA_RTIA_SCRIPT");
    if (path == nullptr)
        return {"echo"};
    std::ifstream in(path);
    if (!in)
        fail(1, std::string("cannot read the script ") + path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void putU32(Bytes& out, uint32_t v, bool bigEndian)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (bigEndian ? 24 - 8 * i : 8 * i)));
}

// Where the fields of the class begin in a frame: after the reason when the code is not 0,
// else after the date, label and tag (each behind its presence flag). Nothing past the end.
std::optional<size_t> fieldsOffset(const Bytes& frame)
{
    const bool big = frame[0] == 1;
    size_t at = 13;
    auto skipString = [&]() {
        if (frame.size() - at < 4)
            return false;
        const uint32_t n = readU32(frame.data() + at, big);
        at += 4;
        if (frame.size() - at < n)
            return false;
        at += n;
        return true;
    };
    if (readU32(frame.data() + 9, big) != 0)
        return skipString() ? std::optional<size_t>(at) : std::nullopt;
    if (at >= frame.size())
        return std::nullopt;
    if (frame[at++] == 1) {
        if (frame.size() - at < 8)
            return std::nullopt;
        at += 8;
    }
    for (int text = 0; text < 2; ++text) {
        if (at >= frame.size())
            return std::nullopt;
        if (frame[at++] == 1 && !skipString())
            return std::nullopt;
    }
    return at;
}

// The request turned into a refusal: same type, byte order and fields, the exception code
// and reason in place of the date, label and tag.
std::optional<Bytes> exceptionFrame(const Bytes& request, uint32_t code, const std::string& reason)
{
    const auto fields = fieldsOffset(request);
    if (!fields)
        return std::nullopt;
    const bool big = request[0] == 1;
    Bytes out{request[0], 0, 0, 0, 0};
    out.insert(out.end(), request.begin() + 5, request.begin() + 9);
    putU32(out, code, big);
    putU32(out, static_cast<uint32_t>(reason.size()), big);
    out.insert(out.end(), reason.begin(), reason.end());
    out.insert(out.end(), request.begin() + static_cast<std::ptrdiff_t>(*fields), request.end());
    Bytes length;
    putU32(length, static_cast<uint32_t>(out.size()), big);
    std::copy(length.begin(), length.end(), out.begin() + 1);
    return out;
}

// The first word of a line, and the rest after the one blank that follows it.
std::pair<std::string, std::string> firstWord(const std::string& line)
{
    std::istringstream words(line);
    std::string word;
    words >> word;
    std::string rest;
    std::getline(words, rest);
    if (!rest.empty() && rest.front() == ' ')
        rest.erase(0, 1);
    return {word, rest};
}

void run(Link& link, const std::vector<std::string>& script)
{
    std::optional<Bytes> last;
    for (size_t i = 0; i < script.size(); ++i) {
        const auto [command, rest] = firstWord(script[i]);
        const std::string where = "script line " + std::to_string(i + 1);

        if (command.empty() || command.front() == '#') {
            continue;
        } else if (command == "expect") {
            std::optional<long> want;
            if (rest != "any" && !(want = number(rest, 0x7fffffff)))
                fail(1, where + ": expect needs a type or 'any'");
            last = link.readFrame();
            if (!last)
                fail(3, where + ": end of link where a frame was expected");
            recordFrame(*last);
            if (want && frameType(*last) != *want)
                fail(3, where + ": expected type " + std::to_string(*want) + ", read type "
                            + std::to_string(frameType(*last)));
        } else if (command == "send") {
            const auto bytes = unhex(rest);
            if (!bytes)
                fail(1, where + ": send needs hex bytes");
            link.write(*bytes);
        } else if (command == "answer") {
            if (!last)
                fail(1, where + ": nothing read to answer");
            link.write(*last);
        } else if (command == "answer-exception") {
            const auto [code, reason] = firstWord(rest);
            const auto value = number(code, 0xffffffffL);
            if (!last || !value)
                fail(1, where + ": answer-exception needs a frame read and a code");
            const auto refusal = exceptionFrame(*last, static_cast<uint32_t>(*value), reason);
            if (!refusal)
                fail(3, where + ": the frame read does not decode");
            link.write(*refusal);
        } else if (command == "echo") {
            while (auto frame = link.readFrame()) {
                recordFrame(*frame);
                link.write(*frame);
            }
            record("eof");
        } else if (command == "wait-eof") {
            while (auto frame = link.readFrame())
                recordFrame(*frame);
            record("eof");
        } else if (command == "close") {
            link.close();
        } else if (command == "sleep" || command == "timeout") {
            const auto ms = number(rest, 600000);
            if (!ms)
                fail(1, where + ": " + command + " needs milliseconds");
            if (command == "sleep")
                usleep(static_cast<useconds_t>(*ms) * 1000);
            else
                link.setTimeout(*ms);
        } else if (command == "wait-file") {
            if (rest.empty())
                fail(1, where + ": wait-file needs a path");
            link.waitForFile(rest);
        } else if (command == "exit") {
            const auto status = number(rest, 255);
            if (!status)
                fail(1, where + ": exit needs a status from 0 to 255");
            finish(static_cast<int>(*status));
        } else {
            fail(1, where + ": unknown command '" + command + "'");
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // What this process inherited, before it opens anything itself.
    const std::string inherited = openDescriptors();

    if (const char* path = std::getenv("VELTRA_RTIA_TRANSCRIPT"))
        transcript = std::fopen(path, "we");
    record("pid " + std::to_string(getpid()));
    record("argc " + std::to_string(argc));
    for (int i = 0; i < argc; ++i)
        record("argv " + std::to_string(i) + " " + argv[i]);
    record(inherited);

    std::optional<long> fd;
    if (argc != 3 || std::strcmp(argv[1], "-f") != 0 || !(fd = number(argv[2], 1 << 30)))
        fail(1, "usage: rtia -f <descriptor>");
    if (!isConnectedStream(static_cast<int>(*fd)))
        fail(2, "descriptor " + std::string(argv[2]) + " is not a connected stream socket");

    Link link(static_cast<int>(*fd));
    run(link, readScript());
    finish(0);
}
