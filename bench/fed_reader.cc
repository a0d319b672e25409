// The FED reader and the object model transfer at scale: a file of 5,000 object classes of 10
// attributes (100 top classes of 49 subclasses each, plus interactions), the same number of
// classes nested up to 20 levels, a file at the deepest allowed nesting, and the transfer of the
// large model (convert; send over loopback TCP and read back through NM_Factory; rebuild).
// Then the models above the limits, from a file and from a join answer, which must be refused
// at next to no cost. Reports the heap peak of each reading.
#include "platform/net.hh"
#include "tests/fom_root/model_shapes.hh"

#include <veltra/Exception.hh>
#include <veltra/FedParser.hh>
#include <veltra/NM_Classes.hh>
#include <veltra/NM_Factory.hh>
#include <veltra/ObjectClassSet.hh>
#include <veltra/RootObject.hh>
#include <veltra/SocketTCP.hh>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <unistd.h>

// Heap in use and its peak, through operator new (the model's allocations; the scanner's own
// buffer of 16 KiB is malloc'ed and not counted).
namespace {
std::atomic<size_t> heapNow{0};
std::atomic<size_t> heapPeak{0};

// Out of line: inlined into a caller, the free of a block from operator new reads to the
// compiler as a mismatched release.
[[gnu::noinline]] void* counted(size_t n)
{
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr)
        throw std::bad_alloc();
    const size_t now = heapNow += malloc_usable_size(p);
    size_t peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

[[gnu::noinline]] void uncounted(void* p) noexcept
{
    if (p != nullptr) {
        heapNow -= malloc_usable_size(p);
        std::free(p);
    }
}
} // namespace

