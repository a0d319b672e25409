// The FED reader on real files: accepted and refused forms with their exact error lines and
// results, the handle numbering, security levels in the server role, the verbose echo, files
// that cannot be read, fresh state after a failure, and the nesting bound.
#include "tests/fom_fixture/federation_fixture.hh"
#include "tests/fom_objects/model.hh"
#include "tests/messages/alloc_watch.hh"
#include "tests/fom_root/model_shapes.hh"
#include "tests/fedparser/resident_memory.hh"

#include <veltra/Exception.hh>
#include <veltra/FedParser.hh>
#include <veltra/Interaction.hh>
#include <veltra/InteractionSet.hh>
#include <veltra/ObjectClass.hh>
#include <veltra/ObjectClassAttribute.hh>
#include <veltra/ObjectClassSet.hh>
#include <veltra/RootObject.hh>
#include <veltra/XmlParser.hh>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using fomtest::reasonOf;
using residentmemory::resetPeak;
using residentmemory::residentKiB;
using veltra::RootObject;

namespace {

const std::string filesDir = VELTRA_FED_FILES;

// A FED file written for one test and removed after it.
class TempFile {
public:
    explicit TempFile(const std::string& content)
        : path(testing::TempDir() + "fedparser_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".fed")
    {
        std::ofstream(path, std::ios::binary) << content;
    }
    ~TempFile() { std::remove(path.c_str()); }
    const std::string path;

private:
    static inline int counter = 0;
};

struct Reading {
    int result;
    std::string out;  // standard output during the reading
};

Reading read(const std::string& path, RootObject& root, bool verbose = false)
{
    testing::internal::CaptureStdout();
    const int result = veltra::fedparser::build(path.c_str(), &root, verbose);
    return {result, testing::internal::GetCapturedStdout()};
}

std::string errorLine(const std::string& path, int line, const std::string& message)
{
    return "\n" + path + ":" + std::to_string(line) + ": " + message + "\n";
}

// The five required clauses around the given objects and interactions.
std::string fed(const std::string& objects, const std::string& interactions = "", const std::string& spaces = "")
{
    return "(FED\n(Federation F)\n(FEDversion v)\n(spaces " + spaces + ")\n(objects " + objects + ")\n(interactions " +
           interactions + "))\n";
}

std::vector<std::string> attributeNames(const veltra::ObjectClass& c)
{
    std::vector<std::string> names;
    for (const auto& [handle, attribute] : c.getHandleClassAttributeMap())
        names.push_back(std::to_string(handle) + ":" + attribute->getName());
    return names;
}

std::vector<std::string> parameterNames(const veltra::Interaction& c)
{
    std::vector<std::string> names;
    for (const auto& [handle, parameter] : c.getHandleParameterMap())
        names.push_back(std::to_string(handle) + ":" + parameter->getName());
    return names;
}

struct Case {
    const char* name;
    std::string content;
    int result;
    // The error lines expected, each as (line, message); the reading writes nothing else.
    std::vector<std::pair<int, std::string>> errors;
    std::function<void(RootObject&)> check;
};

} // namespace

TEST(FedReader, TableOfSmallFiles)
{
    const std::vector<Case> cases = {
        {"smallest file", fed(""), 0, {}, [](RootObject& r) {
             EXPECT_EQ(r.ObjectClasses->size(), 0u);
             EXPECT_EQ(r.Interactions->size(), 0u);
             EXPECT_TRUE(r.getRoutingSpaces().empty());
         }},
        {"spaces clause missing", "(FED\n(Federation F)\n(FEDversion v)\n(objects)\n(interactions))\n", 1,
         {{4, "syntax error"}}, nullptr},
        {"keywords in any case", "(fed (FEDERATION F) (fedVersion v) (SPACES (Space S (DIMENSION d)))\n"
                                 "(Objects (CLASS C (ATTRIBUTE a RELIABLE TIMESTAMP)))\n"
                                 "(INTERACTIONS (Class I Best_Effort Receive (PARAMETER p))))",
         0, {}, [](RootObject& r) {
             EXPECT_EQ(r.getRoutingSpaceHandle("S"), 1u);
             auto& a = *r.getObjectClass(1)->getAttribute(1);
             EXPECT_EQ(a.getName(), "a");
             EXPECT_EQ(a.transport, veltra::RELIABLE);
             EXPECT_EQ(a.order, veltra::TIMESTAMP);
             EXPECT_EQ(r.getInteractionClass(1)->getTransport(), veltra::BEST_EFFORT);
             EXPECT_EQ(r.getInteractionClass(1)->getOrder(), veltra::RECEIVE);
         }},
        {"comments count lines", ";; one\n;; two\n(FED\n(Federation F) ;; three\n(FEDversion v)\n;; six\n(spaces ) )\n",
         1, {{7, "syntax error"}}, nullptr},
        {"CR-LF line ends", "(FED\r\n(Federation F)\r\n;; note\r\n(FEDversion v)\r\n(spaces)\r\n(objects (class A))\r\n"
                            "(interactions))\r\n",
         0, {}, [](RootObject& r) { EXPECT_EQ(r.getObjectClass(1)->getName(), "A"); }},
        {"a lone carriage return", fed("(class A\r)"), 0, {{5, "invalid character"}}, nullptr},
        {"invalid characters skipped", "(FED\n(Federation F) #\n(FEDversion v)\n(spaces) 7\n(objects)\n(interactions))\n",
         0, {{2, "invalid character"}, {4, "invalid character"}}, nullptr},
        {"bytes above 127", fed("(class \xC3\xA9t\xC3\xA9)"), 0,
         {{5, "invalid character"}, {5, "invalid character"}, {5, "invalid character"}, {5, "invalid character"}},
         [](RootObject& r) { EXPECT_EQ(r.getObjectClass(1)->getName(), "t"); }},
        {"level alone is no body", fed("(class A (sec_level Public))"), 1, {{5, "syntax error"}}, nullptr},
        {"level then attribute", fed("(class A (sec_level Public) (attribute x reliable receive))"), 0, {}, nullptr},
        {"level then subclass", fed("(class A (sec_level Public) (class B))"), 0, {}, nullptr},
        {"level after an attribute", fed("(class A (attribute x reliable receive) (sec_level Public))"), 1,
         {{5, "syntax error"}}, nullptr},
        {"attribute named timestamp", fed("(class A (attribute timestamp reliable receive))"), 0, {},
         [](RootObject& r) { EXPECT_EQ(r.getObjectClass(1)->getAttribute(1)->getName(), "timestamp"); }},
        {"attribute TimeStamp keeps its spelling", fed("(class A (attribute TimeStamp reliable receive))"), 0, {},
         [](RootObject& r) { EXPECT_EQ(r.getObjectClass(1)->getAttribute(1)->getName(), "TimeStamp"); }},
        {"attribute timestamp with timestamp order", fed("(class A (attribute timestamp reliable timestamp))"), 1,
         {{5, "syntax error"}}, nullptr},
        {"quoted timestamp is a plain name", fed("(class A (attribute \"timestamp\" reliable timestamp))",
                                                 "(class \"timestamp\" reliable timestamp)"),
         0, {}, [](RootObject& r) {
             EXPECT_EQ(r.getObjectClass(1)->getAttribute(1)->order, veltra::TIMESTAMP);
             EXPECT_EQ(r.getInteractionClass(1)->getName(), "timestamp");
         }},
        {"interaction named timestamp", fed("", "(class timestamp reliable receive)"), 1, {{6, "syntax error"}},
         nullptr},
        {"parameter named timestamp", fed("", "(class I reliable receive (parameter timestamp))"), 0, {},
         [](RootObject& r) { EXPECT_EQ(r.getInteractionClass(1)->getParameterName(1), "timestamp"); }},
        {"order before transport", fed("(class A (attribute x receive reliable))"), 1, {{5, "syntax error"}},
         nullptr},
        {"same attribute name twice", fed("(class A (attribute x reliable receive) (attribute x reliable receive))"),
         0, {}, [](RootObject& r) {
             EXPECT_EQ(attributeNames(*r.getObjectClass(1)), (std::vector<std::string>{"1:x", "2:x"}));
         }},
        {"quoted names keep blanks", "(FED (Federation \"My Federation\") (FEDversion \"\") (spaces)\n"
                                     "(objects (class \"Big Ship\" (attribute \"top speed\" reliable receive)))"
                                     " (interactions))",
         0, {}, [](RootObject& r) {
             EXPECT_EQ(r.ObjectClasses->getObjectClassHandle("Big Ship"), 1u);
             EXPECT_EQ(r.getObjectClass(1)->getAttributeHandle("top speed"), 1u);
         }},
        {"comment on the last line without line end",
         "(FED (Federation F) (FEDversion v) (spaces) (objects) (interactions))\n;; end", 1,
         {{2, "invalid character"}, {2, "invalid character"}, {2, "syntax error"}}, nullptr},
        {"interaction without s", "(FED (Federation F) (FEDversion v) (spaces) (objects) (interaction))", 1,
         {{1, "syntax error"}}, nullptr},
        {"text after the file", fed("") + "(objects)", 1, {{7, "syntax error"}}, nullptr},
        {"a keyword needs no separator", fed("(classX (attribute\"y\"reliable receive))"), 0, {},
         [](RootObject& r) {
             EXPECT_EQ(r.getObjectClass(1)->getName(), "X");
             EXPECT_EQ(r.getObjectClass(1)->getAttribute(1)->getName(), "y");
         }},
        {"space name after the order word is not recorded",
         fed("(class A (attribute x best_effort receive S))", "(class I reliable timestamp S)", "(space S (dimension d))"),
         0, {}, [](RootObject& r) {
             EXPECT_EQ(r.getObjectClass(1)->getAttribute(1)->getSpace(), 0u);
             EXPECT_EQ(r.getInteractionClass(1)->getSpace(), 0u);
         }},
        {"the model keeps what came before a syntax error", fed("(class A (attribute x reliable receive)) (class B ))"),
         1, {{5, "syntax error"}}, [](RootObject& r) {
             EXPECT_EQ(r.ObjectClasses->size(), 2u);
             EXPECT_EQ(r.getObjectClass(1)->getHandleClassAttributeMap().size(), 1u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.content);
        RootObject root(nullptr);
        const Reading r = read(file.path, root);
        EXPECT_EQ(r.result, c.result);
        std::string expected;
        for (const auto& [line, message] : c.errors)
            expected += errorLine(file.path, line, message);
        EXPECT_EQ(r.out, expected);
        if (c.check)
            c.check(root);
    }
}

TEST(FedReader, HandleNumbering)
{
    RootObject root(nullptr);
    ASSERT_EQ(read(filesDir + "/harbour.fed", root).result, 0);

    const std::vector<std::pair<std::string, std::vector<std::string>>> classes = {
        {"ObjectRoot", {"1:privilegeToDelete"}},
        {"Vessel", {"1:privilegeToDelete", "2:name", "3:position"}},
        {"Vessel.Tanker", {"1:privilegeToDelete", "2:name", "3:position", "4:cargo"}},
        {"Crane", {"1:privilegeToDelete", "2:load"}},
    };
    ASSERT_EQ(root.ObjectClasses->size(), classes.size());
    for (veltra::ObjectClassHandle h = 1; h <= classes.size(); ++h) {
        const veltra::ObjectClass& c = *root.getObjectClass(h);
        EXPECT_EQ(c.getName(), classes[h - 1].first);
        EXPECT_EQ(attributeNames(c), classes[h - 1].second) << c.getName();
    }
    EXPECT_EQ(root.getObjectClass(3)->getSuperclass(), 2u);
    EXPECT_EQ(root.getObjectClass(4)->getSuperclass(), 1u);
    EXPECT_EQ(root.ObjectClasses->getObjectClassHandle("ObjectRoot.Vessel.Tanker"), 3u);

    const std::vector<std::pair<std::string, std::vector<std::string>>> interactions = {
        {"InteractionRoot", {}},
        {"Berth", {"1:vessel", "2:quay"}},
        {"Berth.Emergency", {"1:vessel", "2:quay", "3:reason"}},
        {"Depart", {"4:vessel"}},  // same top-level class: the counter goes on
    };
    ASSERT_EQ(root.Interactions->size(), interactions.size());
    for (veltra::InteractionClassHandle h = 1; h <= interactions.size(); ++h) {
        const veltra::Interaction& c = *root.getInteractionClass(h);
        EXPECT_EQ(c.getName(), interactions[h - 1].first);
        EXPECT_EQ(parameterNames(c), interactions[h - 1].second) << c.getName();
    }
    EXPECT_EQ(root.getInteractionClass(3)->getTransport(), veltra::BEST_EFFORT);
    EXPECT_EQ(root.getInteractionClass(2)->getOrder(), veltra::TIMESTAMP);

    ASSERT_EQ(root.getRoutingSpaces().size(), 1u);
    const veltra::RoutingSpace& quay = root.getRoutingSpace(1);
    EXPECT_EQ(quay.getName(), "Quay");
    EXPECT_EQ(quay.getDimensionHandle("X"), 1u);
    EXPECT_EQ(quay.getDimensionHandle("Y"), 2u);
    // The local role resolves no level.
    EXPECT_EQ(root.getObjectClass(4)->getSecurityLevelId(), 0);

    // Parameters start again at 1 under a second top-level interaction class; spaces count on.
    TempFile two(fed("", "(class A reliable receive (parameter a) (class B reliable receive (parameter b)))"
                         "(class C reliable receive (parameter c))",
                     "(space S1 (dimension d1)) (space S2 (dimension e1) (dimension e2))"));
    RootObject second(nullptr);
    ASSERT_EQ(read(two.path, second).result, 0);
    EXPECT_EQ(parameterNames(*second.getInteractionClass(2)), (std::vector<std::string>{"1:a", "2:b"}));
    EXPECT_EQ(parameterNames(*second.getInteractionClass(3)), (std::vector<std::string>{"1:c"}));
    EXPECT_EQ(second.getRoutingSpaceHandle("S2"), 2u);
    EXPECT_EQ(second.getRoutingSpace(2).getDimensionName(2), "e2");
}

TEST(FedReader, SecurityLevelsInTheServerRole)
{
    fomtest::Federation federation;
    veltra::SecurityServer& security = *federation.security;
    RootObject root(&security);
    ASSERT_EQ(read(filesDir + "/harbour.fed", root).result, 0);
    // "Public" first (0), then "Restricted" (1) in order of first use.
    EXPECT_EQ(security.getLevel("pilot"), 0);
    EXPECT_EQ(security.getLevel("customs"), 1);
    EXPECT_EQ(root.getObjectClass(4)->getSecurityLevelId(), 1);
    EXPECT_EQ(root.getObjectClass(4)->getAttribute(2)->level, 1);  // its own attribute takes its level
    EXPECT_EQ(root.getObjectClass(2)->getSecurityLevelId(), 0);

    // A subclass may not take another non-public level than its parent's.
    TempFile lowered(fed("(class A (sec_level Red) (class B (sec_level Blue)))"));
    RootObject other(&security);
    testing::internal::CaptureStdout();
    EXPECT_EQ(reasonOf<veltra::SecurityError>([&] { veltra::fedparser::build(lowered.path.c_str(), &other, false); }),
              "Attempt to lower object class level.");
    TempFile loweredInteraction(fed("", "(class A reliable receive (sec_level Red) "
                                        "(class B reliable receive (sec_level Blue)))"));
    RootObject third(&security);
    EXPECT_EQ(reasonOf<veltra::SecurityError>(
                  [&] { veltra::fedparser::build(loweredInteraction.path.c_str(), &third, false); }),
              "Attempt to lower interaction class level.");
    testing::internal::GetCapturedStdout();
}

TEST(FedReader, NameCollisionRaisesAndTheNextReadingIsFresh)
{
    TempFile twins(fed("(class A (class B) (class B))"));
    RootObject root(nullptr);
    testing::internal::CaptureStdout();
    EXPECT_THROW(veltra::fedparser::build(twins.path.c_str(), &root, false), veltra::RTIinternalError);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(root.ObjectClasses->size(), 2u);  // the refused twin was freed, not kept

    // The same deep inside, once the parser's stack has grown beyond its first block: the
    // exception leaves nothing allocated behind (the leak check of the test build sees it).
    std::string deep;
    for (int i = 0; i < 100; ++i)
        deep += "(class D" + std::to_string(i) + " ";
    TempFile deepTwins(fed(deep + "(class T) (class T)" + std::string(100, ')')));
    RootObject deepRoot(nullptr);
    testing::internal::CaptureStdout();
    EXPECT_THROW(veltra::fedparser::build(deepTwins.path.c_str(), &deepRoot, false), veltra::RTIinternalError);
    testing::internal::GetCapturedStdout();

    // A syntax error deep inside open classes; then the next file reads from its start with
    // line 1, fresh handles and empty class stacks.
    TempFile broken(fed("(class A (class B (class C (attribute x reliable receive) (bad"));
    RootObject brokenRoot(nullptr);
    EXPECT_EQ(read(broken.path, brokenRoot).result, 1);
    TempFile good("\n\n(FED (Federation F) (FEDversion v) (spaces) (objects (class Z (attribute z reliable receive)))"
                  " (interactions (class I reliable receive (parameter p)))) #");
    RootObject goodRoot(nullptr);
    const Reading r = read(good.path, goodRoot);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.out, errorLine(good.path, 3, "invalid character"));
    EXPECT_EQ(goodRoot.getObjectClass(1)->getName(), "Z");
    EXPECT_EQ(goodRoot.getObjectClass(1)->getSuperclass(), 0u);
    EXPECT_EQ(goodRoot.getInteractionClass(1)->getParameterName(1), "p");
}

TEST(FedReader, FilesThatCannotBeRead)
{
    RootObject root(nullptr);
    const Reading missing = read(testing::TempDir() + "no_such_file.fed", root);
    EXPECT_EQ(missing.result, 1);
    EXPECT_EQ(missing.out, "");

    RootObject after(nullptr);
    TempFile good(fed("(class A)"));
    EXPECT_EQ(read(good.path, after).result, 0);
}

// What is not a regular file is refused before a byte is read: a device would be read for
// ever, a FIFO without a writer would block the reading, a directory or a socket has no text.
TEST(FedReader, WhatIsNotARegularFileIsRefusedUnread)
{
    const std::string dir = testing::TempDir() + "fedparser_special_" + std::to_string(::getpid());
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    const std::string fifo = dir + "/fifo.fed";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = dir + "/socket.fed";
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listening, 1), 0);

