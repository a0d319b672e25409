// Instance operations of the object classes in both roles: registration and its owners,
// updates refused unless the sender owns every attribute, deletion rights, and the removal of
// a federate that left.
#include "tests/fom_objects/model.hh"

#include <memory>

using namespace fomtest;

TEST(ObjectInstances, RegistrationOwners)
{
    for (bool server : {true, false}) {
        SCOPED_TRACE(server ? "server" : "local");
        Role role(server, 4);
        Model& m = *role.model;
        m.classes.publish(1, Car, {speed}, true);
        veltra::Object* car = m.instance(1, Car, 40, "car40");

        EXPECT_TRUE(m.cls(Car)->isInstanceInClass(40));
        EXPECT_FALSE(m.cls(Vehicle)->isInstanceInClass(40));
        EXPECT_EQ(car->getOwner(), 1u);
        // privilegeToDelete is the registrant's even unpublished; the rest as published.
        EXPECT_EQ(m.attr(40, privilege).getOwner(), 1u);
        EXPECT_EQ(m.attr(40, position).getOwner(), 0u);
        EXPECT_EQ(m.attr(40, speed).getOwner(), 1u);
        EXPECT_EQ(car->getAttributes().size(), 3u);
        EXPECT_EQ(m.attr(40, speed).getObjectClassAttribute(), m.cls(Car)->getAttribute(speed));

        EXPECT_EQ(reasonOf<veltra::ObjectAlreadyRegistered>([&] { m.classes.registerObjectInstance(1, car, Car); }),
                  "car40");

        // A federate that publishes nothing here: refused on the server only.
        veltra::Object* truck = m.objects.registerObjectInstance(2, Truck, 41, "");
        if (server) {
            EXPECT_EQ(reasonOf<veltra::ObjectClassNotPublished>([&] { m.classes.registerObjectInstance(2, truck, Truck); }),
                      "");
            EXPECT_FALSE(m.cls(Truck)->isInstanceInClass(41));
        }
        else {
            m.classes.registerObjectInstance(2, truck, Truck);
            EXPECT_TRUE(m.cls(Truck)->isInstanceInClass(41));
            EXPECT_EQ(m.attr(41, privilege).getOwner(), 2u);
            EXPECT_EQ(m.attr(41, load).getOwner(), 0u);
        }
        role.expectSilence();
    }
}

// An update is refused unless the sender owns every attribute, before anything is sent; the
// local process refuses every update once the ownership check has passed.
TEST(ObjectInstances, UpdateRefusals)
{
    for (bool server : {true, false}) {
        SCOPED_TRACE(server ? "server" : "local");
        Role role(server, 4);
        Model& m = *role.model;
        m.classes.publish(1, Car, {speed}, true);
        m.classes.subscribe(2, Car, {position, speed}, nullptr);
        veltra::Object* car = m.instance(1, Car, 40);
        if (server) {
            ASSERT_NE(role.federation->operator[](2).expect<veltra::NM_Discover_Object>(), nullptr);
        }

        const veltra::ValueList two = valueList({"a", "b"});
        EXPECT_EQ(reasonOf<veltra::AttributeNotOwned>([&] {
                      m.classes.updateAttributeValues(1, car, {speed, position}, two, veltra::FedTime(1), "t");
                  }),
                  "Federate <1> is not owner of attribute <2>");
        EXPECT_EQ(reasonOf<veltra::AttributeNotOwned>(
                      [&] { m.classes.updateAttributeValues(1, car, {speed, position}, two, "t"); }),
                  "");
        EXPECT_EQ(reasonOf<veltra::AttributeNotOwned>(
                      [&] { m.classes.updateAttributeValues(3, car, {speed}, valueList({"a"}), "t"); }),
                  "");
        reasonOf<veltra::AttributeNotDefined>(
            [&] { m.classes.updateAttributeValues(1, car, {speed, 7}, two, "t"); });
        role.expectSilence();

        if (!server) {
            EXPECT_EQ(reasonOf<veltra::RTIinternalError>(
                          [&] { m.classes.updateAttributeValues(1, car, {speed}, valueList({"a"}), "t"); }),
                      "UpdateAttributeValues called on the RTIA.");
        }
        else {
            m.classes.updateAttributeValues(1, car, {speed}, valueList({"a"}), "t");
            auto r = role.federation->operator[](2).expect<veltra::NM_Reflect_Attribute_Values>();
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->getAttributes(), std::vector{speed});
            role.expectSilence();
        }
    }
}

// The server lets only the holder of the privilege to delete delete; the local process
// checks nothing.
TEST(ObjectInstances, DeletionPrivilege)
{
    for (bool server : {true, false}) {
        SCOPED_TRACE(server ? "server" : "local");
        Role role(server, 4);
        Model& m = *role.model;
        m.classes.publish(1, Car, {speed}, true);
        m.classes.publish(2, Car, {speed}, true);
        veltra::Object* car = m.instance(1, Car, 40);
        if (server) {
            EXPECT_EQ(reasonOf<veltra::DeletePrivilegeNotHeld>([&] { m.classes.deleteObject(2, car, "t"); }), "");
            EXPECT_TRUE(m.cls(Car)->isInstanceInClass(40));
            // Whoever holds the privilege may delete, publisher or not of the rest.
            car->setOwner(2);
        }
        m.classes.deleteObject(2, car, "t");
        EXPECT_FALSE(m.cls(Car)->isInstanceInClass(40));
        EXPECT_NO_THROW(m.objects.getObject(40));  // the object set keeps it
        role.expectSilence();
    }
}

