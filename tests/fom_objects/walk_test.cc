// The walk of one broadcast up the superclass chain on a real federation: each subscriber
// served once, with exactly what its class defines; Discover and Remove labelled with the most
// specific class it subscribes to; the sender never.
#include "tests/fom_objects/model.hh"

using namespace fomtest;

namespace {

struct Reflected {
    std::vector<AttributeHandle> attributes;
    std::vector<std::string> values;
};

void expectReflect(Federation& fed, FederateHandle to, const Reflected& r, bool dated)
{
    SCOPED_TRACE(testing::Message() << "federate " << to);
    auto m = fed[to].expect<veltra::NM_Reflect_Attribute_Values>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getFederation(), 1u);
    EXPECT_EQ(m->getFederate(), 2u);
    EXPECT_EQ(m->getException(), veltra::e_NO_EXCEPTION);
    EXPECT_EQ(m->getObject(), 20u);
    EXPECT_EQ(m->isDated(), dated);
    if (dated) {
        EXPECT_EQ(m->getDate().getTime(), 4.25);
    }
    EXPECT_EQ(m->getLabel(), "the tag");
    EXPECT_EQ(m->getAttributes(), r.attributes);
    ASSERT_EQ(m->getValuesSize(), r.values.size());
    for (uint32_t i = 0; i < r.values.size(); ++i)
        EXPECT_EQ(veltra::ValueView(m->getValues(i)).toString(), r.values[i]);
}

// Federates 1 to 8; federate 2 owns the Car instance 20, its speed updated in region 1.
struct Scene {
    Federation fed;
    Regions g;  // outlives the subscriptions and the association that use its regions
    Model m{nullptr};
    veltra::RTIRegion* updateRegion;

    Scene() : m(joinAll())
    {
        updateRegion = g.make(1, {{0, 10}});
        m.classes.publish(2, Car, {position, speed}, true);
    }

    // Registers the car once the subscriptions are made; the subscribers named discover it.
    void registerCar(std::vector<FederateHandle> discovering)
    {
        m.instance(2, Car, 20, "car20");
        m.attr(20, speed).associate(updateRegion);
        for (FederateHandle f : discovering)
            EXPECT_NE(fed[f].expect<veltra::NM_Discover_Object>(), nullptr) << "federate " << f;
        expectSilence(fed, 8);
    }

    veltra::SecurityServer* joinAll()
    {
        for (FederateHandle f = 1; f <= 8; ++f)
            fed.join(f);
        return fed.security.get();
    }

    void subscribe(FederateHandle f, ObjectClassHandle c, std::vector<AttributeHandle> a,
                   const veltra::RTIRegion* r = nullptr)
    {
        m.classes.subscribe(f, c, a, r);
    }
};

} // namespace

// F2 updates [speed, position] of a Car (third level): whole, reduced, cut, twice, by region.
TEST(ObjectClassWalk, UpdateReachesEachSubscriberWithItsAttributes)
{
    for (bool dated : {true, false}) {
        SCOPED_TRACE(dated ? "with time" : "without time");
        Scene s;
        s.subscribe(1, Car, {position, speed});           // all of it
        s.subscribe(2, Car, {position, speed});           // the sender
        s.subscribe(3, Vehicle, {position});              // cut to position
        s.subscribe(4, Root, {privilege});                // nothing of it
        s.subscribe(5, Car, {speed});                     // two levels: one reflect per level
        s.subscribe(5, Vehicle, {position});
        s.subscribe(6, Car, {position, speed}, s.g.make(1, {{20, 30}}));  // speed's region disjoint
        s.subscribe(7, Car, {speed}, s.g.make(1, {{5, 40}}));             // speed's region overlaps
        s.subscribe(8, Truck, {position, load});                   // a sibling class
        s.registerCar({1, 3, 4, 5, 6, 7});
        const std::vector<AttributeHandle> attributes{speed, position};
        const veltra::ValueList values = valueList({"fast", "here"});
        veltra::Object* car = s.m.objects.getObject(20);
        if (dated)
            s.m.classes.updateAttributeValues(2, car, attributes, values, veltra::FedTime(4.25), "the tag");
        else
            s.m.classes.updateAttributeValues(2, car, attributes, values, "the tag");

        expectReflect(s.fed, 1, {{speed, position}, {"fast", "here"}}, dated);
        expectReflect(s.fed, 3, {{position}, {"here"}}, dated);
        expectReflect(s.fed, 5, {{speed}, {"fast"}}, dated);
        expectReflect(s.fed, 5, {{position}, {"here"}}, dated);
        expectReflect(s.fed, 6, {{position}, {"here"}}, dated);
        expectReflect(s.fed, 7, {{speed}, {"fast"}}, dated);
        expectSilence(s.fed, 8);
    }
}

