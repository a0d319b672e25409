// A small object model for the object class tests, built by hand in either role: with the
// fixture's security server (federation server) or without (local RTI process).
//
//   ObjectRoot (1)            privilegeToDelete 1
//   +- Vehicle (2)            + position 2
//      +- Vehicle.Car (3)     + speed 3
//      +- Vehicle.Truck (4)   + load 3
//   Secret (5)                privilegeToDelete 1, code 2 (a class of its own, for levels)
#pragma once

#include "tests/fom_fixture/federation_fixture.hh"

#include <veltra/Object.hh>
#include <veltra/ObjectAttribute.hh>
#include <veltra/ObjectClass.hh>
#include <veltra/ObjectClassAttribute.hh>
#include <veltra/ObjectClassSet.hh>
#include <veltra/ObjectSet.hh>
#include <veltra/ValueList.hh>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace fomtest {

using veltra::AttributeHandle;
using veltra::FederateHandle;
using veltra::ObjectClassHandle;
using veltra::ObjectHandle;

constexpr ObjectClassHandle Root = 1, Vehicle = 2, Car = 3, Truck = 4, Secret = 5;
constexpr AttributeHandle privilege = 1, position = 2, speed = 3, load = 3, code = 2;

// The values of an update, one per text, in order.
inline veltra::ValueList valueList(std::initializer_list<std::string> texts)
{
    veltra::ValueList list;
    list.resize(static_cast<uint32_t>(texts.size()));
    uint32_t i = 0;
    for (const std::string& text : texts)
        list.set(i++, text);
    return list;
}

struct Model {
    explicit Model(veltra::SecurityServer* server) : objects(server), classes(server, true)
    {
        auto* root = add("ObjectRoot", Root, nullptr, {"privilegeToDelete"});
        auto* vehicle = add("Vehicle", Vehicle, root, {"position"});
        add("Car", Car, vehicle, {"speed"});
        add("Truck", Truck, vehicle, {"load"});
        add("Secret", Secret, nullptr, {"privilegeToDelete", "code"});
    }

    // The class, whose own attributes follow the inherited ones (handles go on from them).
    veltra::ObjectClass* add(const std::string& name, ObjectClassHandle h, veltra::ObjectClass* parent,
                             std::vector<std::string> own)
    {
        auto* c = new veltra::ObjectClass(name, h);
        classes.addClass(c, parent);
        AttributeHandle next = static_cast<AttributeHandle>(c->getHandleClassAttributeMap().size());
        for (const std::string& attribute : own)
            c->addAttribute(new veltra::ObjectClassAttribute(attribute, ++next));
        return c;
    }

    veltra::ObjectClass* cls(ObjectClassHandle h) { return classes.getObjectFromHandle(h); }

    // An instance in the object set and in its class, as the root object registers one.
    veltra::Object* instance(FederateHandle f, ObjectClassHandle c, ObjectHandle h, const std::string& name = "")
    {
        veltra::Object* o = objects.registerObjectInstance(f, c, h, name);
        try {
            classes.registerObjectInstance(f, o, c);
        }
        catch (...) {
            objects.deleteObjectInstance(f, h, "");
            throw;
        }
        return o;
    }

    veltra::ObjectAttribute& attr(ObjectHandle o, AttributeHandle a) { return *objects.getObject(o)->getAttribute(a); }

    veltra::ObjectSet objects;
    veltra::ObjectClassSet classes;
};

// A model in the server role (with a federation whose federates 1 to n are joined) or in the
// local role.
struct Role {
    explicit Role(bool server, FederateHandle joined = 0) : joined(joined)
    {
        if (server) {
            federation = std::make_unique<Federation>();
            for (FederateHandle f = 1; f <= joined; ++f)
                federation->join(f);
        }
        model = std::make_unique<Model>(server ? federation->security.get() : nullptr);
    }
    // Nothing more reaches any joined federate (nothing to check in the local role).
    void expectSilence();

    FederateHandle joined;
    std::unique_ptr<Federation> federation;
    std::unique_ptr<Model> model;
};

// The publishers of the ownership scenes: Car by 1 and 2 {position, speed}, 3 {speed},
// 4 {position, speed}, 6 {position}; 5 publishes position in Vehicle only.
inline void publishAll(Model& m)
{
    m.classes.publish(1, Car, {position, speed}, true);
    m.classes.publish(2, Car, {position, speed}, true);
    m.classes.publish(3, Car, {speed}, true);
    m.classes.publish(4, Car, {position, speed}, true);
    m.classes.publish(6, Car, {position}, true);
    m.classes.publish(5, Vehicle, {position}, true);
}

// Federates 1 to n (all joined) receive nothing more: one short poll over all their ends, so
// a table of many steps stays quick.
inline void expectSilence(Federation& fed, FederateHandle n)
{
    std::vector<pollfd> ends;
    std::vector<FederateHandle> owners;
    for (FederateHandle f = 1; f <= n; ++f)
        if (fed[f].open) {
            ends.push_back(pollfd{fed[f].link->returnSocket(), POLLIN, 0});
            owners.push_back(f);
        }
    int r;
    do
        r = ::poll(ends.data(), ends.size(), silenceMs);
    while (r < 0 && errno == EINTR);
    ASSERT_GE(r, 0);
    for (size_t i = 0; i < ends.size(); ++i)
        EXPECT_EQ(ends[i].revents, 0) << "federate " << owners[i] << " received more";
}

} // namespace fomtest

inline void fomtest::Role::expectSilence()
{
    if (federation)
        fomtest::expectSilence(*federation, joined);
}
