// Object classes in both roles: the tree and its inherited attributes, look-ups, security
// levels and access checks with their texts, publication, subscription and the discovery of
// existing instances at subscription.
#include "tests/fom_objects/model.hh"

#include <memory>

using namespace fomtest;
using veltra::ObjectClassAttribute;

namespace {

std::vector<AttributeHandle> published(veltra::ObjectClass* c, FederateHandle f)
{
    std::vector<AttributeHandle> result;
    for (const auto& [h, attribute] : c->getHandleClassAttributeMap())
        if (attribute->isPublishing(f))
            result.push_back(h);
    return result;
}

std::vector<AttributeHandle> subscribed(veltra::ObjectClass* c, FederateHandle f, const veltra::RTIRegion* region)
{
    std::vector<AttributeHandle> result;
    for (const auto& [h, attribute] : c->getHandleClassAttributeMap())
        if (attribute->isSubscribed(f, region))
            result.push_back(h);
    return result;
}

} // namespace

TEST(ObjectClassTree, InheritedAttributesNamesAndLookups)
{
    Role role(true);
    Model& m = *role.model;

    struct Expected {
        ObjectClassHandle h;
        const char* name;
        ObjectClassHandle superclass;
        std::vector<std::string> attributes;  // by handle from 1
    } expected[] = {
        {Root, "ObjectRoot", 0, {"privilegeToDelete"}},
        {Vehicle, "Vehicle", Root, {"privilegeToDelete", "position"}},
        {Car, "Vehicle.Car", Vehicle, {"privilegeToDelete", "position", "speed"}},
        {Truck, "Vehicle.Truck", Vehicle, {"privilegeToDelete", "position", "load"}},
        {Secret, "Secret", 0, {"privilegeToDelete", "code"}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        veltra::ObjectClass* c = m.cls(e.h);
        EXPECT_EQ(c->getName(), e.name);
        EXPECT_EQ(m.classes.getObjectClassName(e.h), e.name);
        EXPECT_EQ(m.classes.getObjectClassHandle(e.name), e.h);
        EXPECT_EQ(c->getSuperclass(), e.superclass);
        ASSERT_EQ(c->getHandleClassAttributeMap().size(), e.attributes.size());
        for (AttributeHandle a = 1; a <= e.attributes.size(); ++a) {
            EXPECT_EQ(c->getAttributeName(a), e.attributes[a - 1]);
            EXPECT_EQ(m.classes.getAttributeName(a, e.h), e.attributes[a - 1]);
            EXPECT_EQ(m.classes.getAttributeHandle(e.attributes[a - 1], e.h), a);
            EXPECT_TRUE(c->hasAttribute(a));
        }
        EXPECT_FALSE(c->hasAttribute(static_cast<AttributeHandle>(e.attributes.size() + 1)));
    }
    EXPECT_EQ(m.cls(Vehicle)->getSubClasses()->size(), 2u);
    EXPECT_EQ(m.classes.getObjectClassHandle("ObjectRoot.Vehicle.Car"), Car);
    EXPECT_EQ(m.classes.getObjectClassHandle("Truck"), Truck);

    // Own attributes carry the class's security server; inherited copies carry none.
    veltra::SecurityServer* server = role.federation->security.get();
    EXPECT_EQ(m.cls(Root)->getAttribute(privilege)->server, server);
    EXPECT_EQ(m.cls(Car)->getAttribute(speed)->server, server);
    EXPECT_EQ(m.cls(Car)->getAttribute(privilege)->server, nullptr);
    EXPECT_EQ(m.cls(Car)->getAttribute(position)->server, nullptr);
    EXPECT_EQ(m.cls(Car)->getSecurityServer(), server);

    // Refusals and their texts.
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { m.classes.getAttributeHandle("", 99); }),
              "provided Attribute name is null");
    reasonOf<veltra::ObjectClassNotDefined>([&] { m.classes.getAttributeHandle("speed", 99); });
    reasonOf<veltra::ObjectClassNotDefined>([&] { m.classes.getObjectClassName(99); });
    EXPECT_EQ(reasonOf<veltra::NameNotFound>([&] { m.classes.getAttributeHandle("speed", Truck); }), "speed");
    EXPECT_EQ(reasonOf<veltra::NameNotFound>([&] { m.classes.getObjectClassHandle("Plane"); }), "Plane");
    EXPECT_EQ(reasonOf<veltra::AttributeNotDefined>([&] { m.classes.getAttributeName(4, Car); }),
              "ObjectClass::getAttribute(AttributeHandle) Attribute <4> unknown for ObjectClass <Vehicle.Car>.");
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { m.cls(Car)->addAttribute(nullptr); }),
              "Tried to add NULL attribute.");
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>(
                  [&] { m.cls(Car)->addAttribute(new ObjectClassAttribute("again", speed)); }),
              "ObjectClass::addAttribute: Tried to add attribute with duplicate handle.");
    EXPECT_EQ(m.cls(Car)->getAttributeName(speed), "speed");
}

