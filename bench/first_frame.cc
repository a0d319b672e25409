// The first large frame: an update of 10 MiB received into a new buffer, which grows while the
// frame arrives, against the same receive into a buffer already large enough, the two taking
// turns, through the network messages (loopback TCP) and the local messages (the local link).
// A writer process at the far end sends the frame on each request, so that every receive
// starts on an empty link, whatever the one before it cost.
//  - fresh_ms, sized_ms and ratio: the mean receive, decoding included, and fresh / sized
//    (goal: 1.25 at most); fresh_median_ms, sized_median_ms and ratio_median the same for the
//    medians, which a busy machine's scheduling spikes do not move. The heap is the C library's
//    as a program has it: a new buffer may reuse the memory an earlier one gave back. One
//    receive of each kind runs untimed first, while the heap grows to what the two hold at once:
//    the new pages cost the same whatever way the buffer grows.
//  - fresh_faults, sized_faults: page faults per receive (a new page costs far more than a
//    byte copied into one already used).
//  - buffer_peak_times_frame: the heap the new buffer held at its peak while the frame arrived,
//    in times the frame (goal: 1.5 at most).
//  - HeaderAlone, buffer_KiB: a header announcing the largest frame, a few bytes and the end of
//    the link leave the buffer this large (goal: 1 MiB at most).
// On a loaded machine, run it under `taskset -c <cpu>`: the benchmark and its writer then share
// one processor, and both receives meet the same scheduling.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/net.hh"

#include <rurudu/MessageBuffer.hh>
#include <veltra/M_Classes.hh>
#include <veltra/M_Factory.hh>
#include <veltra/Message.hh>
#include <veltra/NM_Classes.hh>
#include <veltra/NetworkMessage.hh>
#include <veltra/SocketTCP.hh>
#include <veltra/SocketUN.hh>

#include "bench/turns.hh"
// The tests' heap watcher, which sees the blocks malloc and realloc hand out as well as those
// of operator new.
#include "tests/messages/alloc_watch.cc"

namespace {

constexpr int kValues = 10;
constexpr uint32_t kValueBytes = 1u << 20; // ten values of 1 MiB: an update of 10 MiB
constexpr int kIterations = 200;

std::vector<unsigned char> bytesOf(rurudu::MessageBuffer& buffer)
{
    const auto* p = static_cast<const unsigned char*>(buffer(0));
    return std::vector<unsigned char>(p, p + buffer.size());
}

long pageFaults()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// The update both families carry, so that their figures compare: object 77, kValues attributes
// from handle 100, each with a value of kValueBytes.
template <class Value, class Update>
void fillUpdate(Update& m)
{
    m.setObject(77);
    m.setAttributesSize(kValues);
    m.setValuesSize(kValues);
    for (int i = 0; i < kValues; ++i) {
        m.setAttributes(100 + i, i);
        m.setValues(Value(kValueBytes, static_cast<char>('a' + i)), i);
    }
}

// ---- the two families, each over its own kind of link ----

struct Network {
    using Link = veltra::SocketTCP;
    // Reads a frame without decoding it, as every receive does first.
    struct FrameReader : veltra::NetworkMessage {
        using veltra::NetworkMessage::receiveFrame;
    };

    static void connect(std::unique_ptr<Link>& near, std::unique_ptr<Link>& far)
    {
        Link listener;
        listener.createTCPServer(0, platform::netLoopback());
        uint32_t addr = 0;
        uint16_t port = 0;
        platform::netLocalName(listener.returnSocket(), addr, port);
        far = std::make_unique<Link>();
        far->createTCPClient(platform::netNetToHost16(port), platform::netLoopback());
        near = std::make_unique<Link>();
        if (near->accept(&listener) != 1)
            std::abort();
    }
    static std::vector<unsigned char> frame()
    {
        veltra::NM_Reflect_Attribute_Values m;
        m.setFederate(3);
        m.setFederation(1);
        fillUpdate<std::vector<char>>(m);
        rurudu::MessageBuffer buffer;
        m.send(nullptr, buffer);
        return bytesOf(buffer);
    }
    static void receive(Link& link, rurudu::MessageBuffer& buffer)
    {
        veltra::NM_Reflect_Attribute_Values m;
        m.receive(&link, buffer);
        benchmark::DoNotOptimize(&m);
    }
};

struct Local {
    using Link = veltra::SocketUN;
    struct FrameReader : veltra::Message {
        using veltra::Message::receiveFrame;
    };

