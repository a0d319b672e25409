// Object instances: registration by handle and name, default names, look-ups, owners and
// candidates, the removal of a federate, and sending to one federate.
#include "tests/fom_fixture/federation_fixture.hh"

#include <veltra/ObjectSet.hh>

#include <string>
#include <vector>

using fomtest::Federation;
using fomtest::reasonOf;
using veltra::FederateHandle;
using veltra::ObjectHandle;
using veltra::ObjectSet;

namespace {

// Gives an instance attributes 1 to n, owned by the given federate.
void addAttributes(veltra::Object* object, int n, FederateHandle owner)
{
    // Attribute handles run from 1 to n because the tests look them up as 1, 2, 3; an n of zero or
    // less adds nothing.
    for (int a = 1; a <= n; ++a)
        object->addAttribute(new veltra::ObjectAttribute(a, owner, nullptr));
}

// Runs f while standard output is captured and returns what it printed, so the display() texts can
// be compared exactly.
std::string captured(const std::function<void()>& f)
{
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(ObjectSet, RegistrationByHandleAndName)
{
    // With no security server the set still registers and looks up instances; the ownership tests
    // below show that it refuses the calls meant only for the server in this role.
    ObjectSet set(nullptr);
    // Rows run in order against one set, so each row sees the names and handles taken by the rows
    // before it. An empty name gives the default "HLAobject_" followed by the handle, e.g. handle
    // 3 gives "HLAobject_3". The rows expect any name starting with "HLA" to be refused unless it
    // is the instance's own default name, while a lower-case "hla" prefix passes.
    struct Step {
        FederateHandle federate;
        ObjectHandle handle;
        const char* name;
        const char* refusal;  // reason of ObjectAlreadyRegistered, or null
        const char* named;    // the name it gets
    } steps[] = {
        {1, 3, "", nullptr, "HLAobject_3"},
        {1, 12, "", nullptr, "HLAobject_12"},
        {2, 5, "Tank", nullptr, "Tank"},
        {2, 6, "tank", nullptr, "tank"},  // exact, case-sensitive
        {3, 7, "Tank", "Object name already defined.", nullptr},
        {3, 8, "HLAobject_3", "Object name already defined.", nullptr},
        {3, 9, "HLAobject_7", "Object name already defined.", nullptr},  // kept for instance 7
        {3, 10, "HLA", "Object name already defined.", nullptr},
        {3, 5, "Other", "Object already in ObjectSet map.", nullptr},
        {3, 5, "Tank", "Object already in ObjectSet map.", nullptr},  // the handle is checked first
        {3, 14, "HLAobject_14", nullptr, "HLAobject_14"},  // its own default name
        {3, 15, "hlaTruck", nullptr, "hlaTruck"},
    };
    for (const Step& s : steps) {
        if (s.refusal != nullptr) {
            // Refused rows compare the exact reason text; the streamed handle and name only label
            // a failure. Class 4 is the same for every row.
            EXPECT_EQ(reasonOf<veltra::ObjectAlreadyRegistered>(
                          [&] { set.registerObjectInstance(s.federate, 4, s.handle, s.name); }),
                      s.refusal)
                << s.handle << " " << s.name;
            // A refused row has no instance, so it must skip the look-up checks below.
            continue;
        }
        // Every look-up route, by handle and by name, must lead back to the same instance and its
        // owner and class.
        veltra::Object* o = set.registerObjectInstance(s.federate, 4, s.handle, s.name);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->getName(), s.named);
        EXPECT_EQ(o->getHandle(), s.handle);
        EXPECT_EQ(o->getOwner(), s.federate);
        EXPECT_EQ(o->getClass(), 4u);
        EXPECT_EQ(set.getObject(s.handle), o);
        EXPECT_EQ(set.getObjectByName(s.named), o);
        EXPECT_EQ(set.getObjectInstanceHandle(s.named), s.handle);
        EXPECT_EQ(set.getObjectInstanceName(s.handle), s.named);
        EXPECT_EQ(set.getObjectClass(s.handle), 4u);
    }
    // Six rows were accepted: handles 3, 12, 5, 6, 14 and 15.
    EXPECT_EQ(set.size(), 6u);

    // Look-up failures and their texts.
    EXPECT_EQ(set.getObjectByName("Truck"), nullptr);
    // An unknown name and an unknown handle raise ObjectNotKnown with different texts, each
    // compared exactly as produced.
    EXPECT_EQ(reasonOf<veltra::ObjectNotKnown>([&] { set.getObjectInstanceHandle("Truck"); }),
              "No object instance with name <Truck");
    EXPECT_EQ(reasonOf<veltra::ObjectNotKnown>([&] { set.getObject(99); }), "Object <99>not found in map set.");
    EXPECT_EQ(reasonOf<veltra::ObjectNotKnown>([&] { set.getObjectInstanceName(99); }),
              "Object <99>not found in map set.");
    EXPECT_EQ(reasonOf<veltra::ObjectNotKnown>([&] { set.getObjectClass(99); }), "Object <99>not found in map set.");
    // requestObjectOwner uses its own text for an unknown handle, unlike getObject.
    EXPECT_EQ(reasonOf<veltra::ObjectNotKnown>([&] { set.requestObjectOwner(1, 99); }),
              "Object not found in ObjectSet map.");
    // The answer is the registering federate 2 of instance 5, whichever federate asks (here 7).
    EXPECT_EQ(set.requestObjectOwner(7, 5), 2u);

    // Instances by holder of the privilege to delete, in handle order; the vector is cleared.
    std::vector<ObjectHandle> handles{42, 43};
    // The vector starts as {42, 43} to show that it is cleared before filling; federate 1
    // registered handles 3 and 12.
    set.getAllObjectInstancesFromFederate(1, handles);
    EXPECT_EQ(handles, (std::vector<ObjectHandle>{3, 12}));
    set.getAllObjectInstancesFromFederate(9, handles);
    EXPECT_TRUE(handles.empty());

    // A deleted instance frees its name and handle.
    set.deleteObjectInstance(2, 5, "");
    // After federate 2 deletes instance 5, its name "Tank" no longer resolves.
    EXPECT_EQ(set.getObjectByName("Tank"), nullptr);
    // A second delete of the same handle finds nothing and raises getObject's text.
    EXPECT_EQ(reasonOf<veltra::ObjectNotKnown>([&] { set.deleteObjectInstance(2, 5, ""); }),
              "Object <5>not found in map set.");
    // The freed handle 5 and name "Tank" can be registered again, now by federate 3.
    EXPECT_EQ(set.registerObjectInstance(3, 4, 5, "Tank")->getOwner(), 3u);
}

TEST(ObjectSet, AttributesOwnersAndCandidates)
{
    // Declared before the set, so the set and its attributes are destroyed first and the regions
    // outlive every association.
    fomtest::Regions g;
    ObjectSet set(nullptr);
    // An empty name gives the default "HLAobject_3", which the display check below relies on.
    veltra::Object* o = set.registerObjectInstance(1, 4, 3, "");
    addAttributes(o, 3, 1);
    o->getAttribute(2)->setOwner(2);
    // A duplicate attribute handle is refused, and the next line shows that the existing attribute
    // 2 keeps owner 2, not 5.
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { o->addAttribute(new veltra::ObjectAttribute(2, 5, nullptr)); }),
              "Attribute already defined");
    EXPECT_EQ(o->getAttribute(2)->getOwner(), 2u);
    EXPECT_EQ(reasonOf<veltra::AttributeNotDefined>([&] { o->getAttribute(4); }),
              "Object::getAttribute(AttributeHandle) Unknown attribute handle <4>");
    // The arguments are (federate, attribute): federate 1 owns attribute 1, while attribute 2 now
    // belongs to 2.
    EXPECT_TRUE(o->isAttributeOwnedByFederate(1, 1));
    EXPECT_FALSE(o->isAttributeOwnedByFederate(1, 2));
    EXPECT_THROW(o->isAttributeOwnedByFederate(1, 9), veltra::AttributeNotDefined);

    veltra::ObjectAttribute* a = o->getAttribute(1);
    // A fresh attribute is not divesting, has space 0, no region and no candidates.
    EXPECT_FALSE(a->beingDivested());
    EXPECT_EQ(a->getSpace(), 0u);
    EXPECT_EQ(a->getRegion(), nullptr);
    EXPECT_FALSE(a->hasCandidates());
    // Asking for a first candidate when there is none raises RTIinternalError with an empty
    // reason.
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { a->getFirstCandidate(); }), "");
    // Adding 7, 3, 5, 3 gives 3 as first, so candidates come back lowest handle first; removing 3
    // once leaves 5 first, so the repeated 3 was a single entry.
    for (FederateHandle f : {7, 3, 5, 3})
        a->addCandidate(f);
    EXPECT_EQ(a->getFirstCandidate(), 3u);
    EXPECT_TRUE(a->isCandidate(5));
    a->removeCandidate(3);
    // Removing a federate that is no candidate changes nothing.
    a->removeCandidate(8);
    EXPECT_EQ(a->getFirstCandidate(), 5u);

    // The association is the owner's: another owner, or none, ends it; the same owner keeps it.
    veltra::RTIRegion* mine = g.make(1, {{0, 10}});
    // The region is associated while owner 1 holds the attribute; setting the same owner keeps it.
    a->associate(mine);
    a->setOwner(1);
    EXPECT_EQ(a->getRegion(), mine);
    a->setOwner(0);
    EXPECT_EQ(a->getRegion(), nullptr);
    a->setOwner(1);
    a->associate(mine);
    a->setOwner(4);
    EXPECT_EQ(a->getRegion(), nullptr);
    // Owner 1 again, so the region checks below start from the first federate.
    a->setOwner(1);

    // Regions: an attribute drops only its own association; each association holds one use
    // of its region while it lasts, the attribute's end included.
    veltra::RTIRegion* r1 = g.make(1, {{0, 10}});
    veltra::RTIRegion* r2 = g.make(1, {{0, 10}});
    o->getAttribute(1)->associate(r1);
    o->getAttribute(2)->associate(r2);
    o->getAttribute(3)->associate(r2);
    o->getAttribute(3)->associate(r2);  // again: still one use
    // r1 is used by attribute 1 only; r2 by attributes 2 and 3, so its count is 2 even though
    // attribute 3 associated it twice.
    EXPECT_EQ(r1->getUseCount(), 1u);
    EXPECT_EQ(r2->getUseCount(), 2u);
    // Unassociating at the instance level clears only the attributes on r1 and gives back r1's
    // use.
    o->unassociate(r1);
    EXPECT_EQ(o->getAttribute(1)->getRegion(), nullptr);
    EXPECT_EQ(o->getAttribute(2)->getRegion(), r2);
    EXPECT_EQ(r1->getUseCount(), 0u);
    o->getAttribute(3)->associate(r1);  // moved from r2 to r1
    EXPECT_EQ(r1->getUseCount(), 1u);
    EXPECT_EQ(r2->getUseCount(), 1u);
    o->getAttribute(3)->unassociate(r2);  // not its region: nothing changes
    EXPECT_EQ(o->getAttribute(3)->getRegion(), r1);
    // A change of owner ends attribute 3's association and gives back r1's use: 1 to 0.
    o->getAttribute(3)->setOwner(4);
    EXPECT_EQ(r1->getUseCount(), 0u);

    EXPECT_EQ(captured([&] { o->getAttribute(2)->display(); }), "Attribute 2 ; Owner 2\n");
    // An attribute with handle 0 prints nothing.
    EXPECT_EQ(captured([] { veltra::ObjectAttribute(0, 4, nullptr).display(); }), "");
    EXPECT_EQ(captured([&] { o->display(); }), " Instance: handle =3, name=\"HLAobject_3\"\n");
    // An Object built alone prints handle 0 and no name.
    EXPECT_EQ(captured([] { veltra::Object(2).display(); }), " Instance: handle =0, (No name).\n");

    // Deleting the instance ends attribute 2's association, so r2 drops from 1 to 0.
    set.deleteObjectInstance(1, 3, "");
    EXPECT_EQ(r2->getUseCount(), 0u);
}