    for (const std::string& path : {std::string("/dev/zero"), fifo, socketPath, dir}) {
        SCOPED_TRACE(path);
        RootObject root(nullptr);
        const Reading r = read(path, root);
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.out, errorLine(path, 1, "not a regular file"));
        EXPECT_EQ(root.ObjectClasses->size(), 0u);
    }
    ::close(listening);
    std::remove(socketPath.c_str());
    std::remove(fifo.c_str());
    ::rmdir(dir.c_str());
}

// A file whose model passes a limit is refused before any class is built: the whole file is
// tallied first. A heap ceiling makes a reader that would build the model fail fast.
TEST(FedReader, ModelsAboveTheLimitsAreRefusedBeforeAnyCopy)
{
    for (const modelshapes::Oversized& c : modelshapes::oversized()) {
        SCOPED_TRACE(c.name);
        TempFile file(modelshapes::fedText(c.model));
        RootObject root(nullptr);
        Reading r{-1, ""};
        allocwatch::start();
        allocwatch::capHeldAbove(32 << 20);
        try {
            r = read(file.path, root);
        }
        catch (const std::bad_alloc&) {
            r.out = testing::internal::GetCapturedStdout();
        }
        allocwatch::capHeldAbove(0);
        const size_t peak = allocwatch::peak();
        const int line = c.inInteractions ? modelshapes::interactionLine(c.model, c.refusedClass)
                                          : modelshapes::objectLine(c.refusedClass);
        if (c.reason.empty()) {
            EXPECT_EQ(r.result, 2);
            EXPECT_EQ(r.out, errorLine(file.path, line, "memory exhausted"));
        }
        else {
            EXPECT_EQ(r.result, 1);
            EXPECT_EQ(r.out, errorLine(file.path, line, "object model too large: " + c.reason));
        }
        EXPECT_EQ(root.ObjectClasses->size(), 0u);
        EXPECT_EQ(root.Interactions->size(), 0u);
        EXPECT_LT(peak, size_t{1} << 20);
    }
}

