// Object and interaction broadcast lists on a real federation: what each federate receives,
// once, over its own link; the sender never; a federate that cannot be reached skipped.
#include "tests/fom_fixture/federation_fixture.hh"

#include <veltra/InteractionBroadcastList.hh>
#include <veltra/ObjectClassBroadcastList.hh>

#include <memory>
#include <string>
#include <vector>

using fomtest::Federation;
using fomtest::reasonOf;
using veltra::AttributeHandle;
using veltra::FederateHandle;
using Line = veltra::ObjectBroadcastLine;
using List = veltra::ObjectClassBroadcastList;

namespace {

// Builds a vector of the string's characters, with no terminator.
std::vector<char> bytes(const std::string& s) { return std::vector<char>(s.begin(), s.end()); }

// A reflect message from federate 2 of federation 1 about object 11, dated, tagged, labelled.
veltra::NM_Reflect_Attribute_Values* reflect(std::vector<AttributeHandle> attributes,
                                             std::vector<std::string> values)
{
    auto* m = new veltra::NM_Reflect_Attribute_Values;
    m->setFederation(1);
    m->setFederate(2);
    m->setObject(11);
    m->setDate(veltra::FedTime(12.5));
    m->setTag("tag!");
    m->setLabel("label");
    // Both sizes are set before the indexed setters below, which write at positions 0 to size - 1.
    m->setAttributesSize(static_cast<uint32_t>(attributes.size()));
    m->setValuesSize(static_cast<uint32_t>(values.size()));
    for (uint32_t i = 0; i < attributes.size(); ++i)
        m->setAttributes(attributes[i], i);
    for (uint32_t i = 0; i < values.size(); ++i)
        m->setValues(bytes(values[i]), i);
    return m;
}

// The received reflect carries the header, date, tag and label of reflect(), and exactly the
// attributes and values given.
void expectReflect(fomtest::FederateEnd& end, std::vector<AttributeHandle> attributes,
                   std::vector<std::string> values)
{
    // expect<T> yields null when no message of type T came. The ASSERT then ends only this helper.
    auto m = end.expect<veltra::NM_Reflect_Attribute_Values>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getFederation(), 1u);
    EXPECT_EQ(m->getFederate(), 2u);
    EXPECT_EQ(m->getException(), veltra::e_NO_EXCEPTION);
    EXPECT_EQ(m->getObject(), 11u);
    EXPECT_TRUE(m->isDated());
    EXPECT_EQ(m->getDate().getTime(), 12.5);
    EXPECT_TRUE(m->isTagged());
    EXPECT_EQ(m->getTag(), "tag!");
    EXPECT_TRUE(m->isLabelled());
    EXPECT_EQ(m->getLabel(), "label");
    EXPECT_EQ(m->getAttributes(), attributes);
    ASSERT_EQ(m->getValuesSize(), values.size());
    for (uint32_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(veltra::ValueView(m->getValues(i)).toString(), values[i]) << "value " << i;
}

// Returns the state of each attribute from 0 up to and including getMaxHandle(). For a list built
// with max 4 that is five states, with index 0 first; a federate without a line gives an empty
// vector.
std::vector<Line::State> states(const List& list, FederateHandle f)
{
    std::vector<Line::State> result;
    const Line* line = list.getLineWithFederate(f);
    if (line != nullptr)
        for (AttributeHandle a = 0; a <= line->getMaxHandle(); ++a)
            result.push_back(line->getState(a));
    return result;
}

// Short names for the three line states used in the expected vectors below.
constexpr Line::State S = Line::sent, W = Line::waiting, N = Line::notSub;

} // namespace

