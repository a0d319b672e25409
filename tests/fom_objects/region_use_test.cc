// The regions' use counts under long random sequences of legal operations on a federation
// server's model: regions made, moved and deleted; publications, subscriptions with and
// without regions, registrations, deletions, updates and interactions; every ownership
// operation; associations of update regions; federates leaving. After every step each
// region's use count must equal a full recount through the model's walk functions, no
// association may outlive its owner, and deleteRegion must refuse exactly the regions the
// recount finds in use. Under AddressSanitizer, any region deleted while still referred to
// would also be caught at its next use.
#include "tests/fom_objects/model.hh"

#include <veltra/HandleSet.hh>
#include <veltra/Interaction.hh>
#include <veltra/InteractionSet.hh>
#include <veltra/Parameter.hh>
#include <veltra/RootObject.hh>

#include <sys/socket.h>

#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace fomtest;
using veltra::RegionHandle;
using veltra::RTIRegion;

namespace {

constexpr FederateHandle federates = 5;
constexpr veltra::InteractionClassHandle Hail = 1, LoudHail = 2;

// Object classes of model.hh (ObjectRoot, Vehicle, Car, Truck; attributes privilegeToDelete,
// position, speed or load), interactions Hail (1) {who} and Hail.Loud (2), and two routing
// spaces of two dimensions, in a root object of the server role.
struct World {
    Federation fed;
    veltra::RootObject root;

    World() : root(joinAll())
    {
        auto* objectRoot = add("ObjectRoot", Root, nullptr, {"privilegeToDelete"});
        auto* vehicle = add("Vehicle", Vehicle, objectRoot, {"position"});
        add("Car", Car, vehicle, {"speed"});
        add("Truck", Truck, vehicle, {"load"});
        auto* hail = new veltra::Interaction("Hail", Hail, veltra::RELIABLE, veltra::RECEIVE);
        root.addInteractionClass(hail, nullptr);
        hail->addParameter(new veltra::Parameter("who", 1), false);
        root.addInteractionClass(new veltra::Interaction("Loud", LoudHail, veltra::RELIABLE, veltra::RECEIVE), hail);
        for (veltra::SpaceHandle s = 1; s <= 2; ++s) {
            veltra::RoutingSpace space;
            space.setName("space" + std::to_string(s));
            for (veltra::DimensionHandle d = 1; d <= 2; ++d)
                space.addDimension(veltra::Dimension(d));
            root.addRoutingSpace(space);
        }
    }

    veltra::SecurityServer* joinAll()
    {
        for (FederateHandle f = 1; f <= federates; ++f)
            fed.join(f);
        return fed.security.get();
    }

    veltra::ObjectClass* add(const std::string& name, ObjectClassHandle h, veltra::ObjectClass* parent,
                             std::vector<std::string> own)
    {
        auto* c = new veltra::ObjectClass(name, h);
        root.addObjectClass(c, parent);
        AttributeHandle next = static_cast<AttributeHandle>(c->getHandleClassAttributeMap().size());
        for (const std::string& attribute : own)
            c->addAttribute(new veltra::ObjectClassAttribute(attribute, ++next));
        return c;
    }

    // Reads away what the federates were sent, so that no link fills up.
    void drain()
    {
        static char sink[1 << 16];
        for (FederateHandle f = 1; f <= federates; ++f)
            while (::recv(fed[f].link->returnSocket(), sink, sizeof sink, MSG_DONTWAIT) > 0) {
            }
    }

    // Every reference to a region the model holds, counted through its walk functions.
    std::map<const RTIRegion*, size_t> recount() const
    {
        std::map<const RTIRegion*, size_t> uses;
        const auto subscriptions = [&](const veltra::Subscribable& element) {
            for (const veltra::Subscriber& s : element.getSubscribers())
                if (s.getRegion() != nullptr)
                    ++uses[s.getRegion()];
        };
        for (auto c = root.ObjectClasses->handled_begin(); c != root.ObjectClasses->handled_end(); ++c)
            for (const auto& attribute : c->second->getHandleClassAttributeMap())
                subscriptions(*attribute.second);
        for (auto i = root.Interactions->handled_begin(); i != root.Interactions->handled_end(); ++i)
            subscriptions(*i->second);
        for (const auto& object : *root.objects)
            for (const auto& attribute : object.second->getAttributes())
                if (attribute.second->getRegion() != nullptr)
                    ++uses[attribute.second->getRegion()];
        return uses;
    }
};

// What the sequence did, so that a run that refused everything cannot pass unnoticed.
struct Tally {
    size_t deleted = 0, refusedInUse = 0, transfers = 0, endedByTransfer = 0, endedByLeaving = 0, reflects = 0;
};

class Sequence {
public:
    Sequence(World& w, unsigned seed) : w(w), random(seed) {}

