// What the local and network message benchmarks share: the allocation count, the timing of an
// in-memory step against a memcpy of the same bytes, and two helper processes, each at the far
// end of a link of its own, for the round trip through the message layer against the raw
// round trip of the same bytes.
//
// This header replaces the global operator new and delete: include it in the one source file
// of a benchmark program.
#pragma once

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include <rurudu/MessageBuffer.hh>
#include <veltra/Exception.hh>

#include "bench/turns.hh"

// ---- allocation count ----

namespace msgbench {
inline std::atomic<uint64_t> allocations{0};
// While a peak is measured: heap bytes held (usable sizes) and the highest value reached. Off
// elsewhere, so that the other cases pay only the count.
inline std::atomic<bool> trackHeld{false};
inline std::atomic<int64_t> held{0};
inline std::atomic<int64_t> highest{0};

inline void* countedAllocate(std::size_t n)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    if (trackHeld.load(std::memory_order_relaxed)) {
        const int64_t size = static_cast<int64_t>(malloc_usable_size(p));
        const int64_t now = held.fetch_add(size, std::memory_order_relaxed) + size;
        int64_t prev = highest.load(std::memory_order_relaxed);
        while (now > prev && !highest.compare_exchange_weak(prev, now)) {
        }
    }
    return p;
}

// Blocks freed while tracking that were made before it make the count go below its start; only
// the rise above the start matters.
inline void countedFree(void* p)
{
    if (!p)
        return;
    if (trackHeld.load(std::memory_order_relaxed))
        held.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
} // namespace msgbench