void* operator new(size_t n) { return counted(n); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete(void* p, size_t) noexcept { uncounted(p); }

namespace {

std::string attributes(const std::string& prefix, int n, const char* indent)
{
    std::string out;
    for (int a = 0; a < n; ++a)
        out += std::string(indent) + "(attribute " + prefix + "_a" + std::to_string(a) +
               (a % 2 == 0 ? " reliable timestamp)\n" : " best_effort receive)\n");
    return out;
}

std::string header()
{
    return "(FED\n (Federation Bench)\n (FEDversion v1.3)\n (federate \"f\" \"Public\")\n"
           " (spaces (space Geo (dimension X) (dimension Y)))\n";
}

// 100 top classes, each with 49 subclasses: 5,000 classes of 10 own attributes; 500
// interaction classes of 5 parameters.
std::string largeFile()
{
    std::string fed = header() + " (objects\n";
    for (int t = 0; t < 100; ++t) {
        std::string top = std::to_string(t);
        top.insert(top.begin(), 'T');
        fed.append("  (class ").append(top).append("\n").append(attributes(top, 10, "   "));
        for (int s = 0; s < 49; ++s) {
            const std::string sub = top + "S" + std::to_string(s);
            fed.append("   (class ").append(sub).append("\n").append(attributes(sub, 10, "    ")).append("   )\n");
        }
        fed += "  )\n";
    }
    fed += " )\n (interactions\n";
    for (int i = 0; i < 500; ++i) {
        fed += "  (class I" + std::to_string(i) + " reliable receive";
        for (int p = 0; p < 5; ++p)
            fed += " (parameter p" + std::to_string(p) + ")";
        fed += ")\n";
    }
    return fed + " )\n)\n";
}

// Object and interaction classes nested to the bound, each with one attribute or parameter.
std::string deepFile()
{
    const unsigned depth = veltra::fedparser::maxClassNesting;
    std::string fed = header() + " (objects\n";
    for (unsigned d = 0; d < depth; ++d)
        fed += "(class C" + std::to_string(d) + " (attribute a" + std::to_string(d) + " reliable receive)\n";
    fed += std::string(depth, ')') + ")\n (interactions\n";
    for (unsigned d = 0; d < depth; ++d)
        fed += "(class I" + std::to_string(d) + " reliable receive (parameter p" + std::to_string(d) + ")\n";
    return fed + std::string(depth, ')') + ")\n)\n";
}

struct FedFile {
    explicit FedFile(const std::string& content)
        : path("/tmp/bench_fed_reader_" + std::to_string(::getpid()) + "_" + std::to_string(content.size()) + ".fed")
    {
        std::ofstream(path) << content;
        bytes = content.size();
    }
    ~FedFile() { std::remove(path.c_str()); }
    std::string path;
    size_t bytes;
};

void readInto(veltra::RootObject& root, const FedFile& file, benchmark::State& state)
{
    if (veltra::fedparser::build(file.path.c_str(), &root, false) != 0)
        state.SkipWithError("the FED file was refused");
}

void BM_ReadFed(benchmark::State& state, const FedFile& file)
{
    size_t peak = 0;
    for (auto _ : state) {
        const size_t before = heapNow.load();
        heapPeak = before;
        auto root = std::make_unique<veltra::RootObject>(nullptr);
        readInto(*root, file, state);
        peak = heapPeak.load() - before;
        state.PauseTiming();
        root.reset();  // freed outside the timing
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = static_cast<double>(file.bytes);
    state.counters["heap_peak_MiB"] = static_cast<double>(peak) / (1 << 20);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes));
}

const FedFile& large()
{
    static const FedFile file(largeFile());
    return file;
}

const FedFile& deep()
{
    static const FedFile file(deepFile());
    return file;
}

const FedFile& nested()
{
    static const FedFile file(modelshapes::fedText(modelshapes::realistic()));
    return file;
}

void BM_ReadLarge(benchmark::State& state) { BM_ReadFed(state, large()); }
void BM_ReadNested(benchmark::State& state) { BM_ReadFed(state, nested()); }
void BM_ReadDeepest(benchmark::State& state) { BM_ReadFed(state, deep()); }

// The models of the refused cases, by argument.
modelshapes::ModelSpec refusedModel(int which)
{
    modelshapes::ModelSpec model;
    switch (which) {
    case 0: modelshapes::chain(model.objects, 8000); break;
    case 1: modelshapes::chain(model.objects, 20000); break;
    case 2: modelshapes::chain(model.objects, 40000); break;
    case 3: modelshapes::siblings(model.objects, 3000, 3000); break;
    case 4: modelshapes::siblings(model.objects, 2000, 2000); break;
    case 5: modelshapes::siblings(model.objects, 4000, 4000); break;
    default: modelshapes::chain(model.objects, 255, 100000); break;
    }
    return model;
}
const char* const refusedNames[] = {"chain of 8,000",           "chain of 20,000",          "chain of 40,000",
                                    "3,000 x 3,000 siblings",   "2,000 x 2,000 siblings",   "4,000 x 4,000 siblings",
                                    "255 levels, 100 KB names"};

void BM_ReadRefused(benchmark::State& state)
{
    const FedFile file(modelshapes::fedText(refusedModel(static_cast<int>(state.range(0)))));
    state.SetLabel(refusedNames[state.range(0)]);
    std::streambuf* saved = std::cout.rdbuf(nullptr);  // the refusal's error line
    size_t peak = 0;
    for (auto _ : state) {
        const size_t before = heapNow.load();
        heapPeak = before;
        veltra::RootObject root(nullptr);
        if (veltra::fedparser::build(file.path.c_str(), &root, false) == 0)
            state.SkipWithError("the model was read");
        peak = heapPeak.load() - before;
    }
    std::cout.rdbuf(saved);
    state.counters["file_bytes"] = static_cast<double>(file.bytes);
    state.counters["heap_peak_MiB"] = static_cast<double>(peak) / (1 << 20);
}

void BM_RebuildRefused(benchmark::State& state)
{
    veltra::NM_Join_Federation_Execution answer;
    modelshapes::fillAnswer(refusedModel(static_cast<int>(state.range(0))), answer);
    state.SetLabel(refusedNames[state.range(0)]);
    rurudu::MessageBuffer frame;
    answer.send(nullptr, frame);
    size_t peak = 0;
    for (auto _ : state) {
        const size_t before = heapNow.load();
        heapPeak = before;
        veltra::RootObject local(nullptr);
        try {
            local.rebuildFromSerializedFOM(answer);
            state.SkipWithError("the model was rebuilt");
        }
        catch (const veltra::RTIinternalError&) {
        }
        peak = heapPeak.load() - before;
    }
    state.counters["frame_bytes"] = static_cast<double>(frame.size());
    state.counters["heap_peak_MiB"] = static_cast<double>(peak) / (1 << 20);
}

void BM_Convert(benchmark::State& state)
{
    veltra::RootObject server(nullptr);
    readInto(server, large(), state);
    for (auto _ : state) {
        veltra::NM_Join_Federation_Execution answer;
        server.convertToSerializedFOM(answer);
        benchmark::DoNotOptimize(answer.getObjectClassesSize());
    }
}

void BM_Rebuild(benchmark::State& state, const FedFile& file)
{
    veltra::RootObject server(nullptr);
    readInto(server, file, state);
    veltra::NM_Join_Federation_Execution answer;
    server.convertToSerializedFOM(answer);
    size_t peak = 0;
    for (auto _ : state) {
        const size_t before = heapNow.load();
        heapPeak = before;
        auto local = std::make_unique<veltra::RootObject>(nullptr);
        local->rebuildFromSerializedFOM(answer);
        benchmark::DoNotOptimize(local->ObjectClasses->size());
        peak = heapPeak.load() - before;
        state.PauseTiming();
        local.reset();  // freed outside the timing, as after a reading
        state.ResumeTiming();
    }
    state.counters["heap_peak_MiB"] = static_cast<double>(peak) / (1 << 20);
}
void BM_RebuildLarge(benchmark::State& state) { BM_Rebuild(state, large()); }
void BM_RebuildNested(benchmark::State& state) { BM_Rebuild(state, nested()); }

// Convert, send over loopback TCP, receive through the factory, rebuild: the whole join path of
// the model. The reading side runs on a second thread so a large answer never fills the link.
void BM_TransferOverLoopback(benchmark::State& state)
{
    std::streambuf* saved = std::cout.rdbuf(nullptr);  // sockets print their totals when closed
    {
        veltra::RootObject server(nullptr);
        readInto(server, large(), state);
        veltra::SocketTCP listener;
        listener.createTCPServer(0, platform::netLoopback());
        uint32_t addr = 0;
        uint16_t port = 0;
        platform::netLocalName(listener.returnSocket(), addr, port);
        veltra::SocketTCP client;
        client.createTCPClient(platform::netNetToHost16(port), platform::netLoopback());
        veltra::SocketTCP accepted;
        accepted.accept(&listener);

        rurudu::MessageBuffer buffer;
        uint64_t bytes = 0;
        for (auto _ : state) {
            std::thread reader([&] {
                std::unique_ptr<veltra::NetworkMessage> m(veltra::NM_Factory::receive(&client));
                veltra::RootObject local(nullptr);
                local.rebuildFromSerializedFOM(static_cast<veltra::NM_Join_Federation_Execution&>(*m));
                benchmark::DoNotOptimize(local.ObjectClasses->size());
            });
            veltra::NM_Join_Federation_Execution answer;
            answer.setFederation(1);
            answer.setFederate(2);
            server.convertToSerializedFOM(answer);
            answer.send(&accepted, buffer);
            bytes = buffer.size();
            reader.join();
        }
        state.counters["answer_MiB"] = static_cast<double>(bytes) / (1 << 20);
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    }
    std::cout.rdbuf(saved);
}

} // namespace

BENCHMARK(BM_ReadLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNested)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDeepest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRefused)->Arg(0)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildNested)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildRefused)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransferOverLoopback)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
