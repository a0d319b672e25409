// Attribute ownership on a real federation: one table of scenarios over the state machine,
// each step with the notifications each federate receives and the state after it; the
// ownership operations of the object set; the local role's refusals.
#include "tests/fom_objects/model.hh"

#include <veltra/HandleSet.hh>

#include <optional>
#include <set>

using namespace fomtest;
using Type = veltra::NetworkMessage::Type;

namespace {

// The operations a step can perform. perform maps each to one call on instance 10:
// CancelNegotiated goes through the object set by handle, Leave tells both sets, and every other
// operation goes through the class set with the object pointer.
enum class Op { Negotiated, IfAvailable, Unconditional, Acquisition, Release, CancelAcquisition, CancelNegotiated, Leave };

// One ownership message a federate receives.
struct Msg {
    // The federate whose link the message is read from.
    FederateHandle to;
    Type type;
    FederateHandle federate;  // the requesting federate the message names
    std::vector<AttributeHandle> attributes;
    std::optional<std::string> label;  // none: the message carries no label
};

// One attribute of instance 10 after a step.
struct State {
    // An owner of none (0) means no federate owns the attribute, as after an unconditional
    // divestiture with no candidates.
    AttributeHandle attribute;
    FederateHandle owner;
    // Compared with beingDivested, so true means a negotiated divestiture is still open.
    bool offered;
    // Candidacy is checked for every federate 1 to 6, so a federate missing here must not be a
    // candidate.
    std::set<FederateHandle> candidates;
};

// One row of a scenario: the operation, its expected messages and the state afterwards. With
// raises null the call must return normally; an escaping exception fails the test. With raises
// set, reason must match exactly, so the default empty reason requires an empty text. Only the
// attributes listed in after are checked, and a holder of 0 skips the owner check.
struct Step {
    Op op;
    FederateHandle by;
    std::vector<AttributeHandle> attributes;
    std::string tag;
    std::vector<Msg> messages;
    std::vector<State> after;
    const char* raises = nullptr;  // the exception's class name
    std::string reason = "";       // and its reason
    FederateHandle holder = 0;     // the holder of the privilege to delete, when checked
};

// Each scenario runs on a fresh federation and model, so no state carries over from one to the
// next.
struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

// Short names for the ownership message types; expectMessage compares them with getMessageType.
constexpr Type AN = veltra::NetworkMessage::ATTRIBUTE_OWNERSHIP_ACQUISITION_NOTIFICATION;
constexpr Type DN = veltra::NetworkMessage::ATTRIBUTE_OWNERSHIP_DIVESTITURE_NOTIFICATION;
constexpr Type RAOA = veltra::NetworkMessage::REQUEST_ATTRIBUTE_OWNERSHIP_ASSUMPTION;
constexpr Type UNAVAILABLE = veltra::NetworkMessage::ATTRIBUTE_OWNERSHIP_UNAVAILABLE;
constexpr Type UAOD = veltra::NetworkMessage::UNCONDITIONAL_ATTRIBUTE_OWNERSHIP_DIVESTITURE;
constexpr Type RELEASE = veltra::NetworkMessage::REQUEST_ATTRIBUTE_OWNERSHIP_RELEASE;
constexpr Type CONFIRM = veltra::NetworkMessage::CONFIRM_ATTRIBUTE_OWNERSHIP_ACQUISITION_CANCELLATION;
constexpr FederateHandle none = 0;
// A Msg with noLabel requires a message whose isLabelled is false. A label of "" instead requires
// a labelled message whose label is empty.
const std::optional<std::string> noLabel;

// Federates 1 to 6; Car publishers 1 {position, speed}, 2 {position, speed}, 3 {speed},
// 4 {position, speed}, 6 {position}; 5 publishes position in Vehicle only. Instance 10 of Car,
// registered by 1, which owns all three attributes.
const Scenario scenarios[] = {
    {"negotiated divestiture without candidates offers to the publishers up the chain",
     {
         {Op::Negotiated, 1, {speed, position}, "t",
          {{2, RAOA, 1, {speed, position}, "t"},
           {4, RAOA, 1, {speed, position}, "t"},
           {3, RAOA, 1, {speed}, "t"},
           {6, RAOA, 1, {position}, "t"},
           {5, RAOA, 1, {position}, "t"}},
          {{position, 1, true, {}}, {speed, 1, true, {}}}},
         {Op::Negotiated, 1, {position}, "", {}, {{position, 1, true, {}}}, "AttributeAlreadyBeingDivested"},
         {Op::Negotiated, 2, {position}, "", {}, {{position, 1, true, {}}}, "AttributeNotOwned"},
         {Op::Negotiated, 1, {9}, "", {}, {}, "AttributeNotDefined",
          "ObjectClass::getAttribute(AttributeHandle) Attribute <9> unknown for ObjectClass <Vehicle.Car>."},
         // Acquiring an offered attribute: at once, and the previous owner is told.
         {Op::Acquisition, 2, {position}, "x",
          {{2, AN, 2, {position}, noLabel}, {1, DN, 2, {position}, ""}},
          {{position, 2, false, {}}, {speed, 1, true, {}}}},
         {Op::CancelNegotiated, 1, {speed}, "", {}, {{speed, 1, false, {}}}},
         {Op::CancelNegotiated, 1, {speed}, "", {}, {{speed, 1, false, {}}}, "AttributeDivestitureWasNotRequested"},
         {Op::CancelNegotiated, 1, {position}, "", {}, {{position, 2, false, {}}}, "AttributeNotOwned"},
     }},
    {"acquisition of owned attributes asks for release; the release picks the lowest candidate",
     {
         {Op::Acquisition, 4, {speed, position}, "r",
          {{1, RELEASE, 4, {speed, position}, "r"}},
          {{speed, 1, false, {4}}, {position, 1, false, {4}}}},
         {Op::Acquisition, 2, {speed}, "q", {{1, RELEASE, 2, {speed}, "q"}}, {{speed, 1, false, {2, 4}}}},
         // Asking again is no error in the plain form.
         {Op::Acquisition, 4, {speed}, "r", {{1, RELEASE, 4, {speed}, "r"}}, {{speed, 1, false, {2, 4}}}},
         {Op::Release, 1, {speed, position}, "",
          {{2, AN, 1, {speed}, ""}, {4, AN, 1, {position}, ""}},
          {{speed, 2, false, {4}}, {position, 4, false, {}}}},
         {Op::Release, 4, {position}, "", {}, {{position, 4, false, {}}}, "FederateWasNotAskedToReleaseAttribute"},
         {Op::Release, 1, {speed}, "", {}, {{speed, 2, false, {4}}}, "AttributeNotOwned"},
         {Op::Acquisition, 2, {speed}, "", {}, {{speed, 2, false, {4}}}, "FederateOwnsAttributes"},
         {Op::Acquisition, 3, {position}, "", {}, {{position, 4, false, {}}}, "AttributeNotPublished"},
     }},
    {"acquisition if available of an owned attribute answers unavailable and waits",
     {
         {Op::IfAvailable, 2, {position}, "", {{2, UNAVAILABLE, 2, {position}, noLabel}}, {{position, 1, false, {2}}}},
         {Op::IfAvailable, 2, {position}, "", {}, {{position, 1, false, {2}}}, "AttributeAlreadyBeingAcquired"},
         {Op::IfAvailable, 1, {position}, "", {}, {{position, 1, false, {2}}}, "FederateOwnsAttributes"},
         {Op::IfAvailable, 3, {position}, "", {}, {{position, 1, false, {2}}}, "AttributeNotPublished"},
         {Op::IfAvailable, 5, {position}, "", {}, {{position, 1, false, {2}}}, "ObjectClassNotPublished"},
         {Op::Unconditional, 1, {position}, "", {{2, AN, 1, {position}, ""}}, {{position, 2, false, {}}}},
     }},
    {"unconditional divestiture without candidates announces to the publishers",
     {
         {Op::Unconditional, 2, {speed}, "", {}, {{speed, 1, false, {}}}, "AttributeNotOwned",
          "federate <2> not owner of attribute <3>, it is=<1>."},
         {Op::Unconditional, 1, {speed, position}, "",
          {{2, UAOD, 1, {speed, position}, ""},
           {4, UAOD, 1, {speed, position}, ""},
           {3, UAOD, 1, {speed}, ""},
           {6, UAOD, 1, {position}, ""},
           {5, UAOD, 1, {position}, ""}},
          {{speed, none, false, {}}, {position, none, false, {}}}},
         {Op::IfAvailable, 3, {speed}, "", {{3, AN, 3, {speed}, noLabel}}, {{speed, 3, false, {}}}},
         {Op::Acquisition, 4, {position}, "z", {{4, AN, 4, {position}, noLabel}}, {{position, 4, false, {}}}},
     }},
    {"unconditional divestiture announces first, then tells the candidates",
     {
         {Op::Acquisition, 4, {position}, "a", {{1, RELEASE, 4, {position}, "a"}}, {{position, 1, false, {4}}}},
         {Op::Unconditional, 1, {speed, position}, "",
          {{2, UAOD, 1, {speed}, ""},
           {3, UAOD, 1, {speed}, ""},
           {4, UAOD, 1, {speed}, ""},
           {4, AN, 1, {position}, ""}},
          {{speed, none, false, {}}, {position, 4, false, {}}}},
     }},
    {"the privilege to delete moves the instance's owner",
     {
         {Op::Acquisition, 6, {privilege}, "p", {{1, RELEASE, 6, {privilege}, "p"}}, {{privilege, 1, false, {6}}}},
         {Op::Acquisition, 5, {privilege}, "", {}, {{privilege, 1, false, {6}}}, "ObjectClassNotPublished"},
         {Op::Release, 1, {privilege}, "", {{6, AN, 1, {privilege}, ""}}, {{privilege, 6, false, {}}}, nullptr, "", 6},
         {Op::Negotiated, 6, {privilege}, "n", {}, {{privilege, 6, true, {}}}, nullptr, "", 6},
         {Op::IfAvailable, 2, {privilege}, "",
          {{2, AN, 2, {privilege}, noLabel}, {6, DN, 2, {privilege}, ""}},
          {{privilege, 2, false, {}}}, nullptr, "", 2},
     }},
    {"the lowest candidate wins and a federate that left is no candidate",
     {
         {Op::Acquisition, 4, {speed}, "a", {{1, RELEASE, 4, {speed}, "a"}}, {{speed, 1, false, {4}}}},
         {Op::Acquisition, 2, {speed}, "b", {{1, RELEASE, 2, {speed}, "b"}}, {{speed, 1, false, {2, 4}}}},
         {Op::Acquisition, 3, {speed}, "c", {{1, RELEASE, 3, {speed}, "c"}}, {{speed, 1, false, {2, 3, 4}}}},
         {Op::Leave, 2, {}, "", {}, {{speed, 1, false, {3, 4}}}},
         {Op::Negotiated, 1, {speed, position}, "n",
          {{3, AN, 1, {speed}, "n"},
           {1, DN, 1, {speed}, ""},
           {4, RAOA, 1, {position}, "n"},
           {6, RAOA, 1, {position}, "n"},
           {5, RAOA, 1, {position}, "n"}},
          {{speed, 3, false, {4}}, {position, 1, true, {}}}},
     }},
    {"cancellation of an acquisition",
     {
         {Op::Acquisition, 4, {position, speed}, "a",
          {{1, RELEASE, 4, {position, speed}, "a"}},
          {{position, 1, false, {4}}, {speed, 1, false, {4}}}},
         {Op::CancelAcquisition, 4, {speed}, "", {{4, CONFIRM, 4, {speed}, noLabel}},
          {{position, 1, false, {4}}, {speed, 1, false, {}}}},
         {Op::CancelAcquisition, 4, {speed}, "", {}, {}, "AttributeAcquisitionWasNotRequested"},
         {Op::CancelAcquisition, 1, {position}, "", {}, {}, "AttributeAlreadyOwned"},
         {Op::CancelAcquisition, 4, {position, 9}, "", {}, {{position, 1, false, {4}}}, "AttributeNotDefined",
          "ObjectClass::getAttribute(AttributeHandle) Attribute <9> unknown for ObjectClass <Vehicle.Car>."},
     }},
    {"a federate that leaves keeps the attributes it owns",
     {
         {Op::Acquisition, 6, {privilege}, "p", {{1, RELEASE, 6, {privilege}, "p"}}, {{privilege, 1, false, {6}}}},
         {Op::Release, 1, {privilege}, "", {{6, AN, 1, {privilege}, ""}}, {{privilege, 6, false, {}}}, nullptr, "", 6},
         {Op::Leave, 1, {}, "", {}, {{position, 1, false, {}}, {speed, 1, false, {}}}, nullptr, "", 6},
     }},
    {"a refused request changes no attribute of it",
     {
         {Op::Acquisition, 4, {position}, "a", {{1, RELEASE, 4, {position}, "a"}}, {{position, 1, false, {4}}}},
         {Op::Negotiated, 1, {speed}, "",
          {{2, RAOA, 1, {speed}, ""}, {3, RAOA, 1, {speed}, ""}, {4, RAOA, 1, {speed}, ""}},
          {{speed, 1, true, {}}}},
         {Op::Negotiated, 1, {position, speed}, "", {}, {{position, 1, false, {4}}, {speed, 1, true, {}}},
          "AttributeAlreadyBeingDivested"},
         {Op::Unconditional, 1, {position, 9}, "", {}, {{position, 1, false, {4}}}, "AttributeNotDefined",
          "ObjectClass::getAttribute(AttributeHandle) Attribute <9> unknown for ObjectClass <Vehicle.Car>."},
     }},
};

// Acts on instance 10 only. Exceptions are not caught here; they reach the caller, which compares
// them with the step.
void perform(Model& m, const Step& step)
{
    // Instance 10 is registered by federate 1 before the steps, and no step deletes it.
    veltra::Object* o = m.objects.getObject(10);
    switch (step.op) {
    case Op::Negotiated:
        m.classes.negotiatedAttributeOwnershipDivestiture(step.by, o, step.attributes, step.tag);
        break;
    case Op::IfAvailable:
        m.classes.attributeOwnershipAcquisitionIfAvailable(step.by, o, step.attributes);
        break;
    case Op::Unconditional:
        m.classes.unconditionalAttributeOwnershipDivestiture(step.by, o, step.attributes);
        break;
    case Op::Acquisition:
        m.classes.attributeOwnershipAcquisition(step.by, o, step.attributes, step.tag);
        break;
    // The returned set must hold exactly the step's attributes. For example, releasing {speed,
    // position} must return a set of size 2 holding both. When the call throws, these checks never
    // run.
    case Op::Release: {
        auto released = m.classes.attributeOwnershipReleaseResponse(step.by, o, step.attributes);
        // ASSERT in a void function only returns from perform; the caller still checks messages
        // and state.
        ASSERT_NE(released, nullptr);
        EXPECT_EQ(released->size(), step.attributes.size());
        for (AttributeHandle a : step.attributes)
            EXPECT_TRUE(released->isMember(a)) << a;
        break;
    }
    case Op::CancelAcquisition:
        m.classes.cancelAttributeOwnershipAcquisition(step.by, o, step.attributes);
        break;
    case Op::CancelNegotiated:
        // This form takes the object handle and an explicit count, which is the list size narrowed
        // to uint16_t.
        m.objects.cancelNegotiatedAttributeOwnershipDivestiture(step.by, 10, step.attributes,
                                                                static_cast<uint16_t>(step.attributes.size()));
        break;
    // In the scenario where the lowest candidate wins, federate 2 leaving turns the candidates {2,
    // 3, 4} into {3, 4}. When federate 1 leaves, the table expects it to stay owner of position
    // and speed.
    case Op::Leave:
        m.classes.killFederate(step.by);
        m.objects.killFederate(step.by);
        break;
    }
}

// Reads the next message on the federate's link and checks all of its fields: federation 1, object
// 10, no exception, the named federate, the attributes and the label.
void expectMessage(Federation& fed, const Msg& expected)
{
    SCOPED_TRACE(testing::Message() << "to federate " << expected.to << ", type " << expected.type);
    std::unique_ptr<veltra::NetworkMessage> m = fed[expected.to].receive();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->getMessageType(), expected.type) << m->getMessageName();
    // Every type in the table must be an ownership message; any other type gives null here and
    // fails the check.
    auto* ownership = dynamic_cast<veltra::NM_Attribute_Ownership_Base*>(m.get());
    ASSERT_NE(ownership, nullptr);
    EXPECT_EQ(ownership->getFederation(), 1u);
    EXPECT_EQ(ownership->getFederate(), expected.federate);
    EXPECT_EQ(ownership->getException(), veltra::e_NO_EXCEPTION);
    EXPECT_EQ(ownership->getObject(), 10u);
    // Compared as vectors, so order counts. In the first scenario, federate 2 must get {speed,
    // position} in that order.
    EXPECT_EQ(ownership->getAttributes(), expected.attributes);
    // Label presence comes from the optional, and the text is compared only when one is expected.
    EXPECT_EQ(ownership->isLabelled(), expected.label.has_value());
    if (expected.label) {
        EXPECT_EQ(ownership->getLabel(), *expected.label);
    }
}

} // namespace