void* operator new(std::size_t n) { return msgbench::countedAllocate(n); }
void* operator new[](std::size_t n) { return msgbench::countedAllocate(n); }
void operator delete(void* p) noexcept { msgbench::countedFree(p); }
void operator delete[](void* p) noexcept { msgbench::countedFree(p); }
void operator delete(void* p, std::size_t) noexcept { msgbench::countedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { msgbench::countedFree(p); }

namespace msgbench {

using benchutil::Clock;

// The bytes framed in the buffer.
inline std::vector<unsigned char> bytesOf(rurudu::MessageBuffer& buffer)
{
    const auto* p = static_cast<const unsigned char*>(buffer(0));
    return std::vector<unsigned char>(p, p + buffer.size());
}

// ---- in memory ----

// Times `work` against a memcpy of `total` bytes, each iteration doing both, and counts the
// allocations of `work`: <name>_ns, memcpy_ns, ratio_to_memcpy, allocs_per_msg.
template <class Work>
void againstMemcpy(benchmark::State& state, uint32_t total, const std::string& name, Work work)
{
    std::vector<unsigned char> src(total), dst(total);
    double workSeconds = 0, copySeconds = 0;
    uint64_t allocated = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::memcpy(dst.data(), src.data(), total);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        const uint64_t a0 = allocations.load(std::memory_order_relaxed);
        work();
        allocated += allocations.load(std::memory_order_relaxed) - a0;
        const auto t2 = Clock::now();
        copySeconds += std::chrono::duration<double>(t1 - t0).count();
        workSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bytes"] = total;
    state.counters[name + "_ns"] = workSeconds / n * 1e9;
    state.counters["memcpy_ns"] = copySeconds / n * 1e9;
    state.counters["ratio_to_memcpy"] = workSeconds / copySeconds;
    state.counters["allocs_per_msg"] = static_cast<double>(allocated) / n;
    state.SetBytesProcessed(static_cast<int64_t>(n * total));
}

// ---- two processes ----

// The far end of the message layer's round trip: each message read through the factory is sent
// back through the message's own send.
template <class Factory, class Link>
void serveMessages(Link& far)
{
    using Message = std::remove_pointer_t<decltype(Factory::receive(&far))>;
    rurudu::MessageBuffer out;
    for (;;) {
        std::unique_ptr<Message> m(Factory::receive(&far));
        m->send(&far, out);
    }
}

// The far end of the raw round trip: each frame (5-byte header, then the rest) is sent back.
template <class Link>
void serveRaw(Link& far)
{
    std::vector<unsigned char> frame(5);
    for (;;) {
        far.receive(frame.data(), 5);
        uint32_t total;
        std::memcpy(&total, frame.data() + 1, 4); // both ends are this host
        frame.resize(total);
        far.receive(frame.data() + 5, total - 5);
        far.send(frame.data(), total);
    }
}

// The two helper processes: one answers through the message layer, one echoes raw bytes. Each
// ends when the benchmark closes its link.
template <class Link>
class Peers {
public:
    // connect(near, far) makes two fresh links joined to each other; serveMessages(far) answers
    // on the far end until the link closes.
    template <class Connect, class ServeMessages>
    Peers(Connect connect, ServeMessages serveMessages)
    {
        start(message_, connect, serveMessages);
        start(raw_, connect, [](Link& far) { serveRaw(far); });
    }
    ~Peers()
    {
        stop(message_);
        stop(raw_);
    }
    Peers(const Peers&) = delete;
    Peers& operator=(const Peers&) = delete;

    Link& message() { return *message_.near; }
    Link& raw() { return *raw_.near; }

private:
    struct Peer {
        std::unique_ptr<Link> near;
        pid_t pid = -1;
    };

    template <class Connect, class Serve>
    void start(Peer& p, Connect& connect, Serve serve)
    {
        std::unique_ptr<Link> far;
        connect(p.near, far);
        p.pid = fork();
        if (p.pid == 0) {
            // Let go of the benchmark's ends of every link, so that each peer sees the benchmark
            // close its own.
            message_.near.reset();
            raw_.near.reset();
            try {
                serve(*far);
            } catch (const veltra::Exception&) {
                // The benchmark closed its end.
            }
            _exit(0);
        }
    }

    static void stop(Peer& p)
    {
        if (p.pid <= 0)
            return;
        p.near.reset();
        int status;
        waitpid(p.pid, &status, 0);
    }

    Peer message_, raw_;
};

// A round trip of `msg` through the message layer (send, then the factory's receive of the
// answer) against a raw round trip of `bytes`, the message's frame, taking turns: msg_us,
// raw_us, ratio (of the means), allocs_per_msg, bytes. Returns each iteration's times.
template <class Factory, class Link, class Message>
benchutil::Turns againstRawRoundTrip(benchmark::State& state, Peers<Link>& peers, Message& msg,
                                     const std::vector<unsigned char>& bytes)
{
    using Answer = std::remove_pointer_t<decltype(Factory::receive(&peers.message()))>;
    const uint32_t total = static_cast<uint32_t>(bytes.size());
    rurudu::MessageBuffer sendBuffer;
    std::vector<unsigned char> back(total);
    Link* link = &peers.message();
    Link* rawLink = &peers.raw();
    uint64_t allocated = 0;
    auto rawExchange = [&] {
        rawLink->send(bytes.data(), total);
        rawLink->receive(back.data(), 5);
        rawLink->receive(back.data() + 5, total - 5);
    };
    auto messageExchange = [&] {
        const uint64_t a0 = allocations.load(std::memory_order_relaxed);
        msg.send(link, sendBuffer);
        std::unique_ptr<Answer> answer(Factory::receive(link));
        benchmark::DoNotOptimize(answer.get());
        answer.reset();
        allocated += allocations.load(std::memory_order_relaxed) - a0;
    };
    benchutil::Turns turns = benchutil::takeTurns(state, messageExchange, rawExchange);
    const double n = static_cast<double>(state.iterations());
    state.counters["bytes"] = total;
    state.counters["msg_us"] = turns.serviceSeconds / n * 1e6;
    state.counters["raw_us"] = turns.floorSeconds / n * 1e6;
    state.counters["ratio"] = turns.serviceSeconds / turns.floorSeconds;
    state.counters["allocs_per_msg"] = static_cast<double>(allocated) / n;
    return turns;
}

// The main of a message benchmark: the peers, answering through `Factory`, live for all of its
// runs, reachable through `current` meanwhile.
template <class Factory, class Link>
int runWithPeers(int argc, char** argv, void (*connect)(std::unique_ptr<Link>&, std::unique_ptr<Link>&),
                 Peers<Link>*& current)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    signal(SIGPIPE, SIG_IGN);
    {
        Peers<Link> peers(connect, serveMessages<Factory, Link>);
        current = &peers;
        benchmark::RunSpecifiedBenchmarks();
        current = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace msgbench