TEST(ObjectClassTree, Display)
{
    Model m(nullptr);
    m.instance(1, Vehicle, 8, "Herbie");
    testing::internal::CaptureStdout();
    m.cls(Vehicle)->display();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " ObjectClass #2 \"Vehicle\":\n"
              " Parent Class Handle: 1\n"
              " Security Level: 0\n"
              " 2 Child(s):\n"
              " Subclasses handles: 3\n"
              " 4\n"
              " 2 Attribute(s):\n"
              " Attribute 1:\"privilegeToDelete\"[Level 0]\n"
              " Attribute 2:\"position\"[Level 0]\n"
              " 1 Instances(s):\n"
              " Instance: handle =8, name=\"Herbie\"\n");
    testing::internal::CaptureStdout();
    ObjectClassAttribute("", 7).display();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " Attribute 7:(no name)[Level 0]\n");
    m.classes.deleteObject(1, m.objects.getObject(8), "");
}

// The level of a class may be set from public, or to itself: in both roles.
TEST(ObjectClassSecurity, LevelRuleInBothRoles)
{
    struct Case {
        veltra::SecurityLevelID from, to;
        bool accepted;
    } cases[] = {{0, 2, true}, {2, 2, true}, {2, 1, false}, {2, 3, false}, {2, 0, false}, {0, 0, true}};
    for (bool server : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (server ? "server" : "local") << " " << c.from << " -> " << c.to);
            Role role(server);
            veltra::ObjectClass* secret = role.model->cls(Secret);
            secret->setSecurityLevelId(c.from);
            if (c.accepted) {
                secret->setSecurityLevelId(c.to);
                EXPECT_EQ(secret->getSecurityLevelId(), c.to);
            }
            else {
                EXPECT_EQ(reasonOf<veltra::SecurityError>([&] { secret->setSecurityLevelId(c.to); }),
                          "Attempt to lower object class level.");
                EXPECT_EQ(secret->getSecurityLevelId(), c.from);
            }
        }
}