// Federate 1 associates every attribute of instance 10 with its region: the association is
// the owner's, so it lasts exactly as long as federate 1 keeps the attribute and stays joined.
TEST(AttributeOwnership, ScenarioTable)
{
    // Six federates are joined, matching the publishers that publishAll declares.
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        Federation fed;
        for (FederateHandle f = 1; f <= 6; ++f)
            fed.join(f);
        Regions g;
        // The region that every attribute of instance 10 is associated with below, while federate
        // 1 owns all three.
        veltra::RTIRegion* region = g.make(1, {{0, 10}});
        Model m(fed.security.get());
        publishAll(m);
        m.instance(1, Car, 10, "car10");
        // The publications and the registration must have sent nothing, so the messages read after
        // each step are exactly those of that step.
        expectSilence(fed, 6);
        // Attributes that have left federate 1 at some step. Once an attribute is added it stays,
        // so its region must remain null even if federate 1 regains ownership.
        std::set<AttributeHandle> leftFederate1;
        for (AttributeHandle a : {privilege, position, speed})
            m.attr(10, a).associate(region);

        for (size_t i = 0; i < scenario.steps.size(); ++i) {
            const Step& step = scenario.steps[i];
            SCOPED_TRACE(testing::Message() << "step " << i + 1);
            if (step.raises == nullptr) {
                perform(m, step);
            }
            else {
                // A refused step still runs the message and state checks below. This shows a
                // refusal changed nothing; for example, a negotiated divestiture of {position,
                // speed} refused because speed is already offered leaves position unoffered with
                // candidate 4.
                try {
                    perform(m, step);
                    ADD_FAILURE() << "nothing raised, expected " << step.raises;
                }
                catch (const veltra::Exception& e) {
                    // The exception's class name and reason are compared as texts.
                    EXPECT_STREQ(e._name, step.raises);
                    EXPECT_EQ(e._reason, step.reason);
                }
            }
            // Messages to one federate are read in listed order. Messages to different federates
            // travel on separate links, so their relative order is not checked.
            for (const Msg& message : step.messages)
                expectMessage(fed, message);
            // Runs after every step, refused or not: any message not listed in the table fails
            // here.
            expectSilence(fed, 6);
            for (const State& state : step.after) {
                SCOPED_TRACE(testing::Message() << "attribute " << state.attribute);
                const veltra::ObjectAttribute& a = m.attr(10, state.attribute);
                EXPECT_EQ(a.getOwner(), state.owner);
                EXPECT_EQ(a.beingDivested(), state.offered);
                for (FederateHandle f = 1; f <= 6; ++f)
                    EXPECT_EQ(a.isCandidate(f), state.candidates.count(f) != 0) << "candidate " << f;
            }
            // The object's owner follows the privilege to delete. After federate 1 releases
            // privilege to 6, the instance's owner is 6.
            if (step.holder != 0) {
                EXPECT_EQ(m.objects.getObject(10)->getOwner(), step.holder);
            }
            for (AttributeHandle a : {privilege, position, speed}) {
                const veltra::ObjectAttribute& attribute = m.attr(10, a);
                // An attribute owned by anyone but federate 1 loses federate 1's association, and
                // so does every attribute once federate 1 leaves. After federate 1 leaves,
                // position and speed still show owner 1, yet their regions must be null.
                if (attribute.getOwner() != 1 || (step.op == Op::Leave && step.by == 1))
                    leftFederate1.insert(a);
                EXPECT_EQ(attribute.getRegion(), leftFederate1.count(a) != 0 ? nullptr : region)
                    << "region of attribute " << a;
            }
        }
    }
}