    void step()
    {
        const FederateHandle f = pick(1, federates);
        const int op = pick(0, 20);
        if (left.erase(f) != 0)
            return;  // a federate that left only joins again (its link stays)
        try {
            perform(op, f);
        }
        catch (const veltra::Exception&) {
            // A refusal is a legal outcome; the checks below still hold.
        }
        w.drain();
    }

    // The checks made after every step.
    void check()
    {
        const std::map<const RTIRegion*, size_t> uses = w.recount();
        size_t known = 0;
        for (const auto& region : w.root.getRegions()) {
            const auto counted = uses.find(region.get());
            const size_t expected = counted == uses.end() ? 0 : counted->second;
            ASSERT_EQ(region->getUseCount(), expected) << "region " << region->getHandle();
            known += counted != uses.end();
        }
        ASSERT_EQ(known, uses.size()) << "a reference to a region the model no longer holds";
        for (const auto& object : *w.root.objects)
            for (const auto& attribute : object.second->getAttributes()) {
                const veltra::ObjectAttribute& a = *attribute.second;
                if (a.getRegion() == nullptr)
                    continue;
                const auto by = associatedBy.find({object.first, a.getHandle()});
                ASSERT_NE(by, associatedBy.end());
                ASSERT_EQ(a.getOwner(), by->second)
                    << "instance " << object.first << " attribute " << a.getHandle() << " kept its region";
                ASSERT_EQ(left.count(a.getOwner()), 0u) << "federate " << a.getOwner() << " left, its region stayed";
            }
    }

    Tally tally;

private:
    int pick(int lowest, int highest) { return std::uniform_int_distribution<int>(lowest, highest)(random); }
    bool chance(int percent) { return pick(1, 100) <= percent; }

    // A region of the model (null now and then), or an unknown one.
    RTIRegion* region(bool allowNone = true)
    {
        const auto& regions = w.root.getRegions();
        if ((allowNone && chance(25)) || regions.empty())
            return nullptr;
        auto it = regions.begin();
        std::advance(it, pick(0, static_cast<int>(regions.size()) - 1));
        return it->get();
    }

    ObjectClassHandle objectClass() { return static_cast<ObjectClassHandle>(pick(Root, Truck)); }

    // Some attributes of the class, maybe none.
    std::vector<AttributeHandle> attributes(ObjectClassHandle c)
    {
        std::vector<AttributeHandle> list;
        for (const auto& entry : w.root.getObjectClass(c)->getHandleClassAttributeMap())
            if (chance(60))
                list.push_back(entry.first);
        return list;
    }

    // An instance of the model, if any.
    veltra::Object* instance()
    {
        if (w.root.objects->size() == 0)
            return nullptr;
        auto it = w.root.objects->begin();
        std::advance(it, pick(0, static_cast<int>(w.root.objects->size()) - 1));
        return it->second.get();
    }

    // Some attributes of the instance: those the federate owns, mostly, when told to.
    std::vector<AttributeHandle> attributesOf(const veltra::Object& object, FederateHandle owner = 0)
    {
        if (owner == 0 || chance(10))
            return attributes(object.getClass());
        std::vector<AttributeHandle> list;
        for (const auto& entry : object.getAttributes())
            if (entry.second->getOwner() == owner && chance(70))
                list.push_back(entry.first);
        return list;
    }

    // The owner of some attribute of the instance (0 when it has none).
    FederateHandle someOwner(const veltra::Object& object)
    {
        const auto& all = object.getAttributes();
        auto it = all.begin();
        std::advance(it, pick(0, static_cast<int>(all.size()) - 1));
        return it->second->getOwner();
    }

    // The owner of each attribute of every instance, to see transfers.
    std::map<std::pair<veltra::ObjectHandle, AttributeHandle>, std::pair<FederateHandle, bool>> owners() const
    {
        std::map<std::pair<veltra::ObjectHandle, AttributeHandle>, std::pair<FederateHandle, bool>> result;
        for (const auto& object : *w.root.objects)
            for (const auto& attribute : object.second->getAttributes())
                result[{object.first, attribute.first}] = {attribute.second->getOwner(),
                                                           attribute.second->getRegion() != nullptr};
        return result;
    }

