// Cost of the network message layer:
//  - Memory: encode plus decode of NM_Reflect_Attribute_Values with 1, 10 and
//    100 attributes of 8 and 256 bytes, into a new object from the factory,
//    against a memcpy of the same bytes; allocations per message are counted.
//  - Tcp: a round trip between two processes over loopback TCP, through
//    NetworkMessage::send and NM_Factory::receive on both sides, against a raw
//    round trip of the same bytes over a second connection in the same run
//    (ratio; goal 1.2 at most), the two taking turns at going first.
//  - JoinAnswer: encode plus decode of a join answer carrying 2,000 object
//    classes of 10 attributes (time and bytes).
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
#include <string>
#include <vector>

#include "platform/net.hh"

#include <rurudu/MessageBuffer.hh>
#include <veltra/Exception.hh>
#include <veltra/NM_Classes.hh>
#include <veltra/NM_Factory.hh>
#include <veltra/NetworkMessage.hh>
#include <veltra/SocketTCP.hh>

// ---- allocation count ----

namespace {
std::atomic<uint64_t> g_allocations{0};

void* countedAllocate(std::size_t n)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}
} // namespace

void* operator new(std::size_t n) { return countedAllocate(n); }
void* operator new[](std::size_t n) { return countedAllocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

void fillReflect(veltra::NM_Reflect_Attribute_Values& m, int count, int size)
{
    m.setFederate(3);
    m.setFederation(1);
    m.setObject(77);
    m.setTag("bench");
    m.setAttributesSize(count);
    m.setValuesSize(count);
    std::vector<char> v(size, 'v');
    for (int i = 0; i < count; ++i) {
        m.setAttributes(100 + i, i);
        v[0] = static_cast<char>(i);
        m.setValues(v, i);
    }
}

// ---- two processes over loopback TCP ----

struct Peer {
    std::unique_ptr<veltra::SocketTCP> near;
    pid_t pid = -1;
};

void serveMessages(veltra::Socket* far)
{
    rurudu::MessageBuffer out;
    for (;;) {
        std::unique_ptr<veltra::NetworkMessage> m(veltra::NM_Factory::receive(far));
        m->send(far, out);
    }
}

void serveRaw(veltra::Socket* far)
{
    std::vector<unsigned char> frame(5);
    for (;;) {
        far->receive(frame.data(), 5);
        uint32_t total;
        std::memcpy(&total, frame.data() + 1, 4); // both ends are this host
        frame.resize(total);
        far->receive(frame.data() + 5, total - 5);
        far->send(frame.data(), total);
    }
}

Peer* g_messagePeer = nullptr;
Peer* g_rawPeer = nullptr;

Peer startPeer(bool raw)
{
    Peer p;
    veltra::SocketTCP listener;
    listener.createTCPServer(0, platform::netLoopback());
    uint32_t addr = 0;
    uint16_t port = 0;
    platform::netLocalName(listener.returnSocket(), addr, port);
    auto far = std::make_unique<veltra::SocketTCP>();
    far->createTCPClient(platform::netNetToHost16(port), platform::netLoopback());
    p.near = std::make_unique<veltra::SocketTCP>();
    if (p.near->accept(&listener) != 1)
        std::abort();
    p.pid = fork();
    if (p.pid == 0) {
        p.near.reset();
        for (Peer* other : {g_messagePeer, g_rawPeer})
            if (other)
                other->near.reset();
        try {
            raw ? serveRaw(far.get()) : serveMessages(far.get());
        } catch (const veltra::Exception&) {
            // The benchmark closed its end.
        }
        _exit(0);
    }
    return p;
}

void stopPeer(Peer*& p)
{
    if (!p)
        return;
    p->near.reset();
    int status;
    waitpid(p->pid, &status, 0);
    delete p;
    p = nullptr;
}

void BM_TcpRoundTrip(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int size = static_cast<int>(state.range(1));
    veltra::NM_Reflect_Attribute_Values msg;
    fillReflect(msg, count, size);
    rurudu::MessageBuffer sendBuffer;

    rurudu::MessageBuffer frameBuffer;
    msg.send(nullptr, frameBuffer);
    const uint32_t total = frameBuffer.size();
    std::vector<unsigned char> frame(static_cast<unsigned char*>(frameBuffer(0)),
                                     static_cast<unsigned char*>(frameBuffer(0)) + total);
    std::vector<unsigned char> back(total);

    veltra::Socket* link = g_messagePeer->near.get();
    veltra::Socket* rawLink = g_rawPeer->near.get();
    uint64_t allocations = 0;
    auto rawExchange = [&] {
        rawLink->send(frame.data(), total);
        rawLink->receive(back.data(), 5);
        rawLink->receive(back.data() + 5, total - 5);
    };
    auto messageExchange = [&] {
        const uint64_t a0 = g_allocations.load(std::memory_order_relaxed);
        msg.send(link, sendBuffer);
        std::unique_ptr<veltra::NetworkMessage> answer(veltra::NM_Factory::receive(link));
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
        // The exchange that runs second finds its peer longer asleep and pays
        // more to wake it: alternate the order so both pay it equally often.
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

void BM_MemoryEncodeDecode(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int size = static_cast<int>(state.range(1));
    veltra::NM_Reflect_Attribute_Values msg;
    fillReflect(msg, count, size);
    rurudu::MessageBuffer buffer;
    msg.send(nullptr, buffer);
    const uint32_t total = buffer.size();
    std::vector<unsigned char> src(total), dst(total);

    double codecSeconds = 0, copySeconds = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        std::memcpy(dst.data(), src.data(), total);
        benchmark::ClobberMemory();
        auto t1 = Clock::now();
        const uint64_t a0 = g_allocations.load(std::memory_order_relaxed);
        msg.send(nullptr, buffer);
        buffer.assumeSizeFromReservedBytes();
        std::unique_ptr<veltra::NetworkMessage> m(
            veltra::NM_Factory::create(veltra::NetworkMessage::REFLECT_ATTRIBUTE_VALUES));
        m->deserialize(buffer);
        benchmark::DoNotOptimize(m.get());
        m.reset();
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

void BM_JoinAnswer(benchmark::State& state)
{
    const uint32_t classes = static_cast<uint32_t>(state.range(0));
    const uint32_t attributes = static_cast<uint32_t>(state.range(1));
    veltra::NM_Join_Federation_Execution join;
    join.setFederationName("BenchFederation");
    join.setFederateName("bench");
    join.setObjectClassesSize(classes);
    for (uint32_t c = 0; c < classes; ++c) {
        veltra::NM_FOM_Object_Class& o = join.getObjectClasses(c);
        o.setHandle(c + 1);
        o.setSuperClass(c);
        o.setName("ObjectRoot.Class" + std::to_string(c));
        o.setAttributesSize(attributes);
        for (uint32_t a = 0; a < attributes; ++a) {
            veltra::NM_FOM_Attribute& at = o.getAttributes(a);
            at.setHandle(a + 1);
            at.setName("attribute" + std::to_string(a));
            at.setOrder(1);
            at.setTransport(1);
        }
    }
    rurudu::MessageBuffer buffer;
    uint64_t allocations = 0;
    double encodeSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        join.send(nullptr, buffer);
        const auto t1 = Clock::now();
        const uint64_t a0 = g_allocations.load(std::memory_order_relaxed);
        buffer.assumeSizeFromReservedBytes();
        veltra::NM_Join_Federation_Execution back;
        back.deserialize(buffer);
        benchmark::DoNotOptimize(&back);
        allocations += g_allocations.load(std::memory_order_relaxed) - a0;
        encodeSeconds += std::chrono::duration<double>(t1 - t0).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bytes"] = buffer.size();
    state.counters["encode_us"] = encodeSeconds / n * 1e6;
    state.counters["decode_allocs"] = static_cast<double>(allocations) / n;
}

} // namespace

BENCHMARK(BM_MemoryEncodeDecode)
    ->ArgNames({"attributes", "size"})
    ->ArgsProduct({{1, 10, 100}, {8, 256}})
    ->UseManualTime()
    ->Unit(benchmark::kNanosecond);

BENCHMARK(BM_TcpRoundTrip)
    ->ArgNames({"attributes", "size"})
    ->ArgsProduct({{1, 10, 100}, {8, 256}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_JoinAnswer)->ArgNames({"classes", "attributes"})->Args({2000, 10})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    signal(SIGPIPE, SIG_IGN);
    g_messagePeer = new Peer(startPeer(false));
    g_rawPeer = new Peer(startPeer(true));
    benchmark::RunSpecifiedBenchmarks();
    stopPeer(g_messagePeer);
    stopPeer(g_rawPeer);
    benchmark::Shutdown();
    return 0;
}