// Each distinct federate gets one message, in the order of its first pair, listing its
// attributes in pair order.
TEST(AttributeOwnership, SendToOwnersGroupsByFederate)
{
    Federation fed;
    for (FederateHandle f = 1; f <= 6; ++f)
        fed.join(f);
    Model m(fed.security.get());
    publishAll(m);
    veltra::Object* o = m.instance(1, Car, 10);
    // Pairs of federate and attribute. Federate 5 gets one message listing privilege and speed,
    // and federate 3 gets one listing position. Federate 5 comes first because its pair is first.
    veltra::ObjectClass::DiffusionPairList pairs{{5, privilege}, {3, position}, {5, speed}};
    veltra::NM_Attribute_Ownership_Acquisition_Notification message;
    // The 2 is the federate every message names, and "tag" is their label.
    m.cls(Car)->sendToOwners(pairs, o, 2, "tag", message);
    expectMessage(fed, {5, AN, 2, {privilege, speed}, "tag"});
    expectMessage(fed, {3, AN, 2, {position}, "tag"});
    expectSilence(fed, 6);
    // After sending, every pair's federate must be cleared to 0.
    for (const auto& pair : pairs)
        EXPECT_EQ(pair.federate, 0u);
}

TEST(AttributeOwnership, QueriesOfTheObjectSet)
{
    Federation fed;
    for (FederateHandle f = 1; f <= 6; ++f)
        fed.join(f);
    Model m(fed.security.get());
    publishAll(m);
    m.instance(1, Car, 10);
    // With no candidates, speed becomes unowned, and its publishers 2, 3 and 4 are told. Federate
    // 6 publishes only position, and federate 5 publishes position only in Vehicle, so neither
    // receives anything.
    m.classes.unconditionalAttributeOwnershipDivestiture(1, m.objects.getObject(10), {speed});
    for (FederateHandle f : {2, 3, 4})  // the announcement to the publishers of speed
        ASSERT_NE(fed[f].expect<veltra::NM_Unconditional_Attribute_Ownership_Divestiture>(), nullptr);

    // Position is still federate 1's, and speed, just divested, belongs to nobody.
    EXPECT_TRUE(m.objects.isAttributeOwnedByFederate(1, 10, position));
    EXPECT_FALSE(m.objects.isAttributeOwnedByFederate(2, 10, position));
    EXPECT_FALSE(m.objects.isAttributeOwnedByFederate(1, 10, speed));
    // An unknown instance (11) and an undefined attribute (9) must raise the named exceptions.
    reasonOf<veltra::ObjectNotKnown>([&] { m.objects.isAttributeOwnedByFederate(1, 11, speed); });
    reasonOf<veltra::AttributeNotDefined>([&] { m.objects.isAttributeOwnedByFederate(1, 10, 9); });

    // The answer goes to the asking federate 3 and names the owner, federate 1.
    m.objects.queryAttributeOwnership(3, 10, position);
    auto owned = fed[3].expect<veltra::NM_Inform_Attribute_Ownership>();
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->getFederation(), 1u);
    EXPECT_EQ(owned->getFederate(), 1u);
    EXPECT_EQ(owned->getObject(), 10u);
    EXPECT_EQ(owned->getAttribute(), position);
    m.objects.queryAttributeOwnership(3, 10, speed);
    // An unowned attribute is answered with a not-owned message naming federate 0.
    auto unowned = fed[3].expect<veltra::NM_Attribute_Is_Not_Owned>();
    ASSERT_NE(unowned, nullptr);
    EXPECT_EQ(unowned->getFederate(), 0u);
    EXPECT_EQ(unowned->getAttribute(), speed);
    reasonOf<veltra::ObjectNotKnown>([&] { m.objects.queryAttributeOwnership(3, 11, speed); });
    expectSilence(fed, 6);

    // The object set's forms of the class operations do nothing.
    AttributeHandle list[] = {position};
    // None of these calls may change ownership or send anything, and the release response returns
    // null.
    m.objects.negotiatedAttributeOwnershipDivestiture(1, 10, list, 1, "t");
    m.objects.unconditionalAttributeOwnershipDivestiture(1, 10, list, 1);
    m.objects.attributeOwnershipAcquisition(2, 10, list, 1, "t");
    m.objects.attributeOwnershipAcquisitionIfAvailable(2, 10, list, 1);
    m.objects.cancelAttributeOwnershipAcquisition(2, 10, {position}, 1);
    EXPECT_EQ(m.objects.attributeOwnershipReleaseResponse(1, 10, {position}, 1), nullptr);
    EXPECT_EQ(m.attr(10, position).getOwner(), 1u);
    expectSilence(fed, 6);
}

