// The object model in the join answer, end to end on real parts: a FED file read into the
// server's model, written into the join answer, sent over a loopback TCP link, read back
// through NM_Factory and rebuilt into a local-role model that agrees in every name and handle.
// Hostile answers raise and never abort.
#include "tests/fom_fixture/federation_fixture.hh"
#include "tests/messages/alloc_watch.hh"
#include "tests/fom_root/model_description.hh"
#include "tests/fom_root/model_shapes.hh"

#include <veltra/FedParser.hh>
#include <veltra/Interaction.hh>
#include <veltra/InteractionSet.hh>
#include <veltra/ObjectClass.hh>
#include <veltra/ObjectClassAttribute.hh>
#include <veltra/ObjectClassSet.hh>
#include <veltra/RootObject.hh>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

using fomtest::reasonOf;
using modeldescription::describe;
using veltra::NM_Join_Federation_Execution;
using veltra::RootObject;

namespace {

// Directory of the FED files these tests read, taken from VELTRA_FED_FILES; harbour.fed, the model
// used below, is read from here.
const std::string filesDir = VELTRA_FED_FILES;

void readFile(const std::string& path, RootObject& root)
{
    // The parser's printed output is captured and dropped so the test log stays quiet. Only the
    // return code is checked, and 0 means the file was read.
    testing::internal::CaptureStdout();
    const int result = veltra::fedparser::build(path.c_str(), &root, false);
    testing::internal::GetCapturedStdout();
    // An ASSERT inside a void helper returns only from the helper, so the calling test goes on.
    // Streaming the path makes a failure name the file.
    ASSERT_EQ(result, 0) << path;
}

// The answer as a local RTI process reads it: framed, then decoded from the frame's bytes.
NM_Join_Federation_Execution throughTheWire(NM_Join_Federation_Execution& answer)
{
    rurudu::MessageBuffer frame;
    answer.send(nullptr, frame);
    // The readable size is set from the frame's reserved bytes, as for a frame taken off a socket,
    // so deserialize reads only what send wrote.
    frame.assumeSizeFromReservedBytes();
    NM_Join_Federation_Execution received;
    received.deserialize(frame);
    return received;
}

// One line per class record: "Name(handle<superclass)", then " handle:name" for each attribute or
// parameter in that record, with object classes before interactions. For example, record Tanker
// with handle 3, superclass 2 and attribute 4 cargo gives "Tanker(3<2) 4:cargo".
std::vector<std::string> recordNames(const NM_Join_Federation_Execution& m)
{
    std::vector<std::string> names;
    for (const auto& c : m.getObjectClasses()) {
        std::string line = c.getName() + "(" + std::to_string(c.getHandle()) + "<" + std::to_string(c.getSuperClass()) + ")";
        for (const auto& a : c.getAttributes())
            line += " " + std::to_string(a.getHandle()) + ":" + a.getName();
        names.push_back(line);
    }
    for (const auto& c : m.getInteractionClasses()) {
        // Interaction records carry their handle in getInteractionClass, not in a getHandle as
        // object class records do.
        std::string line = c.getName() + "(" + std::to_string(c.getInteractionClass()) + "<" +
                           std::to_string(c.getSuperClass()) + ")";
        for (const auto& p : c.getParameters())
            line += " " + std::to_string(p.getHandle()) + ":" + p.getName();
        names.push_back(line);
    }
    return names;
}

} // namespace

