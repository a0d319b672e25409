// The object class set's hot paths on the federation server, over links that only count bytes
// (the CPU cost of the model, not of the kernel):
//  - one update of three attributes of an instance of a third-level class, walked up the
//    superclass chain to F subscribing federates spread over the three levels (F = 2 to 256;
//    goal: doubling F costs at most 2.5 times);
//  - registering N named instances (N = 1,000 to 64,000; goal: 64,000 well under a second);
//  - killing a federate that owns k of N instances;
//  - the handle-list operations at their usual size: an acquisition of the three attributes of
//    an owned instance and its cancellation; a publication and a subscription of three.
#include <veltra/AuditFile.hh>
#include <veltra/NM_Classes.hh>
#include <veltra/Object.hh>
#include <veltra/ObjectClass.hh>
#include <veltra/ObjectClassAttribute.hh>
#include <veltra/ObjectClassSet.hh>
#include <veltra/ObjectSet.hh>
#include <veltra/SecurityServer.hh>
#include <veltra/ValueList.hh>

#include <benchmark/benchmark.h>

#include "bench/joined_table.hh"
#include "bench/kept.hh"
#include "bench/ratio_reporter.hh"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using veltra::AttributeHandle;
using veltra::FederateHandle;

// Federation 1 with federates 1 to n joined over 127.0.0.1, every link a counting one.
class CountingFederation {
public:
    explicit CountingFederation(int n)
        : links(n, [](int) { return true; }), audit(auditPath),
          security(std::make_unique<veltra::SecurityServer>(*links.table, audit, 1))
    {
    }
    ~CountingFederation()
    {
        security.reset();
        std::remove(auditPath.c_str());
    }

    uint64_t messages() const { return links.countedMessages(); }
    uint64_t bytes() const { return links.countedBytes(); }

private:
    std::string auditPath = "/tmp/bench_object_classes_audit_" + std::to_string(::getpid());
    benchutil::JoinedTable links;
    veltra::AuditFile audit;

public:
    std::unique_ptr<veltra::SecurityServer> security;
};

// ObjectRoot (1) {privilegeToDelete} <- Vehicle (2) {+ position} <- Vehicle.Car (3) {+ speed}.
struct Model {
    explicit Model(veltra::SecurityServer* server) : objects(server), classes(server, true)
    {
        veltra::ObjectClass* parent = nullptr;
        const char* names[] = {"ObjectRoot", "Vehicle", "Car"};
        const char* attributes[] = {"privilegeToDelete", "position", "speed"};
        for (AttributeHandle h = 1; h <= 3; ++h) {
            auto* c = new veltra::ObjectClass(names[h - 1], h);
            classes.addClass(c, parent);
            c->addAttribute(new veltra::ObjectClassAttribute(attributes[h - 1], h));
            parent = c;
        }
    }

    veltra::Object* registerInstance(FederateHandle f, veltra::ObjectHandle h, const std::string& name)
    {
        veltra::Object* o = objects.registerObjectInstance(f, 3, h, name);
        classes.registerObjectInstance(f, o, 3);
        return o;
    }

    veltra::ObjectSet objects;
    veltra::ObjectClassSet classes;
};

benchutil::Kept<int, CountingFederation> federations;

CountingFederation& federationOf(int n)
{
    return federations.of(n, n);
}

// Federate 1 updates its Car; subscribers 2 to F + 1 take turns at Car, Vehicle and ObjectRoot.
void BM_updateWalk(benchmark::State& state)
{
    const int subscribers = static_cast<int>(state.range(0));
    CountingFederation& fed = federationOf(subscribers + 1);
    Model m(fed.security.get());
    m.classes.publish(1, 3, {1, 2, 3}, true);
    veltra::Object* car = m.registerInstance(1, 1, "car");
    for (int i = 0; i < subscribers; ++i) {
        const veltra::ObjectClassHandle level = static_cast<veltra::ObjectClassHandle>(3 - i % 3);
        std::vector<AttributeHandle> attributes;
        for (AttributeHandle a = 1; a <= level; ++a)
            attributes.push_back(a);
        m.classes.subscribe(static_cast<FederateHandle>(i + 2), level, attributes, nullptr);
    }
    const std::vector<AttributeHandle> attributes{3, 2, 1};
    veltra::ValueList values;
    values.resize(3);
    for (uint32_t i = 0; i < 3; ++i)
        values.set(i, std::string(8, 'v'));

    const uint64_t messages0 = fed.messages(), bytes0 = fed.bytes();
    for (auto _ : state)
        m.classes.updateAttributeValues(1, car, attributes, values, "tag");
    state.counters["msgs/update"] = double(fed.messages() - messages0) / double(state.iterations());
    state.counters["bytes/update"] = double(fed.bytes() - bytes0) / double(state.iterations());
    m.classes.deleteObject(1, car, "");
}