    void perform(int op, FederateHandle f)
    {
        switch (op) {
        case 0: {  // a new region
            const RegionHandle h = w.root.createRegion(static_cast<veltra::SpaceHandle>(pick(1, 2)),
                                                       static_cast<unsigned long>(pick(1, 2)));
            made.push_back(h);
            break;
        }
        case 1: {  // a region moves
            RTIRegion* r = region(false);
            if (r == nullptr)
                break;
            std::vector<veltra::Extent> extents(r->getNumberOfExtents(), veltra::Extent(2));
            for (veltra::Extent& e : extents)
                for (veltra::DimensionHandle d = 1; d <= 2; ++d) {
                    const uint32_t lower = static_cast<uint32_t>(pick(0, 90));
                    e.setRangeLowerBound(d, lower);
                    e.setRangeUpperBound(d, lower + static_cast<uint32_t>(pick(0, 20)));
                }
            w.root.modifyRegion(r->getHandle(), extents);
            break;
        }
        case 2: {  // a region goes, if nothing uses it (the handle may be unknown or gone)
            if (made.empty())
                break;
            const RegionHandle h = made[static_cast<size_t>(pick(0, static_cast<int>(made.size()) - 1))];
            const std::map<const RTIRegion*, size_t> uses = w.recount();
            RTIRegion* r = nullptr;
            for (const auto& candidate : w.root.getRegions())
                if (candidate->getHandle() == h)
                    r = candidate.get();
            try {
                w.root.deleteRegion(h);
                ASSERT_NE(r, nullptr) << "deleted unknown region " << h;
                ASSERT_EQ(uses.count(r), 0u) << "deleted region " << h << " in use";
                ++tally.deleted;
            }
            catch (const veltra::RegionNotKnown&) {
                ASSERT_EQ(r, nullptr) << "region " << h << " not found";
            }
            catch (const veltra::RegionInUse&) {
                ASSERT_NE(r, nullptr);
                ASSERT_NE(uses.count(r), 0u) << "region " << h << " refused while unused";
                ++tally.refusedInUse;
            }
            break;
        }
        case 3: {  // publication
            const ObjectClassHandle c = objectClass();
            w.root.ObjectClasses->publish(f, c, attributes(c), chance(85));
            break;
        }
        case 4:
        case 5: {  // subscription with a region or without (replacing that region's)
            const ObjectClassHandle c = objectClass();
            w.root.ObjectClasses->subscribe(f, c, attributes(c), region());
            break;
        }
        case 6:  // withdrawal of one region's subscriptions, or of all
            if (chance(70))
                w.root.getObjectClass(objectClass())->unsubscribe(f, region());
            else
                w.root.getObjectClass(objectClass())->unsubscribe(f);
            break;
        case 7: {  // interactions: subscription, withdrawal, publication and sending
            const veltra::InteractionClassHandle c = static_cast<veltra::InteractionClassHandle>(pick(Hail, LoudHail));
            const int what = pick(0, 3);
            if (what < 2)
                w.root.Interactions->subscribe(f, c, region(), what == 0);
            else if (what == 2)
                w.root.Interactions->publish(f, c, chance(80));
            else
                w.root.Interactions->broadcastInteraction(f, c, {1}, valueList({"me"}), 1, region(), "h");
            break;
        }
        case 8:
        case 9:  // registration
            w.root.registerObjectInstance(f, objectClass(), nextObject++, "");
            break;
        case 10:  // deletion (by the holder of the privilege, mostly)
            if (veltra::Object* o = instance())
                w.root.deleteObjectInstance(chance(80) ? o->getOwner() : f, o->getHandle(), "bye");
            break;
        case 11:
        case 12: {  // the owner associates a region with an attribute, or none
            veltra::Object* o = instance();
            if (o == nullptr)
                break;
            const auto& all = o->getAttributes();
            auto it = all.begin();
            std::advance(it, pick(0, static_cast<int>(all.size()) - 1));
            veltra::ObjectAttribute& a = *it->second;
            if (a.getOwner() == 0 || left.count(a.getOwner()) != 0)
                break;  // only a joined owner associates
            a.associate(region());
            associatedBy[{o->getHandle(), a.getHandle()}] = a.getOwner();
            if (chance(20))
                a.unassociate(region());
            break;
        }
        case 13: {  // an update, matched through its attributes' regions
            if (veltra::Object* o = instance()) {
                const FederateHandle by = chance(90) ? someOwner(*o) : f;
                const std::vector<AttributeHandle> list = attributesOf(*o, by);
                veltra::ValueList values;
                values.resize(static_cast<uint32_t>(list.size()));
                for (uint32_t i = 0; i < list.size(); ++i)
                    values.set(i, std::string("v"));
                w.root.ObjectClasses->updateAttributeValues(by, o, list, values, "u");
                ++tally.reflects;
            }
            break;
        }
        case 20:  // a federate leaves
            if (chance(30)) {
                w.root.killFederate(f);
                left.insert(f);
                ++tally.endedByLeaving;
            }
            break;
        default:  // ownership, cases 14 to 19
            ownership(op, f);
            break;
        }
    }