// The federate's instances go, in one pass; it leaves every candidate set; attributes it owns
// in other instances keep it as owner, but not its update regions.
TEST(ObjectSet, KillFederate)
{
    fomtest::Regions g;
    veltra::RTIRegion* ofFederate2 = g.make(1, {{0, 10}});
    veltra::RTIRegion* ofFederate3 = g.make(1, {{0, 10}});
    ObjectSet set(nullptr);
    // Even handles 2, 4, 6 are registered and owned by federate 2; odd handles 1, 3, 5 by federate
    // 3, each with attributes 1 and 2.
    for (ObjectHandle h = 1; h <= 6; ++h)
        addAttributes(set.registerObjectInstance(h % 2 == 0 ? 2 : 3, 4, h, ""), 2, h % 2 == 0 ? 2 : 3);
    // Attribute 1 of instance 3 is given to federate 2 and carries federate 2's region; attribute
    // 2 stays with 3 and carries 3's region.
    set.getObject(3)->getAttribute(1)->setOwner(2);
    set.getObject(3)->getAttribute(1)->associate(ofFederate2);
    set.getObject(3)->getAttribute(2)->associate(ofFederate3);
    set.getObject(3)->getAttribute(2)->addCandidate(2);
    set.getObject(3)->getAttribute(2)->addCandidate(4);
    set.getObject(5)->getAttribute(1)->addCandidate(2);
    set.getObject(2)->setOwner(3);  // 3 now holds the privilege to delete instance 2

    // Federate 2 holds the privilege to delete instances 4 and 6 only, since instance 2 passed to
    // 3, so only those two go.
    set.killFederate(2);
    EXPECT_EQ(set.getObject(3)->getAttribute(1)->getRegion(), nullptr);
    EXPECT_EQ(set.getObject(3)->getAttribute(2)->getRegion(), ofFederate3);
    std::vector<ObjectHandle> left;
    // Iterating the set yields entries keyed by handle, visited in ascending order.
    for (const auto& entry : set)
        left.push_back(entry.first);
    EXPECT_EQ(left, (std::vector<ObjectHandle>{1, 2, 3, 5}));
    // The default name of a removed instance no longer resolves.
    EXPECT_EQ(set.getObjectByName("HLAobject_4"), nullptr);
    EXPECT_EQ(set.getObject(3)->getAttribute(1)->getOwner(), 2u);
    // Federate 2 left the candidate set, so 4 is now first.
    EXPECT_EQ(set.getObject(3)->getAttribute(2)->getFirstCandidate(), 4u);
    EXPECT_FALSE(set.getObject(5)->getAttribute(1)->hasCandidates());
    std::vector<ObjectHandle> handles;
    set.getAllObjectInstancesFromFederate(2, handles);
    EXPECT_TRUE(handles.empty());
    // Killing a federate that holds nothing changes nothing: four instances remain.
    set.killFederate(9);
    EXPECT_EQ(set.size(), 4u);
}

