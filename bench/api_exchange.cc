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

#include <RTI.hh>

#include <veltra/M_Classes.hh>

#include "bench/api_peer.hh"
#include "duzAZA/src/ambassador/RTIambPrivateRefs.hh"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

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

// Times `service` against a raw round trip of the request's bytes to a second echoing
// stand-in, read back as the library reads an answer: header, then the rest.
template <class Service>
void againstRawRoundTrip(benchmark::State& state, const apibench::Bytes& frame, Service service)
{
    apibench::RawPeer raw(standIn());
    const size_t total = frame.size();
    apibench::Bytes back(total);
    auto rawExchange = [&] {
        raw.link->send(frame.data(), total);
        raw.link->receive(back.data(), 5);
        raw.link->receive(back.data() + 5, total - 5);
    };
    const auto [serviceSeconds, rawSeconds] = apibench::againstFloor(state, service, rawExchange);
    const double n = static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(total);
    state.counters["service_us"] = serviceSeconds / n * 1e6;
    state.counters["raw_us"] = rawSeconds / n * 1e6;
    state.counters["ratio"] = serviceSeconds / rawSeconds;
}

void BM_ServiceExchange(benchmark::State& state)
{
    EchoAmbassador echo;
    veltra::M_Enable_Class_Relevance_Advisory_Switch request, answer;
    againstRawRoundTrip(state, apibench::frameOf(request),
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
    againstRawRoundTrip(state, apibench::frameOf(request),
                        [&] { echo.ambassador->updateAttributeValues(7, *values, "tag"); });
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
