// Cost of two services through the ambassador against the stand-in local RTI program, each
// compared in the same run with raw round trips of the same bytes over the same link to the same
// stand-in, the two taking turns. Goal: ratio within 1.3.
//  - GetObjectClassHandle: the support look-up, answered by a stand-in that echoes each request.
//  - TimeAdvanceWithGrant: timeAdvanceRequest, then the tick that delivers its grant (tick
//    request, grant callback, acknowledgement, end of tick): three frames out, three back.
#include <benchmark/benchmark.h>

#include <RTI.hh>
#include <fedtime.hh>

#include <veltra/M_Classes.hh>

#include "bench/api_standin.hh"
#include "duzAZA/src/ambassador/RTIambPrivateRefs.hh"

#define CALLBACK_FAILURES
#define AMBASSADOR_CLASS Federate
#include "tests/api_types/recording_ambassador.hh"

namespace {

using namespace apibench;

void BM_GetObjectClassHandle(benchmark::State& state)
{
    const char* const name = "ObjectRoot.Vehicle.Car";
    chooseStandIn();
    auto ambassador = std::make_unique<RTI::RTIambassador>();
    const long ambassadorPid = ambassador->privateRefs->handle_RTIA;
    veltra::SocketUN& link = *ambassador->privateRefs->socketUn;

    veltra::M_Get_Object_Class_Handle request;
    request.setClassName(name);
    const std::vector<unsigned char> frame = frameOf(request);
    std::vector<unsigned char> back;

    race(state, [&] { benchmark::DoNotOptimize(ambassador->getObjectClassHandle(name)); },
         [&] { roundTrip(link, frame, back); });
    state.counters["bytes"] = static_cast<double>(frame.size());

    ambassador.reset();
    waitpid(static_cast<pid_t>(ambassadorPid), nullptr, 0);
}
BENCHMARK(BM_GetObjectClassHandle)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The stand-ins follow a script written for a fixed number of advances.
constexpr int advances = 20000;

void BM_TimeAdvanceWithGrant(benchmark::State& state)
{
    const double when = 10.0;
    veltra::M_Time_Advance_Request advance;
    advance.setDate(veltra::FedTime(when));
    veltra::M_Tick_Request tick;  // as tick() asks: not multiple, no minimum, no maximum
    tick.setMultiple(false);
    tick.setMinTickTime(0.0);
    tick.setMaxTickTime(0.0);
    veltra::M_Tick_Request_Next next;
    veltra::M_Time_Advance_Grant grant;
    grant.setDate(veltra::FedTime(when));
    veltra::M_Tick_Request end;
    const std::vector<unsigned char> advanceFrame = frameOf(advance), tickFrame = frameOf(tick),
                                     nextFrame = frameOf(next);

    std::string oneAdvance = "expect 92\nanswer\nexpect 142\nsend " + hexOf(frameOf(grant)) +
                             "\nexpect 143\nsend " + hexOf(frameOf(end)) + "\n";
    // The raw round trips send the same frames as the service: one script serves both.
    std::string script = "expect 1\nanswer\nexpect 5\nanswer\n";
    for (int i = 0; i < 2 * advances; ++i)
        script += oneAdvance;
    const ScriptFile federateScript("federate", script + "expect 2\nanswer\nwait-eof\n");

    chooseStandIn(federateScript.path());
    auto ambassador = std::make_unique<RTI::RTIambassador>();
    const long ambassadorPid = ambassador->privateRefs->handle_RTIA;
    Federate federate;
    ambassador->joinFederationExecution("bench", "Bench", &federate);
    veltra::SocketUN& link = *ambassador->privateRefs->socketUn;

    const RTIfedTime target(when);
    std::vector<unsigned char> back;
    race(state,
         [&] {
             ambassador->timeAdvanceRequest(target);
             ambassador->tick();
         },
         [&] {
             roundTrip(link, advanceFrame, back);
             roundTrip(link, tickFrame, back);
             roundTrip(link, nextFrame, back);
         });
    if (federate.lastTime != when)
        state.SkipWithError("no grant delivered");

    ambassador.reset();
    waitpid(static_cast<pid_t>(ambassadorPid), nullptr, 0);
}
BENCHMARK(BM_TimeAdvanceWithGrant)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(advances);

} // namespace

BENCHMARK_MAIN();