TEST(ObjectSet, SendToFederate)
{
    Federation fed;
    fed.join(2);
    fed.join(3);
    fed.join(4);
    // Federate 3's connection is closed by the server, and federate 4's is reset from its own end,
    // so each of the two fails differently when sent to.
    fed.closeOnServer(3);
    fed[4].reset();
    // Given the security server, the set sends through its link table.
    ObjectSet set(fed.security.get());
    EXPECT_EQ(set.getSecurityServer(), fed.security.get());

    // The field values are arbitrary; the reader checks that each arrives unchanged on federate
    // 2's end.
    veltra::NM_Inform_Attribute_Ownership m;
    m.setFederation(1);
    m.setFederate(7);
    m.setObject(11);
    m.setAttribute(2);
    set.sendToFederate(&m, 2);
    auto got = fed[2].expect<veltra::NM_Inform_Attribute_Ownership>();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->getFederation(), 1u);
    EXPECT_EQ(got->getFederate(), 7u);
    EXPECT_EQ(got->getObject(), 11u);
    EXPECT_EQ(got->getAttribute(), 2u);

    // A closed link, a reset connection and an unknown federate: traced, nothing raised.
    testing::internal::CaptureStderr();
    // The three sends go to a server-closed link, a reset link, and federate 5, which never
    // joined.
    EXPECT_NO_THROW(set.sendToFederate(&m, 3));
    EXPECT_NO_THROW(set.sendToFederate(&m, 4));
    EXPECT_NO_THROW(set.sendToFederate(&m, 5));
    const std::string log = testing::internal::GetCapturedStderr();
    // Both traces must appear somewhere in the captured text; which send produced which is not
    // checked.
    EXPECT_NE(log.find("(ObjectSet) - > Network error while broadcasting, ignoring.\n"), std::string::npos) << log;
    EXPECT_NE(log.find("(ObjectSet) - > Reference to a killed Federate while broadcasting.\n"), std::string::npos)
        << log;
    // Closed ends count as silent, so this checks that federate 2 got nothing from the failed
    // sends.
    fed.expectSilence();
    // The message stays the caller's and the link of the others still works.
    set.sendToFederate(&m, 2);
    EXPECT_NE(fed[2].expect<veltra::NM_Inform_Attribute_Ownership>(), nullptr);
}