TEST(Transfer, FedFileToLocalModelOverLoopback)
{
    fomtest::Federation fed;
    // Federate 5 joins the fixture federation. end is its side of the link, where the answer the
    // server sends is read back.
    auto& end = fed.join(5);
    RootObject server(fed.security.get());
    readFile(filesDir + "/harbour.fed", server);

    NM_Join_Federation_Execution answer;
    answer.setFederation(fed.federation());
    answer.setFederate(5);
    // The server model's classes, interactions and routing spaces are written into the answer's
    // records here; the federation and federate set above travel with them.
    server.convertToSerializedFOM(answer);
    rurudu::MessageBuffer buffer;
    answer.send(fed.security->getSocketLink(5), buffer);

    // expect yields null when no such message arrived, so it is asserted before it is
    // dereferenced.
    auto received = end.expect<NM_Join_Federation_Execution>();
    ASSERT_NE(received, nullptr);
    // Relative names, own attributes and parameters only.
    EXPECT_EQ(recordNames(*received), (std::vector<std::string>{
                                          "ObjectRoot(1<0) 1:privilegeToDelete",
                                          "Vessel(2<1) 2:name 3:position",
                                          "Tanker(3<2) 4:cargo",
                                          "Crane(4<1) 2:load",
                                          "InteractionRoot(1<0)",
                                          "Berth(2<1) 1:vessel 2:quay",
                                          "Emergency(3<2) 3:reason",
                                          "Depart(4<1) 4:vessel",
                                      }));
    ASSERT_EQ(received->getRoutingSpacesSize(), 1u);
    EXPECT_EQ(received->getRoutingSpaces(0).getDimensionsSize(), 2u);

    RootObject local(nullptr);
    local.rebuildFromSerializedFOM(*received);
    EXPECT_EQ(describe(local), describe(server));
    // The record carries only "Tanker", yet the rebuilt class is named Vessel.Tanker, so the
    // qualified name is put back from the superclass chain.
    EXPECT_NE(describe(local).find("class 3 Vessel.Tanker super 2 by name 3"), std::string::npos);
    // Levels do not travel: the restricted class is public on the local side.
    EXPECT_EQ(server.getObjectClass(4)->getSecurityLevelId(), 1);
    EXPECT_EQ(local.getObjectClass(4)->getSecurityLevelId(), 0);
    // Fully qualified, partly qualified and bare names must all find the same handle on both
    // sides.
    for (const char* name : {"ObjectRoot.Vessel.Tanker", "Vessel.Tanker", "Tanker", "Crane"})
        EXPECT_EQ(local.ObjectClasses->getObjectClassHandle(name), server.ObjectClasses->getObjectClassHandle(name))
            << name;
    // Parameter reason of interaction class 3, Emergency, keeps handle 3 after the rebuild.
    EXPECT_EQ(local.Interactions->getParameterHandle("reason", 3), 3u);
}

TEST(Transfer, NamesUnderRootNamedParentsAndEmptyModels)
{
    // A class under a root-named parent whose own name begins with the parent's name keeps it.
    const std::string path = testing::TempDir() + "transfer_root_named.fed";
    {
        std::ofstream(path) << "(FED (Federation F) (FEDversion v) (spaces)\n"
                               "(objects (class ObjectRoot (class ObjectRoot.X (class Y))))\n"
                               "(interactions (class HLAinteractionRoot reliable receive"
                               " (class HLAinteractionRoot.Z reliable receive))))\n";
    }
    RootObject server(nullptr);
    readFile(path, server);
    std::remove(path.c_str());
    NM_Join_Federation_Execution answer;
    server.convertToSerializedFOM(answer);
    EXPECT_EQ(answer.getRoutingSpacesSize(), 0u);
    // ObjectRoot.X is sent whole rather than cut down to X, while Y under it is sent bare. No
    // space was declared, so no routing space records are sent.
    EXPECT_EQ(recordNames(answer), (std::vector<std::string>{"ObjectRoot(1<0)", "ObjectRoot.X(2<1)", "Y(3<2)",
                                                             "HLAinteractionRoot(1<0)", "HLAinteractionRoot.Z(2<1)"}));
    RootObject local(nullptr);
    local.rebuildFromSerializedFOM(answer);
    EXPECT_EQ(describe(local), describe(server));
    // Y is rebuilt as ObjectRoot.X.Y: the parent's name is prefixed intact even though it begins
    // with the root's name.
    EXPECT_EQ(local.getObjectClass(3)->getName(), "ObjectRoot.X.Y");

    // A model with no classes converts into an answer with no records, and rebuilding that answer
    // gives a model that describe renders as empty text.
    NM_Join_Federation_Execution empty;
    RootObject nothing(nullptr);
    nothing.convertToSerializedFOM(empty);
    RootObject rebuilt(nullptr);
    rebuilt.rebuildFromSerializedFOM(empty);
    EXPECT_EQ(describe(rebuilt), "");
}