// The local process checks the arguments, then refuses every change with its own text; the
// ownership query only leaves a line on the debug channel.
TEST(AttributeOwnership, LocalRoleRefusals)
{
    // A null security server gives the local role.
    Model m(nullptr);
    publishAll(m);
    veltra::Object* o = m.instance(1, Car, 10);
    veltra::ObjectClassSet& s = m.classes;

    struct Case {
        const char* name;
        std::function<void(std::vector<AttributeHandle>)> call;
        std::vector<AttributeHandle> valid;
        const char* reason;
    } cases[] = {
        {"negotiated", [&](auto a) { s.negotiatedAttributeOwnershipDivestiture(1, o, a, "t"); }, {speed},
         "NegotiatedAttributeOwnershipDivestiture called on the RTIA."},
        {"if available", [&](auto a) { s.attributeOwnershipAcquisitionIfAvailable(2, o, a); }, {speed},
         "AttributeOwnershipAcquisitionIfAvailable called on the RTIA."},
        {"unconditional", [&](auto a) { s.unconditionalAttributeOwnershipDivestiture(1, o, a); }, {speed},
         "UnconditionalAttributeOwnershipDivestiture called on the RTIA."},
        {"acquisition", [&](auto a) { s.attributeOwnershipAcquisition(2, o, a, "t"); }, {speed},
         "AttributeOwnershipAcquisition called on the RTIA"},
        {"cancel acquisition", [&](auto a) { s.cancelAttributeOwnershipAcquisition(2, o, a); }, {speed},
         "CancelAttributeOwnershipAcquisition called on the RTIA."},
        {"release", [&](auto a) { s.attributeOwnershipReleaseResponse(1, o, a); }, {speed},
         "AttributeOwnershipReleaseResponse called on the RTIA."},
    };
    m.attr(10, speed).addCandidate(2);  // so that the release passes its checks
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Arguments are checked before the refusal: a list with the unknown attribute 9 raises
        // AttributeNotDefined, not the internal error.
        reasonOf<veltra::AttributeNotDefined>([&] { c.call({speed, 9}); });
        // A valid list reaches the refusal, whose reason must match the case's text exactly.
        EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { c.call(c.valid); }), c.reason);
        // After each refusal, speed must still be owned by 1 and not offered.
        EXPECT_EQ(m.attr(10, speed).getOwner(), 1u);
        EXPECT_FALSE(m.attr(10, speed).beingDivested());
    }
    // Marks speed as being divested, so the cancellation passes its checks and reaches the
    // refusal; the refusal must leave the mark in place.
    m.attr(10, speed).setDivesting(true);
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>(
                  [&] { m.objects.cancelNegotiatedAttributeOwnershipDivestiture(1, 10, {speed}, 1); }),
              "CancelNegotiatedAttributeOwnershipDivestiture called on the RTIA.");
    EXPECT_TRUE(m.attr(10, speed).beingDivested());
    // The ownership test also refuses in the local role, with its own text.
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { m.objects.isAttributeOwnedByFederate(1, 10, speed); }),
              "isAttributeOwnedByFederate not called by RTIG");

    // In the local role, the query raises nothing for a known instance and only writes a line to
    // stderr, which is captured here. An unknown instance still raises ObjectNotKnown.
    testing::internal::CaptureStderr();
    m.objects.queryAttributeOwnership(2, 10, speed);
    const std::string debug = testing::internal::GetCapturedStderr();
    EXPECT_NE(debug.find("Should only be called by RTIG"), std::string::npos) << debug;
    reasonOf<veltra::ObjectNotKnown>([&] { m.objects.queryAttributeOwnership(2, 11, speed); });
}
