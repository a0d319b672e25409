// Subscriptions per (federate, region) and the region matching that decides which federates
// one update or interaction concerns.
#include "tests/fom_fixture/federation_fixture.hh"

#include <veltra/InteractionBroadcastList.hh>
#include <veltra/ObjectClassBroadcastList.hh>
#include <veltra/RTIRegion.hh>
#include <veltra/Subscribable.hh>

#include <algorithm>
#include <set>

using fomtest::reasonOf;
using fomtest::Regions;
using veltra::FederateHandle;
using veltra::RTIRegion;

namespace {

// A subscribable whose access check refuses the federates it is told to.
class Element : public veltra::Subscribable {
public:
    // Registers under the name "Element".
    Element() : Subscribable("Element") {}
    // With cleanUp set, every federate below 32 is unsubscribed, which covers all the handles
    // these tests use, so the base destructor meets an empty list.
    ~Element() override
    {
        if (cleanUp)
            for (FederateHandle f = 0; f < 32; ++f)
                unsubscribe(f);
    }
    // Records each check's reason in order and raises SecurityError for the refused federates.
    void checkFederateAccess(FederateHandle federate, const std::string& reason) override
    {
        checked.push_back(reason);
        if (refused.count(federate) != 0)
            throw veltra::SecurityError("refused");
    }
    veltra::Handle getHandle() const override { return 4; }

    std::set<FederateHandle> refused;
    std::vector<std::string> checked;
    // False leaves the entries for the base destructor, which the leftover-entries test checks.
    bool cleanUp = true;
};

} // namespace

TEST(Subscriber, MatchingTable)
{
    Regions g;
    const RTIRegion* a = g.make(1, {{0, 10}});
    // "touching" shares bound 10 with a, "inside" lies within it, "disjoint" starts at 11, and
    // "otherSpace" has a's bounds in space 2. "several" overlaps a only through its extent {5,5},
    // which "severalApart" lacks. The rows expect bounds to be inclusive, a single overlapping
    // extent to be enough, a region of another space never to match, and a missing region on
    // either side always to match.
    const RTIRegion* touching = g.make(1, {{10, 20}});
    const RTIRegion* inside = g.make(1, {{3, 4}});
    const RTIRegion* disjoint = g.make(1, {{11, 20}});
    const RTIRegion* otherSpace = g.make(2, {{0, 10}});
    const RTIRegion* several = g.make(1, {{50, 60}, {100, 200}, {5, 5}});
    const RTIRegion* severalApart = g.make(1, {{50, 60}, {100, 200}});

    struct Case {
        const RTIRegion* subscription;
        const RTIRegion* update;
        bool matches;
    } cases[] = {
        {nullptr, nullptr, true},      {nullptr, a, true},           {a, nullptr, true},
        {a, a, true},                  {a, touching, true},          {touching, a, true},
        {a, inside, true},             {a, disjoint, false},         {disjoint, a, false},
        {a, otherSpace, false},        {otherSpace, a, false},       {a, several, true},
        {several, a, true},            {a, severalApart, false},     {several, severalApart, true},
        {nullptr, otherSpace, true},   {otherSpace, nullptr, true},
    };
    int row = 0;
    for (const Case& c : cases) {
        // The row number labels any failing row.
        EXPECT_EQ(veltra::Subscriber(7, c.subscription).match(c.update), c.matches) << "row " << row;
        ++row;
    }
    // A subscriber built without a region matches any update.
    EXPECT_TRUE(veltra::Subscriber(7).match(a));
    EXPECT_EQ(veltra::Subscriber(7).getRegion(), nullptr);
    // Equality is by federate and region identity, never by content.
    const RTIRegion* sameContent = g.make(1, {{0, 10}});
    // The same content in another region object does not make two subscribers equal.
    EXPECT_TRUE(veltra::Subscriber(7, a) == veltra::Subscriber(7, a));
    EXPECT_FALSE(veltra::Subscriber(7, a) == veltra::Subscriber(7, sameContent));
    EXPECT_FALSE(veltra::Subscriber(7, a) == veltra::Subscriber(8, a));
    EXPECT_TRUE(veltra::Subscriber(7, a).equals(7, a));
    EXPECT_FALSE(veltra::Subscriber(7, a).equals(7, nullptr));
}

