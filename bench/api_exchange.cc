// Cost of the federate API library's service exchange and life cycle, against the stand-in
// local RTI program (outside/rtia) answering in echo mode:
//  - Service: one service with no fields (the class relevance advisory switch) through the
//    ambassador's exchange, against a raw round trip of the same 16 bytes over a second local
//    link to a second stand-in process, in the same run, the two taking turns at going first.
//    Goal: ratio within 1.3.
//  - Update: updateAttributeValues with 10 values of 100 bytes and with one value of 64 KiB,
//    against the raw round trip of the same request bytes. Goal: ratio within 1.3.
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

// The bytes of a request, framed as the library frames it.
std::vector<unsigned char> frameOf(veltra::Message& request)
{
    rurudu::MessageBuffer buffer;
    buffer.reset();
    request.serialize(buffer);
    buffer.updateReservedBytes();
    const auto* p = static_cast<unsigned char*>(buffer(0));
    return std::vector<unsigned char>(p, p + buffer.size());
}

// Times `service` through the ambassador against a raw round trip of `frame` to a second
// echoing stand-in, taking turns at going first (the exchange that runs second finds its peer
// longer asleep). Reports both and their ratio; the benchmark's time is the service's.
template <class Service>
void againstRawRoundTrip(benchmark::State& state, const std::vector<unsigned char>& frame, Service service)
{
    RawPeer raw;
    const size_t total = frame.size();
    std::vector<unsigned char> back(total);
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
        double spent = 0, floor = 0;
        if (rawFirst) {
            floor = seconds(rawExchange);
            spent = seconds(service);
        } else {
            spent = seconds(service);
            floor = seconds(rawExchange);
        }
        rawFirst = !rawFirst;
        serviceSeconds += spent;
        rawSeconds += floor;
        state.SetIterationTime(spent);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(total);
    state.counters["service_us"] = serviceSeconds / n * 1e6;
    state.counters["raw_us"] = rawSeconds / n * 1e6;
    state.counters["ratio"] = serviceSeconds / rawSeconds;
}

// An ambassador on an echoing stand-in, reaped when done.
struct EchoAmbassador {
    std::unique_ptr<RTI::RTIambassador> ambassador;
    long pid;

    EchoAmbassador()
    {
        chooseEchoStandIn();
        ambassador = std::make_unique<RTI::RTIambassador>();
        pid = ambassador->privateRefs->handle_RTIA;
    }
    ~EchoAmbassador()
    {
        ambassador.reset();
        waitpid(static_cast<pid_t>(pid), nullptr, 0);
    }
};

void BM_ServiceExchange(benchmark::State& state)
{
    EchoAmbassador echo;
    veltra::M_Enable_Class_Relevance_Advisory_Switch request, answer;
    againstRawRoundTrip(state, frameOf(request),
                        [&] { echo.ambassador->privateRefs->executeService(request, answer); });
}
BENCHMARK(BM_ServiceExchange)->UseManualTime()->Unit(benchmark::kMicrosecond);

// updateAttributeValues with range(0) values of range(1) bytes each, through the whole API
// (the federate's set, the request, the answer echoed back and decoded). Goal: ratio within 1.3.
void BM_UpdateAttributeValues(benchmark::State& state)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    const auto size = static_cast<size_t>(state.range(1));
    EchoAmbassador echo;

    const std::string bytes(size, 'v');
    std::unique_ptr<RTI::AttributeHandleValuePairSet> values(RTI::AttributeSetFactory::create(count));
    veltra::M_Update_Attribute_Values request;  // what the library sends, for the raw floor
    request.setObject(7);
    request.setTag("tag");
    request.setAttributesSize(count);
    request.setValuesSize(count);
    for (uint32_t i = 0; i < count; ++i) {
        values->add(i + 1, bytes.data(), size);
        request.setAttributes(i + 1, i);
        request.setValues(bytes.data(), static_cast<uint32_t>(size), i);
    }
    againstRawRoundTrip(state, frameOf(request), [&] { echo.ambassador->updateAttributeValues(7, *values, "tag"); });
}
BENCHMARK(BM_UpdateAttributeValues)->Args({10, 100})->Args({1, 64 * 1024})->UseManualTime()->Unit(benchmark::kMicrosecond);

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
