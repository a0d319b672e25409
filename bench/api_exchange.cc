// Cost of the federate API library's service exchange and life cycle, against the stand-in
// local RTI program (outside/rtia) answering in echo mode:
//  - Service: one service with no fields (the class relevance advisory switch) through the
//    ambassador's exchange, against a raw round trip of the same 16 bytes over a second local
//    link to a second stand-in process, in the same run, the two taking turns at going first.
//    Goal: ratio within 1.3.
//  - Life: constructing and destroying an ambassador, the start of its local RTI process
//    included.
// The stand-in is found through VELTRA_RTIA, else beside this program in the build tree.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <RTI.hh>

#include <veltra/M_Classes.hh>
#include <veltra/SocketUN.hh>

#include "duzAZA/src/ambassador/RTIambPrivateRefs.hh"
#include "platform/net.hh"
#include "platform/process.hh"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string standIn()
{
    if (const char* rtia = std::getenv("VELTRA_RTIA"))
        return rtia;
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    return (self.parent_path().parent_path() / "outside" / "rtia" / "rtia").string();
}

// The stand-in answers every request with itself; no script, no transcript.
void chooseEchoStandIn()
{
    setenv("VELTRA_RTIA", standIn().c_str(), 1);
    unsetenv("VELTRA_RTIA_SCRIPT");
    unsetenv("VELTRA_RTIA_TRANSCRIPT");
}

// A second stand-in in echo mode on a link of the same kind, for the raw floor.
struct RawPeer {
    std::unique_ptr<veltra::SocketUN> link = std::make_unique<veltra::SocketUN>(veltra::stIgnoreSignal);
    long pid = -1;

    RawPeer()
    {
        const int childEnd = link->socketpair();
        if (childEnd < 0)
            std::abort();
        std::string program = standIn(), option = "-f", fd = std::to_string(childEnd);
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

void BM_ServiceExchange(benchmark::State& state)
{
    chooseEchoStandIn();
    auto ambassador = std::make_unique<RTI::RTIambassador>();
    RawPeer raw;
    const long ambassadorPid = ambassador->privateRefs->handle_RTIA;

    veltra::M_Enable_Class_Relevance_Advisory_Switch request, answer;
    // The raw floor moves exactly the bytes of that request, read back as the library reads
    // an answer: header, then the rest.
    rurudu::MessageBuffer frameBuffer;
    frameBuffer.reset();
    request.serialize(frameBuffer);
    frameBuffer.updateReservedBytes();
    const uint32_t total = frameBuffer.size();
    std::vector<unsigned char> frame(static_cast<unsigned char*>(frameBuffer(0)),
                                     static_cast<unsigned char*>(frameBuffer(0)) + total);
    std::vector<unsigned char> back(total);

    auto serviceExchange = [&] { ambassador->privateRefs->executeService(request, answer); };
    auto rawExchange = [&] {
        raw.link->send(frame.data(), total);
        raw.link->receive(back.data(), 5);
        raw.link->receive(back.data() + 5, total - 5);
    };
    auto seconds = [](auto exchange) {
        const auto t0 = Clock::now();
        exchange();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };

    double serviceSeconds = 0, rawSeconds = 0;
    bool rawFirst = true;
    for (auto _ : state) {
        // The exchange that runs second finds its peer longer asleep: alternate the order.
        double service = 0, floor = 0;
        if (rawFirst) {
            floor = seconds(rawExchange);
            service = seconds(serviceExchange);
        } else {
            service = seconds(serviceExchange);
            floor = seconds(rawExchange);
        }
        rawFirst = !rawFirst;
        serviceSeconds += service;
        rawSeconds += floor;
        state.SetIterationTime(service);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bytes"] = total;
    state.counters["service_us"] = serviceSeconds / n * 1e6;
    state.counters["raw_us"] = rawSeconds / n * 1e6;
    state.counters["ratio"] = serviceSeconds / rawSeconds;

    ambassador.reset();
    waitpid(static_cast<pid_t>(ambassadorPid), nullptr, 0);
}
BENCHMARK(BM_ServiceExchange)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_AmbassadorLife(benchmark::State& state)
{
    chooseEchoStandIn();
    for (auto _ : state) {
        auto ambassador = std::make_unique<RTI::RTIambassador>();
        const long pid = ambassador->privateRefs->handle_RTIA;
        ambassador.reset();
        // Reaping is the federate process's business, not the library's.
        state.PauseTiming();
        waitpid(static_cast<pid_t>(pid), nullptr, 0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AmbassadorLife)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
