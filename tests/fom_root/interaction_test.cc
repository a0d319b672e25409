// Interaction classes on a real federation: inherited parameters, levels, publication and
// subscription, readiness, and one interaction reaching each matching subscriber once.
#include "tests/fom_fixture/federation_fixture.hh"

#include <veltra/Interaction.hh>
#include <veltra/InteractionBroadcastList.hh>
#include <veltra/InteractionSet.hh>
#include <veltra/RTIRegion.hh>
#include <veltra/ValueList.hh>

#include <string>
#include <vector>

using fomtest::Federation;
using fomtest::reasonOf;
using veltra::FederateHandle;
using veltra::Interaction;
using veltra::InteractionSet;
using veltra::ParameterHandle;

namespace {

// Copies each string's bytes into the slot of the same index, with no terminator, so an empty
// string gives an empty value.
veltra::ValueList values(const std::vector<std::string>& texts)
{
    veltra::ValueList list;
    list.resize(static_cast<uint32_t>(texts.size()));
    for (uint32_t i = 0; i < texts.size(); ++i)
        list.set(i, texts[i].data(), texts[i].size());
    return list;
}

// Converts received values back into strings, in list order, so tests can compare them with what
// was sent.
std::vector<std::string> texts(const veltra::ValueList& list)
{
    std::vector<std::string> out;
    for (veltra::ValueView v : list)
        out.push_back(v.toString());
    return out;
}

// Interaction classes as the FED reader builds them: Base (1) with parameters 1 and 2,
// Base.Derived (2) with its own parameter 3, and Other (3) on its own.
struct Tree {
    // Base receives its parameters before Derived is added. The first test shows that a parameter
    // added to a parent afterwards reaches no subclass, so this order gives Derived a, b and c, as
    // Display expects.
    explicit Tree(veltra::SecurityServer* server) : set(server, true)
    {
        base = new Interaction("Base", 1, veltra::RELIABLE, veltra::RECEIVE);
        set.addClass(base, nullptr);
        base->addParameter(new veltra::Parameter("a", 1), false);
        base->addParameter(new veltra::Parameter("b", 2), false);
        derived = new Interaction("Derived", 2, veltra::BEST_EFFORT, veltra::TIMESTAMP);
        set.addClass(derived, base);
        derived->addParameter(new veltra::Parameter("c", 3), false);
        other = new Interaction("Other", 3, veltra::RELIABLE, veltra::RECEIVE);
        set.addClass(other, nullptr);
    }
    // Withdraws every publication and subscription of handles 1 to 10, which covers all the
    // handles these tests use, before the set is destroyed.
    ~Tree()
    {
        for (FederateHandle f = 1; f <= 10; ++f)
            set.killFederate(f);
    }

    InteractionSet set;
    Interaction* base;
    Interaction* derived;
    Interaction* other;
};

} // namespace