TEST(FedReader, NestingBound)
{
    const auto nested = [](unsigned depth, bool interactions) {
        std::string body;
        for (unsigned i = 0; i < depth; ++i)
            body += interactions ? "(class C" + std::to_string(i) + " reliable receive (parameter p) "
                                 : "(class C" + std::to_string(i) + " (attribute a reliable receive) ";
        body += std::string(depth, ')');
        return interactions ? fed("", body) : fed(body);
    };
    for (bool interactions : {false, true}) {
        SCOPED_TRACE(interactions ? "interactions" : "objects");
        {
            TempFile file(nested(veltra::fedparser::maxClassNesting, interactions));
            RootObject root(nullptr);
            EXPECT_EQ(read(file.path, root).result, 0);
            const veltra::Handle deepest = veltra::fedparser::maxClassNesting;
            if (interactions)
                EXPECT_EQ(root.getInteractionClass(deepest)->getHandleParameterMap().size(), deepest);
            else
                EXPECT_EQ(root.getObjectClass(deepest)->getHandleClassAttributeMap().size(), deepest);
        }
        TempFile tooDeep(nested(veltra::fedparser::maxClassNesting + 1, interactions));
        RootObject root(nullptr);
        const Reading r = read(tooDeep.path, root);
        EXPECT_EQ(r.result, 2);
        EXPECT_EQ(r.out, errorLine(tooDeep.path, interactions ? 6 : 5, "memory exhausted"));
    }
}