// The whole update of the worked example: instance of class K (attribute 4 its own) below L
// (attribute 1); federate 3 subscribes to 1 and 4 of K, 5 to 1 of L, 6 to 1 of K and of L.
TEST(ObjectClassBroadcastList, WorkedExampleUpTheChain)
{
    Federation fed;
    for (FederateHandle f : {2, 3, 5, 6})
        fed.join(f);
    // The list is built for classes of up to attribute 4. It gives the sender, federate 2, a line
    // already all sent, so federate 2 is never sent its own update; the other federates get no
    // line until they are marked.
    List list(reflect({1, 4}, {"one", "four!"}), 4);
    EXPECT_EQ(states(list, 2), (std::vector<Line::State>{S, S, S, S, S}));
    EXPECT_EQ(list.getLineWithFederate(3), nullptr);

    // K marks and sends.
    list.addFederate(3, 1);
    list.addFederate(3, 4);
    list.addFederate(6, 1);
    list.addFederate(2, 1);  // the sender: nothing changes
    EXPECT_EQ(states(list, 3), (std::vector<Line::State>{N, W, N, N, W}));
    EXPECT_EQ(states(list, 6), (std::vector<Line::State>{N, W, N, N, N}));
    EXPECT_EQ(states(list, 2), (std::vector<Line::State>{S, S, S, S, S}));
    // Each line with waiting attributes is sent the message cut to those attributes, which then
    // become sent. Federate 3 gets 1 and 4, and federate 6 gets only 1.
    list.sendPendingMessage(fed.security.get());
    EXPECT_EQ(states(list, 3), (std::vector<Line::State>{N, S, N, N, S}));
    EXPECT_EQ(states(list, 6), (std::vector<Line::State>{N, S, N, N, N}));
    expectReflect(fed[3], {1, 4}, {"one", "four!"});
    expectReflect(fed[6], {1}, {"one"});

    // L cuts the message to attribute 1, marks and sends.
    list.getMsgRAV()->removeAttributes(1);
    list.getMsgRAV()->removeValues(1);
    list.upcastTo(8);  // a reflect carries no class: unchanged
    list.addFederate(5, 1);
    // Federate 6 already has attribute 1 sent, so marking it again leaves it sent and it is not
    // sent twice.
    list.addFederate(6, 1);
    EXPECT_EQ(states(list, 5), (std::vector<Line::State>{N, W, N, N, N}));
    EXPECT_EQ(states(list, 6), (std::vector<Line::State>{N, S, N, N, N}));
    list.sendPendingMessage(fed.security.get());
    expectReflect(fed[5], {1}, {"one"});
    EXPECT_EQ(states(list, 5), (std::vector<Line::State>{N, S, N, N, N}));
    // Only federate 5 received anything in this round.
    fed.expectSilence();

    // Nothing is left waiting: a second sending sends nothing.
    list.sendPendingMessage(fed.security.get());
    fed.expectSilence();
}

TEST(ObjectClassBroadcastList, OneMessagePerFederateWholeOrReduced)
{
    Federation fed;
    for (FederateHandle f : {2, 3, 4, 5, 7})
        fed.join(f);
    // The message carries attributes 3, 1 and 2 in that order. Attribute 1 has an empty value.
    List list(reflect({3, 1, 2}, {"c", "", "bb"}), 3);
    // Marked several times for one attribute, or for every attribute one by one.
    for (int i = 0; i < 3; ++i)
        list.addFederate(3, 2);
    for (AttributeHandle a : {1, 2, 3})
        list.addFederate(4, a);
    list.addFederate(5, 3);
    list.addFederate(5, 1);
    // Attribute 0 creates a line for 7 but leaves nothing waiting on it. The log then says no
    // message was sent to 7.
    list.addFederate(7, 0);  // the object as a whole means nothing to a reflect
    // Lines are listed newest first. The sender's line, made at construction, comes last.
    EXPECT_EQ(list.getFederates(), (std::vector<FederateHandle>{7, 5, 4, 3, 2}));
    testing::internal::CaptureStderr();
    list.sendPendingMessage(fed.security.get());
    const std::string log = testing::internal::GetCapturedStderr();
    expectReflect(fed[3], {2}, {"bb"});
    expectReflect(fed[4], {3, 1, 2}, {"c", "", "bb"});
    expectReflect(fed[5], {3, 1}, {"c", ""});  // the message's order, not the marking order
    fed.expectSilence();
    // Lines are served from the most recently added.
    const char* order[] = {"No message sent to Federate 7.", "Broadcasting reduced message to Federate 5.",
                           "Broadcasting complete message to Federate 4.",
                           "Broadcasting reduced message to Federate 3.", "No message sent to Federate 2."};
    size_t at = 0;
    for (const char* text : order) {
        const size_t found = log.find(text, at);
        ASSERT_NE(found, std::string::npos) << text << "\n" << log;
        at = found;
    }
}

