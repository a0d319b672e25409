// The root object in both roles: name reservations, routing spaces and regions, registration
// with its rollback, the removal of a federate across the sets, and the operations reserved to
// the server.
#include "tests/fom_fixture/federation_fixture.hh"

#include <veltra/FedParser.hh>
#include <veltra/Interaction.hh>
#include <veltra/InteractionSet.hh>
#include <veltra/Object.hh>
#include <veltra/ObjectClass.hh>
#include <veltra/ObjectClassAttribute.hh>
#include <veltra/ObjectClassSet.hh>
#include <veltra/ObjectSet.hh>
#include <veltra/RTIRegion.hh>
#include <veltra/RootObject.hh>

#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using fomtest::reasonOf;
using veltra::RootObject;

namespace {

// Ship (1) with attributes privilegeToDelete (1) and speed (2), its subclass Ship.Boat (2),
// interaction Hail (1) with parameter who (1); routing space Sea (1) of two dimensions.
void readModel(RootObject& root)
{
    const std::string path = testing::TempDir() + "root_test_" + std::to_string(::getpid()) + ".fed";
    std::ofstream(path) << "(FED (Federation F) (FEDversion v) (spaces (space Sea (dimension x) (dimension y)))\n"
                           "(objects (class Ship (attribute privilegeToDelete reliable receive)\n"
                           "  (attribute speed reliable receive) (class Boat)))\n"
                           "(interactions (class Hail reliable receive (parameter who))))\n";
    const int result = veltra::fedparser::build(path.c_str(), &root, false);
    std::remove(path.c_str());
    ASSERT_EQ(result, 0);
}

// A region of one extent in Sea covering [lower, upper] on both dimensions.
veltra::RegionHandle square(RootObject& root, uint32_t lower, uint32_t upper)
{
    const veltra::RegionHandle handle = root.createRegion(1, 1);
    std::vector<veltra::Extent> extents(1, veltra::Extent(2));
    for (veltra::DimensionHandle d = 1; d <= 2; ++d) {
        extents[0].setRangeLowerBound(d, lower);
        extents[0].setRangeUpperBound(d, upper);
    }
    root.modifyRegion(handle, extents);
    return handle;
}

veltra::RoutingSpace space(const std::string& name, veltra::SpaceHandle handle, int dimensions)
{
    veltra::RoutingSpace s;
    s.setHandle(handle);
    s.setName(name);
    for (int d = 1; d <= dimensions; ++d)
        s.addDimension(veltra::Dimension(d));
    return s;
}

} // namespace

TEST(RootObject, NameReservations)
{
    RootObject root(nullptr);
    readModel(root);
    EXPECT_FALSE(root.reserveObjectInstanceName(2, ""));
    EXPECT_FALSE(root.reserveObjectInstanceName(2, "HLA"));
    EXPECT_FALSE(root.reserveObjectInstanceName(2, "HLAship"));
    EXPECT_TRUE(root.reserveObjectInstanceName(2, "hlaShip"));  // another case is another name
    EXPECT_FALSE(root.reserveObjectInstanceName(2, "hlaShip"));  // same federate again
    EXPECT_FALSE(root.reserveObjectInstanceName(3, "hlaShip"));  // another federate

    root.registerObjectInstance(4, 1, 10, "carried");
    EXPECT_FALSE(root.reserveObjectInstanceName(2, "carried"));

    // Reserved by 2: refused for 3 and nothing changes; 2 then registers it and the
    // reservation is consumed.
    ASSERT_TRUE(root.reserveObjectInstanceName(2, "Nautilus"));
    EXPECT_EQ(reasonOf<veltra::ObjectAlreadyRegistered>([&] { root.registerObjectInstance(3, 1, 11, "Nautilus"); }),
              "The name was reserved by another federate.");
    EXPECT_THROW(root.getObject(11), veltra::ObjectNotKnown);
    root.registerObjectInstance(2, 1, 11, "Nautilus");
    EXPECT_EQ(root.getReservedNames().count("Nautilus"), 0u);
    EXPECT_EQ(root.getObject(11)->getName(), "Nautilus");
    EXPECT_FALSE(root.reserveObjectInstanceName(3, "Nautilus"));  // now because the instance carries it

    // A federate that leaves keeps its reservations.
    root.killFederate(2);
    EXPECT_EQ(root.getReservedNames().count("hlaShip"), 1u);
    EXPECT_THROW(root.getObject(11), veltra::ObjectNotKnown);
}