// Federates on plain links are public: a class or attribute of another level is closed to them
// on the server, open on the local process. Inherited attribute copies carry no security
// server, so only the class check guards them.
TEST(ObjectClassSecurity, AccessChecksWithTheirTexts)
{
    for (bool server : {true, false}) {
        SCOPED_TRACE(server ? "server" : "local");
        Role role(server, 2);
        Model& m = *role.model;
        const veltra::SecurityLevelID secret = server ? role.federation->security->getLevelIDWithName("Secret") : 1;

        // A class at a closed level.
        m.cls(Secret)->setSecurityLevelId(secret);
        struct Case {
            const char* reason;
            std::function<void()> call;
        } classCases[] = {
            {"Publish", [&] { m.classes.publish(1, Secret, {code}, true); }},
            {"Subscribe", [&] { m.classes.subscribe(1, Secret, {code}, nullptr); }},
        };
        for (const Case& c : classCases) {
            testing::internal::CaptureStdout();
            if (server)
                EXPECT_EQ(reasonOf<veltra::SecurityError>(c.call), "Federate should not access Object Class.");
            else
                c.call();
            EXPECT_EQ(testing::internal::GetCapturedStdout(),
                      server ? std::string("Object Class 5 : SecurityError for federate 1(") + c.reason + ").\n" : "");
        }
        EXPECT_EQ(published(m.cls(Secret), 1), server ? std::vector<AttributeHandle>{} : std::vector{code});
        EXPECT_EQ(subscribed(m.cls(Secret), 1, nullptr),
                  server ? std::vector<AttributeHandle>{} : std::vector{code});

        // An attribute at a closed level in a public class, and its copies below.
        Model fresh(server ? role.federation->security.get() : nullptr);
        auto* vehicle = new veltra::ObjectClass("Bike", 6);
        fresh.classes.addClass(vehicle, fresh.cls(Root));
        vehicle->addAttribute(new ObjectClassAttribute("gear", 2));
        vehicle->getAttribute(2)->level = secret;
        fresh.add("Tandem", 7, vehicle, {});
        testing::internal::CaptureStdout();
        if (server)
            EXPECT_EQ(reasonOf<veltra::SecurityError>([&] { fresh.classes.publish(2, 6, {privilege, 2}, true); }),
                      "Federate should not access ObjectClassAttribute.");
        else
            fresh.classes.publish(2, 6, {privilege, 2}, true);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  server ? "Attribute 2 : SecurityError for federate 2(Publish).\n" : "");
        // The loop stopped at the refused attribute: the earlier one stays published.
        EXPECT_EQ(published(fresh.cls(6), 2), (server ? std::vector{privilege} : std::vector<AttributeHandle>{1, 2}));
        EXPECT_EQ(fresh.cls(7)->getAttribute(2)->level, secret);
        fresh.classes.publish(2, 7, {privilege, 2}, true);
        EXPECT_EQ(published(fresh.cls(7), 2), (std::vector<AttributeHandle>{1, 2}));
        fresh.classes.subscribe(2, 7, {2}, nullptr);
        EXPECT_EQ(subscribed(fresh.cls(7), 2, nullptr), std::vector<AttributeHandle>{2});
        fresh.cls(7)->unsubscribe(2);
    }
}

TEST(ObjectClassDeclarations, PublicationReplacesAndWithdraws)
{
    for (bool server : {true, false}) {
        SCOPED_TRACE(server ? "server" : "local");
        Role role(server, 4);
        Model& m = *role.model;
        veltra::ObjectClass* car = m.cls(Car);

        m.classes.publish(4, Car, {privilege, position}, true);
        EXPECT_EQ(published(car, 4), (std::vector<AttributeHandle>{1, 2}));
        m.classes.publish(4, Car, {speed}, true);
        EXPECT_EQ(published(car, 4), std::vector{speed});
        // Neither the superclass nor a subclass hears of it.
        EXPECT_TRUE(published(m.cls(Vehicle), 4).empty());
        // An unknown handle changes nothing.
        reasonOf<veltra::AttributeNotDefined>([&] { m.classes.publish(4, Car, {position, 9}, true); });
        EXPECT_EQ(published(car, 4), std::vector{speed});
        reasonOf<veltra::ObjectClassNotDefined>([&] { m.classes.publish(4, 99, {}, true); });
        // Unpublishing with a list withdraws everything, and each listed handle, no longer
        // published, is an inconsistent request (traced on the attribute channel's error level).
        m.classes.publish(4, Car, {position, speed}, true);
        testing::internal::CaptureStderr();
        m.classes.publish(4, Car, {position, speed}, false);
        const std::string traces = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(published(car, 4).empty());
        size_t inconsistent = 0;
        for (size_t at = traces.find("Inconsistent publish request from Federate 4"); at != std::string::npos;
             at = traces.find("Inconsistent publish request from Federate 4", at + 1))
            ++inconsistent;
        EXPECT_EQ(inconsistent, 2u) << traces;
        // A handle listed twice is published once.
        m.classes.publish(4, Car, {speed, speed}, true);
        EXPECT_EQ(car->getAttribute(speed)->getPublishers(), (std::set<FederateHandle>{4}));
    }
}