// A federate that leaves loses its publications and subscriptions everywhere, without any
// access check, and each of its instances goes, class by class, in increasing handle order,
// each with its own Remove.
TEST(ObjectInstances, KillFederate)
{
    for (bool server : {true, false}) {
        SCOPED_TRACE(server ? "server" : "local");
        Role role(server, 4);
        Model& m = *role.model;
        m.classes.subscribe(3, Vehicle, {position}, nullptr);
        m.classes.publish(1, Car, {speed}, true);
        m.classes.publish(1, Truck, {load}, true);
        m.classes.publish(2, Car, {speed}, true);
        m.classes.subscribe(1, Car, {speed}, nullptr);
        m.classes.subscribe(1, Secret, {code}, nullptr);
        m.classes.publish(1, Secret, {code}, true);
        for (ObjectHandle h : {57, 53, 55})
            m.instance(1, Car, h);
        m.instance(1, Truck, 51);
        m.instance(2, Car, 54);
        if (server) {
            for (int i = 0; i < 5; ++i)  // federate 3 discovers all five
                ASSERT_NE(role.federation->operator[](3).expect<veltra::NM_Discover_Object>(), nullptr);
            ASSERT_NE(role.federation->operator[](1).expect<veltra::NM_Discover_Object>(), nullptr);  // 54
            role.expectSilence();
            // The level of Secret is raised: the publisher would now be refused its access,
            // which must not keep its records alive.
            m.cls(Secret)->setSecurityLevelId(role.federation->security->getLevelIDWithName("Secret"));
        }

        m.classes.killFederate(1);

        if (server) {
            const std::pair<ObjectHandle, ObjectClassHandle> removed[] = {{53, Vehicle}, {55, Vehicle}, {57, Vehicle},
                                                                          {51, Vehicle}};
            for (const auto& [object, label] : removed) {
                auto r = role.federation->operator[](3).expect<veltra::NM_Remove_Object>();
                ASSERT_NE(r, nullptr);
                EXPECT_EQ(r->getObject(), object);
                EXPECT_EQ(r->getObjectClass(), label);
                EXPECT_EQ(r->getFederate(), 1u);
                EXPECT_EQ(r->getLabel(), "Killed");
            }
            role.expectSilence();
        }
        for (ObjectHandle h : {51, 53, 55, 57})
            EXPECT_FALSE(m.cls(m.objects.getObject(h)->getClass())->isInstanceInClass(h)) << h;
        EXPECT_TRUE(m.cls(Car)->isInstanceInClass(54));
        for (ObjectClassHandle c : {Car, Truck, Secret})
            for (const auto& [h, attribute] : m.cls(c)->getHandleClassAttributeMap()) {
                EXPECT_FALSE(attribute->isPublishing(1)) << c << "/" << h;
                EXPECT_FALSE(attribute->isSubscribed(1)) << c << "/" << h;
            }
        EXPECT_TRUE(m.cls(Car)->getAttribute(speed)->isPublishing(2));
        EXPECT_TRUE(m.cls(Vehicle)->getAttribute(position)->isSubscribed(3));
        m.objects.killFederate(1);
        EXPECT_EQ(m.objects.size(), 1u);
    }
}

// One call of the class removes at most one instance: the lower handle first.
TEST(ObjectInstances, ClassKillRemovesOneInstancePerCall)
{
    Federation fed;
    fed.join(1);
    fed.join(2);
    Model m(fed.security.get());
    m.classes.publish(1, Car, {speed}, true);
    m.instance(1, Car, 62);
    m.instance(1, Car, 61);
    veltra::ObjectClass* car = m.cls(Car);
    auto first = car->killFederate(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getMsgRO()->getObject(), 61u);
    auto second = car->killFederate(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getMsgRO()->getObject(), 62u);
    EXPECT_EQ(car->killFederate(1), nullptr);
}

// A broadcast list of another kind is refused by the class after its upcast.
TEST(ObjectInstances, BroadcastOfAnotherKindIsRefused)
{
    Federation fed;
    fed.join(1);
    Model m(fed.security.get());
    auto* message = new veltra::NM_Attribute_Ownership_Divestiture_Notification;
    message->setFederate(1);
    veltra::ObjectClassBroadcastList list(message, 3);
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { m.cls(Car)->broadcastClassMessage(list); }),
              "BroadcastClassMsg: Unexpected message type.");
}

// A registration whose broadcast fails part-way up the chain is undone in the class, so the
// root object can destroy the instance with nothing left pointing at it.
TEST(ObjectInstances, FailedRegistrationBroadcastIsUndone)
{
    Federation fed;
    fed.join(1);
    fed.join(2);
    Model m(fed.security.get());
    // A parent outside the model's set (held by a set of its own, which gives it the security
    // server): the walk cannot find it and raises.
    veltra::ObjectClass orphanParent("Lost", 40);
    veltra::ObjectClassSet elsewhere(fed.security.get());
    elsewhere.addClass(&orphanParent, nullptr);
    orphanParent.addAttribute(new veltra::ObjectClassAttribute("privilegeToDelete", 1));
    m.classes.addClass(new veltra::ObjectClass("Found", 41), &orphanParent);
    m.classes.publish(1, 41, {privilege}, true);
    m.classes.subscribe(2, 41, {privilege}, nullptr);

    veltra::Object* o = m.objects.registerObjectInstance(1, 41, 70, "");
    reasonOf<veltra::ObjectClassNotDefined>([&] { m.classes.registerObjectInstance(1, o, 41); });
    EXPECT_FALSE(m.cls(41)->isInstanceInClass(70));
    EXPECT_TRUE(m.cls(41)->getClassInstances().empty());
    // Federate 2, subscribed in the class itself, was served before the walk failed.
    EXPECT_NE(fed[2].expect<veltra::NM_Discover_Object>(), nullptr);
    m.cls(41)->unsubscribe(2);
}