// The Discover messages of subscribers that subscribed before the registration were checked
// above by silence; here the registration itself and the deletion.
TEST(ObjectClassWalk, DiscoverAndRemoveLabelledWithTheSubscribedClass)
{
    Federation fed;
    for (FederateHandle f = 1; f <= 5; ++f)
        fed.join(f);
    Model m(fed.security.get());
    m.classes.subscribe(1, Car, {speed}, nullptr);       // and the sender below
    m.classes.subscribe(2, Car, {speed}, nullptr);
    m.classes.subscribe(2, Vehicle, {position}, nullptr);
    m.classes.subscribe(3, Vehicle, {privilege}, nullptr);
    m.classes.subscribe(4, Root, {privilege}, nullptr);
    m.classes.subscribe(5, Truck, {load}, nullptr);
    m.classes.publish(1, Car, {speed}, true);

    m.instance(1, Car, 30, "car30");
    const std::pair<FederateHandle, ObjectClassHandle> discovered[] = {{2, Car}, {3, Vehicle}, {4, Root}};
    for (const auto& [to, label] : discovered) {
        SCOPED_TRACE(testing::Message() << "federate " << to);
        auto d = fed[to].expect<veltra::NM_Discover_Object>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->getFederate(), 1u);
        EXPECT_EQ(d->getObject(), 30u);
        EXPECT_EQ(d->getObjectClass(), label);
        EXPECT_EQ(d->getLabel(), "car30");
    }
    expectSilence(fed, 5);

    m.classes.deleteObject(1, m.objects.getObject(30), veltra::FedTime(9.0), "bye");
    for (const auto& [to, label] : discovered) {
        SCOPED_TRACE(testing::Message() << "federate " << to);
        auto r = fed[to].expect<veltra::NM_Remove_Object>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->getFederate(), 1u);
        EXPECT_EQ(r->getObject(), 30u);
        EXPECT_EQ(r->getObjectClass(), label);
        EXPECT_EQ(r->getLabel(), "bye");
        EXPECT_TRUE(r->isDated());
        EXPECT_EQ(r->getDate().getTime(), 9.0);
    }
    expectSilence(fed, 5);
    EXPECT_FALSE(m.cls(Car)->isInstanceInClass(30));
    // The object set keeps the record; a second deletion finds it in no class.
    EXPECT_EQ(reasonOf<veltra::ObjectNotKnown>([&] { m.classes.deleteObject(1, m.objects.getObject(30), ""); }),
              "ObjectHandle <30> not found in any object class.");
}

// The lists come from a federate's message: a value for each attribute, or nothing happens.
TEST(ObjectClassWalk, UpdateWithCountsThatDifferSendsNothing)
{
    Scene s;
    s.subscribe(1, Car, {position, speed});
    s.registerCar({1});
    veltra::Object* car = s.m.objects.getObject(20);
    reasonOf<veltra::RTIinternalError>(
        [&] { s.m.classes.updateAttributeValues(2, car, {speed, position}, valueList({"x"}), "t"); });
    reasonOf<veltra::RTIinternalError>(
        [&] { s.m.classes.updateAttributeValues(2, car, {speed}, valueList({"x", "y"}), veltra::FedTime(1), "t"); });
    reasonOf<veltra::RTIinternalError>([&] {
        s.m.cls(Car)->updateAttributeValues(2, car, {speed}, valueList({"x"}), 2, "t");
    });
    expectSilence(s.fed, 8);
}