TEST(Interaction, ParametersAreInheritedWithHandlesAndLevels)
{
    InteractionSet set(nullptr, true);
    auto* parent = new Interaction("P", 1, veltra::RELIABLE, veltra::RECEIVE);
    set.addClass(parent, nullptr);
    parent->setSecurityLevelId(2);
    parent->addParameter(new veltra::Parameter("a", 1), false);
    parent->addParameter(new veltra::Parameter("b", 2), false);
    auto* child = new Interaction("C", 2, veltra::RELIABLE, veltra::RECEIVE);
    set.addClass(child, parent);
    child->addParameter(new veltra::Parameter("c", 3), false);

    // A subclass's name is qualified by its parent's name.
    EXPECT_EQ(child->getName(), "P.C");
    EXPECT_EQ(child->getSuperclass(), 1u);
    // The child takes its parent's security level 2 when it is added, and the inherited parameter
    // a carries the same level.
    EXPECT_EQ(child->getSecurityLevelId(), 2);
    ASSERT_EQ(child->getHandleParameterMap().size(), 3u);
    EXPECT_EQ(child->getParameterName(1), "a");
    EXPECT_EQ(child->getParameterName(3), "c");
    EXPECT_EQ(child->getParameterByHandle(1)->getLevel(), 2);
    EXPECT_EQ(child->getParameterHandle("b"), 2u);
    EXPECT_EQ(parent->getSubClasses()->size(), 1u);
    // A parameter added to the parent later reaches none of its subclasses.
    parent->addParameter(new veltra::Parameter("late", 4), false);
    EXPECT_FALSE(child->hasParameter(4));

    // Handle 1 is already taken by the inherited a, so a new parameter with that handle is refused
    // even though its name differs.
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { child->addParameter(new veltra::Parameter("x", 1), false); }),
              "Interaction::addParameter: Tried to add parameter with duplicate handle.");
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { child->addParameter(nullptr, false); }),
              "Tried to add NULL parameter.");
    // This refusal carries an empty reason.
    EXPECT_TRUE(reasonOf<veltra::InteractionParameterNotDefined>([&] { child->getParameterByHandle(9); }).empty());
    EXPECT_EQ(reasonOf<veltra::NameNotFound>([&] { child->getParameterHandle("zz"); }), "zz");

    // Two parameters of one name: the smaller handle wins.
    auto* twice = new Interaction("T", 3, veltra::RELIABLE, veltra::RECEIVE);
    set.addClass(twice, nullptr);
    twice->addParameter(new veltra::Parameter("same", 7), false);
    // "same" is stored under 7 first and 5 second; the name look-up returns 5 regardless of
    // insertion order.
    twice->addParameter(new veltra::Parameter("same", 5), false);
    EXPECT_EQ(twice->getParameterHandle("same"), 5u);

    // Set look-ups by qualified, root-prefixed and leaf names.
    EXPECT_EQ(set.getInteractionClassHandle("P.C"), 2u);
    EXPECT_EQ(set.getInteractionClassHandle("InteractionRoot.P.C"), 2u);
    // The leaf name alone, and the name with "InteractionRoot." in front, both resolve to the same
    // class.
    EXPECT_EQ(set.getInteractionClassHandle("C"), 2u);
    EXPECT_EQ(set.getParameterHandle("c", 2), 3u);
    // The parameter handle comes first and the class second: parameter 2 of class 2 is the
    // inherited b.
    EXPECT_EQ(set.getParameterName(2, 2), "b");
    EXPECT_EQ(reasonOf<veltra::InteractionClassNotDefined>([&] { set.getInteractionClassName(9); }),
              "Unknown Object Handle <9>");
}

TEST(Interaction, SecurityLevelRule)
{
    InteractionSet set(nullptr, true);
    auto* secret = new Interaction("S", 1, veltra::RELIABLE, veltra::RECEIVE);
    set.addClass(secret, nullptr);
    secret->setSecurityLevelId(2);
    auto* child = new Interaction("C", 2, veltra::RELIABLE, veltra::RECEIVE);
    set.addClass(child, secret);
    child->setSecurityLevelId(2);
    // Under a parent at level 2, a move to 3 and a move to 0 are both refused with the same
    // reason, and the level stays at 2.
    for (veltra::SecurityLevelID refused : {3, 0})
        EXPECT_EQ(reasonOf<veltra::SecurityError>([&] { child->setSecurityLevelId(refused); }),
                  "Attempt to lower interaction class level.");
    EXPECT_EQ(child->getSecurityLevelId(), 2);

    auto* open = new Interaction("O", 3, veltra::RELIABLE, veltra::RECEIVE);
    set.addClass(open, nullptr);
    auto* openChild = new Interaction("D", 4, veltra::RELIABLE, veltra::RECEIVE);
    set.addClass(openChild, open);
    // Moving from the default level to 5 is accepted, but a second change is refused.
    openChild->setSecurityLevelId(5);  // a child of a public class takes any level once
    EXPECT_THROW(openChild->setSecurityLevelId(6), veltra::SecurityError);
}