// N named instances registered by federate 1 with one subscriber (one Discover each).
void BM_register(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CountingFederation& fed = federationOf(2);
    std::vector<std::string> names;
    for (int i = 1; i <= n; ++i)
        names.push_back("instance " + std::to_string(i));
    for (auto _ : state) {
        state.PauseTiming();
        auto m = std::make_unique<Model>(fed.security.get());
        m->classes.publish(1, 3, {3}, true);
        m->classes.subscribe(2, 1, {1}, nullptr);
        state.ResumeTiming();
        for (int i = 1; i <= n; ++i)
            m->registerInstance(1, static_cast<veltra::ObjectHandle>(i), names[i - 1]);
        state.PauseTiming();
        for (int i = 1; i <= n; ++i)
            m->classes.getObjectFromHandle(3)->deleteInstance(1, m->objects.getObject(i), "");
        m.reset();
        state.ResumeTiming();
    }
    state.counters["instances/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
}

// Federate 1 owns k of N instances, federate 2 the rest, spread evenly; federate 3 subscribes.
void BM_kill(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0)), k = static_cast<int>(state.range(1));
    CountingFederation& fed = federationOf(3);
    for (auto _ : state) {
        state.PauseTiming();
        auto m = std::make_unique<Model>(fed.security.get());
        m->classes.publish(1, 3, {3}, true);
        m->classes.publish(2, 3, {3}, true);
        m->classes.subscribe(3, 1, {1}, nullptr);
        const int stride = n / k;
        for (int i = 1; i <= n; ++i)
            m->registerInstance((i % stride == 0) ? 1 : 2, static_cast<veltra::ObjectHandle>(i), "");
        state.ResumeTiming();
        m->classes.killFederate(1);
        m->objects.killFederate(1);
        state.PauseTiming();
        for (auto it = m->objects.begin(); it != m->objects.end(); ++it)
            m->classes.getObjectFromHandle(3)->deleteInstance(2, it->second.get(), "");
        m.reset();
        state.ResumeTiming();
    }
}

// Federate 2 asks federate 1 for the three attributes of its Car (a release request to 1),
// then withdraws (a confirmation to 2): the state is back where it started.
void BM_acquireAndCancel(benchmark::State& state)
{
    CountingFederation& fed = federationOf(2);
    Model m(fed.security.get());
    m.classes.publish(1, 3, {1, 2, 3}, true);
    m.classes.publish(2, 3, {1, 2, 3}, true);
    veltra::Object* car = m.registerInstance(1, 1, "car");
    const std::vector<AttributeHandle> attributes{3, 2, 1};
    for (auto _ : state) {
        m.classes.attributeOwnershipAcquisition(2, car, attributes, "tag");
        m.classes.cancelAttributeOwnershipAcquisition(2, car, attributes);
    }
    m.classes.deleteObject(1, car, "");
}

// Federate 2 publishes and subscribes to the three attributes of Car again and again.
void BM_publishAndSubscribe(benchmark::State& state)
{
    CountingFederation& fed = federationOf(2);
    Model m(fed.security.get());
    const std::vector<AttributeHandle> attributes{3, 2, 1};
    for (auto _ : state) {
        m.classes.publish(2, 3, attributes, true);
        m.classes.subscribe(2, 3, attributes, nullptr);
    }
    m.classes.killFederate(2);
}

const int subscriberCounts[] = {2, 4, 8, 16, 32, 64, 128, 256};

std::string updateName(int f) { return "BM_updateWalk/" + std::to_string(f); }

} // namespace

int main(int argc, char** argv)
{
    for (int f : subscriberCounts)
        benchmark::RegisterBenchmark("BM_updateWalk", BM_updateWalk)->Arg(f);
    for (int n : {1000, 4000, 16000, 64000})
        benchmark::RegisterBenchmark("BM_register", BM_register)->Arg(n)->Unit(benchmark::kMillisecond);
    for (int k : {1, 100, 1000, 16000})
        benchmark::RegisterBenchmark("BM_kill", BM_kill)->Args({16000, k})->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_acquireAndCancel", BM_acquireAndCancel);
    benchmark::RegisterBenchmark("BM_publishAndSubscribe", BM_publishAndSubscribe);
    benchmark::Initialize(&argc, argv);
    benchutil::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nupdate walk: cost of doubling F (goal <= 2.5)\n");
    for (size_t i = 1; i < std::size(subscriberCounts); ++i) {
        const std::string what =
            std::to_string(subscriberCounts[i - 1]) + " -> " + std::to_string(subscriberCounts[i]) + " subscribers";
        reporter.ratio(what.c_str(), updateName(subscriberCounts[i]), updateName(subscriberCounts[i - 1]));
    }
    federations.clear();
    benchmark::Shutdown();
    return 0;
}