TEST(ObjectSetOwnership, QueriesAnsweredToTheAskingFederate)
{
    Federation fed;
    fed.join(2);
    fed.join(3);
    ObjectSet set(fed.security.get());
    // Instance 11 is owned by federate 2, which holds attribute 1; attribute 2 is set to owner 0,
    // meaning unowned.
    veltra::Object* o = set.registerObjectInstance(2, 4, 11, "");
    addAttributes(o, 2, 2);
    o->getAttribute(2)->setOwner(0);

    // The arguments are (federate, object, attribute).
    EXPECT_TRUE(set.isAttributeOwnedByFederate(2, 11, 1));
    EXPECT_FALSE(set.isAttributeOwnedByFederate(3, 11, 1));
    EXPECT_THROW(set.isAttributeOwnedByFederate(2, 11, 7), veltra::AttributeNotDefined);
    EXPECT_EQ(reasonOf<veltra::ObjectNotKnown>([&] { set.isAttributeOwnedByFederate(2, 99, 1); }),
              "Object <99>not found in map set.");

    // The answer goes to the asking federate 3 and names the owner 2 in its federate field.
    set.queryAttributeOwnership(3, 11, 1);
    auto owned = fed[3].expect<veltra::NM_Inform_Attribute_Ownership>();
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->getFederation(), 1u);
    EXPECT_EQ(owned->getFederate(), 2u);
    EXPECT_EQ(owned->getException(), veltra::e_NO_EXCEPTION);
    EXPECT_EQ(owned->getObject(), 11u);
    EXPECT_EQ(owned->getAttribute(), 1u);
    // An attribute with owner 0 yields NM_Attribute_Is_Not_Owned instead, with federate 0.
    set.queryAttributeOwnership(3, 11, 2);
    auto unowned = fed[3].expect<veltra::NM_Attribute_Is_Not_Owned>();
    ASSERT_NE(unowned, nullptr);
    EXPECT_EQ(unowned->getFederate(), 0u);
    EXPECT_EQ(unowned->getAttribute(), 2u);
    EXPECT_THROW(set.queryAttributeOwnership(3, 11, 7), veltra::AttributeNotDefined);
    EXPECT_THROW(set.queryAttributeOwnership(3, 99, 1), veltra::ObjectNotKnown);
    // The refused queries sent nothing.
    fed.expectSilence();
}