TEST(Interaction, PublicationTypesAndReadiness)
{
    Tree t(nullptr);
    Interaction& c = *t.base;
    c.publish(4);
    // Publishing twice leaves a single publisher entry.
    c.publish(4);  // traced only
    EXPECT_EQ(c.getPublishers(), (std::set<FederateHandle>{4}));
    // Unpublishing a federate that does not publish throws with an empty reason.
    EXPECT_TRUE(reasonOf<veltra::FederateNotPublishing>([&] { c.unpublish(5); }).empty());

    EXPECT_EQ(reasonOf<veltra::FederateNotPublishing>([&] { c.changeOrderType(veltra::TIMESTAMP, 5); }),
              "Change Interaction Order Type.");
    EXPECT_EQ(reasonOf<veltra::FederateNotPublishing>([&] { c.changeTransportationType(veltra::RELIABLE, 5); }),
              "Change Interaction Transport Type.");
    c.changeOrderType(veltra::TIMESTAMP, 4);
    EXPECT_EQ(c.getOrder(), veltra::TIMESTAMP);
    // 3 is rejected as an order type, and the order set on the line before is kept.
    EXPECT_THROW(c.changeOrderType(3, 4), veltra::InvalidOrderingHandle);
    EXPECT_EQ(c.getOrder(), veltra::TIMESTAMP);
    c.changeTransportationType(veltra::BEST_EFFORT, 4);
    EXPECT_EQ(c.getTransport(), veltra::BEST_EFFORT);
    EXPECT_THROW(c.changeTransportationType(0, 4), veltra::InvalidTransportationHandle);
    // Derived was built as TIMESTAMP and keeps it. Changing Base's types does not touch its
    // subclasses.
    EXPECT_EQ(t.derived->getOrder(), veltra::TIMESTAMP);  // subclasses keep their own types

    // The last argument is how many parameters of the list are checked. With 0 or 1 only handle 1,
    // which is known, is examined; with 2 the unknown handle 9 is reached and throws.
    const std::vector<ParameterHandle> knownThenUnknown{1, 9};
    EXPECT_NO_THROW(t.set.isReady(4, 1, knownThenUnknown, 0));
    EXPECT_NO_THROW(t.set.isReady(4, 1, knownThenUnknown, 1));
    EXPECT_TRUE(reasonOf<veltra::InteractionParameterNotDefined>([&] { t.set.isReady(4, 1, knownThenUnknown, 2); })
                    .empty());
    EXPECT_TRUE(reasonOf<veltra::FederateNotPublishing>([&] { t.set.isReady(5, 1, {}, 0); }).empty());
    EXPECT_THROW(t.set.isReady(4, 9, {}, 0), veltra::InteractionClassNotDefined);

    // The boolean chooses between publishing and unpublishing. After one of each, a second
    // unpublish throws because 5 no longer publishes.
    t.set.publish(5, 1, true);
    t.set.publish(5, 1, false);
    EXPECT_FALSE(c.isPublishing(5));
    EXPECT_THROW(t.set.publish(5, 1, false), veltra::FederateNotPublishing);
}

// Built without a security server, the set still checks publication first: the non-publisher 4
// gets FederateNotPublishing. The publisher 2 passes that check and is then refused, with and
// without a time.
TEST(Interaction, LocalRoleRefusesSendingAfterThePublicationCheck)
{
    Tree t(nullptr);
    t.base->publish(2);
    t.base->subscribe(3, nullptr);
    const std::vector<ParameterHandle> parameters{1};
    const auto v = values({"x"});
    EXPECT_TRUE(reasonOf<veltra::FederateNotPublishing>([&] { t.set.broadcastInteraction(4, 1, parameters, v, 1, nullptr, "t"); })
                    .empty());
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { t.set.broadcastInteraction(2, 1, parameters, v, 1, nullptr, "t"); }),
              "SendInteraction called by RTIA.");
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>(
                  [&] { t.set.broadcastInteraction(2, 1, parameters, v, 1, veltra::FedTime(1.0), nullptr, "t"); }),
              "SendInteraction called by RTIA.");
}

