// Cost of the local message layer for an attribute update of 1, 16 and 256
// values of 8 and 256 bytes:
//  - Link: a round trip between two processes over the local link, through
//    Message::send and M_Factory::receive on both sides, against a raw round
//    trip of the same bytes over a second link in the same run (ratio), the
//    two taking turns at going first.
//  - Memory: serialise plus deserialise, into a reused object and into a new
//    one from the factory, against a memcpy of the same bytes; allocations
//    per message are counted.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// ---- allocation count ----

namespace {
std::atomic<uint64_t> g_allocations{0};

void* countedAllocate(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t n) { return countedAllocate(n); }
void* operator new[](std::size_t n) { return countedAllocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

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
    frameBuffer.reset();
    msg.serialize(frameBuffer);
    frameBuffer.updateReservedBytes();
    const uint32_t total = frameBuffer.size();
    std::vector<unsigned char> frame(static_cast<unsigned char*>(frameBuffer(0)),
                                     static_cast<unsigned char*>(frameBuffer(0)) + total);
    std::vector<unsigned char> back(total);

    veltra::SocketUN* link = g_messagePeer->near.get();
    veltra::SocketUN* rawLink = g_rawPeer->near.get();
    uint64_t allocations = 0;
    auto rawExchange = [&] {
        rawLink->send(frame.data(), total);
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
        state.SetIterationTime(message);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bytes"] = total;
    state.counters["msg_us"] = messageSeconds / n * 1e6;
    state.counters["raw_us"] = rawSeconds / n * 1e6;
    state.counters["ratio"] = messageSeconds / rawSeconds;
    state.counters["allocs_per_msg"] = static_cast<double>(allocations) / n;
}

// ---- in memory ----

void BM_MemorySerialiseDeserialise(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int size = static_cast<int>(state.range(1));
    const bool fresh = state.range(2) != 0;  // a new object per message, as the factory makes
    veltra::M_Update_Attribute_Values msg;
    fillUpdate(msg, count, size);
    veltra::M_Update_Attribute_Values reused;
    rurudu::MessageBuffer buffer;
    buffer.reset();
    msg.serialize(buffer);
    buffer.updateReservedBytes();
    const uint32_t total = buffer.size();
    std::vector<unsigned char> src(total), dst(total);

    double codecSeconds = 0, copySeconds = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        std::memcpy(dst.data(), src.data(), total);
        benchmark::ClobberMemory();
        auto t1 = Clock::now();
        uint64_t a0 = g_allocations.load(std::memory_order_relaxed);
        buffer.reset();
        msg.serialize(buffer);
        buffer.updateReservedBytes();
        buffer.assumeSizeFromReservedBytes();
        if (fresh) {
            std::unique_ptr<veltra::Message> m(veltra::M_Factory::create(veltra::Message::UPDATE_ATTRIBUTE_VALUES));
            m->deserialize(buffer);
            benchmark::DoNotOptimize(m.get());
        } else {
            reused.deserialize(buffer);
            benchmark::DoNotOptimize(&reused);
        }
        allocations += g_allocations.load(std::memory_order_relaxed) - a0;
        auto t2 = Clock::now();
        copySeconds += std::chrono::duration<double>(t1 - t0).count();
        codecSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bytes"] = total;
    state.counters["codec_ns"] = codecSeconds / n * 1e9;
    state.counters["memcpy_ns"] = copySeconds / n * 1e9;
    state.counters["ratio_to_memcpy"] = codecSeconds / copySeconds;
    state.counters["allocs_per_msg"] = static_cast<double>(allocations) / n;
    state.SetBytesProcessed(static_cast<int64_t>(n * total));
}

}  // namespace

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
