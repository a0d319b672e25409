// Test support for the ambassador's life cycle and exchange: a private folder per test, the
// stand-in local RTI program driven by a script the test writes, its transcript read back,
// environment variables saved and restored, and a watchdog on every test.
#pragma once

#include <gtest/gtest.h>

#include <veltra/PrettyDebug.hh>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace standin {

namespace fs = std::filesystem;

// The stand-in program built with the tests.
inline const char* program() { return VELTRA_RTIA_STANDIN; }

// Sets environment variables for the test and puts back what was there before.
class Environment {
public:
    ~Environment()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    void set(const std::string& name, const std::string& value)
    {
        remember(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(const std::string& name)
    {
        remember(name);
        unsetenv(name.c_str());
    }

private:
    void remember(const std::string& name)
    {
        if (saved_.count(name) == 0) {
            const char* v = getenv(name.c_str());
            saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
        }
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

// A fresh folder, removed with everything in it at the end.
class Folder {
public:
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "veltra-api-life-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

inline void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::trunc);
    out << text;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Frames written by hand for the scripts: little-endian header and fields.
struct Frame {
    std::vector<uint8_t> bytes{0, 0, 0, 0, 0};

    Frame& u8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    Frame& u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Frame& u64(uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Frame& f64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return u64(bits);
    }
    Frame& str(const std::string& s)
    {
        u32(static_cast<uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // The header's length field from what was added (little-endian, byte 0 left at 0).
    std::string hex() const
    {
        std::vector<uint8_t> b = bytes;
        const uint32_t total = static_cast<uint32_t>(b.size());
        for (int i = 0; i < 4; ++i)
            b[1 + i] = static_cast<uint8_t>(total >> (8 * i));
        return toHex(b);
    }
    static std::string toHex(const std::vector<uint8_t>& b)
    {
        static const char d[] = "0123456789ABCDEF";
        std::string s;
        for (uint8_t x : b) {
            s += d[x >> 4];
            s += d[x & 15];
        }
        return s;
    }
};

// A script for the stand-in, one command a line (see outside/rtia/rtia.cc).
class Script {
public:
    Script& expect(int type) { return line("expect " + std::to_string(type)); }
    Script& expectAny() { return line("expect any"); }
    Script& answer() { return line("answer"); }
    // The last frame read sent back as a refusal; the code as the 32 bits the wire carries.
    Script& refuse(int64_t code, const std::string& reason)
    {
        return line("answer-exception " + std::to_string(static_cast<uint32_t>(code)) + " " + reason);
    }
    Script& send(const Frame& frame) { return line("send " + frame.hex()); }
    Script& sendHex(const std::string& hex) { return line("send " + hex); }
    Script& echo() { return line("echo"); }
    Script& waitEof() { return line("wait-eof"); }
    Script& close() { return line("close"); }
    Script& sleep(int ms) { return line("sleep " + std::to_string(ms)); }
    Script& waitFile(const std::string& path) { return line("wait-file " + path); }
    Script& exit(int status) { return line("exit " + std::to_string(status)); }
    // The ambassador's opening and closing exchanges, answered; then the end of the link.
    Script& opening() { return expect(1).answer(); }
    Script& closing() { return expect(2).answer().waitEof(); }

    Script& then(const Script& more)
    {
        text_ += more.text_;
        return *this;
    }

    const std::string& text() const { return text_; }

private:
    Script& line(const std::string& command)
    {
        text_ += command;
        text_ += '\n';
        return *this;
    }
    std::string text_;
};

// What the stand-in wrote about one run.
struct Transcript {
    long pid = -1;
    std::vector<std::string> argv;
    std::set<int> fds;
    std::vector<std::pair<int, std::string>> frames;  // type, hex of the whole frame
    bool eof = false;
    std::string failure;
    std::optional<int> end;

    static Transcript parse(const std::string& text)
    {
        Transcript t;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream w(line);
            std::string key;
            w >> key;
            if (key == "pid") {
                w >> t.pid;
            } else if (key == "argv") {
                int i;
                w >> i;
                std::string rest;
                std::getline(w, rest);
                t.argv.push_back(rest.empty() ? rest : rest.substr(1));
            } else if (key == "fds") {
                for (int fd; w >> fd;)
                    t.fds.insert(fd);
            } else if (key == "recv") {
                int type;
                std::string hex;
                w >> type >> hex;
                t.frames.emplace_back(type, hex);
            } else if (key == "eof") {
                t.eof = true;
            } else if (key == "fail") {
                std::getline(w, t.failure);
            } else if (key == "end") {
                int status;
                w >> status;
                t.end = status;
            }
        }
        return t;
    }
};

// One scripted stand-in run: script and transcript files in the test's folder, chosen for
// the next ambassador through VELTRA_RTIA_SCRIPT and VELTRA_RTIA_TRANSCRIPT.
class Session {
public:
    Session(const Folder& folder, const std::string& name, const Script& script)
        : Session(folder, name, script.text())
    {
    }
    // A script written out as text, one command a line.
    Session(const Folder& folder, const std::string& name, const std::string& scriptText)
        : script_(folder / (name + ".script")), transcript_(folder / (name + ".transcript"))
    {
        writeFile(script_, scriptText);
    }

    // Makes this run the one the next ambassador starts.
    void select(Environment& env, const std::string& rtia = program()) const
    {
        env.set("VELTRA_RTIA", rtia);
        env.set("VELTRA_RTIA_SCRIPT", script_);
        env.set("VELTRA_RTIA_TRANSCRIPT", transcript_);
    }

    Transcript read() const { return Transcript::parse(readFile(transcript_)); }

    // Waits for the stand-in (a child of this process) to end and returns the whole
    // transcript; when the library collects it first, the wait ends all the same. The test's
    // watchdog bounds the wait.
    Transcript finish() const
    {
        Transcript t = read();
        if (t.pid > 0) {
            int status = 0;
            while (waitpid(static_cast<pid_t>(t.pid), &status, 0) < 0 && errno == EINTR) {
            }
        }
        return read();
    }

private:
    std::string script_;
    std::string transcript_;
};

// Descriptors of this process that a started program inherits (no close-on-exec flag).
inline std::set<int> inheritableDescriptors()
{
    std::set<int> fds;
    DIR* dir = opendir("/proc/self/fd");
    const int own = dirfd(dir);
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        const int fd = std::atoi(e->d_name);
        if (fd == own)
            continue;
        const int flags = fcntl(fd, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0)
            fds.insert(fd);
    }
    closedir(dir);
    return fds;
}

// Descriptors of this process that hold a process (pidfds).
inline size_t pidfdCount()
{
    size_t n = 0;
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
        std::error_code gone;
        n += fs::read_symlink(e.path(), gone).string().find("pidfd") != std::string::npos;
    }
    return n;
}

// The descriptors this process has open, counted once the library holds no pidfd: it keeps
// one for each local RTI process until a thread of its own has collected that process's end,
// a moment after the process ends. For use with no ambassador alive; the deadline is a
// watchdog that only a pidfd never closed reaches.
inline size_t openDescriptorCount()
{
    const time_t deadline = time(nullptr) + 30;
    while (pidfdCount() != 0 && time(nullptr) <= deadline)
        usleep(1000);
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

// A debug line as written now: it shows the process-wide federate name.
inline std::string debugLine()
{
    std::ostringstream out;
    PrettyDebug probe("VELTRA_TEST_PROBE", "probe");
    probe.enableDebugLevel(pdDebug, out);
    probe.Out(pdDebug, "line");
    return out.str();
}

// Every test that starts processes or waits on a link runs under an alarm.
class Watched : public ::testing::Test {
protected:
    void SetUp() override { alarm(60); }
    void TearDown() override { alarm(0); }
    Folder folder;
    Environment env;
};

} // namespace standin