TEST(FedReader, VerboseEcho)
{
    RootObject root(nullptr);
    const std::string path = filesDir + "/harbour.fed";
    std::ifstream expectedFile(filesDir + "/harbour.echo", std::ios::binary);
    std::stringstream expected;
    expected << expectedFile.rdbuf();
    const Reading r = read(path, root, true);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.out, expected.str());

    // Without verbose nothing but error lines.
    RootObject quiet(nullptr);
    EXPECT_EQ(read(path, quiet).out, "");
}

// The model the object class tests build by hand, read from its FED file: the same classes,
// names, handles, superclasses and attributes.
TEST(FedReader, RealisticModelMatchesTheHandBuiltOne)
{
    RootObject root(nullptr);
    ASSERT_EQ(read(filesDir + "/vehicles.fed", root).result, 0);
    fomtest::Model byHand(nullptr);

    ASSERT_EQ(root.ObjectClasses->size(), byHand.classes.size());
    for (auto it = byHand.classes.handled_begin(); it != byHand.classes.handled_end(); ++it) {
        const veltra::ObjectClass& expected = *it->second;
        const veltra::ObjectClass& got = *root.getObjectClass(expected.getHandle());
        SCOPED_TRACE(expected.getName());
        EXPECT_EQ(got.getName(), expected.getName());
        EXPECT_EQ(got.getSuperclass(), expected.getSuperclass());
        EXPECT_EQ(attributeNames(got), attributeNames(expected));
        EXPECT_EQ(root.ObjectClasses->getObjectClassHandle(expected.getName()), expected.getHandle());
    }
    EXPECT_EQ(root.ObjectClasses->getObjectClassHandle("Vehicle.Car"), fomtest::Car);
    EXPECT_EQ(root.getObjectClass(fomtest::Truck)->getAttributeHandle("load"), fomtest::load);

    // The interaction classes of the interaction tests: Base (1) with a and b, Base.Derived (2)
    // adding c, Other (3).
    EXPECT_EQ(root.getInteractionClass(1)->getName(), "Base");
    EXPECT_EQ(parameterNames(*root.getInteractionClass(2)), (std::vector<std::string>{"1:a", "2:b", "3:c"}));
    EXPECT_EQ(root.getInteractionClass(2)->getName(), "Base.Derived");
    EXPECT_EQ(root.getInteractionClass(2)->getTransport(), veltra::BEST_EFFORT);
    EXPECT_EQ(root.getInteractionClass(3)->getName(), "Other");
    EXPECT_EQ(root.getRoutingSpace(1).getDimensionName(2), "Y");
}

