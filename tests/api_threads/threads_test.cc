// Two ambassadors, each ticked by a thread of its own against its own stand-in local RTI
// program, at the same time: every callback must reach its federate whole and in order.
// Each reflection carries the number of its thread and its own sequence number, and its sizes
// grow along the run, so a receive buffer shared by the two would be resized under the other
// thread's read and hand a federate bytes of the other link.
#include "tests/api_catalogue/catalogue.hh"
#include "tests/api_dispatch/recorder.hh"

#include "ambassador/RTIambPrivateRefs.hh"

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using catalogue::frameOf;
using standin::Script;
using standin::Session;

constexpr int threadCount = 2;
constexpr int ticks = 10;
constexpr int callbacksPerTick = 1000;
constexpr RTI::AttributeHandle label = 1, filler = 2;

RTI::ObjectHandle objectOf(int thread) { return 100 + static_cast<RTI::ObjectHandle>(thread); }
std::string labelOf(int thread, int sequence) { return "thread " + std::to_string(thread) + " #" + std::to_string(sequence); }
// Longer as the run goes on, a little apart for the two threads; the letter depends on both.
std::string fillerOf(int thread, int sequence)
{
    return std::string(16 + static_cast<size_t>(sequence + 8 * thread) / 16, static_cast<char>('a' + (sequence + thread) % 26));
}

std::string reflection(int thread, int sequence)
{
    veltra::M_Reflect_Attribute_Values m;
    m.setObject(static_cast<uint32_t>(objectOf(thread)));
    m.setTag("");
    m.setAttributesSize(2);
    m.setValuesSize(2);
    m.setAttributes(label, 0);
    m.setAttributes(filler, 1);
    m.setValues(labelOf(thread, sequence), 0);
    m.setValues(fillerOf(thread, sequence), 1);
    return frameOf(m);
}

std::string endOfTick()
{
    veltra::M_Tick_Request m;
    return frameOf(m);
}

// The stand-in's side: the opening, then each tick bringing its reflections one at a time,
// each acknowledged, then the closing.
Script scriptFor(int thread)
{
    Script s;
    s.opening();
    for (int t = 0, sequence = 0; t < ticks; ++t) {
        s.expect(veltra::Message::TICK_REQUEST);
        for (int i = 0; i < callbacksPerTick; ++i, ++sequence)
            s.sendHex(reflection(thread, sequence)).expect(veltra::Message::TICK_REQUEST_NEXT);
        s.sendHex(endOfTick());
    }
    return s.closing();
}

// Checks each reflection against the one expected next; keeps the first faults in words.
struct Receiver : dispatch::Recorder {
    using dispatch::Recorder::reflectAttributeValues;

    int thread = 0;
    int received = 0;
    std::vector<std::string> faults;

    void reflectAttributeValues(RTI::ObjectHandle object, const RTI::AttributeHandleValuePairSet& values,
                                const char*) override
    {
        const int sequence = received++;
        std::string got = "object " + std::to_string(object);
        for (RTI::ULong i = 0; i < values.size(); ++i) {
            RTI::ULong length = 0;
            const char* bytes = values.getValuePointer(i, length);
            got += ", " + std::to_string(values.getHandle(i)) + ":" + std::string(bytes, length);
        }
        const std::string want = "object " + std::to_string(objectOf(thread)) + ", " + std::to_string(label) + ":"
                                 + labelOf(thread, sequence) + ", " + std::to_string(filler) + ":"
                                 + fillerOf(thread, sequence);
        if (got != want && faults.size() < 5)
            faults.push_back("callback " + std::to_string(sequence) + ": got <" + got + ">, want <" + want + ">");
    }
};

// 20,000 exchanges with two stand-ins take seconds under AddressSanitizer and about ten under
// ThreadSanitizer: the watchdog leaves room for a machine loaded many times over.
class Threads : public standin::Watched {
protected:
    void SetUp() override { alarm(240); }
};

TEST_F(Threads, EachAmbassadorOnItsOwnThreadReceivesExactlyItsOwnCallbacks)
{
    std::vector<std::unique_ptr<Session>> sessions;
    std::vector<Receiver> federates(threadCount);
    std::vector<std::unique_ptr<RTI::RTIambassador>> ambassadors;
    // Built one after the other: each picks its stand-in's script from the environment.
    for (int t = 0; t < threadCount; ++t) {
        sessions.push_back(std::make_unique<Session>(folder, "thread" + std::to_string(t), scriptFor(t)));
        sessions.back()->select(env);
        ambassadors.push_back(std::make_unique<RTI::RTIambassador>());
        federates[t].thread = t;
        // No join: the federate ambassador is stored as a join stores it.
        ambassadors.back()->privateRefs->fed_amb = &federates[t];
    }

    std::vector<std::string> failures(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            try {
                for (int i = 0; i < ticks; ++i)
                    ambassadors[t]->tick();
            } catch (const RTI::Exception& e) {
                failures[t] = std::string(e._name) + ": " + (e._reason != nullptr ? e._reason : "");
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    ambassadors.clear();

    for (int t = 0; t < threadCount; ++t) {
        SCOPED_TRACE("thread " + std::to_string(t));
        EXPECT_EQ(failures[t], "");
        EXPECT_EQ(federates[t].received, ticks * callbacksPerTick);
        EXPECT_EQ(federates[t].faults, std::vector<std::string>{});
        EXPECT_EQ(federates[t].text(), "");  // no callback of another kind
        const standin::Transcript transcript = sessions[t]->finish();
        EXPECT_EQ(transcript.failure, "");
        EXPECT_EQ(transcript.end, 0);
    }
}

} // namespace
