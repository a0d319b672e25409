// The root object: the entry point to one federation's object model in either role, its
// routing spaces, regions, instances and name reservations.
#include <veltra/RootObject.hh>

#include <veltra/Exception.hh>
#include <veltra/Interaction.hh>
#include <veltra/InteractionSet.hh>
#include <veltra/Object.hh>
#include <veltra/ObjectClass.hh>
#include <veltra/ObjectClassAttribute.hh>
#include <veltra/ObjectClassSet.hh>
#include <veltra/ObjectSet.hh>
#include <veltra/PrettyDebug.hh>
#include <veltra/RTIRegion.hh>
#include <veltra/SecurityServer.hh>

#include "messages/FieldCodec.hh"

#include <algorithm>
#include <cassert>
#include <iostream>
#include <iterator>

namespace veltra {

namespace {
PrettyDebug D("ROOTOBJECT", "(RootObject) ");
PrettyDebug G("GENDOC", __FILE__);
} // namespace

// The security server may be null. On the local RTI process, every server call below is then
// skipped or answered with a default.
RootObject::RootObject(SecurityServer* securityServer)
    : ObjectClasses(std::make_unique<ObjectClassSet>(securityServer, true)),
      Interactions(std::make_unique<InteractionSet>(securityServer, true)),
      objects(std::make_unique<ObjectSet>(securityServer)), server(securityServer)
{
}

RootObject::~RootObject()
{
    // Classes first: their instance tables refer to objects. Regions last: subscriptions and
    // associations give their uses back as they go.
    ObjectClasses.reset();
    Interactions.reset();
    objects.reset();
    reservedNames.clear();
    regionIndex.clear();
    regions.clear();
}

void RootObject::display() const
{
    std::cout << std::endl << "Root Object Tree :" << std::endl;
    std::cout << "+ " << ObjectClasses->getSetName() << " :" << std::endl;
    for (auto it = ObjectClasses->handled_begin(); it != ObjectClasses->handled_end(); ++it)
        it->second->display();
    std::cout << "+ " << Interactions->getSetName() << " :" << std::endl;
    for (auto it = Interactions->handled_begin(); it != Interactions->handled_end(); ++it)
        it->second->display();
    if (!spaces.empty()) {
        std::cout << "+ Routing Spaces :" << std::endl;
        for (const RoutingSpace& space : spaces)
            space.display();
    }
}

SecurityLevelID RootObject::getSecurityLevelID(const std::string& levelName)
{
    // Without a server, every level name maps to 0.
    return server != nullptr ? server->getLevelIDWithName(levelName) : 0;
}

void RootObject::registerFederate(const std::string& federate, SecurityLevelID level)
{
    if (server != nullptr)
        server->registerFederate(federate, level);
}

void RootObject::addObjectClass(ObjectClass* newClass, ObjectClass* parentClass)
{
    ObjectClasses->addClass(newClass, parentClass);
}

void RootObject::addInteractionClass(Interaction* newClass, Interaction* parentClass)
{
    Interactions->addClass(newClass, parentClass);
}

ObjectClass* RootObject::getObjectClass(ObjectClassHandle handle) const
{
    return ObjectClasses->getObjectFromHandle(handle);
}

Interaction* RootObject::getInteractionClass(InteractionClassHandle handle) const
{
    return Interactions->getObjectFromHandle(handle);
}

void RootObject::addRoutingSpace(const RoutingSpace& space)
{
    spaces.push_back(space);
    // A space's handle is its 1-based position: the third space added gets handle 3. Lookups index
    // handle - 1 and refuse 0 and anything past the end.
    spaces.back().setHandle(static_cast<SpaceHandle>(spaces.size()));
}

SpaceHandle RootObject::getRoutingSpaceHandle(const std::string& name) const
{
    // The first space with the name wins.
    const auto found = std::find_if(spaces.begin(), spaces.end(), NameComparator<RoutingSpace>(name));
    if (found == spaces.end())
        throw NameNotFound("");
    return found->getHandle();
}

const std::string& RootObject::getRoutingSpaceName(SpaceHandle handle) const
{
    if (handle == 0 || handle > spaces.size())
        throw SpaceNotDefined("");
    return spaces[handle - 1].getName();
}

RoutingSpace& RootObject::getRoutingSpace(SpaceHandle handle)
{
    if (handle == 0 || handle > spaces.size())
        throw SpaceNotDefined("");
    return spaces[handle - 1];
}

RegionHandle RootObject::createRegion(SpaceHandle space, unsigned long n)
{
    // The count comes from a federate's message and nothing follows it to bound it: refused
    // above the local messages' own extent limit, before a handle is taken or memory asked for.
    if (n > field::maximumExtentCount)
        throw RTIinternalError(basic_stringize<char>() << "createRegion: " << n << " extents above the limit of "
                                                       << field::maximumExtentCount << ".");
    // The handle is taken only after the count passes the limit check.
    const RegionHandle handle = regionHandles.provide();
    const RoutingSpace& routingSpace = getRoutingSpace(space);
    auto region = std::make_unique<RTIRegion>(handle, routingSpace, n);
    assert(region->getNumberOfExtents() == n);
    enlist(std::move(region));
    D.Out(pdDebug, "Region %u created in space %u with %lu extents.", handle, space, n);
    return handle;
}

void RootObject::addRegion(RTIRegion* region) { enlist(std::unique_ptr<RTIRegion>(region)); }

// Each region is added to the list, then indexed by its handle. The index entry points at the
// first region with that handle and counts how many regions share it. try_emplace leaves an
// existing entry untouched, so a second region with the same handle only raises the count. If
// indexing throws, the region is removed again, which keeps list and index in step.
void RootObject::enlist(std::unique_ptr<RTIRegion> region)
{
    const RegionHandle handle = region->getHandle();
    regions.push_back(std::move(region));
    try {
        const auto entry = regionIndex.try_emplace(handle, RegionEntry{std::prev(regions.end()), 0}).first;
        ++entry->second.count;
    }
    catch (...) {
        regions.pop_back();
        throw;
    }
}

// Returns the first region indexed under the handle.
RTIRegion* RootObject::getRegion(RegionHandle handle) const
{
    const auto entry = regionIndex.find(handle);
    if (entry == regionIndex.end())
        throw RegionNotKnown("");
    return entry->second.first->get();
}

void RootObject::modifyRegion(RegionHandle handle, const std::vector<Extent>& extents)
{
    RTIRegion* region = getRegion(handle);
    // An extent of another dimension count would make every later overlap test with this
    // region fail or match everything.
    const SpaceHandle space = region->getSpaceHandle();
    // A space handle outside the known spaces gives 0 dimensions, so only empty extents pass.
    // Example: in a two-dimension space, an extent of three ranges is refused. An empty list of
    // extents always passes.
    const size_t dimensions = space != 0 && space <= spaces.size() ? spaces[space - 1].size() : 0;
    for (const Extent& extent : extents)
        if (extent.size() != dimensions)
            throw InvalidExtents("Extent dimensions differ from the routing space.");
    region->replaceExtents(extents);
}

void RootObject::deleteRegion(RegionHandle handle)
{
    const auto entry = regionIndex.find(handle);
    if (entry == regionIndex.end())
        throw RegionNotKnown("");
    const RegionList::iterator found = entry->second.first;
    // Deleting it would leave a subscription or an association pointing at freed memory.
    if ((*found)->getUseCount() != 0)
        throw RegionInUse("");
    // When other regions share the handle, the index moves to the next such region after this one
    // before it is erased, so it never keeps the iterator being removed.
    if (--entry->second.count == 0)
        regionIndex.erase(entry);
    else
        entry->second.first = std::find_if(std::next(found), regions.end(),
                                           [&](const std::unique_ptr<RTIRegion>& r) { return r->getHandle() == handle; });
    regions.erase(found);
    // The handle goes back to the pool for reuse.
    regionHandles.free(handle);
    D.Out(pdDebug, "Region %u deleted.", handle);
}

bool RootObject::reserveObjectInstanceName(FederateHandle federate, const std::string& name)
{
    // A name is refused when it is empty, begins with "HLA", belongs to an existing object, or is
    // already reserved; e.g. both "HLAfoo" and "HLA" fail.
    if (name.empty() || name.compare(0, 3, "HLA") == 0 || objects->getObjectByName(name) != nullptr
        || reservedNames.count(name) != 0)
        return false;
    // The reservation records the federate that made it.
    reservedNames.emplace(name, std::make_unique<NameReservation>(federate, name));
    return true;
}

void RootObject::registerObjectInstance(FederateHandle federate, ObjectClassHandle classHandle, ObjectHandle object,
                                        const std::string& name)
{
    D.Out(pdRegister, "Federate %u attempts to register instance %u in class %u.", federate, object, classHandle);
    // An empty name never matches a reservation. A name reserved by another federate is refused,
    // while an unreserved name registers freely.
    const auto reservation = name.empty() ? reservedNames.end() : reservedNames.find(name);
    if (reservation != reservedNames.end() && reservation->second->getHandle() != federate)
        throw ObjectAlreadyRegistered("The name was reserved by another federate.");

    Object* instance = objects->registerObjectInstance(federate, classHandle, object, name);
    // If the class refuses the instance, the object set's entry is deleted, so neither table keeps
    // a half-registered object.
    try {
        ObjectClasses->registerObjectInstance(federate, instance, classHandle);
    }
    catch (...) {
        objects->deleteObjectInstance(federate, object, "");
        throw;
    }
    // A reservation serves exactly one registration.
    if (reservation != reservedNames.end())
        reservedNames.erase(reservation);
}

void RootObject::deleteObjectInstance(FederateHandle federate, ObjectHandle object, FedTime time,
                                      const std::string& tag)
{
    // The classes are updated while the object set still holds the instance; only then does the
    // set delete it.
    ObjectClasses->deleteObject(federate, objects->getObject(object), time, tag);
    objects->deleteObjectInstance(federate, object, tag);
}

void RootObject::deleteObjectInstance(FederateHandle federate, ObjectHandle object, const std::string& tag)
{
    // Same order as the timed deletion, without a time.
    ObjectClasses->deleteObject(federate, objects->getObject(object), tag);
    objects->deleteObjectInstance(federate, object, tag);
}

void RootObject::killFederate(FederateHandle federate)
{
    // The federate is removed from the classes, interactions and objects before the server forgets
    // it.
    ObjectClasses->killFederate(federate);
    Interactions->killFederate(federate);
    objects->killFederate(federate);
    if (server != nullptr)
        server->federateRemoved(federate);
}

FederateHandle RootObject::requestObjectOwner(FederateHandle federate, ObjectHandle object)
{
    G.Out(pdGendoc, "into RootObject::requestObjectOwner");
    return objects->requestObjectOwner(federate, object);
}

void RootObject::getAllObjectInstancesFromFederate(FederateHandle federate, std::vector<ObjectHandle>& handles) const
{
    objects->getAllObjectInstancesFromFederate(federate, handles);
}

Object* RootObject::getObject(ObjectHandle object) const { return objects->getObject(object); }

ObjectAttribute* RootObject::getObjectAttribute(ObjectHandle object, AttributeHandle attribute) const
{
    return objects->getObject(object)->getAttribute(attribute);
}

ObjectClassAttribute* RootObject::getObjectClassAttribute(ObjectHandle object, AttributeHandle attribute) const
{
    return getObjectAttribute(object, attribute)->getObjectClassAttribute();
}

} // namespace veltra
