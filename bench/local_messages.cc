// Cost of the local message layer for an attribute update of 1, 16 and 256
// values of 8 and 256 bytes:
//  - Link: a round trip between two processes over the local link, through
//    Message::send and M_Factory::receive on both sides, against a raw round
//    trip of the same bytes over a second link in the same run, the two
//    taking turns at going first. `ratio` compares the means, `ratio_median`
//    the medians (which a busy machine's scheduling spikes do not move). On
//    a loaded machine, run the program under `taskset -c <cpu>`: the
//    benchmark and its two peers then share one processor, and both round
//    trips meet the same scheduling.
//  - Decode: deserialising the frame into a new object from the factory's
//    create, against a memcpy of the same bytes; allocations per message.
//  - Memory: serialise plus deserialise, into a reused object and into a new
//    one from the factory, against a memcpy of the same bytes; allocations
//    per message are counted.
//  - Peak: receiving a frame of the largest size (empty values, one-byte
//    values, one huge tag) through the factory: the heap held at the peak,
//    the factory's buffer counted as one frame, in times the frame.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <rurudu/MessageBuffer.hh>
#include <veltra/Exception.hh>
#include <veltra/M_Classes.hh>
#include <veltra/M_Factory.hh>
#include <veltra/Message.hh>
#include <veltra/SocketUN.hh>

#include "tests/messages/largest_frame.hh"

// ---- allocation count ----