// The tally sees a model through every form of the grammar (levels, routing space names,
// the timestamp keyword as a name, quoted names, comments, federates and spaces around it) and
// refuses it on the line where the reading would, before the first class is built.
TEST(FedReader, ModelsAboveTheLimitsAreRefusedInEveryForm)
{
    const std::string longName(5000, 'n');
    const std::string objects = "(objects (class ObjectRoot (sec_level \"Public\") ;; the root\n"
                                "(attribute timestamp reliable receive Geo)\n"
                                "(class A (attribute b best_effort timestamp Geo)\n"
                                "(class \"B\" (sec_level Public) (attribute ";
    const std::string interactions = "(interactions (class I reliable receive Geo (sec_level \"Public\")\n"
                                     "(parameter timestamp) (class J best_effort timestamp (parameter ";
    const std::string head = "(FED\n(Federation \"F x\")\n(FEDversion v)\n(federate \"f\" \"Public\")\n"
                             "(spaces (space Geo (dimension X) (dimension Y)))\n";
    const std::string reason = "object model too large: an attribute or parameter name of 5000 bytes, longer than 4096";
    struct Form {
        const char* name;
        std::string content;
        int line;
    };
    const std::vector<Form> forms = {
        {"a long attribute name", head + objects + longName + " reliable receive)))))\n" + interactions + "p))))\n)\n",
         9},
        {"a long parameter name", head + objects + "c reliable receive)))))\n" + interactions + longName + "))))\n)\n",
         11},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        TempFile file(form.content);
        RootObject root(nullptr);
        const Reading r = read(file.path, root);
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.out, errorLine(file.path, form.line, reason));
        EXPECT_EQ(root.ObjectClasses->size(), 0u);
        EXPECT_EQ(root.getRoutingSpaces().size(), 0u);
    }
    // The same file with short names reads whole.
    TempFile fine(head + objects + "c reliable receive)))))\n" + interactions + "p))))\n)\n");
    RootObject root(nullptr);
    EXPECT_EQ(read(fine.path, root).result, 0);
    EXPECT_EQ(root.getObjectClass(3)->getName(), "A.B");
    EXPECT_EQ(root.getInteractionClass(2)->getParameterName(2), "p");
}

namespace {

// How far the resident memory's peak rose above what was resident while `f` ran, in KiB: what
// the reading held at once, the scanner's own buffers included (they are not the model's). A
// reading of a small file comes first, so that what the first reading of the process maps
// (streams, the allocator's first blocks of each size) is not counted.
template <class F>
long peakGrowthKiB(F f)
{
    static const bool warm = [] {
        TempFile small(fed("(class A)"));
        RootObject root(nullptr);
        return read(small.path, root).result == 0;
    }();
    EXPECT_TRUE(warm);
    const long before = residentKiB("VmRSS:");
    resetPeak();
    f();
    return residentKiB("VmHWM:") - before;
}

// Runs longer than the scanner's read buffer (8 KiB) and than the longest name (4 KiB).
constexpr size_t longRun = size_t{2} << 20;

std::string blanks(size_t n)
{
    std::string run(n, ' ');
    for (size_t i = 3; i < n; i += 7)
        run[i] = '\t';
    return run;
}

// Any bytes but a line end: the comment's text, with what would open other runs.
std::string commentText(size_t n)
{
    const std::string pattern = "text \"(class ;; x\t\xC3\xA9-";
    std::string text;
    while (text.size() < n)
        text += pattern;
    text.resize(n);
    return text;
}

// A name of n bytes of every character a name may hold.
std::string identifier(size_t n)
{
    const std::string pattern = "aZ_09.-";
    std::string name = "N";
    while (name.size() < n)
        name += pattern;
    name.resize(n);
    return name;
}

std::string quoted(size_t n)
{
    std::string text = identifier(n);
    for (size_t i = 5; i < n; i += 11)
        text[i] = ' ';
    return "\"" + text + "\"";
}

// Reads `content` from a file into `root`: the result and the error lines (line, message)
// expected, and a few KiB held at once at most, however long the runs in it.
void readRun(const std::string& content, RootObject& root, int result,
             const std::vector<std::pair<int, std::string>>& errors)
{
    TempFile file(content);
    Reading r{-1, ""};
    const long growth = peakGrowthKiB([&] { r = read(file.path, root); });
    EXPECT_EQ(r.result, result);
    std::string expected;
    for (const auto& [line, message] : errors)
        expected += errorLine(file.path, line, message);
    EXPECT_EQ(r.out, expected);
    EXPECT_LT(growth, 1024) << "KiB held at once while reading";
}

} // namespace

// Each kind of run (blanks, a ";;" comment, a name, a quoted name) short and longer than the
// read buffer: same results, messages and line numbers, and the reading of a long run holds a
// few KiB at most, never the run (a scanner that matched a run whole held it in its buffer and
// scanned it again from its start at every refill of the buffer: time quadratic in its length).
TEST(FedReader, RunsOfEveryKindShortAndLong)
{
    const std::string attribute = " (attribute x reliable receive)";
    const std::string tooLong = "object model too large: an attribute or parameter name of " + std::to_string(longRun) +
                                " bytes, longer than 4096";
    struct RunCase {
        const char* name;
        std::string content;
        int result;
        std::vector<std::pair<int, std::string>> errors;
        std::string attributeName;  // of class 1's attribute 1 after a reading of result 0
    };
    // After a run, a "#" on the next line checks the line count.
    const std::vector<RunCase> cases = {
        {"short blanks", fed("(class A" + blanks(20) + "\n#" + attribute + ")"), 0, {{6, "invalid character"}}, "x"},
        {"long blanks", fed("(class A" + blanks(longRun) + "\n#" + attribute + ")"), 0, {{6, "invalid character"}}, "x"},
        {"short comment", fed("(class A ;;" + commentText(20) + "\n#" + attribute + ")"), 0,
         {{6, "invalid character"}}, "x"},
        {"long comment", fed("(class A ;;" + commentText(longRun) + "\n#" + attribute + ")"), 0,
         {{6, "invalid character"}}, "x"},
        {"short name", fed("(class A (attribute " + identifier(4096) + " reliable receive))\n#"), 0,
         {{6, "invalid character"}}, identifier(4096)},
        {"long name", fed("(class A\n(attribute " + identifier(longRun) + " reliable receive))"), 1, {{6, tooLong}}, ""},
        {"short quoted name", fed("(class A (attribute " + quoted(4096) + " reliable receive))\n#"), 0,
         {{6, "invalid character"}}, quoted(4096).substr(1, 4096)},
        {"long quoted name", fed("(class A\n(attribute " + quoted(longRun) + " reliable receive))"), 1, {{6, tooLong}},
         ""},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        RootObject root(nullptr);
        readRun(c.content, root, c.result, c.errors);
        if (c.result == 0)
            EXPECT_EQ(root.getObjectClass(1)->getAttribute(1)->getName(), c.attributeName);
        else
            EXPECT_EQ(root.ObjectClasses->size(), 0u);
    }
}