    static void connect(std::unique_ptr<Link>& near, std::unique_ptr<Link>& far)
    {
        near = std::make_unique<Link>(veltra::stIgnoreSignal);
        far = std::make_unique<Link>(veltra::stIgnoreSignal);
        const int port = near->listenUN();
        if (port <= 0 || far->connectUN(port) != 0 || near->acceptUN(5000) != 0)
            std::abort();
    }
    static std::vector<unsigned char> frame()
    {
        veltra::M_Update_Attribute_Values m;
        m.setObjectClass(3);
        fillUpdate<veltra::AttributeValue_t>(m);
        rurudu::MessageBuffer buffer;
        buffer.reset();
        m.serialize(buffer);
        buffer.updateReservedBytes();
        return bytesOf(buffer);
    }
    static void receive(Link& link, rurudu::MessageBuffer& buffer)
    {
        std::unique_ptr<veltra::Message> m(veltra::M_Factory::receive(&link, buffer));
        benchmark::DoNotOptimize(m.get());
    }
};

// A writer process at the far end of a link of its own: for each byte the benchmark sends, it
// sends the frame back. It ends when the benchmark closes the link.
template <class Kind>
class Writer {
public:
    explicit Writer(const std::vector<unsigned char>& frame)
    {
        std::unique_ptr<typename Kind::Link> far;
        Kind::connect(near_, far);
        pid_ = fork();
        if (pid_ == 0) {
            near_.reset();
            try {
                unsigned char request;
                for (;;) {
                    far->receive(&request, 1);
                    far->send(frame.data(), frame.size());
                }
            } catch (const veltra::Exception&) {
                // The benchmark closed its end.
            }
            _exit(0);
        }
    }
    ~Writer()
    {
        near_.reset();
        int status;
        waitpid(pid_, &status, 0);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Asks for the next frame.
    typename Kind::Link& next()
    {
        const unsigned char request = 1;
        near_->send(&request, 1);
        return *near_;
    }

private:
    std::unique_ptr<typename Kind::Link> near_;
    pid_t pid_ = -1;
};

template <class Kind>
void BM_FirstFrame(benchmark::State& state)
{
    const std::vector<unsigned char> frame = Kind::frame();
    Writer<Kind> writer(frame);

    double bufferPeak = 0;
    {
        rurudu::MessageBuffer buffer;
        allocwatch::start();
        Kind::FrameReader::receiveFrame(&writer.next(), buffer);
        allocwatch::stop();
        bufferPeak = static_cast<double>(allocwatch::peak());
    }

    rurudu::MessageBuffer sized;
    Kind::receive(writer.next(), sized);

    long faults[2] = {0, 0};
    auto fresh = [&] {
        const long f0 = pageFaults();
        {
            rurudu::MessageBuffer buffer;
            Kind::receive(writer.next(), buffer);
        }
        faults[0] += pageFaults() - f0;
    };
    auto presized = [&] {
        const long f0 = pageFaults();
        Kind::receive(writer.next(), sized);
        faults[1] += pageFaults() - f0;
    };
    // Untimed: the heap grows to what the two hold at once.
    fresh();
    presized();
    faults[0] = faults[1] = 0;
    benchutil::Turns turns = benchutil::takeTurns(state, fresh, presized);

    const double n = static_cast<double>(state.iterations());
    const double freshMedian = benchutil::median(turns.service), sizedMedian = benchutil::median(turns.floor);
    state.counters["frame_MiB"] = static_cast<double>(frame.size()) / 1048576.0;
    state.counters["fresh_ms"] = turns.serviceSeconds / n * 1e3;
    state.counters["sized_ms"] = turns.floorSeconds / n * 1e3;
    state.counters["ratio"] = turns.serviceSeconds / turns.floorSeconds;
    state.counters["fresh_median_ms"] = freshMedian * 1e3;
    state.counters["sized_median_ms"] = sizedMedian * 1e3;
    state.counters["ratio_median"] = freshMedian / sizedMedian;
    state.counters["fresh_faults"] = static_cast<double>(faults[0]) / n;
    state.counters["sized_faults"] = static_cast<double>(faults[1]) / n;
    state.counters["buffer_peak_times_frame"] = bufferPeak / static_cast<double>(frame.size());
}

template <class Kind>
void BM_HeaderAlone(benchmark::State& state)
{
    double capacity = 0;
    for (auto _ : state) {
        std::unique_ptr<typename Kind::Link> near, far;
        Kind::connect(near, far);
        std::vector<unsigned char> part(5 + 16, 'x');
        part[0] = 0; // little-endian, then the length
        const uint32_t length = rurudu::MessageBuffer::maxFrameSize;
        for (int i = 0; i < 4; ++i)
            part[1 + i] = static_cast<unsigned char>(length >> (8 * i));
        far->send(part.data(), part.size());
        far.reset();
        rurudu::MessageBuffer buffer;
        try {
            Kind::FrameReader::receiveFrame(near.get(), buffer);
            std::abort(); // a frame cut short cannot be read whole
        } catch (const veltra::NetworkError&) {
        }
        capacity = buffer.maxSize();
    }
    state.counters["buffer_KiB"] = capacity / 1024.0;
}

} // namespace

BENCHMARK_TEMPLATE(BM_FirstFrame, Network)->Iterations(kIterations)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FirstFrame, Local)->Iterations(kIterations)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_HeaderAlone, Network)->Iterations(1);
BENCHMARK_TEMPLATE(BM_HeaderAlone, Local)->Iterations(1);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    signal(SIGPIPE, SIG_IGN);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