TEST(ObjectSetOwnership, CancelNegotiatedDivestiture)
{
    // Both roles, with and without a security server, must run the same checks before the role
    // matters.
    for (bool server : {true, false}) {
        Federation fed;
        ObjectSet set(server ? fed.security.get() : nullptr);
        veltra::Object* o = set.registerObjectInstance(2, 4, 11, "");
        // Attributes 1 to 3 are owned by 2; attribute 3 then passes to 5; only attributes 1 and 2
        // are being divested.
        addAttributes(o, 3, 2);
        o->getAttribute(3)->setOwner(5);
        o->getAttribute(1)->setDivesting(true);
        o->getAttribute(2)->setDivesting(true);

        // Every check runs before anything changes.
        struct Case {
            std::vector<veltra::AttributeHandle> attributes;
            uint16_t size;
            const char* failure;
        } refused[] = {
            {{1, 9}, 2, "AttributeNotDefined"},
            {{1, 3}, 2, "AttributeNotOwned"},
            {{1, 2, 3}, 3, "AttributeNotOwned"},
        };
        for (const Case& c : refused) {
            try {
                set.cancelNegotiatedAttributeOwnershipDivestiture(2, 11, c.attributes, c.size);
                ADD_FAILURE() << "nothing raised";
            }
            catch (const veltra::Exception& e) {
                // The exception's class name is compared as text, and every reason is empty.
                EXPECT_STREQ(e._name, c.failure);
                EXPECT_EQ(e._reason, "");
            }
            // Attribute 1, listed first in each refused case, is still divesting, so nothing
            // changed before the failing check.
            EXPECT_TRUE(o->getAttribute(1)->beingDivested());
        }
        // Attribute 3 is now owned by 2 but was never divesting, so the cancel is refused for that
        // reason instead.
        o->getAttribute(3)->setOwner(2);
        EXPECT_THROW(set.cancelNegotiatedAttributeOwnershipDivestiture(2, 11, {1, 3}, 2),
                     veltra::AttributeDivestitureWasNotRequested);
        EXPECT_THROW(set.cancelNegotiatedAttributeOwnershipDivestiture(2, 12, {1}, 1), veltra::ObjectNotKnown);

        // Only the first size attributes count.
        if (server) {
            // With size 1 only attribute 1 is read, so attribute 3 is never checked; attribute 1
            // stops divesting, and attribute 2 is untouched.
            set.cancelNegotiatedAttributeOwnershipDivestiture(2, 11, {1, 3}, 1);
            EXPECT_FALSE(o->getAttribute(1)->beingDivested());
            EXPECT_TRUE(o->getAttribute(2)->beingDivested());
        }
        else {
            // In the role without a server the checks pass, then the call is traced and refused,
            // leaving attribute 1 divesting.
            testing::internal::CaptureStderr();
            EXPECT_EQ(reasonOf<veltra::RTIinternalError>(
                          [&] { set.cancelNegotiatedAttributeOwnershipDivestiture(2, 11, {1, 3}, 1); }),
                      "CancelNegotiatedAttributeOwnershipDivestiture called on the RTIA.");
            EXPECT_NE(testing::internal::GetCapturedStderr().find(
                          "> CancelNegotiatedAttributeOwnershipDivestiture should not be called on the RTIA.\n"),
                      std::string::npos);
            EXPECT_TRUE(o->getAttribute(1)->beingDivested());
        }
    }
}