TEST(RootObject, RoutingSpaces)
{
    RootObject root(nullptr);
    testing::internal::CaptureStdout();
    root.display();
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("+ Routing Spaces :"), std::string::npos);

    root.addRoutingSpace(space("A", 7, 1));  // numbered by position, whatever it carried
    root.addRoutingSpace(space("B", 7, 2));
    root.addRoutingSpace(space("A", 0, 3));
    EXPECT_EQ(root.getRoutingSpace(1).getHandle(), 1u);
    EXPECT_EQ(root.getRoutingSpaceHandle("B"), 2u);
    EXPECT_EQ(root.getRoutingSpaceHandle("A"), 1u);  // the first of that name
    EXPECT_EQ(root.getRoutingSpaceName(3), "A");
    EXPECT_TRUE(reasonOf<veltra::NameNotFound>([&] { root.getRoutingSpaceHandle("C"); }).empty());
    for (veltra::SpaceHandle bad : {0u, 4u}) {
        EXPECT_TRUE(reasonOf<veltra::SpaceNotDefined>([&] { root.getRoutingSpaceName(bad); }).empty());
        EXPECT_THROW(root.getRoutingSpace(bad), veltra::SpaceNotDefined);
    }
    testing::internal::CaptureStdout();
    root.display();
    const std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_EQ(shown.substr(0, 20), "\nRoot Object Tree :\n");
    EXPECT_NE(shown.find("+ Routing Spaces :\nRoutingSpace \"A\"\nRoutingSpace \"B\"\nRoutingSpace \"A\"\n"),
              std::string::npos);
}

TEST(RootObject, RegionsTheirHandlesAndExtents)
{
    RootObject root(nullptr);
    readModel(root);
    EXPECT_TRUE(reasonOf<veltra::SpaceNotDefined>([&] { root.createRegion(0, 1); }).empty());
    EXPECT_THROW(root.createRegion(2, 1), veltra::SpaceNotDefined);
    // The count comes from a federate: one above the local messages' limit is refused before
    // a handle is taken or memory asked for.
    for (unsigned long hostile : {65537ul, 0xFFFFFFFFul, ~0ul})
        EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { root.createRegion(1, hostile); }),
                  "createRegion: " + std::to_string(hostile) + " extents above the limit of 65536.");
    // Both space refusals used a handle up, the count refusals none.
    const veltra::RegionHandle first = root.createRegion(1, 2);
    EXPECT_EQ(first, 3u);
    EXPECT_EQ(root.getRegion(first)->getNumberOfExtents(), 2u);
    EXPECT_EQ(root.getRegion(first)->getSpaceHandle(), 1u);
    EXPECT_EQ(root.createRegion(1, 1), 4u);
    root.deleteRegion(4);
    EXPECT_EQ(root.createRegion(1, 1), 5u);  // never handed out twice
    const veltra::RegionHandle largest = root.createRegion(1, 65536);  // the limit itself
    EXPECT_EQ(largest, 6u);
    EXPECT_EQ(root.getRegion(largest)->getNumberOfExtents(), 65536u);
    root.deleteRegion(largest);
    EXPECT_TRUE(reasonOf<veltra::RegionNotKnown>([&] { root.getRegion(4); }).empty());
    EXPECT_THROW(root.deleteRegion(4), veltra::RegionNotKnown);

    // A region keeps its space whatever spaces come later.
    for (int i = 0; i < 100; ++i)
        root.addRoutingSpace(space("more", 0, 1));
    EXPECT_EQ(root.getRegion(first)->getSpaceHandle(), 1u);

    // Extents: a different number, or a different dimension count, changes nothing.
    veltra::RTIRegion& region = *root.getRegion(first);
    const std::vector<veltra::Extent> before = region.getExtents();
    EXPECT_EQ(reasonOf<veltra::InvalidExtents>([&] { root.modifyRegion(first, {veltra::Extent(2)}); }),
              "Different number of extents");
    EXPECT_EQ(reasonOf<veltra::InvalidExtents>(
                  [&] { root.modifyRegion(first, {veltra::Extent(2), veltra::Extent(3)}); }),
              "Extent dimensions differ from the routing space.");
    EXPECT_EQ(region.getExtents().size(), before.size());
    std::vector<veltra::Extent> extents(2, veltra::Extent(2));
    extents[1].setRangeUpperBound(2, 77);
    root.modifyRegion(first, extents);
    EXPECT_EQ(region.getRangeUpperBound(1, 2), 77u);
    EXPECT_THROW(root.modifyRegion(99, extents), veltra::RegionNotKnown);
}

