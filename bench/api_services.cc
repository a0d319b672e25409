// Cost of the support look-up getObjectClassHandle through the ambassador, against the stand-in
// local RTI program answering every request with itself, compared in the same run with a raw
// round trip of the same bytes over a second local link to a second stand-in.
// Goal: ratio within 1.3.
#include <benchmark/benchmark.h>

#include <RTI.hh>

#include <veltra/M_Classes.hh>

#include "bench/api_standin.hh"
#include "duzAZA/src/ambassador/RTIambPrivateRefs.hh"

namespace {

using namespace apibench;

void BM_GetObjectClassHandle(benchmark::State& state)
{
    const char* const name = "ObjectRoot.Vehicle.Car";
    chooseStandIn();
    auto ambassador = std::make_unique<RTI::RTIambassador>();
    const long ambassadorPid = ambassador->privateRefs->handle_RTIA;
    RawPeer raw;

    veltra::M_Get_Object_Class_Handle request;
    request.setClassName(name);
    const std::vector<unsigned char> frame = frameOf(request);
    std::vector<unsigned char> back;

    race(state, [&] { benchmark::DoNotOptimize(ambassador->getObjectClassHandle(name)); },
         [&] { raw.roundTrip(frame, back); });
    state.counters["bytes"] = static_cast<double>(frame.size());

    ambassador.reset();
    waitpid(static_cast<pid_t>(ambassadorPid), nullptr, 0);
}
BENCHMARK(BM_GetObjectClassHandle)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