// ";;" starts a comment and a double quote a quoted name only when the line end or the
// closing quote comes: otherwise the character is invalid and the reading goes on from the
// byte after it, however long the run that turned out not to be one.
TEST(FedReader, RunsThatAreNotCommentsOrQuotedNames)
{
    struct Case {
        const char* name;
        std::string content;
        int result;
        std::vector<std::pair<int, std::string>> errors;
        size_t classes;
    };
    const std::string whole = "(FED (Federation F) (FEDversion v) (spaces) (objects (class A)) (interactions)\n";
    std::vector<Case> cases;
    for (const size_t n : {size_t{3}, longRun}) {
        const bool isLong = n == longRun;
        // The quote is invalid; what follows it on its line is read as if it were not there.
        cases.push_back({isLong ? "long unclosed quote" : "short unclosed quote",
                         fed("(class A \"" + blanks(n) + "(class B)\n)"), 0, {{5, "invalid character"}}, 2});
        cases.push_back({isLong ? "long unclosed quote, a name after it" : "short unclosed quote, a name after it",
                         fed("(class A \"" + identifier(n) + "\n)"), 1,
                         {{5, "invalid character"}, {5, "syntax error"}}, 1});
        cases.push_back({isLong ? "long unclosed quote, a comment after it" : "short unclosed quote, a comment after it",
                         fed("(class A \"" + blanks(n) + ";; (class B) " + identifier(n) + "\n)"), 0,
                         {{5, "invalid character"}}, 1});
        cases.push_back({isLong ? "long unclosed quote at the end" : "short unclosed quote at the end",
                         fed("(class A)") + "\"" + blanks(n), 0, {{7, "invalid character"}}, 1});
        // No line end after ";;": each ";" is invalid, and the rest is read (here it ends the file).
        cases.push_back({isLong ? "long comment without line end" : "short comment without line end",
                         whole + ";;" + blanks(n) + ")", 0, {{2, "invalid character"}, {2, "invalid character"}}, 1});
        cases.push_back({isLong ? "long comment without line end, more after it"
                                : "short comment without line end, more after it",
                         whole + ";;" + blanks(n) + ";;;" + blanks(n) + "\"" + blanks(n) + ")", 0,
                         {{2, "invalid character"}, {2, "invalid character"}, {2, "invalid character"},
                          {2, "invalid character"}, {2, "invalid character"}, {2, "invalid character"}},
                         1});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RootObject root(nullptr);
        readRun(c.content, root, c.result, c.errors);
        EXPECT_EQ(root.ObjectClasses->size(), c.classes);
    }
}

namespace {

// The output with the file's name in its error lines written "<file>", so that the readings of
// two files compare.
std::string unnamed(const std::string& out, const std::string& path)
{
    std::string text;
    size_t from = 0;
    for (size_t at = out.find(path); at != std::string::npos; at = out.find(path, from)) {
        text.append(out, from, at - from).append("<file>");
        from = at + path.size();
    }
    return text.append(out, from);
}

Reading readNamed(const std::string& path, bool verbose)
{
    RootObject root(nullptr);
    const Reading r = read(path, root, verbose);
    return {r.result, unnamed(r.out, path)};
}

// The bytes the process has read so far through read calls, as the kernel counts them.
long bytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string field;
    long value = -1;
    while (io >> field >> value)
        if (field == "rchar:")
            return value;
    return -1;
}

// Reads the file quietly: the bytes read from files meanwhile, with the reading.
std::pair<Reading, long> readCounted(const std::string& path)
{
    RootObject root(nullptr);
    testing::internal::CaptureStdout();
    const long before = bytesReadSoFar();
    const int result = veltra::fedparser::build(path.c_str(), &root, false);
    const long bytesRead = bytesReadSoFar() - before;
    return {{result, unnamed(testing::internal::GetCapturedStdout(), path)}, bytesRead};
}

// The file with "#" at each position given: what a stray quote or ";" must read as.
std::string withHashes(std::string content, const std::vector<size_t>& at)
{
    for (const size_t i : at)
        content[i] = '#';
    return content;
}

// Bytes with no line end and no double quote: clauses a class takes, single ";", blanks.
std::string lineRest(size_t n)
{
    const std::string clause = " (attribute a reliable receive) ;" + blanks(200);
    std::string rest;
    while (rest.size() + clause.size() <= n)
        rest += clause;
    return rest + blanks(n - rest.size());
}

} // namespace