TEST(ObjectClassBroadcastList, DiscoverAndRemoveRelabelledPerClass)
{
    Federation fed;
    for (FederateHandle f : {2, 3, 5})
        fed.join(f);
    for (bool discover : {true, false}) {
        veltra::NetworkMessage* m;
        if (discover) {
            auto* d = new veltra::NM_Discover_Object;
            d->setObjectClass(9);
            d->setObject(11);
            m = d;
        }
        else {
            auto* r = new veltra::NM_Remove_Object;
            r->setObjectClass(9);
            r->setObject(11);
            r->setDate(veltra::FedTime(3.0));
            m = r;
        }
        m->setFederation(1);
        m->setFederate(2);
        m->setLabel("HLAobject_11");
        // Whole-object messages are built with max attribute 0. Only attribute 0 is accepted for
        // them, and attribute 1 raises.
        List list(m, 0);
        EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { list.addFederate(3, 1); }), "Invalid Attribute Handle");

        // The class of the instance (7) marks 3; its superclass (5) marks 3 again and 5.
        list.upcastTo(7);
        list.addFederate(3, 0);
        list.addFederate(2, 0);
        list.sendPendingMessage(fed.security.get());
        list.upcastTo(5);
        list.addFederate(3, 0);
        list.addFederate(5, 0);
        list.sendPendingMessage(fed.security.get());

        // Each of 3 and 5 receives exactly one message, stamped with the class current when it was
        // sent. The sender, 2, gets nothing.
        for (auto [f, objectClass] : {std::pair<FederateHandle, veltra::ObjectClassHandle>{3, 7}, {5, 5}}) {
            std::unique_ptr<veltra::NetworkMessage> got = fed[f].receive();
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(got->getFederate(), 2u);
            EXPECT_EQ(got->getFederation(), 1u);
            EXPECT_EQ(got->getLabel(), "HLAobject_11");
            if (discover) {
                auto* d = dynamic_cast<veltra::NM_Discover_Object*>(got.get());
                ASSERT_NE(d, nullptr) << got->getMessageName();
                EXPECT_EQ(d->getObjectClass(), objectClass);
                EXPECT_EQ(d->getObject(), 11u);
            }
            else {
                auto* r = dynamic_cast<veltra::NM_Remove_Object*>(got.get());
                ASSERT_NE(r, nullptr) << got->getMessageName();
                EXPECT_EQ(r->getObjectClass(), objectClass);
                EXPECT_EQ(r->getObject(), 11u);
                EXPECT_EQ(r->getDate().getTime(), 3.0);
            }
        }
        fed.expectSilence();
    }
}

// A federate whose link was closed by the server, one that reset its connection and one the
// link table never knew are skipped; the others are served and the operation succeeds.
TEST(ObjectClassBroadcastList, UnreachableFederatesAreSkipped)
{
    Federation fed;
    for (FederateHandle f : {2, 3, 4, 5, 6})
        fed.join(f);
    // Federate 4's link is closed at the server, federate 6 has reset its connection, and federate
    // 9 is never joined.
    fed.closeOnServer(4);
    fed[6].reset();
    List list(reflect({1, 2}, {"x", "yy"}), 2);
    for (FederateHandle f : {3, 4, 9, 6, 5})
        list.addFederate(f, 1);
    list.addFederate(5, 2);
    testing::internal::CaptureStderr();
    // Sending must not throw. The failures are only logged, and federates 3 and 5 are still
    // served.
    EXPECT_NO_THROW(list.sendPendingMessage(fed.security.get()));
    const std::string log = testing::internal::GetCapturedStderr();
    expectReflect(fed[3], {1}, {"x"});
    expectReflect(fed[5], {1, 2}, {"x", "yy"});
    fed.expectSilence();
    EXPECT_NE(log.find("> Reference to a killed Federate while broadcasting.\n"), std::string::npos) << log;
    EXPECT_NE(log.find("> Network error while broadcasting, ignoring.\n"), std::string::npos) << log;
    // Each is done with, so it is not tried again further up the chain.
    for (FederateHandle f : {4, 6, 9})
        EXPECT_EQ(states(list, f), (std::vector<Line::State>{N, S, N})) << f;
    // 9 is already marked sent, so marking it again leaves nothing waiting.
    list.addFederate(9, 1);
    list.sendPendingMessage(fed.security.get());
    fed.expectSilence();

    // The same for the object as a whole.
    auto* d = new veltra::NM_Discover_Object;
    // This discover has max attribute 0 and no reachable federate except 3.
    d->setFederate(2);
    List discover(d, 0);
    for (FederateHandle f : {9, 6, 4, 3})
        discover.addFederate(f, 0);
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(discover.sendPendingMessage(fed.security.get()));
    testing::internal::GetCapturedStderr();
    EXPECT_NE(fed[3].expect<veltra::NM_Discover_Object>(), nullptr);
    fed.expectSilence();
}