// Regions added from outside may carry any handle, even one already there: the first in the
// list answers for it, and once it is deleted the next one does.
TEST(RootObject, AddedRegionsAnswerInListOrder)
{
    RootObject root(nullptr);
    readModel(root);
    auto* first = new veltra::RTIRegion(7, root.getRoutingSpace(1), 1);
    auto* second = new veltra::RTIRegion(7, root.getRoutingSpace(1), 2);
    root.addRegion(first);
    const veltra::RegionHandle created = root.createRegion(1, 1);
    root.addRegion(second);
    EXPECT_EQ(root.getRegion(7), first);
    std::vector<veltra::RegionHandle> order;
    for (const auto& region : root.getRegions())
        order.push_back(region->getHandle());
    EXPECT_EQ(order, (std::vector<veltra::RegionHandle>{7, created, 7}));

    root.ObjectClasses->subscribe(3, 1, {2}, second);
    root.deleteRegion(7);
    EXPECT_EQ(root.getRegion(7), second);
    EXPECT_THROW(root.deleteRegion(7), veltra::RegionInUse);
    root.getObjectClass(1)->unsubscribe(3);
    root.deleteRegion(7);
    EXPECT_THROW(root.getRegion(7), veltra::RegionNotKnown);
    EXPECT_THROW(root.deleteRegion(7), veltra::RegionNotKnown);
    EXPECT_EQ(root.getRegion(created)->getHandle(), created);
    EXPECT_EQ(root.getRegions().size(), 1u);
}

TEST(RootObject, RegionInUseIsNotDeleted)
{
    RootObject root(nullptr);
    readModel(root);
    const veltra::RegionHandle interaction = root.createRegion(1, 1);
    const veltra::RegionHandle attribute = root.createRegion(1, 1);
    const veltra::RegionHandle association = root.createRegion(1, 1);
    root.Interactions->subscribe(3, 1, root.getRegion(interaction), true);
    root.ObjectClasses->subscribe(3, 1, {2}, root.getRegion(attribute));
    root.registerObjectInstance(4, 1, 10, "");
    root.getObjectAttribute(10, 2)->associate(root.getRegion(association));

    for (veltra::RegionHandle h : {interaction, attribute, association}) {
        EXPECT_THROW(root.deleteRegion(h), veltra::RegionInUse) << h;
        EXPECT_NO_THROW(root.getRegion(h)) << h;
    }
    root.Interactions->subscribe(3, 1, root.getRegion(interaction), false);
    root.getObjectClass(1)->unsubscribe(3, root.getRegion(attribute));
    root.getObjectAttribute(10, 2)->unassociate(root.getRegion(association));
    for (veltra::RegionHandle h : {interaction, attribute, association})
        EXPECT_NO_THROW(root.deleteRegion(h)) << h;
}

