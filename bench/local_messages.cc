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

#include <cstdint>
#include <memory>
#include <vector>

#include <rurudu/MessageBuffer.hh>
#include <veltra/M_Classes.hh>
#include <veltra/M_Factory.hh>
#include <veltra/Message.hh>
#include <veltra/SocketUN.hh>

#include "bench/message_bench.hh"
#include "tests/messages/largest_frame.hh"

namespace {

using namespace msgbench;

// range(0) values of range(1) bytes.
void fillUpdate(veltra::M_Update_Attribute_Values& m, const benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int size = static_cast<int>(state.range(1));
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

// A local link joined to a second one.
void connectLocal(std::unique_ptr<veltra::SocketUN>& near, std::unique_ptr<veltra::SocketUN>& far) {
    near = std::make_unique<veltra::SocketUN>(veltra::stIgnoreSignal);
    far = std::make_unique<veltra::SocketUN>(veltra::stIgnoreSignal);
    int port = near->listenUN();
    if (port <= 0 || far->connectUN(port) != 0 || near->acceptUN(5000) != 0) std::abort();
}

Peers<veltra::SocketUN>* g_peers = nullptr;

void BM_LinkRoundTrip(benchmark::State& state) {
    veltra::M_Update_Attribute_Values msg;
    fillUpdate(msg, state);
    // The raw floor sends exactly the bytes of the message.
    rurudu::MessageBuffer frameBuffer;
    frame(msg, frameBuffer);
    benchutil::Turns turns = againstRawRoundTrip<veltra::M_Factory>(state, *g_peers, msg, bytesOf(frameBuffer));
    const double messageMedian = benchutil::median(turns.service), rawMedian = benchutil::median(turns.floor);
    state.counters["msg_median_us"] = messageMedian * 1e6;
    state.counters["raw_median_us"] = rawMedian * 1e6;
    state.counters["ratio_median"] = messageMedian / rawMedian;
}

// ---- in memory ----

void BM_MemorySerialiseDeserialise(benchmark::State& state) {
    const bool fresh = state.range(2) != 0;  // a new object per message, as the factory makes
    veltra::M_Update_Attribute_Values msg;
    fillUpdate(msg, state);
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
    fillUpdate(msg, state);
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
    veltra::SocketUN* rawLink = &g_peers->raw();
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
        held.store(0);
        highest.store(0);
        trackHeld.store(true);
        std::unique_ptr<veltra::Message> m = roundTrip();
        trackHeld.store(false);
        benchmark::DoNotOptimize(m.get());
        // The message held, plus the factory's buffer, which holds the frame.
        times = static_cast<double>(highest.load() + static_cast<int64_t>(frame.size())) /
                static_cast<double>(frame.size());
    }
    state.counters["frame_MiB"] = static_cast<double>(frame.size()) / 1048576.0;
    state.counters["peak_times_frame"] = times;
}

// An update of 1, 16 or 256 values of 8 or 256 bytes, timed by the benchmark itself.
void updateSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"values", "size"})->ArgsProduct({{1, 16, 256}, {8, 256}})->UseManualTime();
}

}  // namespace

BENCHMARK(BM_Decode)
    ->Apply(updateSizes)
    ->Unit(benchmark::kNanosecond);

BENCHMARK(BM_PeakMemoryLargestFrame)
    ->ArgName("kind")  // 0 empty values, 1 one-byte values, 2 one huge tag
    ->DenseRange(0, 2)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_LinkRoundTrip)
    ->Apply(updateSizes)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_MemorySerialiseDeserialise)
    ->ArgNames({"values", "size", "fresh"})
    ->ArgsProduct({{1, 16, 256}, {8, 256}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kNanosecond);

int main(int argc, char** argv) {
    return msgbench::runWithPeers<veltra::M_Factory>(argc, argv, connectLocal, g_peers);
}