TEST(Transfer, HostileJoinAnswersRaise)
{
    RootObject server(nullptr);
    readFile(filesDir + "/harbour.fed", server);
    NM_Join_Federation_Execution valid;
    server.convertToSerializedFOM(valid);

    // Each case has a name for SCOPED_TRACE, an edit made to a copy of the valid answer, and the
    // check run when that copy is rebuilt.
    struct Mutation {
        const char* name;
        std::function<void(NM_Join_Federation_Execution&)> change;
        std::function<void(RootObject&, const NM_Join_Federation_Execution&)> expectRaise;
    };
    // Most cases need only an RTIinternalError, whatever its reason.
    const auto internal = [](RootObject& r, const NM_Join_Federation_Execution& m) {
        EXPECT_THROW(r.rebuildFromSerializedFOM(m), veltra::RTIinternalError);
    };
    const std::vector<Mutation> mutations = {
        {"superclass not yet sent", [](auto& m) { m.getObjectClasses(1).setSuperClass(3); },
         [](RootObject& r, const auto& m) {
             // Record 1 is Vessel, handle 2. Pointing its superclass at 3 names a class that comes
             // later in the list, so at that point the rebuild has no class 3 and reports it
             // unknown.
             EXPECT_EQ(reasonOf<veltra::ObjectClassNotDefined>([&] { r.rebuildFromSerializedFOM(m); }),
                       "Unknown Object Handle <3>");
         }},
        {"its own superclass", [](auto& m) { m.getObjectClasses(0).setSuperClass(1); },
         [](RootObject& r, const auto& m) { EXPECT_THROW(r.rebuildFromSerializedFOM(m), veltra::ObjectClassNotDefined); }},
        {"interaction superclass not yet sent", [](auto& m) { m.getInteractionClasses(0).setSuperClass(9); },
         [](RootObject& r, const auto& m) {
             EXPECT_THROW(r.rebuildFromSerializedFOM(m), veltra::InteractionClassNotDefined);
         }},
        {"object class handle 0", [](auto& m) { m.getObjectClasses(2).setHandle(0); }, internal},
        {"object class handle used twice", [](auto& m) { m.getObjectClasses(3).setHandle(2); }, internal},
        {"two classes of one name", [](auto& m) { m.getObjectClasses(3).setName("Vessel"); }, internal},
        {"attribute handle out of order", [](auto& m) { m.getObjectClasses(1).getAttributes(1).setHandle(7); },
         internal},
        {"attribute handle of an inherited one", [](auto& m) { m.getObjectClasses(3).getAttributes(0).setHandle(1); },
         internal},
        {"attribute in a space never sent", [](auto& m) { m.getObjectClasses(1).getAttributes(0).setSpaceHandle(2); },
         internal},
        {"dimension handles out of order", [](auto& m) { m.getRoutingSpaces(0).getDimensions(0).setHandle(2); },
         internal},
        {"dimension handle 0", [](auto& m) { m.getRoutingSpaces(0).getDimensions(1).setHandle(0); }, internal},
        {"space handle out of order", [](auto& m) { m.getRoutingSpaces(0).setSpace(4); }, internal},
        {"interaction class handle 0", [](auto& m) { m.getInteractionClasses(1).setInteractionClass(0); }, internal},
        {"interaction in a space never sent", [](auto& m) { m.getInteractionClasses(1).setSpace(5); }, internal},
        {"parameter handle 0", [](auto& m) { m.getInteractionClasses(1).getParameters(0).setHandle(0); }, internal},
        {"parameter handle of an inherited one",
         [](auto& m) { m.getInteractionClasses(2).getParameters(0).setHandle(2); }, internal},
    };
    // Each case edits its own copy and rebuilds into a fresh RootObject, so a model left half
    // built by one case cannot affect the next.
    for (const Mutation& mutation : mutations) {
        SCOPED_TRACE(mutation.name);
        NM_Join_Federation_Execution hostile = valid;
        mutation.change(hostile);
        RootObject local(nullptr);
        mutation.expectRaise(local, hostile);
    }
    RootObject local(nullptr);
    // This also shows that the copies left valid unchanged.
    local.rebuildFromSerializedFOM(valid);  // the unchanged answer still rebuilds
    EXPECT_EQ(describe(local), describe(server));
}