    void ownership(int op, FederateHandle f)
    {
        veltra::Object* o = instance();
        if (o == nullptr)
            return;
        // Divestitures and release responses come from an owner, mostly.
        const bool byOwner = op == 14 || op == 16 || op == 18;
        if (const FederateHandle owner = someOwner(*o); byOwner && owner != 0 && chance(90))
            f = owner;
        if (left.count(f) != 0)
            return;
        const std::vector<AttributeHandle> list = attributesOf(*o, byOwner ? f : 0);
        const auto before = owners();
        try {
            switch (op) {
            case 14:
                w.root.ObjectClasses->negotiatedAttributeOwnershipDivestiture(f, o, list, "n");
                break;
            case 15:
                w.root.ObjectClasses->attributeOwnershipAcquisitionIfAvailable(f, o, list);
                break;
            case 16:
                w.root.ObjectClasses->unconditionalAttributeOwnershipDivestiture(f, o, list);
                break;
            case 17:
                w.root.ObjectClasses->attributeOwnershipAcquisition(f, o, list, "a");
                break;
            case 18:
                w.root.ObjectClasses->attributeOwnershipReleaseResponse(f, o, list);
                break;
            default:
                if (chance(50))
                    w.root.ObjectClasses->cancelAttributeOwnershipAcquisition(f, o, list);
                else
                    w.root.objects->cancelNegotiatedAttributeOwnershipDivestiture(f, o->getHandle(), list,
                                                                                  static_cast<uint16_t>(list.size()));
                break;
            }
        }
        catch (const veltra::Exception&) {
        }
        for (const auto& [key, now] : owners()) {
            const auto was = before.find(key);
            if (was == before.end() || was->second.first == now.first)
                continue;
            ++tally.transfers;
            tally.endedByTransfer += was->second.second;
        }
    }

    World& w;
    std::mt19937 random;
    std::vector<RegionHandle> made;
    veltra::ObjectHandle nextObject = 1;
    std::map<std::pair<veltra::ObjectHandle, AttributeHandle>, FederateHandle> associatedBy;
    std::set<FederateHandle> left;  // left and not back: owns no region any more
};

} // namespace

TEST(RegionUse, CountsMatchARecountThroughLongRandomSequences)
{
    Tally total;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        World w;
        Sequence s(w, seed);
        for (int i = 0; i < 3000; ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i);
            s.step();
            s.check();
            if (testing::Test::HasFatalFailure())
                return;
        }
        // Everyone leaves: nothing refers to a region any more, and every region can go.
        for (FederateHandle f = 1; f <= federates; ++f)
            w.root.killFederate(f);
        w.drain();
        for (const auto& region : w.root.getRegions())
            EXPECT_EQ(region->getUseCount(), 0u) << "region " << region->getHandle();
        std::vector<RegionHandle> handles;
        for (const auto& region : w.root.getRegions())
            handles.push_back(region->getHandle());
        for (RegionHandle h : handles)
            EXPECT_NO_THROW(w.root.deleteRegion(h)) << h;
        EXPECT_TRUE(w.root.getRegions().empty());
        const Tally& t = s.tally;
        total.deleted += t.deleted;
        total.refusedInUse += t.refusedInUse;
        total.transfers += t.transfers;
        total.endedByTransfer += t.endedByTransfer;
        total.endedByLeaving += t.endedByLeaving;
        total.reflects += t.reflects;
    }
    // The sequences did reach what they are meant to: deletions granted and refused,
    // transfers of attributes with regions, departures, updates.
    EXPECT_GT(total.deleted, 50u);
    EXPECT_GT(total.refusedInUse, 50u);
    EXPECT_GT(total.transfers, 100u);
    EXPECT_GT(total.endedByTransfer, 10u);
    EXPECT_GT(total.endedByLeaving, 10u);
    EXPECT_GT(total.reflects, 100u);
    RecordProperty("deleted", static_cast<int>(total.deleted));
    RecordProperty("refusedInUse", static_cast<int>(total.refusedInUse));
    RecordProperty("transfers", static_cast<int>(total.transfers));
    RecordProperty("endedByTransfer", static_cast<int>(total.endedByTransfer));
    RecordProperty("endedByLeaving", static_cast<int>(total.endedByLeaving));
    RecordProperty("reflects", static_cast<int>(total.reflects));
}