TEST(Interaction, ReachesEachMatchingSubscriberOnce)
{
    Federation fed;
    for (FederateHandle f : {2, 3, 4, 5, 6})
        fed.join(f);
    // g is declared before t, so its regions are destroyed only after t's destructor has withdrawn
    // the subscriptions that use them.
    fomtest::Regions g;  // outlives the subscriptions that use its regions
    Tree t(fed.security.get());
    // By their names, update overlaps overlapping but not disjoint: 20 ends before 21.
    const auto* update = g.make(1, {{10, 20}});
    const auto* overlapping = g.make(1, {{15, 30}});
    const auto* disjoint = g.make(1, {{21, 30}});

    t.base->publish(2);
    // The sender also subscribes to Base but receives nothing from its own send.
    t.set.subscribe(2, 1, nullptr, true);   // the sender: never served
    t.set.subscribe(3, 1, nullptr, true);   // no region: always matches
    // Federate 3 now has two matching entries, one without a region and one overlapping, yet it
    // receives exactly one message.
    t.set.subscribe(3, 1, overlapping, true);  // a second matching entry: still one message
    t.set.subscribe(4, 1, overlapping, true);
    t.set.subscribe(5, 1, disjoint, true);
    // Federate 6 subscribes only to Derived, so it receives nothing sent on Base.
    t.set.subscribe(6, 2, nullptr, true);   // the subclass only: nothing of Base

    const std::vector<ParameterHandle> parameters{2, 1, 3};
    // The count 2 limits the message to the first two parameters, 2 and 1, with "bee" and "".
    // Handle 3 and "sea" are left out.
    t.set.broadcastInteraction(2, 1, parameters, values({"bee", "", "sea"}), 2, veltra::FedTime(4.5), update, "tag");
    for (FederateHandle f : {3, 4}) {
        auto m = fed[f].expect<veltra::NM_Receive_Interaction>();
        ASSERT_NE(m, nullptr) << f;
        EXPECT_EQ(m->getFederation(), 1u);
        EXPECT_EQ(m->getFederate(), 2u);
        EXPECT_EQ(m->getInteractionClass(), 1u);
        EXPECT_EQ(m->getParameters(), (std::vector<ParameterHandle>{2, 1}));  // the first count only
        EXPECT_EQ(texts(m->getValues()), (std::vector<std::string>{"bee", ""}));
        EXPECT_TRUE(m->isDated());
        EXPECT_EQ(m->getDate().getTime(), 4.5);
        EXPECT_EQ(m->getLabel(), "tag");
    }
    // Federate 5, whose region is disjoint, federate 6 and the sender 2 received nothing.
    fed.expectSilence();

    // Without a region every subscriber of the class but the sender matches; no date.
    t.set.broadcastInteraction(2, 1, {}, values({}), 0, nullptr, "");
    for (FederateHandle f : {3, 4, 5}) {
        auto m = fed[f].expect<veltra::NM_Receive_Interaction>();
        ASSERT_NE(m, nullptr) << f;
        EXPECT_FALSE(m->isDated());
        EXPECT_EQ(m->getParametersSize(), 0u);
    }
    fed.expectSilence();

    // Sent on the subclass: its own subscriber only, never the superclass's.
    t.derived->publish(2);
    // Sent on Derived: only 6 receives it, because 3, 4 and 5 subscribe to Base only. The
    // parameter order 3, 1 is kept.
    t.set.broadcastInteraction(2, 2, {3, 1}, values({"c", "a"}), 2, nullptr, "");
    auto m = fed[6].expect<veltra::NM_Receive_Interaction>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getInteractionClass(), 2u);
    EXPECT_EQ(m->getParameters(), (std::vector<ParameterHandle>{3, 1}));
    fed.expectSilence();
}

// The message names class 1 and parameters 7 and 1, but it is broadcast through Other. Other gains
// parameter 1 only after 3 subscribes, before the broadcast.
TEST(Interaction, ParametersTheClassLacksLeaveWithTheirValues)
{
    Federation fed;
    fed.join(3);
    Tree t(fed.security.get());
    t.other->subscribe(3, nullptr);
    auto* message = new veltra::NM_Receive_Interaction;
    message->setFederate(2);
    message->setInteractionClass(1);
    message->setParametersSize(2);
    message->setValuesSize(2);
    message->setParameters(7, 0);
    message->setParameters(1, 1);
    message->setValues(std::vector<char>{'x'}, 0);
    message->setValues(std::vector<char>{'y'}, 1);
    t.other->addParameter(new veltra::Parameter("p", 1), false);
    veltra::InteractionBroadcastList list(message);
    t.other->broadcastInteractionMessage(list, nullptr);
    auto m = fed[3].expect<veltra::NM_Receive_Interaction>();
    ASSERT_NE(m, nullptr);
    // The outgoing message carries Other's handle, 3, instead of the 1 it was built with.
    // Parameter 7, which Other lacks, leaves together with its value x, so only 1 and y remain.
    EXPECT_EQ(m->getInteractionClass(), 3u);  // relabelled with the class
    EXPECT_EQ(m->getParameters(), (std::vector<ParameterHandle>{1}));
    EXPECT_EQ(texts(m->getValues()), (std::vector<std::string>{"y"}));
}