namespace {
std::atomic<uint64_t> g_allocations{0};
// While the peak benchmark runs: heap bytes held (usable sizes) and the
// highest value reached. Off elsewhere, so the other cases pay only the count.
std::atomic<bool> g_trackHeld{false};
std::atomic<int64_t> g_held{0};
std::atomic<int64_t> g_highest{0};

void* countedAllocate(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    if (g_trackHeld.load(std::memory_order_relaxed)) {
        const int64_t size = static_cast<int64_t>(malloc_usable_size(p));
        const int64_t now = g_held.fetch_add(size, std::memory_order_relaxed) + size;
        int64_t prev = g_highest.load(std::memory_order_relaxed);
        while (now > prev && !g_highest.compare_exchange_weak(prev, now)) {
        }
    }
    return p;
}

// Blocks freed while tracking that were made before it make the count go
// below its start; only the rise above the start matters.
void countedFree(void* p) {
    if (!p) return;
    if (g_trackHeld.load(std::memory_order_relaxed))
        g_held.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
}  // namespace

void* operator new(std::size_t n) { return countedAllocate(n); }
void* operator new[](std::size_t n) { return countedAllocate(n); }
void operator delete(void* p) noexcept { countedFree(p); }
void operator delete[](void* p) noexcept { countedFree(p); }
void operator delete(void* p, std::size_t) noexcept { countedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { countedFree(p); }

namespace {

using Clock = std::chrono::steady_clock;

void fillUpdate(veltra::M_Update_Attribute_Values& m, int count, int size) {
    m.setObjectClass(3);
    m.setObject(77);
    m.setTag("bench");
    m.setAttributesSize(count);
    m.setValuesSize(count);
    veltra::AttributeValue_t v(size, 'v');
    for (int i = 0; i < count; ++i) {
        m.setAttributes(100 + i, i);
        v[0] = static_cast<char>(i);
        m.setValues(v, i);
    }
}

// Frames the message in the buffer; returns the frame's size.
uint32_t frame(veltra::Message& m, rurudu::MessageBuffer& buffer) {
    buffer.reset();
    m.serialize(buffer);
    buffer.updateReservedBytes();
    return buffer.size();
}

// ---- two processes ----

struct Peer {
    std::unique_ptr<veltra::SocketUN> near;
    pid_t pid = -1;
};

// The far end answers each message it gets: through the factory and
// Message::send, or as raw bytes (5-byte header, then the rest).
void serveMessages(veltra::SocketUN* far) {
    rurudu::MessageBuffer out;
    for (;;) {
        std::unique_ptr<veltra::Message> m(veltra::M_Factory::receive(far));
        m->send(far, out);
    }
}

void serveRaw(veltra::SocketUN* far) {
    std::vector<unsigned char> frame(5);
    for (;;) {
        far->receive(frame.data(), 5);
        uint32_t total;
        std::memcpy(&total, frame.data() + 1, 4);  // both ends are this host
        frame.resize(total);
        far->receive(frame.data() + 5, total - 5);
        far->send(frame.data(), total);
    }
}

Peer* g_messagePeer = nullptr;
Peer* g_rawPeer = nullptr;

Peer startPeer(bool raw) {
    Peer p;
    p.near = std::make_unique<veltra::SocketUN>(veltra::stIgnoreSignal);
    auto far = std::make_unique<veltra::SocketUN>(veltra::stIgnoreSignal);
    int port = p.near->listenUN();
    if (port <= 0 || far->connectUN(port) != 0 || p.near->acceptUN(5000) != 0) std::abort();
    p.pid = fork();
    if (p.pid == 0) {
        p.near.reset();
        // Let go of the other peers' links, so that they see the benchmark close them.
        for (Peer* other : {g_messagePeer, g_rawPeer})
            if (other) other->near.reset();
        try {
            raw ? serveRaw(far.get()) : serveMessages(far.get());
        } catch (const veltra::Exception&) {
            // The benchmark closed its end.
        }
        _exit(0);
    }
    return p;
}

void stopPeer(Peer*& p) {
    if (!p) return;
    p->near.reset();
    int status;
    waitpid(p->pid, &status, 0);
    delete p;
    p = nullptr;
}

void BM_LinkRoundTrip(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int size = static_cast<int>(state.range(1));
    veltra::M_Update_Attribute_Values msg;
    fillUpdate(msg, count, size);
    rurudu::MessageBuffer sendBuffer;

    // The raw floor sends exactly the bytes of the message.
    rurudu::MessageBuffer frameBuffer;
    const uint32_t total = frame(msg, frameBuffer);
    const std::vector<unsigned char> bytes(static_cast<unsigned char*>(frameBuffer(0)),
                                           static_cast<unsigned char*>(frameBuffer(0)) + total);
    std::vector<unsigned char> back(total);

    veltra::SocketUN* link = g_messagePeer->near.get();
    veltra::SocketUN* rawLink = g_rawPeer->near.get();
    uint64_t allocations = 0;
    auto rawExchange = [&] {
        rawLink->send(bytes.data(), total);
        rawLink->receive(back.data(), 5);
        rawLink->receive(back.data() + 5, total - 5);
    };
    auto messageExchange = [&] {
        const uint64_t a0 = g_allocations.load(std::memory_order_relaxed);
        msg.send(link, sendBuffer);
        std::unique_ptr<veltra::Message> answer(veltra::M_Factory::receive(link));
        benchmark::DoNotOptimize(answer.get());
        answer.reset();
        allocations += g_allocations.load(std::memory_order_relaxed) - a0;
    };
    auto seconds = [](auto exchange) {
        const auto t0 = Clock::now();
        exchange();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };

    double messageSeconds = 0, rawSeconds = 0;
    std::vector<double> messageTimes, rawTimes;
    bool rawFirst = true;
    for (auto _ : state) {
        // The exchange that runs second in an iteration finds its peer longer
        // asleep and pays more to wake it: alternate the order so that both
        // exchanges pay it equally often.
        double message = 0, raw = 0;
        if (rawFirst) {
            raw = seconds(rawExchange);
            message = seconds(messageExchange);
        } else {
            message = seconds(messageExchange);
            raw = seconds(rawExchange);
        }
        rawFirst = !rawFirst;
        rawSeconds += raw;
        messageSeconds += message;
        messageTimes.push_back(message);
        rawTimes.push_back(raw);
        state.SetIterationTime(message);
    }
    const double n = static_cast<double>(state.iterations());
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    const double messageMedian = median(messageTimes), rawMedian = median(rawTimes);
    state.counters["msg_median_us"] = messageMedian * 1e6;
    state.counters["raw_median_us"] = rawMedian * 1e6;
    state.counters["ratio_median"] = messageMedian / rawMedian;
    state.counters["bytes"] = total;
    state.counters["msg_us"] = messageSeconds / n * 1e6;
    state.counters["raw_us"] = rawSeconds / n * 1e6;
    state.counters["ratio"] = messageSeconds / rawSeconds;
    state.counters["allocs_per_msg"] = static_cast<double>(allocations) / n;
}

// ---- in memory ----

// Times `work` against a memcpy of `total` bytes, each iteration doing both,
// and counts the allocations of `work`: <name>_ns, memcpy_ns, ratio_to_memcpy,
// allocs_per_msg.
template <class Work>
void againstMemcpy(benchmark::State& state, uint32_t total, const std::string& name, Work work) {
    std::vector<unsigned char> src(total), dst(total);
    double workSeconds = 0, copySeconds = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::memcpy(dst.data(), src.data(), total);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        const uint64_t a0 = g_allocations.load(std::memory_order_relaxed);
        work();
        allocations += g_allocations.load(std::memory_order_relaxed) - a0;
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
    state.counters["allocs_per_msg"] = static_cast<double>(allocations) / n;
    state.SetBytesProcessed(static_cast<int64_t>(n * total));
}

void BM_MemorySerialiseDeserialise(benchmark::State& state) {
    const bool fresh = state.range(2) != 0;  // a new object per message, as the factory makes
    veltra::M_Update_Attribute_Values msg;
    fillUpdate(msg, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    veltra::M_Update_Attribute_Values reused;
    rurudu::MessageBuffer buffer;
    againstMemcpy(state, frame(msg, buffer), "codec", [&] {
        frame(msg, buffer);
        buffer.assumeSizeFromReservedBytes();
        if (fresh) {
            std::unique_ptr<veltra::Message> m(veltra::M_Factory::create(veltra::Message::UPDATE_ATTRIBUTE_VALUES));
            m->deserialize(buffer);
            benchmark::DoNotOptimize(m.get());
        } else {
            reused.deserialize(buffer);
            benchmark::DoNotOptimize(&reused);
        }
    });
}

// Decoding alone, into a new object from the factory's create, as the
// factory does for every message; the object's destruction is counted too.
void BM_Decode(benchmark::State& state) {
    veltra::M_Update_Attribute_Values msg;
    fillUpdate(msg, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    rurudu::MessageBuffer buffer;
    againstMemcpy(state, frame(msg, buffer), "decode", [&] {
        buffer.assumeSizeFromReservedBytes();
        std::unique_ptr<veltra::Message> m(veltra::M_Factory::create(veltra::Message::UPDATE_ATTRIBUTE_VALUES));
        m->deserialize(buffer);
        benchmark::DoNotOptimize(m.get());
    });
}

// ---- peak memory at the largest frame ----

void BM_PeakMemoryLargestFrame(benchmark::State& state) {
    uint32_t items = 0;
    const std::vector<uint8_t> frame =
        largest::frame(static_cast<largest::Kind>(state.range(0)), rurudu::MessageBuffer::maxFrameSize, &items);
    veltra::SocketUN* rawLink = g_rawPeer->near.get();
    std::vector<unsigned char> back(frame.size());
    // The raw peer echoes the frame; the factory reads the echo. A first
    // round grows the factory's shared buffer to the frame.
    auto roundTrip = [&] {
        rawLink->send(frame.data(), frame.size());
        return std::unique_ptr<veltra::Message>(veltra::M_Factory::receive(rawLink));
    };
    roundTrip();
    double times = 0;
    for (auto _ : state) {
        g_held.store(0);
        g_highest.store(0);
        g_trackHeld.store(true);
        std::unique_ptr<veltra::Message> m = roundTrip();
        g_trackHeld.store(false);
        benchmark::DoNotOptimize(m.get());
        // The message held, plus the factory's buffer, which holds the frame.
        times = static_cast<double>(g_highest.load() + static_cast<int64_t>(frame.size())) /
                static_cast<double>(frame.size());
    }
    state.counters["frame_MiB"] = static_cast<double>(frame.size()) / 1048576.0;
    state.counters["peak_times_frame"] = times;
}

}  // namespace

BENCHMARK(BM_Decode)
    ->ArgNames({"values", "size"})
    ->ArgsProduct({{1, 16, 256}, {8, 256}})
    ->UseManualTime()
    ->Unit(benchmark::kNanosecond);

BENCHMARK(BM_PeakMemoryLargestFrame)
    ->ArgName("kind")  // 0 empty values, 1 one-byte values, 2 one huge tag
    ->DenseRange(0, 2)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_LinkRoundTrip)
    ->ArgNames({"values", "size"})
    ->ArgsProduct({{1, 16, 256}, {8, 256}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_MemorySerialiseDeserialise)
    ->ArgNames({"values", "size", "fresh"})
    ->ArgsProduct({{1, 16, 256}, {8, 256}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kNanosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    signal(SIGPIPE, SIG_IGN);
    g_messagePeer = new Peer(startPeer(false));
    g_rawPeer = new Peer(startPeer(true));
    benchmark::RunSpecifiedBenchmarks();
    stopPeer(g_messagePeer);
    stopPeer(g_rawPeer);
    benchmark::Shutdown();
    return 0;
}
