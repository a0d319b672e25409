// Cost of delivering callbacks inside tick: one tick that brings 1,000 reflections of 10
// attributes of 100 bytes each, per callback, against one raw round trip of the same bytes
// (the reflection one way, the acknowledgement back) over the ambassador's own link to the same
// peer, in the same run, the two taking turns at going first; medians of whole ticks.
// Goal: ratio within 1.5.
// Also the heap allocations of this process per callback.
//
// The peer is this program itself: started by the library as its local RTI program
// ("<this program> -f <fd>"), it answers the opening and the closing with themselves and
// answers each tick request with the reflections, reading one acknowledgement after each,
// then the end of the tick.
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <RTI.hh>

#include <veltra/M_Classes.hh>

#include "bench/api_standin.hh"
#include "duzAZA/src/ambassador/RTIambPrivateRefs.hh"
#include "tests/api_dispatch/raw_frames.hh"
#include "tests/api_dispatch/recorder.hh"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<uint64_t> allocations{0};

__attribute__((noinline)) void* countedAllocate(size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

// Every heap block of the process is counted, the library's included.
void* operator new(size_t size) { return countedAllocate(size); }
void* operator new[](size_t size) { return countedAllocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

using Bytes = std::vector<unsigned char>;
using apibench::frameOf;

constexpr int reflections = 1000;
constexpr uint32_t attributeCount = 10;
constexpr size_t valueSize = 100;

Bytes reflectFrame()
{
    veltra::M_Reflect_Attribute_Values m;
    m.setObject(7);
    m.setTag("");
    m.setAttributesSize(attributeCount);
    m.setValuesSize(attributeCount);
    const std::string value(valueSize, 'v');
    for (uint32_t i = 0; i < attributeCount; ++i) {
        m.setAttributes(i + 1, i);
        m.setValues(value.data(), valueSize, i);
    }
    return frameOf(m);
}

Bytes endOfTickFrame()
{
    veltra::M_Tick_Request m;
    return frameOf(m);
}

Bytes tickRequestFrame()
{
    veltra::M_Tick_Request m;
    return frameOf(m);
}

Bytes nextFrame()
{
    veltra::M_Tick_Request_Next m;
    return frameOf(m);
}

// ---- The peer ----

void writeAll(int fd, const Bytes& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t w = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (w <= 0)
            std::_Exit(3);
        sent += static_cast<size_t>(w);
    }
}

bool readFrame(int fd, Bytes& frame) { return rawframes::readFrame(fd, frame, 9, 1u << 24); }

int32_t typeOf(const Bytes& frame)
{
    int32_t type;
    std::memcpy(&type, frame.data() + 5, 4);
    return type;
}

[[noreturn]] void servePeer(int fd)
{
    const Bytes reflect = reflectFrame(), end = endOfTickFrame();
    Bytes frame;
    while (readFrame(fd, frame)) {
        if (typeOf(frame) != veltra::Message::TICK_REQUEST) {
            writeAll(fd, frame);  // the opening and the closing answered with themselves
            continue;
        }
        for (int i = 0; i < reflections; ++i) {
            writeAll(fd, reflect);
            if (!readFrame(fd, frame) || typeOf(frame) != veltra::Message::TICK_REQUEST_NEXT)
                std::_Exit(3);
        }
        writeAll(fd, end);
    }
    std::_Exit(0);
}

std::string self() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// Counts what it is handed; the library builds the set whatever the federate does with it.
struct Federate : dispatch::Recorder {
    using dispatch::Recorder::reflectAttributeValues;
    uint64_t reflected = 0;
    void reflectAttributeValues(RTI::ObjectHandle, const RTI::AttributeHandleValuePairSet& values, const char*) override
    {
        reflected += values.size();
    }
};

void BM_TickReflections(benchmark::State& state)
{
    setenv("VELTRA_RTIA", self().c_str(), 1);
    auto federate = std::make_unique<Federate>();
    auto ambassador = std::make_unique<RTI::RTIambassador>();
    const long ambassadorPid = ambassador->privateRefs->handle_RTIA;
    // No join: the federate ambassador is stored as a join stores it.
    ambassador->privateRefs->fed_amb = federate.get();
    veltra::SocketUN& link = *ambassador->privateRefs->socketUn;

    const Bytes request = tickRequestFrame(), next = nextFrame(), reflect = reflectFrame(), end = endOfTickFrame();
    Bytes in(reflect.size());
    auto rawTick = [&] {
        link.send(request.data(), request.size());
        for (int i = 0; i < reflections; ++i) {
            link.receive(in.data(), 5);
            link.receive(in.data() + 5, reflect.size() - 5);
            link.send(next.data(), next.size());
        }
        link.receive(in.data(), 5);
        link.receive(in.data() + 5, end.size() - 5);
    };
    uint64_t tickAllocations = 0;
    auto apiTick = [&] {
        const uint64_t before = allocations.load(std::memory_order_relaxed);
        ambassador->tick();
        tickAllocations += allocations.load(std::memory_order_relaxed) - before;
    };
    // Medians of one tick each, then per callback.
    apibench::race(state, apiTick, rawTick);
    const double callbacks = static_cast<double>(state.iterations()) * reflections;
    if (federate->reflected != static_cast<uint64_t>(callbacks) * attributeCount)
        state.SkipWithError("not every reflection reached the federate");
    state.counters["reflect_bytes"] = static_cast<double>(reflect.size());
    state.counters["callback_us"] = state.counters["service_us"] / reflections;
    state.counters["raw_us"] = state.counters["raw_us"] / reflections;
    state.counters.erase("service_us");
    state.counters["allocs_per_callback"] = static_cast<double>(tickAllocations) / callbacks;

    ambassador.reset();
    waitpid(static_cast<pid_t>(ambassadorPid), nullptr, 0);
}
BENCHMARK(BM_TickReflections)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "-f") == 0)
        servePeer(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
