// Every model the FED reader accepts fits the join answer that carries it to a joining
// federate: one network frame of at most 64 MiB. At the edge, a model whose answer (with a
// federation and a federate name of 4,096 bytes, the longest the reader keeps) is exactly the
// largest frame is read, sent over loopback TCP, received through NM_Factory and rebuilt
// identically; one byte or one attribute more is refused at reading, before anything is built,
// and by the rebuild. The sizes below are the join answer's wire layout, written out by hand.
//
// The edge model is large (64 MiB of names): each step frees what the next does not need.
#include "tests/fom_fixture/federation_fixture.hh"
#include "tests/fom_root/model_description.hh"

#include <veltra/FedParser.hh>
#include <veltra/Interaction.hh>
#include <veltra/InteractionSet.hh>
#include <veltra/ObjectClass.hh>
#include <veltra/ObjectClassAttribute.hh>
#include <veltra/ObjectClassSet.hh>
#include <veltra/RootObject.hh>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using veltra::NM_Join_Federation_Execution;
using veltra::RootObject;

namespace {

constexpr uint64_t largestFrame = uint64_t{64} << 20;
constexpr size_t longestName = 4096;

// The join answer on the wire. A string is a 32-bit length and its bytes; a list a 32-bit
// count and its records.
uint64_t str(size_t length) { return 4 + length; }
// Frame header (5), type, federate, federation, exception code (4 each), the date, label and
// tag flags (1 each); regulators and three addresses (4 each); federation and federate names;
// the counts of the three lists.
uint64_t answerFixed(size_t federationName, size_t federateName)
{
    return 5 + 4 * 4 + 3 + 4 + 3 * 4 + str(federationName) + str(federateName) + 3 * 4;
}
uint64_t spaceRecord(size_t name) { return 4 + str(name) + 4; }                 // handle, name, dimensions
uint64_t dimensionRecord(size_t name) { return 4 + str(name); }                 // handle, name
uint64_t objectClassRecord(size_t name) { return 4 + 4 + str(name) + 4; }       // handle, super, name, attributes
uint64_t attributeRecord(size_t name) { return 4 + str(name) + 4 + 1 + 1; }     // handle, name, space, order, transport
uint64_t interactionRecord(size_t name) { return 4 + str(name) + 4 + 4 + 1 + 1 + 4; }  // ..., parameters
uint64_t parameterRecord(size_t name) { return 4 + str(name); }                 // handle, name

// A FED file of one routing space, ObjectRoot with one attribute and its subclass A, and an
// interaction class with a subclass of one parameter; A declares one attribute a line, from
// line 8, with the given name lengths; the interaction classes are on the line after them.
// Written as it is made: the text is not held.
class EdgeFile {
public:
    explicit EdgeFile(const std::vector<size_t>& attributeNames)
        : path(testing::TempDir() + "join_edge_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".fed")
    {
        std::ofstream out(path, std::ios::binary);
        out << "(FED\n(Federation F)\n(FEDversion v)\n(spaces (space S (dimension d)))\n(objects\n"
               "(class ObjectRoot (attribute privilegeToDelete reliable timestamp)\n(class A\n";
        std::string name;
        for (size_t i = 0; i < attributeNames.size(); ++i) {
            name.assign(1, 'a').append(std::to_string(i)).resize(attributeNames[i], 'x');
            out << "(attribute " << name << (i % 2 ? " reliable timestamp)\n" : " best_effort receive)\n");
        }
        out << ")))\n(interactions (class InteractionRoot best_effort receive"
               " (class I reliable timestamp (parameter p))))\n)\n";
    }
    ~EdgeFile() { std::remove(path.c_str()); }
    const std::string path;

    static int interactionsLine(const std::vector<size_t>& attributeNames)
    {
        return 8 + static_cast<int>(attributeNames.size()) + 1;
    }

private:
    static inline int counter = 0;
};

// The answer's bytes for that model, with names of the given lengths.
uint64_t answerBytes(const std::vector<size_t>& attributeNames, size_t federationName, size_t federateName)
{
    uint64_t bytes = answerFixed(federationName, federateName) + spaceRecord(1) + dimensionRecord(1) +
                     objectClassRecord(10) + attributeRecord(17) + objectClassRecord(1) + interactionRecord(15) +
                     interactionRecord(1) + parameterRecord(1);
    for (size_t n : attributeNames)
        bytes += attributeRecord(n);
    return bytes;
}

// The names of A's attributes for an answer of exactly the largest frame: the longest names,
// then one that takes what remains.
std::vector<size_t> edgeNames()
{
    const uint64_t room = largestFrame - answerBytes({}, longestName, longestName);
    uint64_t full = room / attributeRecord(longestName);
    uint64_t left = room - full * attributeRecord(longestName);
    if (left < attributeRecord(1)) {
        --full;
        left += attributeRecord(longestName);
    }
    std::vector<size_t> names(full, longestName);
    names.push_back(static_cast<size_t>(left - attributeRecord(0)));
    return names;
}

struct Reading {
    int result;
    std::string out;
};

Reading read(const std::string& path, RootObject& root)
{
    testing::internal::CaptureStdout();
    const int result = veltra::fedparser::build(path.c_str(), &root, false);
    return {result, testing::internal::GetCapturedStdout()};
}

std::string errorLine(const std::string& path, int line, const std::string& message)
{
    return "\n" + path + ":" + std::to_string(line) + ": " + message + "\n";
}

// The model with its attribute and parameter names by length and hash: the models hold 64 MiB
// of names, their descriptions need not.
std::string describe(const RootObject& root)
{
    return modeldescription::describe(root, [](const std::string& name) {
        return std::to_string(name.size()) + "#" + std::to_string(std::hash<std::string>{}(name));
    });
}

const std::string tooLarge = "object model too large: a join answer of more than 67108864 bytes";

} // namespace

// The test holds the largest frame some three times at once (the frame sent, the bytes received,
// the answer decoded from them); AddressSanitizer's quarantine would keep up to 256 MiB more of
// freed blocks resident. A small quarantine keeps the test within a few hundred MiB.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

TEST(JoinAnswerEdge, TheLargestModelIsReadSentReceivedAndRebuiltWhole)
{
    const std::vector<size_t> names = edgeNames();
    ASSERT_EQ(answerBytes(names, longestName, longestName), largestFrame);

    std::string expected;
    auto answer = std::make_unique<NM_Join_Federation_Execution>();
    {
        RootObject server(nullptr);
        {
            EdgeFile file(names);
            const Reading r = read(file.path, server);
            ASSERT_EQ(r.result, 0);
            ASSERT_EQ(r.out, "");
        }
        ASSERT_EQ(server.getObjectClass(2)->getHandleClassAttributeMap().size(), names.size() + 1);
        expected = describe(server);
        server.convertToSerializedFOM(*answer);
    }
    answer->setFederation(1);
    answer->setFederate(5);
    answer->setFederationName(std::string(longestName, 'F'));
    answer->setFederateName(std::string(longestName, 'f'));
    auto frame = std::make_unique<rurudu::MessageBuffer>();
    answer->send(nullptr, *frame);  // framed only: refused here were it above the largest frame
    EXPECT_EQ(frame->size(), largestFrame);
    answer.reset();

    fomtest::Federation fed;
    auto& end = fed.join(5);
    veltra::Socket* link = fed.security->getSocketLink(5);
    std::thread sender([&] { link->send(static_cast<const unsigned char*>((*frame)(0)), frame->size()); });
    std::unique_ptr<NM_Join_Federation_Execution> received = end.expect<NM_Join_Federation_Execution>();
    sender.join();
    frame.reset();
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->getFederateName(), std::string(longestName, 'f'));

