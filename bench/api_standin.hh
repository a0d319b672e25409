// What the federate API benchmarks share: the stand-in local RTI program (outside/rtia) as
// the peer of an ambassador; the raw round trips of the floor, over the ambassador's own link
// or over a second link to a second stand-in; and the race of a service against its floor.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <veltra/Message.hh>
#include <veltra/SocketUN.hh>

#include <rurudu/MessageBuffer.hh>

#include "platform/net.hh"
#include "platform/process.hh"

#include "bench/turns.hh"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace apibench {

// The stand-in: VELTRA_RTIA, else the one beside this program in the build tree.
inline std::string standIn()
{
    if (const char* rtia = std::getenv("VELTRA_RTIA"))
        return rtia;
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    return (self.parent_path().parent_path() / "outside" / "rtia" / "rtia").string();
}

// The next stand-in started (by an ambassador or a RawPeer) answers every request with
// itself, or follows the script given; no transcript.
inline void chooseStandIn(const std::string& script = "")
{
    setenv("VELTRA_RTIA", standIn().c_str(), 1);
    if (script.empty())
        unsetenv("VELTRA_RTIA_SCRIPT");
    else
        setenv("VELTRA_RTIA_SCRIPT", script.c_str(), 1);
    unsetenv("VELTRA_RTIA_TRANSCRIPT");
}

// A script file for the stand-ins, removed at the end.
class ScriptFile {
public:
    ScriptFile(const std::string& name, const std::string& text)
        : path_((std::filesystem::temp_directory_path() /
                 ("veltra-bench-" + std::to_string(getpid()) + "-" + name + ".script"))
                    .string())
    {
        std::ofstream(path_) << text;
    }
    ~ScriptFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A stand-in on a second raw local link: a floor for a service, in a process of its own.
struct RawPeer {
    std::unique_ptr<veltra::SocketUN> link = std::make_unique<veltra::SocketUN>(veltra::stIgnoreSignal);
    long pid = -1;

    explicit RawPeer(std::string program = standIn())
    {
        const int childEnd = link->socketpair();
        if (childEnd < 0)
            std::abort();
        std::string option = "-f", fd = std::to_string(childEnd);
        char* argv[] = {program.data(), option.data(), fd.data(), nullptr};
        const platform::ProcessStarter starter(childEnd);
        platform::ChildProcess child;
        if (starter.start(program.c_str(), argv, child) != 0)
            std::abort();
        pid = child.pid;
        close(child.pidfd);  // waited for by its id below: the bench collects no other child
        platform::netClose(childEnd);
    }
    ~RawPeer()
    {
        link.reset();
        waitpid(static_cast<pid_t>(pid), nullptr, 0);
    }

    void roundTrip(const std::vector<unsigned char>& out, std::vector<unsigned char>& back);
};

// One frame out, one frame back, read as the library reads: header, then the rest.
inline void roundTrip(veltra::SocketUN& link, const std::vector<unsigned char>& out, std::vector<unsigned char>& back)
{
    link.send(out.data(), static_cast<uint32_t>(out.size()));
    back.resize(5);
    link.receive(back.data(), 5);
    const uint32_t total = static_cast<uint32_t>(back[1]) | static_cast<uint32_t>(back[2]) << 8 |
                           static_cast<uint32_t>(back[3]) << 16 | static_cast<uint32_t>(back[4]) << 24;
    back.resize(total);
    link.receive(back.data() + 5, total - 5);
}

inline void RawPeer::roundTrip(const std::vector<unsigned char>& out, std::vector<unsigned char>& back)
{
    apibench::roundTrip(*link, out, back);
}

// The bytes the library sends for this message.
inline std::vector<unsigned char> frameOf(veltra::Message& m)
{
    rurudu::MessageBuffer buffer;
    buffer.reset();
    m.serialize(buffer);
    buffer.updateReservedBytes();
    const auto* p = static_cast<const unsigned char*>(buffer(0));
    return std::vector<unsigned char>(p, p + buffer.size());
}

inline std::string hexOf(const std::vector<unsigned char>& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (unsigned char b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// Runs the service and its floor once per iteration, taking turns at going first, and reports
// the median of each and their ratio: medians, because other processes on the machine lengthen
// single exchanges of either kind at random.
template <class State, class Service, class Floor>
void race(State& state, Service&& service, Floor&& floor)
{
    benchutil::Turns turns = benchutil::takeTurns(state, service, floor);
    const double serviceMedian = benchutil::median(turns.service), floorMedian = benchutil::median(turns.floor);
    state.counters["service_us"] = serviceMedian * 1e6;
    state.counters["raw_us"] = floorMedian * 1e6;
    state.counters["ratio"] = serviceMedian / floorMedian;
}

} // namespace apibench
