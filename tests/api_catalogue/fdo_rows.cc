// Federation, declaration and object management: each service's request as decoded from the
// transcript (a few pinned byte for byte, written by hand), its answer's result, and the
// refusals that send nothing.
#include "catalogue.hh"

#include "tests/api_dispatch/recorder.hh"
#include "tests/api_types/foreign_types.hh"

#include <veltra/PrettyDebug.hh>

#include <sstream>

namespace {

using namespace catalogue;

// The check compares the whole encoded request, as hex, with a frame written by hand.
std::function<void(const veltra::Message&)> isFrame(const std::string& hex)
{
    return [hex](const veltra::Message& r) { EXPECT_EQ(frameOf(const_cast<veltra::Message&>(r)), hex); };
}

// A request with no fields of its own, and no date, label or tag.
std::string bareFrame(uint32_t type) { return Frame().u32(type).u32(0).u8(0).u8(0).u8(0).hex(); }

// A request carrying a label only.
std::string labelFrame(uint32_t type, const std::string& label)
{
    // The header is the type and a zero word, then a 0 date flag, a 1 label flag followed by the
    // label, and a 0 tag flag.
    return Frame().u32(type).u32(0).u8(0).u8(1).str(label).u8(0).hex();
}


RTI::FederateAmbassador* someFederate()
{
    // Never deleted, so every join in the program is handed the same federate object.
    static dispatch::Recorder* federate = new dispatch::Recorder;  // lives as long as the test program
    return federate;
}

// A federate's own federate set: read only through the interface, so it is accepted.
struct OwnFederateSet : RTI::FederateHandleSet {
    // Only size, getHandle and add keep state, while remove and isMember do nothing. A frame that
    // lists the added handles therefore shows the library read the set through size and getHandle,
    // in index order.
    std::vector<RTI::FederateHandle> handles;
    RTI::ULong size() const override { return handles.size(); }
    RTI::FederateHandle getHandle(RTI::ULong i) const override { return handles.at(i); }
    void add(RTI::FederateHandle h) override { handles.push_back(h); }
    void remove(RTI::FederateHandle) override {}
    void empty() override { handles.clear(); }
    RTI::Boolean isMember(RTI::FederateHandle) const override { return RTI::RTI_FALSE; }
};

// A federate's own value set, of either kind: what the library refuses.
template <class Interface>
struct ForeignPairs : Interface {
    // Every member is a stub that returns 0 or nothing; the refusals these sets meet come from the
    // type, not from any content.
    RTI::ULong size() const override { return 0; }
    RTI::Handle getHandle(RTI::ULong) const override { return 0; }
    RTI::ULong getValueLength(RTI::ULong) const override { return 0; }
    void getValue(RTI::ULong, char*, RTI::ULong& n) const override { n = 0; }
    // The comma expression sets the length to 0, then returns null.
    char* getValuePointer(RTI::ULong, RTI::ULong& n) const override { return n = 0, nullptr; }
    void add(RTI::Handle, const char*, RTI::ULong) override {}
    void remove(RTI::Handle) override {}
    void moveFrom(const Interface&, RTI::ULong&) override {}
    void empty() override {}
    RTI::ULong start() const override { return 0; }
    RTI::ULong valid(RTI::ULong) const override { return 0; }
    RTI::ULong next(RTI::ULong) const override { return 0; }
};
// The attribute kind: transport, order and region stubs, one per entry index.
struct ForeignValues : ForeignPairs<RTI::AttributeHandleValuePairSet> {
    RTI::TransportType getTransportType(RTI::ULong) const override { return 1; }
    RTI::OrderType getOrderType(RTI::ULong) const override { return 1; }
    RTI::Region* getRegion(RTI::ULong) const override { return nullptr; }
};
// The parameter kind: a single transport, order and region for the whole set.
struct ForeignParameters : ForeignPairs<RTI::ParameterHandleValuePairSet> {
    RTI::TransportType getTransportType() const override { return 1; }
    RTI::OrderType getOrderType() const override { return 1; }
    RTI::Region* getRegion() const override { return nullptr; }
};

using Pairs = std::vector<std::pair<RTI::Handle, std::string>>;

std::unique_ptr<RTI::AttributeHandleValuePairSet> values(const Pairs& pairs)
{
    // Uses the library's own attribute factory, sized to the pair count, adding each value by
    // pointer and length so that "" becomes a zero-length value.
    std::unique_ptr<RTI::AttributeHandleValuePairSet> set(RTI::AttributeSetFactory::create(pairs.size()));
    for (const auto& [h, v] : pairs)
        set->add(h, v.data(), v.size());
    return set;
}

std::unique_ptr<RTI::ParameterHandleValuePairSet> parameters(const Pairs& pairs)
{
    // The same as values, through the parameter factory; this file's rows pass a Pairs vector
    // rather than an initializer list.
    std::unique_ptr<RTI::ParameterHandleValuePairSet> set(RTI::ParameterSetFactory::create(pairs.size()));
    for (const auto& [h, v] : pairs)
        set->add(h, v.data(), v.size());
    return set;
}

// The values of a request, as text.
std::vector<std::string> texts(const veltra::ValueList& list)
{
    // Each value view becomes a string in list order, so the checks can compare values as text,
    // with an empty value as "".
    std::vector<std::string> out;
    for (veltra::ValueView v : list)
        out.push_back(v.toString());
    return out;
}

// An answer carrying a retraction whose serial number has 1 in its high 32 bits and 5 in its
// low ones, from federate 7.
template <class M>
Answer withRetraction()
{
    // The serial number is 2^32 + 5 and the sending federate 7; expectRetraction then looks for 5
    // and 7 in the returned handle.
    return answer([](veltra::Message& m) {
        veltra::EventRetraction r;
        r.setSN((uint64_t{1} << 32) + 5);
        r.setSendingFederate(7);
        as<M>(m).setEventRetraction(r);
    });
}

void expectRetraction(const RTI::EventRetractionHandle& h)
{
    // Only the low 32 bits, 5, of the 2^32 + 5 serial survive in the handle.
    EXPECT_EQ(h.theSerialNumber, 5u);
    EXPECT_EQ(h.sendingFederate, 7u);
}

using FederationManagement = Fixture;

TEST_F(FederationManagement, Requests)
{
    runRows({
        {"createFederationExecution", 3, answer(),
         [](RTI::RTIambassador& a) { a.createFederationExecution("Traffic", "traffic.fed"); },
         isFrame(Frame().u32(3).u32(0).u8(0).u8(0).u8(0).str("Traffic").str("traffic.fed").hex())},
        {"destroyFederationExecution", 4, answer(), [](RTI::RTIambassador& a) { a.destroyFederationExecution("Traffic"); },
         isFrame(Frame().u32(4).u32(0).u8(0).u8(0).u8(0).str("Traffic").hex())},
        {"joinFederationExecution", 5,
         answer([](veltra::Message& m) { as<veltra::M_Join_Federation_Execution>(m).setFederate(3); }),
         [](RTI::RTIambassador& a) {
             // A different name is set first, so the check below shows the join replaced it with
             // the joining federate's name, Alpha.
             PrettyDebug::setFederateName("someone-else");
             EXPECT_EQ(a.joinFederationExecution("Alpha", "Traffic", someFederate()), 3u);
             // The debug line must carry Alpha between the markers shown once the join has been
             // answered.
             EXPECT_NE(standin::debugLine().find(" DuzAZA::Alpha - "), std::string::npos) << standin::debugLine();
         },
         isFrame(Frame().u32(5).u32(0).u8(0).u8(0).u8(0).u32(0).str("Traffic").str("Alpha").hex())},
        {"resignFederationExecution", 6, answer(),
         [](RTI::RTIambassador& a) { a.resignFederationExecution(RTI::NO_ACTION); },
         isFrame(Frame().u32(6).u32(0).u8(0).u8(0).u8(0).u8(4).u8(0).hex())},
        // A number outside the four travels unchanged.
        {"resignFederationExecution, 9", 6, answer(),
         [](RTI::RTIambassador& a) { a.resignFederationExecution(static_cast<RTI::ResignAction>(9)); },
         [](const veltra::Message& r) { EXPECT_EQ(as<veltra::M_Resign_Federation_Execution>(r).getResignAction(), 9); }},
        {"registerFederationSynchronizationPoint", 7, answer(),
         [](RTI::RTIambassador& a) { a.registerFederationSynchronizationPoint("Ready", "t"); },
         isFrame(Frame().u32(7).u32(0).u8(0).u8(1).str("Ready").u8(1).str("t").u32(0).hex())},
        // The same request for an empty set; an empty tag is a present, empty tag.
        {"registerFederationSynchronizationPoint, empty set", 7, answer(),
         [](RTI::RTIambassador& a) {
             // An empty set from the factory sends the same count 0 as the overload without any
             // set.
             std::unique_ptr<RTI::FederateHandleSet> none(RTI::FederateHandleSetFactory::create(0));
             a.registerFederationSynchronizationPoint("Ready", "t", *none);
         },
         isFrame(Frame().u32(7).u32(0).u8(0).u8(1).str("Ready").u8(1).str("t").u32(0).hex())},
        {"registerFederationSynchronizationPoint, empty tag", 7, answer(),
         [](RTI::RTIambassador& a) { a.registerFederationSynchronizationPoint("Ready", ""); },
         isFrame(Frame().u32(7).u32(0).u8(0).u8(1).str("Ready").u8(1).str("").u32(0).hex())},
        // Any federate set is read through its interface, in index order.
        {"registerFederationSynchronizationPoint, federate's own set", 7, answer(),
         [](RTI::RTIambassador& a) {
             // Handles 3 and then 7 are read back through the interface and sent after a count of
             // 2.
             OwnFederateSet set;
             set.add(3);
             set.add(7);
             a.registerFederationSynchronizationPoint("Ready", "t", set);
         },
         isFrame(Frame().u32(7).u32(0).u8(0).u8(1).str("Ready").u8(1).str("t").u32(2).u32(3).u32(7).hex())},
        {"synchronizationPointAchieved", 11, answer(), [](RTI::RTIambassador& a) { a.synchronizationPointAchieved("Ready"); },
         isFrame(labelFrame(11, "Ready"))},
        {"requestFederationSave, timed", 13, answer(),
         [](RTI::RTIambassador& a) { a.requestFederationSave("Save1", RTIfedTime(12.5)); },
         isFrame(Frame().u32(13).u32(0).u8(1).f64(12.5).u8(1).str("Save1").u8(0).hex())},
        {"requestFederationSave", 13, answer(), [](RTI::RTIambassador& a) { a.requestFederationSave("Save1"); },
         isFrame(labelFrame(13, "Save1"))},
        {"federateSaveBegun", 15, answer(), [](RTI::RTIambassador& a) { a.federateSaveBegun(); }, isFrame(bareFrame(15))},
        {"federateSaveComplete", 16, answer(), [](RTI::RTIambassador& a) { a.federateSaveComplete(); }, isFrame(bareFrame(16))},
        {"federateSaveNotComplete", 17, answer(), [](RTI::RTIambassador& a) { a.federateSaveNotComplete(); },
         isFrame(bareFrame(17))},
        {"requestFederationRestore", 20, answer(), [](RTI::RTIambassador& a) { a.requestFederationRestore("Save1"); },
         isFrame(labelFrame(20, "Save1"))},
        {"federateRestoreComplete", 24, answer(), [](RTI::RTIambassador& a) { a.federateRestoreComplete(); },
         isFrame(bareFrame(24))},
        {"federateRestoreNotComplete", 25, answer(), [](RTI::RTIambassador& a) { a.federateRestoreNotComplete(); },
         isFrame(bareFrame(25))},
    });
}

TEST_F(FederationManagement, ARefusedJoinRaisesTheAnswersClassAndLeavesTheLogName)
{
    // The scripted refusal is raised as FederationExecutionDoesNotExist, with the answer's text as
    // the reason.
    const Sent sent = session({{5, refusal(37, "no Traffic")}}, [](RTI::RTIambassador& a) {
        PrettyDebug::setFederateName("before");
        try {
            a.joinFederationExecution("Alpha", "Traffic", someFederate());
            ADD_FAILURE() << "not refused";
        } catch (const RTI::FederationExecutionDoesNotExist& e) {
            EXPECT_STREQ(e._reason, "no Traffic");
        }
        // The join failed, so the log name set before it stays in the debug line.
        EXPECT_NE(standin::debugLine().find(" before - "), std::string::npos) << standin::debugLine();
    });
    // Only the join request went out, and nothing followed the refusal.
    EXPECT_EQ(sent.frames.size(), 1u);
}

using DeclarationManagement = Fixture;

// Works for any request type with getObjectClass and getAttributes. The attribute list is compared
// in order, so a sorted list would fail.
template <class Request>
std::function<void(const veltra::Message&)> classAttributes(uint32_t theClass, std::vector<uint32_t> handles)
{
    return [=](const veltra::Message& r) {
        EXPECT_EQ(as<Request>(r).getObjectClass(), theClass);
        EXPECT_EQ(as<Request>(r).getAttributes(), handles);
    };
}

// Checks class 5 and attribute 3, with only the active flag left to vary between rows.
std::function<void(const veltra::Message&)> subscribed(bool active)
{
    return [=](const veltra::Message& r) {
        classAttributes<veltra::M_Subscribe_Object_Class_Attributes>(5, {3})(r);
        EXPECT_EQ(as<veltra::M_Subscribe_Object_Class_Attributes>(r).getActive(), active);
    };
}

// A request naming one class: the type, then the handle.
std::string classFrame(uint32_t type, uint32_t handle) { return Frame().u32(type).u32(0).u8(0).u8(0).u8(0).u32(handle).hex(); }

TEST_F(DeclarationManagement, Requests)
{
    runRows({
        // In the set's index order.
        {"publishObjectClass", 29, answer(), [](RTI::RTIambassador& a) { a.publishObjectClass(5, *attributes({3, 1, 2})); },
         isFrame(Frame().u32(29).u32(0).u8(0).u8(0).u8(0).u32(5).u32(3).u32(3).u32(1).u32(2).hex())},
        {"publishObjectClass, empty set", 29, answer(), [](RTI::RTIambassador& a) { a.publishObjectClass(5, *attributes({})); },
         classAttributes<veltra::M_Publish_Object_Class>(5, {})},
        {"unpublishObjectClass", 30, answer(), [](RTI::RTIambassador& a) { a.unpublishObjectClass(5); }, isFrame(classFrame(30, 5))},
        {"publishInteractionClass", 31, answer(), [](RTI::RTIambassador& a) { a.publishInteractionClass(6); },
         isFrame(classFrame(31, 6))},
        {"unpublishInteractionClass", 32, answer(), [](RTI::RTIambassador& a) { a.unpublishInteractionClass(6); },
         isFrame(classFrame(32, 6))},
        {"subscribeObjectClassAttributes", 33, answer(),
         [](RTI::RTIambassador& a) { a.subscribeObjectClassAttributes(5, *attributes({3})); },
         isFrame(Frame().u32(33).u32(0).u8(0).u8(0).u8(0).u32(5).u32(1).u32(3).u8(1).hex())},
        {"subscribeObjectClassAttributes, RTI_FALSE", 33, answer(),
         [](RTI::RTIambassador& a) { a.subscribeObjectClassAttributes(5, *attributes({3}), RTI::RTI_FALSE); },
         subscribed(false)},
        {"subscribeObjectClassAttributes, 2", 33, answer(),
         [](RTI::RTIambassador& a) { a.subscribeObjectClassAttributes(5, *attributes({3}), static_cast<RTI::Boolean>(2)); },
         subscribed(true)},
        {"unsubscribeObjectClass", 34, answer(), [](RTI::RTIambassador& a) { a.unsubscribeObjectClass(5); },
         isFrame(classFrame(34, 5))},
        // The active flag has no field: both values send the same request.
        {"subscribeInteractionClass", 35, answer(), [](RTI::RTIambassador& a) { a.subscribeInteractionClass(6); },
         isFrame(classFrame(35, 6))},
        {"subscribeInteractionClass, RTI_FALSE", 35, answer(),
         [](RTI::RTIambassador& a) { a.subscribeInteractionClass(6, RTI::RTI_FALSE); }, isFrame(classFrame(35, 6))},
        {"unsubscribeInteractionClass", 36, answer(), [](RTI::RTIambassador& a) { a.unsubscribeInteractionClass(6); },
         isFrame(classFrame(36, 6))},
    });
}

using ObjectManagement = Fixture;

// Checks an update of object 7, comparing handles and values in order. Tag and date are each
// checked for presence first, so a null tag means an untagged request and a null date an undated
// one.
std::function<void(const veltra::Message&)> updated(const char* tag, std::vector<uint32_t> handles,
                                                    std::vector<std::string> bytes, const double* date = nullptr)
{
    return [=](const veltra::Message& r) {
        const auto& q = as<veltra::M_Update_Attribute_Values>(r);
        EXPECT_EQ(q.getObject(), 7u);
        EXPECT_EQ(q.getAttributes(), handles);
        EXPECT_EQ(texts(q.getValues()), bytes);
        EXPECT_EQ(q.isTagged(), tag != nullptr);
        if (tag != nullptr) {
            EXPECT_EQ(q.getTag(), tag);
        }
        EXPECT_EQ(q.isDated(), date != nullptr);
        if (date != nullptr) {
            EXPECT_EQ(q.getDate().getTime(), *date);
        }
    };
}

// Checks an interaction of class 6 whose parameters 1, 2 and 3 were sent with values V1, V2 and
// V3; they travel reversed. Region 0, because these services name no region.
std::function<void(const veltra::Message&)> sent(const char* tag, bool dated)
{
    return [=](const veltra::Message& r) {
        const auto& q = as<veltra::M_Send_Interaction>(r);
        EXPECT_EQ(q.getInteractionClass(), 6u);
        // Reversed, each handle still with its own value.
        EXPECT_EQ(q.getParameters(), (std::vector<uint32_t>{3, 2, 1}));
        EXPECT_EQ(texts(q.getValues()), (std::vector<std::string>{"V3", "V2", "V1"}));
        EXPECT_EQ(q.getRegion(), 0u);
        EXPECT_EQ(q.isTagged(), tag != nullptr);
        if (tag != nullptr) {
            EXPECT_EQ(q.getTag(), tag);
        }
        EXPECT_EQ(q.isDated(), dated);
        if (dated) {
            EXPECT_EQ(q.getDate().getTime(), 12.5);
        }
    };
}

// Checks the deletion of object 7 with the tag "bye"; dated rows must carry 12.5.
std::function<void(const veltra::Message&)> deleted(bool dated)
{
    return [=](const veltra::Message& r) {
        const auto& q = as<veltra::M_Delete_Object_Instance>(r);
        EXPECT_EQ(q.getObject(), 7u);
        EXPECT_EQ(q.getTag(), "bye");
        EXPECT_EQ(q.isDated(), dated);
        if (dated) {
            EXPECT_EQ(q.getDate().getTime(), 12.5);
        }
    };
}

// Given a name so that updated can take its address as the expected date.
const double twelveAndAHalf = 12.5;

TEST_F(ObjectManagement, Requests)
{
    // ucl holds two attribute values and three holds three parameters. The rows that use them copy
    // them into their lambdas.
    const Pairs ucl = {{4, "V4"}, {9, "V9"}};
    const Pairs three = {{1, "V1"}, {2, "V2"}, {3, "V3"}};
    runRows({
        {"registerObjectInstance, named", 41,
         answer([](veltra::Message& m) { as<veltra::M_Register_Object_Instance>(m).setObject(7); }),
         [](RTI::RTIambassador& a) { EXPECT_EQ(a.registerObjectInstance(5, "Car"), 7u); },
         isFrame(Frame().u32(41).u32(0).u8(0).u8(0).u8(0).u32(5).u32(0).u8(1).str("Car").hex())},
        {"registerObjectInstance, empty name", 41, answer(), [](RTI::RTIambassador& a) { a.registerObjectInstance(5, ""); },
         isFrame(Frame().u32(41).u32(0).u8(0).u8(0).u8(0).u32(5).u32(0).u8(1).str("").hex())},
        {"registerObjectInstance, no name", 41,
         answer([](veltra::Message& m) { as<veltra::M_Register_Object_Instance>(m).setObject(8); }),
         [](RTI::RTIambassador& a) { EXPECT_EQ(a.registerObjectInstance(5), 8u); },
         isFrame(Frame().u32(41).u32(0).u8(0).u8(0).u8(0).u32(5).u32(0).u8(0).hex())},
        {"updateAttributeValues", 42, answer(), [ucl](RTI::RTIambassador& a) { a.updateAttributeValues(7, *values(ucl), "t"); },
         updated("t", {4, 9}, {"V4", "V9"})},
        {"updateAttributeValues, null tag, empty value", 42, answer(),
         [](RTI::RTIambassador& a) { a.updateAttributeValues(7, *values({{4, ""}}), nullptr); }, updated(nullptr, {4}, {""})},
        {"updateAttributeValues, timed", 42, withRetraction<veltra::M_Update_Attribute_Values>(),
         [ucl](RTI::RTIambassador& a) { expectRetraction(a.updateAttributeValues(7, *values(ucl), RTIfedTime(12.5), "t")); },
         updated("t", {4, 9}, {"V4", "V9"}, &twelveAndAHalf)},
        {"updateAttributeValues, pinned", 42, answer(),
         [](RTI::RTIambassador& a) { a.updateAttributeValues(7, *values({{4, "ab"}}), "t"); },
         isFrame(Frame().u32(42).u32(0).u8(0).u8(0).u8(1).str("t").u32(0).u32(7).u32(1).u32(4).u32(1).str("ab").u8(0).hex())},
        {"sendInteraction", 45, answer(), [three](RTI::RTIambassador& a) { a.sendInteraction(6, *parameters(three), "t"); },
         sent("t", false)},
        {"sendInteraction, null tag", 45, answer(),
         [three](RTI::RTIambassador& a) { a.sendInteraction(6, *parameters(three), nullptr); }, sent(nullptr, false)},
        {"sendInteraction, timed", 45, withRetraction<veltra::M_Send_Interaction>(),
         [three](RTI::RTIambassador& a) { expectRetraction(a.sendInteraction(6, *parameters(three), RTIfedTime(12.5), "t")); },
         sent("t", true)},
        {"deleteObjectInstance", 47, answer(), [](RTI::RTIambassador& a) { a.deleteObjectInstance(7, "bye"); }, deleted(false)},
        {"deleteObjectInstance, timed", 47, withRetraction<veltra::M_Delete_Object_Instance>(),
         [](RTI::RTIambassador& a) { expectRetraction(a.deleteObjectInstance(7, RTIfedTime(12.5), "bye")); }, deleted(true)},
        {"changeAttributeTransportationType", 50, answer(),
         [](RTI::RTIambassador& a) { a.changeAttributeTransportationType(7, *attributes({4, 6}), 2); },
         isFrame(Frame().u32(50).u32(0).u8(0).u8(0).u8(0).u8(2).u8(0).u32(7).u32(2).u32(4).u32(6).hex())},
        {"changeInteractionTransportationType", 51, answer(),
         [](RTI::RTIambassador& a) { a.changeInteractionTransportationType(6, 2); },
         isFrame(Frame().u32(51).u32(0).u8(0).u8(0).u8(0).u32(6).u8(2).u8(0).hex())},
        {"requestObjectAttributeValueUpdate", 52, answer(),
         [](RTI::RTIambassador& a) { a.requestObjectAttributeValueUpdate(7, *attributes({6, 4})); },
         isFrame(Frame().u32(52).u32(0).u8(0).u8(0).u8(0).u32(7).u32(2).u32(6).u32(4).hex())},
        {"requestClassAttributeValueUpdate", 53, answer(),
         [](RTI::RTIambassador& a) { a.requestClassAttributeValueUpdate(5, *attributes({6, 4})); },
         classAttributes<veltra::M_Request_Class_Attribute_Value_Update>(5, {6, 4})},
    });
}

// ---- Refused before anything is sent ----

const char* const incompatible = "Incompatible object on input.";
// The refusal reasons print this value as 4294967296, and wide + 4 as 4294967300. The transport
// type uses 256 instead, one past what 8 bits hold.
constexpr RTI::ULong wide = RTI::ULong{1} << 32;  // one past the largest 32-bit handle
// Objects that are not of the library's own classes. Each row below passes one where the library
// expects its own kind, and the call is refused as incompatible.
ForeignAttributeHandleSet foreignSet;
ForeignValues foreignValues;
ForeignParameters foreignParameters;
ForeignTime foreignTime;

using Call = std::function<void(RTI::RTIambassador&)>;
// One refused call: the row name for the trace, the call itself, and the reason the
// RTIinternalError must carry.
struct Refusal {
    const char* name;
    Call call;
    std::string reason;
};

using FdoRefusals = Fixture;

// refused runs each call and expects an RTIinternalError with the listed reason.
TEST_F(FdoRefusals, InternalErrors)
{
    // A single valid value, so that the rows testing a foreign time or a wide handle pass a set
    // the library accepts.
    const Pairs one = {{1, "v"}};
    for (const Refusal& r : std::vector<Refusal>{
             {"localDeleteObjectInstance", [](RTI::RTIambassador& a) { a.localDeleteObjectInstance(7); },
              "unimplemented service localDeleteObjectInstance"},
             // Foreign sets and times.
             {"publishObjectClass", [](RTI::RTIambassador& a) { a.publishObjectClass(5, foreignSet); }, incompatible},
             {"subscribeObjectClassAttributes", [](RTI::RTIambassador& a) { a.subscribeObjectClassAttributes(5, foreignSet); },
              incompatible},
             {"requestFederationSave", [](RTI::RTIambassador& a) { a.requestFederationSave("s", foreignTime); }, incompatible},
             {"updateAttributeValues", [](RTI::RTIambassador& a) { a.updateAttributeValues(7, foreignValues, "t"); },
              incompatible},
             {"updateAttributeValues, timed, foreign set",
              [](RTI::RTIambassador& a) { a.updateAttributeValues(7, foreignValues, RTIfedTime(1.0), "t"); }, incompatible},
             {"updateAttributeValues, timed, foreign time",
              [one](RTI::RTIambassador& a) { a.updateAttributeValues(7, *values(one), foreignTime, "t"); }, incompatible},
             {"sendInteraction", [](RTI::RTIambassador& a) { a.sendInteraction(6, foreignParameters, "t"); }, incompatible},
             {"sendInteraction, timed, foreign time",
              [one](RTI::RTIambassador& a) { a.sendInteraction(6, *parameters(one), foreignTime, "t"); }, incompatible},
             // The time is looked at before the tag.
             {"deleteObjectInstance, timed, foreign time, null tag",
              [](RTI::RTIambassador& a) { a.deleteObjectInstance(7, foreignTime, nullptr); }, incompatible},
             {"changeAttributeTransportationType",
              [](RTI::RTIambassador& a) { a.changeAttributeTransportationType(7, foreignSet, 1); }, incompatible},
             {"requestObjectAttributeValueUpdate",
              [](RTI::RTIambassador& a) { a.requestObjectAttributeValueUpdate(7, foreignSet); }, incompatible},
             {"requestClassAttributeValueUpdate",
              [](RTI::RTIambassador& a) { a.requestClassAttributeValueUpdate(5, foreignSet); }, incompatible},
             // Null tags.
             {"registerFederationSynchronizationPoint",
              [](RTI::RTIambassador& a) { a.registerFederationSynchronizationPoint("Ready", nullptr); },
              "Calling registerFederationSynchronizationPoint with Tag NULL"},
             {"registerFederationSynchronizationPoint, with set",
              [](RTI::RTIambassador& a) { a.registerFederationSynchronizationPoint("Ready", nullptr, OwnFederateSet()); },
              "Calling registerFederationSynchronizationPoint with Tag NULL"},
             {"deleteObjectInstance", [](RTI::RTIambassador& a) { a.deleteObjectInstance(7, nullptr); },
              "Calling deleteObjectInstance with Tag NULL"},
             {"deleteObjectInstance, timed", [](RTI::RTIambassador& a) { a.deleteObjectInstance(7, RTIfedTime(1.0), nullptr); },
              "Calling deleteObjectInstance with Tag NULL"},
             // Names: empty or null federate and federation names; null names and labels.
             {"join, empty federate name", [](RTI::RTIambassador& a) { a.joinFederationExecution("", "Traffic", someFederate()); },
              "Incorrect or empty federate name"},
             {"join, null federate name", [](RTI::RTIambassador& a) { a.joinFederationExecution(nullptr, "Traffic", someFederate()); },
              "Incorrect or empty federate name"},
             {"join, both empty", [](RTI::RTIambassador& a) { a.joinFederationExecution("", "", someFederate()); },
              "Incorrect or empty federate name"},
             {"join, empty federation name", [](RTI::RTIambassador& a) { a.joinFederationExecution("Alpha", "", someFederate()); },
              "Incorrect or empty federation name"},
             {"join, null federation name", [](RTI::RTIambassador& a) { a.joinFederationExecution("Alpha", nullptr, someFederate()); },
              "Incorrect or empty federation name"},
             {"createFederationExecution, null name", [](RTI::RTIambassador& a) { a.createFederationExecution(nullptr, "f.fed"); },
              "Calling createFederationExecution with executionName NULL"},
             {"createFederationExecution, null FED", [](RTI::RTIambassador& a) { a.createFederationExecution("Traffic", nullptr); },
              "Calling createFederationExecution with FED NULL"},
             {"destroyFederationExecution", [](RTI::RTIambassador& a) { a.destroyFederationExecution(nullptr); },
              "Calling destroyFederationExecution with executionName NULL"},
             {"registerFederationSynchronizationPoint, null label",
              [](RTI::RTIambassador& a) { a.registerFederationSynchronizationPoint(nullptr, "t"); },
              "Calling registerFederationSynchronizationPoint with label NULL"},
             {"synchronizationPointAchieved", [](RTI::RTIambassador& a) { a.synchronizationPointAchieved(nullptr); },
              "Calling synchronizationPointAchieved with label NULL"},
             {"requestFederationSave", [](RTI::RTIambassador& a) { a.requestFederationSave(nullptr); },
              "Calling requestFederationSave with label NULL"},
             {"requestFederationSave, timed", [](RTI::RTIambassador& a) { a.requestFederationSave(nullptr, RTIfedTime(1.0)); },
              "Calling requestFederationSave with label NULL"},
             {"requestFederationRestore", [](RTI::RTIambassador& a) { a.requestFederationRestore(nullptr); },
              "Calling requestFederationRestore with label NULL"},
             {"registerObjectInstance", [](RTI::RTIambassador& a) { a.registerObjectInstance(5, nullptr); },
              "Calling registerObjectInstance with theObject NULL"},
             // Handles above 32 bits, never cut short.
             {"publishObjectClass, class", [](RTI::RTIambassador& a) { a.publishObjectClass(wide, *attributes({1})); },
              "Object class handle <4294967296> does not fit in 32 bits"},
             {"publishObjectClass, attribute", [](RTI::RTIambassador& a) { a.publishObjectClass(5, *attributes({1, wide + 4})); },
              "Attribute handle <4294967300> does not fit in 32 bits"},
             {"unpublishObjectClass", [](RTI::RTIambassador& a) { a.unpublishObjectClass(wide); },
              "Object class handle <4294967296> does not fit in 32 bits"},
             {"subscribeInteractionClass", [](RTI::RTIambassador& a) { a.subscribeInteractionClass(wide); },
              "Interaction class handle <4294967296> does not fit in 32 bits"},
             {"registerFederationSynchronizationPoint, federate",
              [](RTI::RTIambassador& a) {
                  // A federate handle of 2^32 in the caller's own set is refused like every other
                  // handle above 32 bits.
                  OwnFederateSet set;
                  set.add(wide);
                  a.registerFederationSynchronizationPoint("Ready", "t", set);
              },
              "Federate handle <4294967296> does not fit in 32 bits"},
             {"registerObjectInstance", [](RTI::RTIambassador& a) { a.registerObjectInstance(wide, "Car"); },
              "Object class handle <4294967296> does not fit in 32 bits"},
             {"updateAttributeValues, object", [one](RTI::RTIambassador& a) { a.updateAttributeValues(wide, *values(one), "t"); },
              "Object handle <4294967296> does not fit in 32 bits"},
             {"updateAttributeValues, attribute",
              [](RTI::RTIambassador& a) { a.updateAttributeValues(7, *values({{wide, "v"}}), "t"); },
              "Attribute handle <4294967296> does not fit in 32 bits"},
             {"sendInteraction, class", [one](RTI::RTIambassador& a) { a.sendInteraction(wide, *parameters(one), "t"); },
              "Interaction class handle <4294967296> does not fit in 32 bits"},
             {"sendInteraction, parameter",
              [](RTI::RTIambassador& a) { a.sendInteraction(6, *parameters({{1, "a"}, {wide, "b"}}), "t"); },
              "Parameter handle <4294967296> does not fit in 32 bits"},
             {"deleteObjectInstance", [](RTI::RTIambassador& a) { a.deleteObjectInstance(wide, "t"); },
              "Object handle <4294967296> does not fit in 32 bits"},
             {"changeAttributeTransportationType, type",
              [](RTI::RTIambassador& a) { a.changeAttributeTransportationType(7, *attributes({1}), 256); },
              "Transportation handle <256> does not fit in 8 bits"},
             {"changeInteractionTransportationType",
              [](RTI::RTIambassador& a) { a.changeInteractionTransportationType(wide, 1); },
              "Interaction class handle <4294967296> does not fit in 32 bits"},
             {"requestObjectAttributeValueUpdate", [](RTI::RTIambassador& a) { a.requestObjectAttributeValueUpdate(wide, *attributes({1})); },
              "Object handle <4294967296> does not fit in 32 bits"},
         }) {
        // Names the row in any failure raised from this shared loop.
        SCOPED_TRACE(r.name);
        refused<RTI::RTIinternalError>(r.call, r.reason);
    }
}

} // namespace
