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

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net.hh"

#include <rurudu/MessageBuffer.hh>
#include <veltra/NM_Classes.hh>
#include <veltra/NM_Factory.hh>
#include <veltra/NetworkMessage.hh>
#include <veltra/SocketTCP.hh>

#include "bench/message_bench.hh"

namespace {

using namespace msgbench;

// range(0) attributes of range(1) bytes.
void fillReflect(veltra::NM_Reflect_Attribute_Values& m, const benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int size = static_cast<int>(state.range(1));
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

// A loopback TCP connection: `near` the accepted end, `far` the client's.
void connectTcp(std::unique_ptr<veltra::SocketTCP>& near, std::unique_ptr<veltra::SocketTCP>& far)
{
    veltra::SocketTCP listener;
    listener.createTCPServer(0, platform::netLoopback());
    uint32_t addr = 0;
    uint16_t port = 0;
    platform::netLocalName(listener.returnSocket(), addr, port);
    far = std::make_unique<veltra::SocketTCP>();
    far->createTCPClient(platform::netNetToHost16(port), platform::netLoopback());
    near = std::make_unique<veltra::SocketTCP>();
    if (near->accept(&listener) != 1)
        std::abort();
}

Peers<veltra::SocketTCP>* g_peers = nullptr;

void BM_TcpRoundTrip(benchmark::State& state)
{
    veltra::NM_Reflect_Attribute_Values msg;
    fillReflect(msg, state);
    rurudu::MessageBuffer frameBuffer;
    msg.send(nullptr, frameBuffer);
    againstRawRoundTrip<veltra::NM_Factory>(state, *g_peers, msg, bytesOf(frameBuffer));
}

// ---- in memory ----

void BM_MemoryEncodeDecode(benchmark::State& state)
{
    veltra::NM_Reflect_Attribute_Values msg;
    fillReflect(msg, state);
    rurudu::MessageBuffer buffer;
    msg.send(nullptr, buffer);
    againstMemcpy(state, buffer.size(), "codec", [&] {
        msg.send(nullptr, buffer);
        buffer.assumeSizeFromReservedBytes();
        std::unique_ptr<veltra::NetworkMessage> m(
            veltra::NM_Factory::create(veltra::NetworkMessage::REFLECT_ATTRIBUTE_VALUES));
        m->deserialize(buffer);
        benchmark::DoNotOptimize(m.get());
    });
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
    uint64_t allocated = 0;
    double encodeSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        join.send(nullptr, buffer);
        const auto t1 = Clock::now();
        const uint64_t a0 = allocations.load(std::memory_order_relaxed);
        buffer.assumeSizeFromReservedBytes();
        veltra::NM_Join_Federation_Execution back;
        back.deserialize(buffer);
        benchmark::DoNotOptimize(&back);
        allocated += allocations.load(std::memory_order_relaxed) - a0;
        encodeSeconds += std::chrono::duration<double>(t1 - t0).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bytes"] = buffer.size();
    state.counters["encode_us"] = encodeSeconds / n * 1e6;
    state.counters["decode_allocs"] = static_cast<double>(allocated) / n;
}

// An update of 1, 10 or 100 attributes of 8 or 256 bytes, timed by the benchmark itself.
void reflectSizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"attributes", "size"})->ArgsProduct({{1, 10, 100}, {8, 256}})->UseManualTime();
}

} // namespace

BENCHMARK(BM_MemoryEncodeDecode)->Apply(reflectSizes)->Unit(benchmark::kNanosecond);

BENCHMARK(BM_TcpRoundTrip)->Apply(reflectSizes)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_JoinAnswer)->ArgNames({"classes", "attributes"})->Args({2000, 10})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return msgbench::runWithPeers<veltra::NM_Factory>(argc, argv, connectTcp, g_peers);
}