// Federate 1 owns speed of ship 10 and updates it in its region r1; federate 3 subscribes to
// speed in r3, which r1 does not overlap. Federate 2 takes speed over (acquisition, then 1's
// unconditional divestiture): r1 stays with federate 1, so federate 2's updates, made without
// a region, reach federate 3, and r1 is no longer in use.
TEST(RootObject, UpdateRegionStaysWithTheFederateThatAssociatedIt)
{
    fomtest::Federation fed;
    for (veltra::FederateHandle f : {1, 2, 3})
        fed.join(f);
    RootObject root(fed.security.get());
    readModel(root);
    const veltra::RegionHandle r1 = square(root, 0, 10), r3 = square(root, 50, 60);
    root.ObjectClasses->publish(1, 1, {1, 2}, true);
    root.ObjectClasses->publish(2, 1, {2}, true);
    root.ObjectClasses->subscribe(3, 1, {2}, root.getRegion(r3));
    root.registerObjectInstance(1, 1, 10, "ship");
    ASSERT_NE(fed[3].expect<veltra::NM_Discover_Object>(), nullptr);
    root.getObjectAttribute(10, 2)->associate(root.getRegion(r1));
    veltra::ValueList values;
    values.resize(1);
    values.set(0, std::string("fast"));
    const auto update = [&](veltra::FederateHandle f) {
        root.ObjectClasses->updateAttributeValues(f, root.getObject(10), {2}, values, "u");
    };

    update(1);  // inside r1 only: filtered out for federate 3
    fed.expectSilence();
    EXPECT_THROW(root.deleteRegion(r1), veltra::RegionInUse);

    root.ObjectClasses->attributeOwnershipAcquisition(2, root.getObject(10), {2}, "mine");
    EXPECT_NE(fed[1].expect<veltra::NM_Request_Attribute_Ownership_Release>(), nullptr);
    root.ObjectClasses->unconditionalAttributeOwnershipDivestiture(1, root.getObject(10), {2});
    EXPECT_NE(fed[2].expect<veltra::NM_Attribute_Ownership_Acquisition_Notification>(), nullptr);
    fed.expectSilence();
    EXPECT_EQ(root.getObjectAttribute(10, 2)->getOwner(), 2u);
    EXPECT_EQ(root.getObjectAttribute(10, 2)->getRegion(), nullptr);

    update(2);
    const auto reflect = fed[3].expect<veltra::NM_Reflect_Attribute_Values>();
    ASSERT_NE(reflect, nullptr);
    EXPECT_EQ(reflect->getFederate(), 2u);
    EXPECT_EQ(reflect->getAttributes(), std::vector<veltra::AttributeHandle>{2});
    fed.expectSilence();

    EXPECT_NO_THROW(root.deleteRegion(r1));
    EXPECT_THROW(root.deleteRegion(r3), veltra::RegionInUse);  // the subscription still holds it
}

// The association also ends when its owner leaves (the attribute keeps the departed owner)
// and when the instance is deleted.
TEST(RootObject, UpdateRegionEndsWithItsOwnerOrItsInstance)
{
    fomtest::Federation fed;
    for (veltra::FederateHandle f : {1, 2})
        fed.join(f);
    RootObject root(fed.security.get());
    readModel(root);
    const veltra::RegionHandle ofFederate2 = square(root, 0, 10), ofFederate1 = square(root, 0, 10);
    root.ObjectClasses->publish(1, 1, {1}, true);
    root.ObjectClasses->publish(2, 1, {2}, true);
    root.registerObjectInstance(1, 1, 10, "");
    root.registerObjectInstance(1, 1, 11, "");
    root.ObjectClasses->attributeOwnershipAcquisitionIfAvailable(2, root.getObject(10), {2});
    EXPECT_NE(fed[2].expect<veltra::NM_Attribute_Ownership_Acquisition_Notification>(), nullptr);
    root.getObjectAttribute(10, 2)->associate(root.getRegion(ofFederate2));
    root.getObjectAttribute(11, 1)->associate(root.getRegion(ofFederate1));

    root.killFederate(2);
    EXPECT_EQ(root.getObjectAttribute(10, 2)->getOwner(), 2u);
    EXPECT_EQ(root.getObjectAttribute(10, 2)->getRegion(), nullptr);
    EXPECT_NO_THROW(root.deleteRegion(ofFederate2));

    EXPECT_THROW(root.deleteRegion(ofFederate1), veltra::RegionInUse);
    root.deleteObjectInstance(1, 11, "");
    EXPECT_NO_THROW(root.deleteRegion(ofFederate1));
    fed.expectSilence();
}

TEST(RootObject, RegistrationRefusedByTheClassIsUndone)
{
    fomtest::Federation fed;
    fed.join(2);
    fed.join(3);
    RootObject root(fed.security.get());
    readModel(root);
    ASSERT_TRUE(root.reserveObjectInstanceName(2, "kept"));
    // Federate 2 does not publish Ship: the class refuses, the object set lets it go again.
    EXPECT_THROW(root.registerObjectInstance(2, 1, 10, "kept"), veltra::ObjectClassNotPublished);
    EXPECT_THROW(root.getObject(10), veltra::ObjectNotKnown);
    EXPECT_EQ(root.objects->size(), 0u);
    EXPECT_EQ(root.getReservedNames().count("kept"), 1u);  // a refused registration keeps it

    root.ObjectClasses->publish(2, 1, {1, 2}, true);
    root.registerObjectInstance(2, 1, 10, "kept");
    EXPECT_EQ(root.getObject(10)->getName(), "kept");
    EXPECT_EQ(root.getObjectClassAttribute(10, 2)->getName(), "speed");
    EXPECT_EQ(root.requestObjectOwner(3, 10), 2u);
    std::vector<veltra::ObjectHandle> handles{99};
    root.getAllObjectInstancesFromFederate(2, handles);
    EXPECT_EQ(handles, std::vector<veltra::ObjectHandle>{10});

    // Deletion without the privilege: the instance stays.
    EXPECT_THROW(root.deleteObjectInstance(3, 10, "t"), veltra::DeletePrivilegeNotHeld);
    EXPECT_NO_THROW(root.getObject(10));
    root.deleteObjectInstance(2, 10, veltra::FedTime(1.0), "t");
    EXPECT_THROW(root.getObject(10), veltra::ObjectNotKnown);
    EXPECT_THROW(root.deleteObjectInstance(2, 10, "t"), veltra::ObjectNotKnown);
}