TEST(ObjectClassDeclarations, SubscriptionResultAndRegions)
{
    for (bool server : {true, false}) {
        SCOPED_TRACE(server ? "server" : "local");
        Regions g;
        Role role(server, 5);
        Model& m = *role.model;
        const veltra::RTIRegion* r1 = g.make(1, {{0, 10}});
        const veltra::RTIRegion* r2 = g.make(1, {{20, 30}});
        veltra::ObjectClass* car = m.cls(Car);

        EXPECT_FALSE(car->subscribe(3, {}, nullptr));  // empty: no subscriber yet
        EXPECT_TRUE(car->subscribe(3, {position}, r1));
        EXPECT_FALSE(car->subscribe(3, {speed}, r2));      // other region: adds
        EXPECT_FALSE(car->subscribe(3, {speed}, r1));      // same region: replaces
        EXPECT_EQ(subscribed(car, 3, r1), std::vector{speed});
        EXPECT_EQ(subscribed(car, 3, r2), std::vector{speed});
        EXPECT_FALSE(car->subscribe(3, {}, r2));  // empty list withdraws that region only
        EXPECT_TRUE(subscribed(car, 3, r2).empty());
        EXPECT_EQ(subscribed(car, 3, r1), std::vector{speed});
        car->unsubscribe(3, r1);
        EXPECT_TRUE(subscribed(car, 3, r1).empty());
        EXPECT_TRUE(car->subscribe(3, {position, speed}, nullptr));
        EXPECT_TRUE(car->subscribe(5, {position}, r2));
        car->unsubscribe(3);
        EXPECT_TRUE(subscribed(car, 3, nullptr).empty());
        EXPECT_EQ(subscribed(car, 5, r2), std::vector{position});
        reasonOf<veltra::AttributeNotDefined>([&] { car->subscribe(5, {9}, nullptr); });
        EXPECT_EQ(subscribed(car, 5, r2), std::vector{position});
        car->unsubscribe(5);
    }
}

// A new subscriber discovers the instances it does not own, labelled with the class it
// subscribed to; a subclass it subscribes to itself is left to that subscription.
TEST(ObjectClassDiscovery, AtSubscription)
{
    Federation fed;
    for (FederateHandle f = 1; f <= 3; ++f)
        fed.join(f);
    Model m(fed.security.get());
    m.classes.publish(1, Car, {speed}, true);
    m.classes.publish(1, Truck, {load}, true);
    m.classes.publish(1, Vehicle, {position}, true);
    m.classes.publish(2, Vehicle, {position}, true);
    m.classes.publish(3, Car, {speed}, true);
    m.instance(1, Car, 11, "car11");
    m.instance(3, Car, 12, "car12");
    m.instance(1, Truck, 13, "truck13");
    m.instance(2, Vehicle, 14, "vehicle14");
    m.instance(1, Vehicle, 15, "vehicle15");
    expectSilence(fed, 3);

    auto expectDiscover = [&](FederateHandle to, ObjectHandle object, ObjectClassHandle label, const char* name) {
        auto d = fed[to].expect<veltra::NM_Discover_Object>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->getFederation(), 1u);
        EXPECT_EQ(d->getFederate(), to);
        EXPECT_EQ(d->getObject(), object);
        EXPECT_EQ(d->getObjectClass(), label);
        EXPECT_EQ(d->getLabel(), name);
    };

    // Federate 3 subscribes to Car: the Car instance of another federate only.
    m.classes.subscribe(3, Car, {speed}, nullptr);
    expectDiscover(3, 11, Car, "car11");
    expectSilence(fed, 3);

    // Then to Vehicle: Vehicle's instances, then Truck's (as Vehicle); Car is its own.
    m.classes.subscribe(3, Vehicle, {position}, nullptr);
    expectDiscover(3, 14, Vehicle, "vehicle14");
    expectDiscover(3, 15, Vehicle, "vehicle15");
    expectDiscover(3, 13, Vehicle, "truck13");
    expectSilence(fed, 3);

    // A second subscription discovers nothing more.
    m.classes.subscribe(3, Vehicle, {privilege, position}, nullptr);
    expectSilence(fed, 3);

    // A subscriber of the root discovers everything below it that it does not own.
    m.classes.subscribe(2, Root, {privilege}, nullptr);
    expectDiscover(2, 15, Root, "vehicle15");
    expectDiscover(2, 11, Root, "car11");
    expectDiscover(2, 12, Root, "car12");
    expectDiscover(2, 13, Root, "truck13");
    expectSilence(fed, 3);

    // The local process sends nothing.
    Model local(nullptr);
    local.instance(1, Car, 11);
    local.classes.subscribe(3, Car, {speed}, nullptr);
    expectSilence(fed, 3);
}
