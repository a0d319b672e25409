// Region operations of the root object as the model grows, in the local role (the cost of the
// model itself, nothing sent):
//  - getRegion, modifyRegion and deleteRegion among R regions (R = 1,000 and 50,000, with
//    1,000 instances); goal: at R = 50,000 at most twice the cost per call at R = 1,000;
//  - deleteRegion of an unused region among 1,000 regions with N instances (N = 1,000 and
//    100,000); goal: at N = 100,000 at most twice the cost per call at N = 1,000;
//  - resigning a federate (killFederate) that holds no instance while others hold N: measured
//    and reported, no goal.
// Each iteration makes one call on each of a batch of 64 regions spread evenly over the list of
// regions (a list walk meets them at every depth); the time of one call is reported.
//  - "same": the same 64 regions every time (deleteRegion deletes the 64 that the iteration
//    before created again in their places, as a federate does that moves regions by replacing
//    them). The regions touched are as many at every size, so the ratio shows what the size of
//    the model costs, apart from the memory caches: this is the figure the goal is about;
//  - "spread": another spread of 64 every time, so most calls meet a region no longer in the
//    processor's caches; the ratio then also shows the caches (reported, no goal).
#include <veltra/Dimension.hh>
#include <veltra/Extent.hh>
#include <veltra/ObjectAttribute.hh>
#include <veltra/ObjectClass.hh>
#include <veltra/ObjectClassAttribute.hh>
#include <veltra/ObjectClassSet.hh>
#include <veltra/RTIRegion.hh>
#include <veltra/RootObject.hh>
#include <veltra/RoutingSpace.hh>

#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.hh"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using veltra::RegionHandle;

constexpr int batch = 64;  // calls per benchmark iteration
constexpr int fewRegions = 1000, manyRegions = 50000;
constexpr int fewInstances = 1000, manyInstances = 100000;

// ObjectRoot (1) {privilegeToDelete} <- Vehicle (2) {+ position} <- Vehicle.Car (3) {+ speed};
// routing space Area (1) of two dimensions. Federate 1 registers the instances (Car 1 to n),
// federate 2 subscribes to Car with a region and associates one with the speed of every
// tenth instance, so the model refers to regions the way a federation does.
struct Model {
    veltra::RootObject root{nullptr};
    std::vector<RegionHandle> regions;  // alive, spread over the list of regions
    bool moving;                        // another spread of positions each time
    size_t cursor = 0;

    Model(int regionCount, int instances, bool spread = false) : moving(spread)
    {
        veltra::RoutingSpace area;
        area.setName("Area");
        area.addDimension(veltra::Dimension(1));
        area.addDimension(veltra::Dimension(2));
        root.addRoutingSpace(area);
        veltra::ObjectClass* parent = nullptr;
        const char* names[] = {"ObjectRoot", "Vehicle", "Car"};
        const char* attributes[] = {"privilegeToDelete", "position", "speed"};
        for (veltra::AttributeHandle h = 1; h <= 3; ++h) {
            auto* c = new veltra::ObjectClass(names[h - 1], h);
            c->addAttribute(new veltra::ObjectClassAttribute(attributes[h - 1], h));
            root.addObjectClass(c, parent);
            parent = c;
        }
        for (int i = 0; i < regionCount; ++i)
            regions.push_back(root.createRegion(1, 1));
        root.ObjectClasses->subscribe(2, 3, {2, 3}, root.getRegion(regions.front()));
        for (int i = 1; i <= instances; ++i) {
            root.registerObjectInstance(1, 3, static_cast<veltra::ObjectHandle>(i), "");
            if (i % 10 == 0)
                root.getObjectAttribute(static_cast<veltra::ObjectHandle>(i), 3)->associate(
                    root.getRegion(regions[1]));
        }
    }

    // The next batch of positions, evenly spread over the regions (moving on each time when
    // told to).
    std::vector<size_t> nextPositions()
    {
        std::vector<size_t> positions;
        const size_t step = regions.size() / batch;
        for (size_t i = 0; i < batch; ++i)
            positions.push_back(cursor + i * step);
        if (moving)
            cursor = (cursor + 1) % step;
        // The two regions in use stay.
        for (size_t& p : positions)
            if (p < 2)
                p += 2;
        return positions;
    }
};

void BM_getRegion(benchmark::State& state)
{
    Model m(static_cast<int>(state.range(0)), fewInstances, state.range(1) != 0);
    for (auto _ : state)
        for (size_t p : m.nextPositions())
            benchmark::DoNotOptimize(m.root.getRegion(m.regions[p]));
}