// A join answer whose model passes a limit is refused whole, before any class is built: no
// inherited copy, no name, nothing left in the model, and next to no heap. A heap ceiling
// makes a rebuild that would build the model fail fast instead of taking gigabytes.
TEST(Transfer, AnswersAboveTheModelLimitsAreRefusedBeforeAnyCopy)
{
    for (const modelshapes::Oversized& c : modelshapes::oversized()) {
        SCOPED_TRACE(c.name);
        NM_Join_Federation_Execution answer;
        modelshapes::fillAnswer(c.model, answer);
        // Each oversized answer is framed and decoded first, so the limits are checked on decoded
        // input as a local process would receive it.
        const NM_Join_Federation_Execution received = throughTheWire(answer);
        RootObject local(nullptr);
        std::string reason;
        allocwatch::start();
        // While the watch runs, a rebuild holding more than 32 << 20 bytes (33,554,432, or 32 MiB)
        // is made to fail, and the std::bad_alloc is caught below.
        allocwatch::capHeldAbove(32 << 20);
        try {
            local.rebuildFromSerializedFOM(received);
        }
        catch (const veltra::RTIinternalError& e) {
            reason = e._reason;
        }
        catch (const std::bad_alloc&) {
            // This reason never equals the expected one, so reaching the ceiling fails the case
            // instead of ending the run.
            reason = "ran into the heap ceiling";
        }
        allocwatch::capHeldAbove(0);
        const size_t peak = allocwatch::peak();
        // A case with no reason of its own is the nesting case, which is refused at 256 levels.
        const std::string expected = c.reason.empty() ? "classes nested deeper than 256 levels" : c.reason;
        EXPECT_EQ(reason, "Malformed object model in the join answer: object model too large: " + expected);
        EXPECT_EQ(local.ObjectClasses->size(), 0u);
        EXPECT_EQ(local.Interactions->size(), 0u);
        // A peak under 1 << 20 bytes (1 MiB), far below what the model would need, shows the
        // refusal came before the classes were built.
        EXPECT_LT(peak, size_t{1} << 20);
    }

    // A malformed record before the part above the limits keeps its own error: the rebuild
    // would never reach that part.
    modelshapes::ModelSpec broken;
    broken.objects.push_back({-1, "A"});
    broken.objects.push_back({0, "B"});
    modelshapes::siblings(broken.interactions, 2500, 1000);
    NM_Join_Federation_Execution answer;
    modelshapes::fillAnswer(broken, answer);
    // Record B is made to name superclass 6 before the interaction part is reached. The expected
    // error is about this object class, not about the size limit.
    answer.getObjectClasses(1).setSuperClass(6);
    RootObject local(nullptr);
    EXPECT_EQ(reasonOf<veltra::ObjectClassNotDefined>([&] { local.rebuildFromSerializedFOM(answer); }),
              "Unknown Object Handle <6>");
}

// A large model of the kind real federations use reads, travels and rebuilds with every name
// and handle intact.
TEST(Transfer, RealisticLargeModelTravelsWhole)
{
    // The process id in the file name keeps concurrent runs from sharing one temporary file.
    const std::string path = testing::TempDir() + "transfer_realistic_" + std::to_string(::getpid()) + ".fed";
    std::ofstream(path) << modelshapes::fedText(modelshapes::realistic());
    RootObject server(nullptr);
    readFile(path, server);
    std::remove(path.c_str());
    // These counts confirm that the parser read the whole generated model, so any loss found later
    // comes from the transfer.
    ASSERT_EQ(server.ObjectClasses->size(), 5000u);
    ASSERT_EQ(server.Interactions->size(), 500u);
    EXPECT_EQ(server.getObjectClass(20)->getHandleClassAttributeMap().size(), 200u);

    NM_Join_Federation_Execution answer;
    server.convertToSerializedFOM(answer);
    RootObject local(nullptr);
    // Passing through throughTheWire makes the large answer survive framing and decoding too, not
    // only conversion.
    local.rebuildFromSerializedFOM(throughTheWire(answer));
    EXPECT_EQ(describe(local), describe(server));
}