TEST(ObjectClassBroadcastList, OwnershipMessagesAndRefusals)
{
    Federation fed;
    for (FederateHandle f : {2, 3, 4})
        fed.join(f);

    // Per attribute without values: the assumption request (64) and the unconditional
    // divestiture (67) reach each federate reduced to its attributes.
    auto ownership = [](veltra::NM_Attribute_Ownership_Base* m) {
        m->setFederation(1);
        m->setFederate(2);
        m->setObject(11);
        m->setLabel("take it");
        // The size is set before the three indexed setAttributes calls.
        m->setAttributesSize(3);
        for (uint32_t i = 0; i < 3; ++i)
            m->setAttributes(5 - i, i);  // 5, 4, 3
        return m;
    };
    for (bool assumption : {true, false}) {
        List list(ownership(assumption ? static_cast<veltra::NM_Attribute_Ownership_Base*>(
                                             new veltra::NM_Request_Attribute_Ownership_Assumption)
                                       : new veltra::NM_Unconditional_Attribute_Ownership_Divestiture),
                  5);
        // The messages are checked below for type, attributes, object, federate and label; nothing
        // about a class is checked.
        list.upcastTo(4);
        for (AttributeHandle a : {3, 5})
            list.addFederate(3, a);
        for (AttributeHandle a : {3, 4, 5})
            list.addFederate(4, a);
        list.sendPendingMessage(fed.security.get());
        // Federate 3 was marked for 3 and 5 and receives them in the message's order, 5 then 3.
        // Federate 4 receives all three attributes.
        for (auto [f, expected] : {std::pair<FederateHandle, std::vector<AttributeHandle>>{3, {5, 3}}, {4, {5, 4, 3}}}) {
            std::unique_ptr<veltra::NetworkMessage> got = fed[f].receive();
            ASSERT_NE(got, nullptr);
            // The message type survives the cut to a federate's attributes.
            EXPECT_EQ(got->getMessageType(), assumption ? veltra::NetworkMessage::REQUEST_ATTRIBUTE_OWNERSHIP_ASSUMPTION
                                                        : veltra::NetworkMessage::UNCONDITIONAL_ATTRIBUTE_OWNERSHIP_DIVESTITURE);
            auto* o = dynamic_cast<veltra::NM_Attribute_Ownership_Base*>(got.get());
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->getAttributes(), expected);
            EXPECT_EQ(o->getObject(), 11u);
            EXPECT_EQ(o->getFederate(), 2u);
            EXPECT_EQ(o->getLabel(), "take it");
        }
        fed.expectSilence();
    }

    // The divestiture notification is accepted and relabelled, refused when sent.
    List notification(ownership(new veltra::NM_Attribute_Ownership_Divestiture_Notification), 5);
    // The notification is accepted when the list is built.
    EXPECT_NE(notification.getMsgAODN(), nullptr);
    notification.upcastTo(3);
    // Only the sender's line exists and nothing waits, yet sending still raises for this message
    // type.
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { notification.sendPendingMessage(fed.security.get()); }),
              "Unknown message type to broadcast.");

    // A null message and an update message are both refused when the list is built, each with its
    // own text.
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([] { List list(nullptr, 3); }), "Null Broadcast Message.");
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([] { List list(new veltra::NM_Update_Attribute_Values, 3); }),
              "Unexpected type of message");
    List list(reflect({1}, {"a"}), 3);
    testing::internal::CaptureStderr();
    // Attribute 4 is above the list's max of 3: it is refused, the refusal is logged, and no line
    // is created for federate 3.
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { list.addFederate(3, 4); }), "Invalid Attribute Handle");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("> Bad attribute handle: 4 > 3.\n"), std::string::npos);
    EXPECT_EQ(list.getLineWithFederate(3), nullptr);

    // No sender line for a message of federate 0.
    auto* anonymous = reflect({1}, {"a"});
    // With federate 0 as sender, the list gets no sender line, so it starts with no lines at all.
    anonymous->setFederate(0);
    List fromNobody(anonymous, 1);
    EXPECT_TRUE(fromNobody.getFederates().empty());

    // clear() drops the message and every line.
    list.clear();
    EXPECT_EQ(list.getMsg(), nullptr);
    EXPECT_TRUE(list.getFederates().empty());
}

// Lines are sized to the class: far more attributes than any fixed table would hold.
TEST(ObjectClassBroadcastList, ClassesOfManyAttributes)
{
    Federation fed;
    fed.join(2);
    fed.join(3);
    const AttributeHandle max = 3000;
    // The class's max attribute is 3000. Federate 3 is marked for 3000 and 1025 and receives them
    // in the message's order; attribute 7 stays notSub.
    List list(reflect({max, 1025, 7}, {"last", "mid", "first"}), max);
    list.addFederate(3, max);
    list.addFederate(3, 1025);
    list.sendPendingMessage(fed.security.get());
    expectReflect(fed[3], {max, 1025}, {"last", "mid"});
    EXPECT_EQ(list.getLineWithFederate(3)->getState(max), Line::sent);
    EXPECT_EQ(list.getLineWithFederate(3)->getState(7), Line::notSub);
    fed.expectSilence();
}

