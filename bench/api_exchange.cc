// Cost of the federate API library's service exchange and life cycle, against the stand-in
// local RTI program (outside/rtia) answering in echo mode:
//  - Service: one service with no fields (the class relevance advisory switch) through the
//    ambassador's exchange, against a raw round trip of the same 16 bytes over the ambassador's
//    own link to the same stand-in, in the same run, the two taking turns at going first.
//    Goal: ratio within 1.3.
//  - Update: updateAttributeValues with 10 values of 100 bytes and with one value of 64 KiB
//    through the whole API (the federate's set, the request, the echoed answer decoded),
//    against the raw round trip of the same request bytes. Goal: ratio within 1.3.
//  - Life: constructing and destroying an ambassador, the start of its local RTI process
//    included.
// The stand-in is found through VELTRA_RTIA, else beside this program in the build tree.
#include <benchmark/benchmark.h>

#include <RTI.hh>

#include <veltra/M_Classes.hh>

#include "bench/api_standin.hh"
#include "duzAZA/src/ambassador/RTIambPrivateRefs.hh"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace apibench;

void BM_ServiceExchange(benchmark::State& state)
{
    chooseStandIn();
    auto ambassador = std::make_unique<RTI::RTIambassador>();
    const long ambassadorPid = ambassador->privateRefs->handle_RTIA;
    veltra::SocketUN& link = *ambassador->privateRefs->socketUn;

    veltra::M_Enable_Class_Relevance_Advisory_Switch request, answer;
    // The raw floor moves exactly the bytes of that request, read back as the library reads
    // an answer: header, then the rest.
    const std::vector<unsigned char> frame = frameOf(request);
    std::vector<unsigned char> back;

    race(state, [&] { ambassador->privateRefs->executeService(request, answer); },
         [&] { roundTrip(link, frame, back); });
    state.counters["bytes"] = static_cast<double>(frame.size());

    ambassador.reset();
    waitpid(static_cast<pid_t>(ambassadorPid), nullptr, 0);
}
BENCHMARK(BM_ServiceExchange)->UseManualTime()->Unit(benchmark::kMicrosecond);

// updateAttributeValues with range(0) values of range(1) bytes each.
void BM_UpdateAttributeValues(benchmark::State& state)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    const auto size = static_cast<uint32_t>(state.range(1));
    chooseStandIn();
    auto ambassador = std::make_unique<RTI::RTIambassador>();
    const long ambassadorPid = ambassador->privateRefs->handle_RTIA;
    veltra::SocketUN& link = *ambassador->privateRefs->socketUn;

    const std::string bytes(size, 'v');
    std::unique_ptr<RTI::AttributeHandleValuePairSet> values(RTI::AttributeSetFactory::create(count));
    veltra::M_Update_Attribute_Values request;  // what the library sends, for the floor
    request.setObject(7);
    request.setTag("tag");
    request.setAttributesSize(count);
    request.setValuesSize(count);
    for (uint32_t i = 0; i < count; ++i) {
        values->add(i + 1, bytes.data(), size);
        request.setAttributes(i + 1, i);
        request.setValues(bytes.data(), size, i);
    }
    const std::vector<unsigned char> frame = frameOf(request);
    std::vector<unsigned char> back;

    race(state, [&] { ambassador->updateAttributeValues(7, *values, "tag"); }, [&] { roundTrip(link, frame, back); });
    state.counters["bytes"] = static_cast<double>(frame.size());

    ambassador.reset();
    waitpid(static_cast<pid_t>(ambassadorPid), nullptr, 0);
}
BENCHMARK(BM_UpdateAttributeValues)->Args({10, 100})->Args({1, 64 * 1024})->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_AmbassadorLife(benchmark::State& state)
{
    chooseStandIn();
    for (auto _ : state) {
        auto ambassador = std::make_unique<RTI::RTIambassador>();
        const long pid = ambassador->privateRefs->handle_RTIA;
        ambassador.reset();
        // The library reaps the process once it has ended; this wait only keeps its end out
        // of the next iteration (whichever wait comes first collects it).
        state.PauseTiming();
        waitpid(static_cast<pid_t>(pid), nullptr, 0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AmbassadorLife)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