TEST(Interaction, UnreachableFederatesAreSkippedAndCountsChecked)
{
    Federation fed;
    for (FederateHandle f : {2, 3, 4, 5})
        fed.join(f);
    Tree t(fed.security.get());
    t.base->publish(2);
    for (FederateHandle f : {3, 4, 5})
        t.base->subscribe(f, nullptr);
    // Federate 4 and federate 5 are each made unreachable here, in a different way.
    fed[4].reset();
    fed.closeOnServer(5);

    // The broadcast does not throw for the unreachable federates: only 3 is served.
    t.set.broadcastInteraction(2, 1, {1}, values({"v"}), 1, nullptr, "");
    EXPECT_NE(fed[3].expect<veltra::NM_Receive_Interaction>(), nullptr);
    fed.expectSilence();

    // Lists that differ in length, or a count beyond them, are refused before anything is sent.
    EXPECT_THROW(t.set.broadcastInteraction(2, 1, {1, 2}, values({"v"}), 1, nullptr, ""), veltra::RTIinternalError);
    // A count of 2 runs past lists of length 1.
    EXPECT_THROW(t.set.broadcastInteraction(2, 1, {1}, values({"v"}), 2, nullptr, ""), veltra::RTIinternalError);
    // Neither refused call reaches any federate.
    fed.expectSilence();
}

TEST(Interaction, SecurityLevelsDecideWhoMaySubscribeAndPublish)
{
    Federation fed;
    fed.join(3);
    Tree t(fed.security.get());
    const veltra::SecurityLevelID secret = fed.security->getLevelIDWithName("Secret");
    t.other->setSecurityLevelId(secret);
    // A federate on a plain link is public: it may not reach a secret class.
    testing::internal::CaptureStdout();
    EXPECT_EQ(reasonOf<veltra::SecurityError>([&] { t.set.subscribe(3, 3, nullptr, true); }),
              "Federate should not access Interaction.");
    EXPECT_THROW(t.set.publish(3, 3, true), veltra::SecurityError);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Interaction 3 : SecurityError for federate 3(Subscribe).\n"
              "Interaction 3 : SecurityError for federate 3(Publish).\n");
    // A refused subscription or publication leaves no entry behind.
    EXPECT_FALSE(t.other->isSubscribed(3));
    EXPECT_FALSE(t.other->isPublishing(3));
    // Class 1 has no level set, so the same federate may subscribe to it.
    EXPECT_NO_THROW(t.set.subscribe(3, 1, nullptr, true));  // the public class
}

TEST(Interaction, KillFederateWithdrawsEverything)
{
    fomtest::Regions g;
    Tree t(nullptr);
    t.base->publish(4);
    t.base->subscribe(4, nullptr);
    // Federate 4 holds two subscriptions on Base, one with a region and one without, as well as
    // one on Derived. Killing it removes them all.
    t.base->subscribe(4, g.make(1, {{1, 2}}));
    t.derived->subscribe(4, nullptr);
    t.base->subscribe(5, nullptr);
    t.set.killFederate(4);
    t.set.killFederate(8);  // neither publishes nor subscribes: nothing changes
    EXPECT_FALSE(t.base->isPublishing(4));
    EXPECT_FALSE(t.base->isSubscribed(4));
    EXPECT_FALSE(t.derived->isSubscribed(4));
    // Federate 5's subscription on the same class is untouched.
    EXPECT_TRUE(t.base->isSubscribed(5));
}

TEST(Interaction, Display)
{
    Tree t(nullptr);
    testing::internal::CaptureStdout();
    t.derived->display();
    // Derived shows its parent handle 1 and three parameters, including the inherited a and b.
    // Every level is 0 because the tree has no security server and no level was set.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " Interaction 2 \"Base.Derived\" :\n"
              " Parent Class Handle: 1\n"
              " Security Level: 0\n"
              " 0 Child(s):\n"
              " 3 Parameters:\n"
              " Parameter 1: a [Level 0]\n"
              " Parameter 2: b [Level 0]\n"
              " Parameter 3: c [Level 0]\n");
}