TEST(InteractionBroadcastList, SenderLineAndOneMessagePerSubscriber)
{
    Federation fed;
    for (FederateHandle f : {3, 5, 7})
        fed.join(f);
    auto* m = new veltra::NM_Receive_Interaction;
    m->setFederation(1);
    m->setFederate(3);
    m->setInteractionClass(6);
    m->setTag("t");
    m->setParametersSize(2);
    // Arguments are parameter handle, then position.
    m->setParameters(2, 0);
    m->setParameters(1, 1);
    m->setValuesSize(2);
    m->setValues(bytes("p2"), 0);
    m->setValues(bytes(""), 1);
    // Construction gives the sender, federate 3, a line already sent.
    veltra::InteractionBroadcastList list(m);
    ASSERT_NE(list.getLineWithFederate(3), nullptr);
    EXPECT_EQ(list.getLineWithFederate(3)->state, veltra::InteractionBroadcastLine::sent);
    testing::internal::CaptureStderr();
    for (FederateHandle f : {3, 5, 7, 5})
        list.addFederate(f);
    list.sendPendingMessage(fed.security.get());
    // The second sending finds nothing waiting. With expectSilence below, this shows that 5 and 7
    // each got exactly one message.
    list.sendPendingMessage(fed.security.get());  // nothing is waiting any more
    const std::string log = testing::internal::GetCapturedStderr();
    for (FederateHandle f : {5, 7}) {
        auto got = fed[f].expect<veltra::NM_Receive_Interaction>();
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->getFederate(), 3u);
        EXPECT_EQ(got->getFederation(), 1u);
        EXPECT_EQ(got->getInteractionClass(), 6u);
        EXPECT_EQ(got->getTag(), "t");
        EXPECT_EQ(got->getParameters(), (std::vector<veltra::ParameterHandle>{2, 1}));
        ASSERT_EQ(got->getValuesSize(), 2u);
        EXPECT_EQ(veltra::ValueView(got->getValues(0)).toString(), "p2");
        EXPECT_EQ(veltra::ValueView(got->getValues(1)).toString(), "");
        EXPECT_EQ(list.getLineWithFederate(f)->state, veltra::InteractionBroadcastLine::sent);
    }
    fed.expectSilence();
    // 7, added after 5, is served first; the sender's line is passed over.
    const size_t at7 = log.find("Broadcasting message to Federate 7.");
    const size_t at5 = log.find("Broadcasting message to Federate 5.");
    ASSERT_NE(at7, std::string::npos) << log;
    ASSERT_NE(at5, std::string::npos) << log;
    EXPECT_LT(at7, at5);
    EXPECT_NE(log.find("Message already sent to federate 3."), std::string::npos);
    EXPECT_NE(log.find("Message already sent to federate 5."), std::string::npos);
    EXPECT_NE(log.find("No message sent to Federate 3."), std::string::npos);
    EXPECT_EQ(log.find("Broadcasting message to Federate 3."), std::string::npos);

    // After clear(), the message is gone and no federate has a line.
    list.clear();
    EXPECT_EQ(list.getMessage(), nullptr);
    EXPECT_EQ(list.getLineWithFederate(5), nullptr);
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([] { veltra::InteractionBroadcastList l(nullptr); }),
              "Null Broadcast Message.");
}

TEST(InteractionBroadcastList, UnreachableFederatesAreSkipped)
{
    Federation fed;
    for (FederateHandle f : {3, 4, 5, 6})
        fed.join(f);
    fed.closeOnServer(4);
    fed[5].reset();
    auto* m = new veltra::NM_Receive_Interaction;
    m->setInteractionClass(2);  // federate 0: no sender line, everyone added is served
    veltra::InteractionBroadcastList list(m);
    // 4 is closed at the server, 5 has reset its connection, and 8 never joined. Only 3 and 6 can
    // receive.
    for (FederateHandle f : {3, 4, 5, 8, 6})
        list.addFederate(f);
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(list.sendPendingMessage(fed.security.get()));
    testing::internal::GetCapturedStderr();
    EXPECT_NE(fed[3].expect<veltra::NM_Receive_Interaction>(), nullptr);
    EXPECT_NE(fed[6].expect<veltra::NM_Receive_Interaction>(), nullptr);
    fed.expectSilence();
    // Unreachable federates are still marked sent, so a later sending does not try them again.
    for (FederateHandle f : {4, 5, 8})
        EXPECT_EQ(list.getLineWithFederate(f)->state, veltra::InteractionBroadcastLine::sent) << f;
}