    {
        RootObject local(nullptr);
        local.rebuildFromSerializedFOM(*received);
        EXPECT_EQ(describe(local), expected);
    }

    // One byte more, in the last name: the rebuild refuses it too, before building anything.
    veltra::NM_FOM_Attribute& last = received->getObjectClasses(1).getAttributes(static_cast<uint32_t>(names.size() - 1));
    last.setName(last.getName() + "x");
    RootObject local(nullptr);
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { local.rebuildFromSerializedFOM(*received); }),
              "Malformed object model in the join answer: " + tooLarge);
    EXPECT_EQ(local.ObjectClasses->size(), 0u);
    EXPECT_TRUE(local.getRoutingSpaces().empty());
}

// One byte more (in the last attribute's name) or one attribute more: refused where the tally
// passes the largest frame, at the interaction classes that follow, before anything is built.
TEST(JoinAnswerEdge, OneByteOrOneAttributeMoreIsRefusedAtReading)
{
    std::vector<size_t> longer = edgeNames();
    ++longer.back();
    std::vector<size_t> more = edgeNames();
    more.push_back(1);
    for (const auto& names : {longer, more}) {
        SCOPED_TRACE(names.size());
        ASSERT_GT(answerBytes(names, longestName, longestName), largestFrame);
        EdgeFile file(names);
        RootObject root(nullptr);
        const Reading r = read(file.path, root);
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.out, errorLine(file.path, EdgeFile::interactionsLine(names), tooLarge));
        EXPECT_EQ(root.ObjectClasses->size(), 0u);
        EXPECT_TRUE(root.getRoutingSpaces().empty());
    }
}
