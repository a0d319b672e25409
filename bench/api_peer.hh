// What the federate API benchmarks share: a second local RTI program on a link of the same
// kind for the raw floor, request bytes framed as the library frames them, and the timing of
// an API path against its raw floor taking turns at going first.
#pragma once

#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <veltra/Message.hh>
#include <veltra/SocketUN.hh>

#include <rurudu/MessageBuffer.hh>

#include "platform/net.hh"
#include "platform/process.hh"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace apibench {

using Bytes = std::vector<unsigned char>;

inline Bytes frameOf(veltra::Message& m)
{
    rurudu::MessageBuffer buffer;
    buffer.reset();
    m.serialize(buffer);
    buffer.updateReservedBytes();
    const auto* p = static_cast<unsigned char*>(buffer(0));
    return Bytes(p, p + buffer.size());
}

// The program started as "<program> -f <fd>" on the other end of a fresh local link, reaped
// when done.
struct RawPeer {
    std::unique_ptr<veltra::SocketUN> link = std::make_unique<veltra::SocketUN>(veltra::stIgnoreSignal);
    long pid = -1;

    explicit RawPeer(std::string program)
    {
        const int childEnd = link->socketpair();
        if (childEnd < 0)
            std::abort();
        std::string option = "-f", fd = std::to_string(childEnd);
        char* argv[] = {program.data(), option.data(), fd.data(), nullptr};
        const platform::ProcessStarter starter(childEnd);
        if (starter.start(program.c_str(), argv, pid) != 0)
            std::abort();
        platform::netClose(childEnd);
    }
    ~RawPeer()
    {
        link.reset();
        waitpid(static_cast<pid_t>(pid), nullptr, 0);
    }
};

// Runs `api` and `raw` once per iteration, alternately first (the one that runs second finds
// its peer longer asleep); the benchmark's time is the API path's. Returns the seconds each
// spent in all.
template <class Api, class Raw>
std::pair<double, double> againstFloor(benchmark::State& state, Api api, Raw raw)
{
    using Clock = std::chrono::steady_clock;
    auto seconds = [](auto& run) {
        const auto t0 = Clock::now();
        run();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    double apiSeconds = 0, rawSeconds = 0;
    bool rawFirst = true;
    for (auto _ : state) {
        double spent = 0;
        if (rawFirst) {
            rawSeconds += seconds(raw);
            spent = seconds(api);
        } else {
            spent = seconds(api);
            rawSeconds += seconds(raw);
        }
        rawFirst = !rawFirst;
        apiSeconds += spent;
        state.SetIterationTime(spent);
    }
    return {apiSeconds, rawSeconds};
}

} // namespace apibench