// A double quote with no closing one on its line or before the end of the file, and a ";;"
// with no line end after it, read as the same file with "#" in place of each character the
// reader reports: same results, messages, line numbers and model (echoed), wherever the run
// starts against the scanner's blocks of 8 KiB and its buffer of 16 KiB, and whether the run is
// short, longer than a block, or longer than what the scanner holds to go back over.
TEST(FedReader, StrayQuotesAndUnendedCommentsReadAsInvalidCharacters)
{
    const std::string prefix = "(FED\n(Federation F)\n(FEDversion v)\n(spaces)\n(objects (class A";
    // Blanks with a line end every 64 bytes, so that the line numbers count.
    const auto upTo = [&](size_t at) {
        std::string text = prefix;
        while (text.size() < at)
            text += text.size() % 64 == 63 ? '\n' : ' ';
        return text;
    };
    enum Kind { quoteInLine, quoteAtEnd, commentAtEnd };
    const char* const kindNames[] = {"quote in a line", "quote at the end", "\";;\" at the end"};
    TempFile stray("");
    TempFile hashes("");
    // Where the run starts: around the edges of the first blocks and of the first 64 KiB.
    const std::vector<size_t> starts = {100, 8190, 8191, 8192, 8193, 16384, 65535, 65536, 65537};
    // Its length: short, past a block, within 64 KiB, at its edge (a line end one byte before a
    // block's, the run from the byte that just left the last 64 KiB read), beyond it.
    const std::vector<size_t> runs = {1, 8193, 49000, 65536, 65537, 73000, 200000};
    for (const Kind kind : {quoteInLine, quoteAtEnd, commentAtEnd}) {
        for (const size_t at : starts) {
            for (const size_t run : runs) {
                SCOPED_TRACE(std::string(kindNames[kind]) + " at " + std::to_string(at) + ", run of " +
                             std::to_string(run));
                std::string content = upTo(at);
                std::vector<size_t> reported = {at};
                switch (kind) {
                case quoteInLine:
                    content += "\"" + lineRest(run - 1) + "\n#\n))\n(interactions))\n";
                    break;
                case quoteAtEnd:
                    content += "\"" + lineRest(run) + ")) (interactions))";
                    break;
                case commentAtEnd: {
                    // Past the first, every ";" is invalid, and so is a double quote never closed.
                    std::string rest = lineRest(run);
                    rest[rest.size() / 2] = '"';
                    content += ";;" + rest + ";;;)) (interactions))";
                    for (size_t i = at + 1; i < content.size(); ++i)
                        if (content[i] == ';' || content[i] == '"')
                            reported.push_back(i);
                    break;
                }
                }
                std::ofstream(stray.path, std::ios::binary | std::ios::trunc) << content;
                std::ofstream(hashes.path, std::ios::binary | std::ios::trunc) << withHashes(content, reported);
                const Reading got = readNamed(stray.path, true);
                const Reading expected = readNamed(hashes.path, true);
                EXPECT_EQ(got.result, expected.result);
                EXPECT_EQ(got.out, expected.out);
                EXPECT_NE(got.out.find("invalid character"), std::string::npos);
            }
        }
    }
}

// Going back over a run that turned out to be no quoted name or comment reads nothing again
// from the file while the scanner still holds the run: the file is read once a pass, as the
// same file with "#" in place of each stray character is. A run longer than what is held is
// read again once, never more.
TEST(FedReader, BackingUpReadsNothingAgain)
{
    const std::string whole = "(FED (Federation F) (FEDversion v) (spaces) (objects (class A)) (interactions)\n";
    const std::string head = "(FED\n(Federation F)\n(FEDversion v)\n(spaces)\n";
    std::string quoteLines;
    for (int i = 0; i < 32768; ++i)
        quoteLines += "\"\n";
    std::string longQuoteLines;
    for (int i = 0; i < 40; ++i)
        longQuoteLines += "\"" + lineRest(10000) + "\n";
    struct Case {
        const char* name;
        std::string content;
        std::vector<size_t> reported;  // what the reader reports as invalid
        size_t readAgain;              // bytes a pass may read again at most
    };
    const auto quotes = [](const std::string& text) {
        std::vector<size_t> found;
        for (size_t i = text.find('"'); i != std::string::npos; i = text.find('"', i + 1))
            found.push_back(i);
        return found;
    };
    const std::string linesFile = head + quoteLines + "(objects)\n(interactions))\n";
    const std::string longLinesFile = head + "(objects (class A\n" + longQuoteLines + "))\n(interactions))\n";
    const std::string unclosedAtEnd = fed("(class A)") + "\"" + blanks(1000);
    const std::string beforeLongLine = fed("(class A \"" + blanks(longRun) + "\n)");
    const std::vector<Case> cases = {
        {"short lines of one stray quote", linesFile, quotes(linesFile), 0},
        {"stray quotes in lines of 10,000 bytes", longLinesFile, quotes(longLinesFile), 0},
        {"a quote unclosed at the end", unclosedAtEnd, quotes(unclosedAtEnd), 0},
        {"\";;\" with no line end", whole + ";;" + blanks(1000) + ")", {whole.size(), whole.size() + 1}, 0},
        {"a stray quote before a line longer than what is held", beforeLongLine, quotes(beforeLongLine), longRun},
    };
    TempFile stray("");
    TempFile hashes("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(stray.path, std::ios::binary | std::ios::trunc) << c.content;
        const std::string twin = withHashes(c.content, c.reported);
        ASSERT_EQ(std::count(twin.begin(), twin.end(), '"'), 0);
        std::ofstream(hashes.path, std::ios::binary | std::ios::trunc) << twin;
        const auto [got, gotBytes] = readCounted(stray.path);
        const auto [expected, expectedBytes] = readCounted(hashes.path);
        EXPECT_EQ(got.result, expected.result);
        EXPECT_EQ(got.out, expected.out);
        // The count sees both passes read the file...
        ASSERT_GE(expectedBytes, static_cast<long>(2 * c.content.size()));
        // ...and no more for the stray characters, but for a little slack: each look at the
        // count is a read too, at times a digit longer.
        EXPECT_LE(gotBytes, expectedBytes + 2 * static_cast<long>(c.readAgain) + 256);
    }
}