TEST(Subscribable, EntriesPerFederateAndRegion)
{
    Regions g;
    const RTIRegion* r1 = g.make(1, {{0, 10}});
    const RTIRegion* r2 = g.make(1, {{20, 30}});
    // Declared after the regions, so it is destroyed first and gives back its region uses while
    // they still exist.
    Element e;

    e.subscribe(3, r1);
    e.subscribe(3, r2);
    e.subscribe(4, nullptr);
    EXPECT_TRUE(e.isSubscribed(3, r1));
    EXPECT_TRUE(e.isSubscribed(3, r2));
    // The region is matched by identity: federate 3 has no entry without region. The one-argument
    // form accepts an entry with any region.
    EXPECT_FALSE(e.isSubscribed(3, nullptr));
    EXPECT_TRUE(e.isSubscribed(3));
    EXPECT_TRUE(e.isSubscribed(4, nullptr));
    EXPECT_FALSE(e.isSubscribed(5));
    // One access check with reason "Subscribe" per new entry.
    EXPECT_EQ(e.checked, (std::vector<std::string>{"Subscribe", "Subscribe", "Subscribe"}));
    // Each entry with a region holds one use of it.
    EXPECT_EQ(r1->getUseCount(), 1u);
    EXPECT_EQ(r2->getUseCount(), 1u);

    // A repeated subscription is traced once and changes nothing (no access check either).
    testing::internal::CaptureStderr();
    e.subscribe(3, r1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("> Inconsistency in subscribe request from federate 3\n"), std::string::npos) << log;
    EXPECT_EQ(e.getSubscribers().size(), 3u);
    EXPECT_EQ(e.checked.size(), 3u);
    EXPECT_EQ(r1->getUseCount(), 1u);

    // A refused access leaves the list as it was.
    e.refused.insert(9);
    // The SecurityError from the check passes to the caller unchanged.
    EXPECT_EQ(reasonOf<veltra::SecurityError>([&] { e.subscribe(9, r1); }), "refused");
    EXPECT_FALSE(e.isSubscribed(9));
    EXPECT_EQ(e.getSubscribers().size(), 3u);
    EXPECT_EQ(r1->getUseCount(), 1u);

    // Withdrawals: by (federate, region), absent ones harmless, then a federate's every entry.
    e.subscribe(5, r1);
    EXPECT_EQ(r1->getUseCount(), 2u);
    // Only the (3, r1) entry goes; 3 keeps r2.
    e.unsubscribe(3, r1);
    EXPECT_FALSE(e.isSubscribed(3, r1));
    EXPECT_TRUE(e.isSubscribed(3, r2));
    e.unsubscribe(3, r1);
    // The second removal found nothing, so only federate 5's use of r1 is left.
    EXPECT_EQ(r1->getUseCount(), 1u);
    // Federate 8 has no entries; both removals are harmless.
    e.unsubscribe(8, nullptr);
    e.unsubscribe(8);
    e.subscribe(3, nullptr);
    // Removes both of 3's entries, r2 and no region, giving back r2's use.
    e.unsubscribe(3);
    EXPECT_FALSE(e.isSubscribed(3));
    std::vector<FederateHandle> left;
    for (const veltra::Subscriber& s : e.getSubscribers())
        left.push_back(s.getHandle());
    // The remaining entries keep their subscription order.
    EXPECT_EQ(left, (std::vector<FederateHandle>{4, 5}));
    EXPECT_EQ(r1->getUseCount(), 1u);
    EXPECT_EQ(r2->getUseCount(), 0u);

    // Destroyed with entries left: traced, dropped.
    testing::internal::CaptureStderr();
    {
        // Three entries are left for the base destructor: one without region and two on r2.
        Element other;
        other.cleanUp = false;
        other.subscribe(1, nullptr);
        other.subscribe(1, r2);
        other.subscribe(2, r2);
    }
    const std::string end = testing::internal::GetCapturedStderr();
    EXPECT_NE(end.find("> Subscribers list not empty at termination.\n"), std::string::npos) << end;
    // Dropping the leftover entries gave back both uses of r2.
    EXPECT_EQ(r2->getUseCount(), 0u);
}

TEST(Subscribable, AddsTheMatchingFederatesToBroadcastLists)
{
    Regions g;
    const RTIRegion* r1 = g.make(1, {{0, 10}});
    const RTIRegion* r2 = g.make(1, {{40, 50}});
    const RTIRegion* update = g.make(1, {{45, 46}});
    const RTIRegion* nowhere = g.make(1, {{100, 200}});
    Element e;
    e.subscribe(5, r1);
    e.subscribe(7, nullptr);
    e.subscribe(6, r2);
    e.subscribe(6, r1);
    // Subscription order is 5:r1, 7:none, 6:r2, 6:r1, 6:none.
    e.subscribe(6, nullptr);  // three entries, all matching an update without region

    using Line = veltra::ObjectBroadcastLine;
    struct Case {
        const RTIRegion* update;
        std::vector<FederateHandle> added;  // in sending order: the last added first
    } cases[] = {
        {nowhere, {6, 7}},
        {update, {6, 7}},
        {r1, {6, 7, 5}},
        {nullptr, {6, 7, 5}},
    };
    // An update in "nowhere" matches only the entries without region, those of 7 and 6. An update
    // region in r2 also matches 6's r2 entry, while r1 or no region matches all. Federate 6
    // appears once however many of its entries match, and the first federate to match is sent to
    // last.
    for (const Case& c : cases) {
        veltra::ObjectClassBroadcastList objects(new veltra::NM_Reflect_Attribute_Values, 3);
        // Only attribute 2 is marked waiting on the added lines; attribute 1 stays notSub.
        e.addFederatesIfOverlap(objects, c.update, 2);
        EXPECT_EQ(objects.getFederates(), c.added);
        for (FederateHandle f : c.added) {
            EXPECT_EQ(objects.getLineWithFederate(f)->getState(2), Line::waiting);
            EXPECT_EQ(objects.getLineWithFederate(f)->getState(1), Line::notSub);
        }

        veltra::InteractionBroadcastList interactions(new veltra::NM_Receive_Interaction);
        e.addFederatesIfOverlap(interactions, c.update);
        for (FederateHandle f : {5, 6, 7}) {
            const bool added = std::find(c.added.begin(), c.added.end(), f) != c.added.end();
            // Interaction lists are checked only for which federates have a line.
            EXPECT_EQ(interactions.getLineWithFederate(f) != nullptr, added) << f;
        }
    }
    // Matching leaves the five subscriptions as they were.
    EXPECT_EQ(e.getSubscribers().size(), 5u);
}