TEST(RootObject, KillFederateAcrossTheSets)
{
    fomtest::Federation fed;
    for (veltra::FederateHandle f : {2, 3})
        fed.join(f);
    RootObject root(fed.security.get());
    readModel(root);
    root.ObjectClasses->publish(2, 1, {1, 2}, true);
    root.ObjectClasses->subscribe(2, 2, {1, 2}, nullptr);
    root.Interactions->publish(2, 1, true);
    root.Interactions->subscribe(2, 1, nullptr, true);
    root.registerObjectInstance(2, 1, 10, "");
    root.registerObjectInstance(2, 1, 11, "");
    root.ObjectClasses->subscribe(3, 1, {2}, nullptr);  // federate 3 discovers both
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(fed[3].expect<veltra::NM_Discover_Object>(), nullptr);

    root.killFederate(2);
    const veltra::ObjectClass& ship = *root.getObjectClass(1);
    EXPECT_FALSE(ship.getAttribute(2)->isPublishing(2));
    EXPECT_FALSE(root.getObjectClass(2)->getAttribute(2)->isSubscribed(2));
    EXPECT_FALSE(root.getInteractionClass(1)->isPublishing(2));
    EXPECT_FALSE(root.getInteractionClass(1)->isSubscribed(2));
    EXPECT_EQ(root.objects->size(), 0u);
    EXPECT_TRUE(ship.getClassInstances().empty());
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(fed[3].expect<veltra::NM_Remove_Object>(), nullptr);
    fed.expectSilence();
    root.killFederate(3);
}

TEST(RootObject, LocalRoleRefusesServerOperationsAfterTheirChecks)
{
    RootObject root(nullptr);
    readModel(root);
    EXPECT_EQ(root.getSecurityLevelID("Secret"), 0);
    EXPECT_EQ(root.getSecurityLevelID(""), 0);
    root.registerFederate("anyone", 3);  // no effect, no failure

    // The local role keeps records: a registration needs no publication.
    root.registerObjectInstance(2, 1, 10, "");
    EXPECT_EQ(root.getObject(10)->getName(), "HLAobject_10");
    veltra::Object* object = root.getObject(10);

    // Argument checks first, then the refusal.
    EXPECT_THROW(root.ObjectClasses->negotiatedAttributeOwnershipDivestiture(2, object, {9}, ""),
                 veltra::AttributeNotDefined);
    EXPECT_THROW(root.ObjectClasses->negotiatedAttributeOwnershipDivestiture(3, object, {1}, ""),
                 veltra::AttributeNotOwned);
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>(
                  [&] { root.ObjectClasses->negotiatedAttributeOwnershipDivestiture(2, object, {1}, ""); }),
              "NegotiatedAttributeOwnershipDivestiture called on the RTIA.");
    EXPECT_THROW(root.objects->isAttributeOwnedByFederate(2, 99, 1), veltra::ObjectNotKnown);
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { root.objects->isAttributeOwnedByFederate(2, 10, 1); }),
              "isAttributeOwnedByFederate not called by RTIG");

    root.Interactions->publish(2, 1, true);
    veltra::ValueList none;
    EXPECT_THROW(root.Interactions->broadcastInteraction(3, 1, {}, none, 0, nullptr, ""),
                 veltra::FederateNotPublishing);
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>(
                  [&] { root.Interactions->broadcastInteraction(2, 1, {}, none, 0, nullptr, ""); }),
              "SendInteraction called by RTIA.");

    root.deleteObjectInstance(2, 10, "");
    EXPECT_EQ(root.objects->size(), 0u);
    root.killFederate(2);
}