TEST(ObjectSetOwnership, LocalRoleAnswersNothing)
{
    ObjectSet set(nullptr);
    veltra::Object* o = set.registerObjectInstance(2, 4, 11, "");
    addAttributes(o, 1, 2);
    // The object is looked up before the role is checked, so an unknown object raises
    // ObjectNotKnown even here.
    EXPECT_THROW(set.isAttributeOwnedByFederate(2, 99, 1), veltra::ObjectNotKnown);
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { set.isAttributeOwnedByFederate(2, 11, 1); }),
              "isAttributeOwnedByFederate not called by RTIG");
    testing::internal::CaptureStderr();
    // A known object is traced and no answer is sent.
    set.queryAttributeOwnership(3, 11, 1);
    set.queryAttributeOwnership(3, 11, 7);  // the attribute is not looked at
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("(ObjectSet) - > Should only be called by RTIG\n"), std::string::npos) << log;
    // An unknown object still raises, since its look-up comes first.
    EXPECT_THROW(set.queryAttributeOwnership(3, 99, 1), veltra::ObjectNotKnown);

    // The requests the classes carry change nothing here.
    veltra::AttributeHandle list[] = {1};
    // Each of these calls is made in the local role; the checks below show that owner and
    // divesting state stay as registered.
    set.negotiatedAttributeOwnershipDivestiture(2, 11, list, 1, "t");
    set.attributeOwnershipAcquisition(3, 11, list, 1, "t");
    set.attributeOwnershipAcquisitionIfAvailable(3, 11, list, 1);
    set.unconditionalAttributeOwnershipDivestiture(2, 11, list, 1);
    set.cancelAttributeOwnershipAcquisition(3, 11, {1}, 1);
    // The release response gives back no list here.
    EXPECT_EQ(set.attributeOwnershipReleaseResponse(2, 11, {1}, 1), nullptr);
    set.changeAttributeTransportationType(11, list, 1, 2);
    set.changeAttributeOrderType(11, list, 1, 2);
    EXPECT_EQ(o->getAttribute(1)->getOwner(), 2u);
    EXPECT_FALSE(o->getAttribute(1)->beingDivested());
}