void BM_modifyRegion(benchmark::State& state)
{
    Model m(static_cast<int>(state.range(0)), fewInstances, state.range(1) != 0);
    std::vector<veltra::Extent> extents[2] = {std::vector<veltra::Extent>(1, veltra::Extent(2)),
                                              std::vector<veltra::Extent>(1, veltra::Extent(2))};
    extents[1][0].setRangeUpperBound(1, 100);
    int which = 0;
    for (auto _ : state) {
        for (size_t p : m.nextPositions())
            m.root.modifyRegion(m.regions[p], extents[which]);
        which ^= 1;
    }
}

// Deletes a batch of unused regions (timed), then creates as many again (not timed), so the
// model keeps its size; the new handles take the deleted ones' places in the spread.
void deleteRegions(benchmark::State& state, Model& m)
{
    for (auto _ : state) {
        const std::vector<size_t> positions = m.nextPositions();
        const auto start = std::chrono::steady_clock::now();
        for (size_t p : positions)
            m.root.deleteRegion(m.regions[p]);
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        for (size_t p : positions)
            m.regions[p] = m.root.createRegion(1, 1);
    }
}

void BM_deleteRegion(benchmark::State& state)
{
    Model m(static_cast<int>(state.range(0)), fewInstances, state.range(1) != 0);
    deleteRegions(state, m);
}

void BM_deleteRegionAmongInstances(benchmark::State& state)
{
    Model m(fewRegions, static_cast<int>(state.range(0)));
    deleteRegions(state, m);
}

// Federate 3 joins (publishes and subscribes to Car with a region of its own), then resigns;
// the others' instances stay. One resignation per iteration.
void BM_resign(benchmark::State& state)
{
    Model m(fewRegions, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        m.root.ObjectClasses->publish(3, 3, {2, 3}, true);
        m.root.ObjectClasses->subscribe(3, 3, {2, 3}, m.root.getRegion(m.regions[2]));
        state.ResumeTiming();
        m.root.killFederate(3);
    }
}

std::string nameOf(const char* benchmark, int size, int spread = -1, bool manual = false)
{
    return std::string(benchmark) + "/" + std::to_string(size) + (spread >= 0 ? "/" + std::to_string(spread) : "") +
           (manual ? "/manual_time" : "");
}

} // namespace

int main(int argc, char** argv)
{
    for (int spread : {0, 1})
        for (int r : {fewRegions, manyRegions}) {
            benchmark::RegisterBenchmark("BM_getRegion", BM_getRegion)->Args({r, spread})->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark("BM_modifyRegion", BM_modifyRegion)
                ->Args({r, spread})
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark("BM_deleteRegion", BM_deleteRegion)
                ->Args({r, spread})
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        }
    for (int n : {fewInstances, manyInstances})
        benchmark::RegisterBenchmark("BM_deleteRegionAmongInstances", BM_deleteRegionAmongInstances)
            ->Arg(n)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    for (int n : {fewInstances, manyInstances})
        benchmark::RegisterBenchmark("BM_resign", BM_resign)->Arg(n)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchutil::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    struct Row {
        const char* what;
        const char* benchmark;
        int spread;  // -1: no such argument
        bool manual;
        double calls;
        int few, many;
    } rows[] = {
        {"getRegion, regions, same", "BM_getRegion", 0, false, batch, fewRegions, manyRegions},
        {"modifyRegion, regions, same", "BM_modifyRegion", 0, false, batch, fewRegions, manyRegions},
        {"deleteRegion, regions, same", "BM_deleteRegion", 0, true, batch, fewRegions, manyRegions},
        {"deleteRegion, instances", "BM_deleteRegionAmongInstances", -1, true, batch, fewInstances, manyInstances},
        {"getRegion, regions, spread", "BM_getRegion", 1, false, batch, fewRegions, manyRegions},
        {"modifyRegion, regions, spread", "BM_modifyRegion", 1, false, batch, fewRegions, manyRegions},
        {"deleteRegion, regions, spread", "BM_deleteRegion", 1, true, batch, fewRegions, manyRegions},
        {"resign, instances", "BM_resign", -1, false, 1, fewInstances, manyInstances},
    };
    std::printf("\n%-32s %14s %14s %8s\n", "per call (ns)", "few", "many", "ratio");
    for (const Row& row : rows) {
        const auto few = reporter.nanoseconds.find(nameOf(row.benchmark, row.few, row.spread, row.manual));
        const auto many = reporter.nanoseconds.find(nameOf(row.benchmark, row.many, row.spread, row.manual));
        if (few == reporter.nanoseconds.end() || many == reporter.nanoseconds.end())
            continue;
        std::printf("%-32s %14.1f %14.1f %8.2f\n", row.what, few->second / row.calls, many->second / row.calls,
                    many->second / few->second);
    }
    std::printf("few / many: %d / %d regions, %d / %d instances; goal: ratio <= 2 for the first four rows\n",
                fewRegions, manyRegions, fewInstances, manyInstances);
    benchmark::Shutdown();
    return 0;
}