// The seeds of the FED reader's fuzz target read as they were recorded (files/corpus.readings):
// each file's result and output, quiet and verbose. VELTRA_RECORD_READINGS=1 records them anew.
TEST(FedReader, FuzzSeedsReadAsRecorded)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(VELTRA_FED_CORPUS))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_FALSE(names.empty());
    // Each reading: "== <name> <quiet|verbose> <result> <length of the output>", the output, a line end.
    std::string readings;
    for (const std::string& name : names) {
        for (const bool verbose : {false, true}) {
            const std::string path = std::string(VELTRA_FED_CORPUS) + "/" + name;
            Reading r{-1, ""};
            std::string raised;
            try {
                r = readNamed(path, verbose);
            }
            catch (const veltra::Exception& e) {
                r.out = unnamed(testing::internal::GetCapturedStdout(), path);
                raised = std::string("raised ") + e._name + ": " + e._reason;
            }
            r.out += raised;
            readings += "== " + name + (verbose ? " verbose " : " quiet ") + std::to_string(r.result) + " " +
                        std::to_string(r.out.size()) + "\n" + r.out + "\n";
        }
    }
    const std::string recordPath = filesDir + "/corpus.readings";
    if (const char* record = std::getenv("VELTRA_RECORD_READINGS"); record != nullptr && std::string(record) == "1") {
        std::ofstream(recordPath, std::ios::binary | std::ios::trunc) << readings;
        GTEST_SKIP() << "recorded " << recordPath;
    }
    std::ifstream recordFile(recordPath, std::ios::binary);
    std::stringstream recorded;
    recorded << recordFile.rdbuf();
    // Compared reading by reading, so that a difference names its file.
    const auto split = [](const std::string& text) {
        std::vector<std::string> parts;
        size_t at = 0;
        while (at < text.size()) {
            const size_t headerEnd = text.find('\n', at);
            if (headerEnd == std::string::npos)
                break;
            const std::string header = text.substr(at, headerEnd - at);
            const size_t length = std::stoul(header.substr(header.rfind(' ') + 1));
            parts.push_back(text.substr(at, headerEnd + 1 + length + 1 - at));
            at = headerEnd + 1 + length + 1;
        }
        return parts;
    };
    const std::vector<std::string> want = split(recorded.str());
    const std::vector<std::string> got = split(readings);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], want[i]);
}

// Every name a FED file gives, as an identifier and quoted: 4,096 bytes are read, one more is
// refused (a class, attribute or parameter name with the model's own words) on its line,
// before anything is built. Where the grammar takes no name, a long one is a syntax error.
TEST(FedReader, NamesAtTheLengthLimitInEveryPlace)
{
    struct Place {
        const char* name;
        std::function<std::string(const std::string&)> file;
        int line;
        std::string what;  // the refusal's words before " of 4097 bytes"
    };
    const std::string aName = "a name";
    const std::vector<Place> places = {
        {"federation", [](const std::string& n) { return "(FED\n(Federation " + n + ")" + fed("").substr(19); }, 2,
         aName},
        {"version", [](const std::string& n) { return "(FED\n(Federation F)\n(FEDversion " + n + ")" + fed("").substr(34); },
         3, aName},
        {"federate", [](const std::string& n) { return "(FED (Federation F) (FEDversion v)\n(federate " + n + " Public)"
                                                       " (spaces) (objects) (interactions))"; }, 2, aName},
        {"federate's level", [](const std::string& n) { return "(FED (Federation F) (FEDversion v)\n(federate f " + n +
                                                               ") (spaces) (objects) (interactions))"; }, 2, aName},
        {"routing space", [](const std::string& n) { return fed("", "", "(space " + n + " (dimension d))"); }, 4, aName},
        {"dimension", [](const std::string& n) { return fed("", "", "(space S (dimension " + n + "))"); }, 4, aName},
        {"object class", [](const std::string& n) { return fed("(class " + n + ")"); }, 5, "a class name"},
        {"object class's level", [](const std::string& n) { return fed("(class A (sec_level " + n + ") (class B))"); },
         5, aName},
        {"attribute", [](const std::string& n) { return fed("(class A (attribute " + n + " reliable receive))"); }, 5,
         "an attribute or parameter name"},
        {"attribute's routing space",
         [](const std::string& n) { return fed("(class A (attribute x reliable receive " + n + "))"); }, 5, aName},
        {"interaction class", [](const std::string& n) { return fed("", "(class " + n + " reliable receive)"); }, 6,
         "a class name"},
        {"interaction's routing space",
         [](const std::string& n) { return fed("", "(class I reliable receive " + n + ")"); }, 6, aName},
        {"interaction's level",
         [](const std::string& n) { return fed("", "(class I reliable receive (sec_level " + n + ") (class J reliable receive))"); },
         6, aName},
        {"parameter", [](const std::string& n) { return fed("", "(class I reliable receive (parameter " + n + "))"); }, 6,
         "an attribute or parameter name"},
    };
    for (const Place& place : places) {
        for (const bool isQuoted : {false, true}) {
            SCOPED_TRACE(std::string(place.name) + (isQuoted ? ", quoted" : ""));
            const auto name = [&](size_t n) { return isQuoted ? quoted(n) : identifier(n); };
            {
                TempFile file(place.file(name(4096)));
                RootObject root(nullptr);
                const Reading r = read(file.path, root);
                EXPECT_EQ(r.result, 0);
                EXPECT_EQ(r.out, "");
            }
            TempFile file(place.file(name(4097)));
            RootObject root(nullptr);
            const Reading r = read(file.path, root);
            EXPECT_EQ(r.result, 1);
            EXPECT_EQ(r.out, errorLine(file.path, place.line,
                                       "object model too large: " + place.what + " of 4097 bytes, longer than 4096"));
            EXPECT_EQ(root.ObjectClasses->size(), 0u);
            EXPECT_EQ(root.getRoutingSpaces().size(), 0u);
        }
    }
    // Where no name may stand, a long one is the syntax error it always was.
    TempFile stray(fed("(class A) " + identifier(5000)));
    RootObject root(nullptr);
    const Reading r = read(stray.path, root);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.out, errorLine(stray.path, 5, "syntax error"));
}

// XML object models cannot be read: the reader says so and builds nothing.
TEST(XmlParser, ReadsNothing)
{
    RootObject root(nullptr);
    veltra::XmlParser parser(&root);
    EXPECT_FALSE(veltra::XmlParser::exists());
    EXPECT_EQ(parser.parse(filesDir + "/harbour.fed"), nullptr);
    EXPECT_EQ(root.ObjectClasses->size(), 0u);
}
