// The object model of one federation execution: the object class tree, the interaction class
// tree, the object instances, the reserved instance names, the routing spaces and the regions.
//
// One code base, two roles chosen by the security server given at construction:
// - the federation server passes its security server: the model is read from the FED file
//   (fedparser::build), access is checked and the sets send the network messages;
// - a local RTI process passes none: the model is rebuilt from the join answer
//   (rebuildFromSerializedFOM), nothing is checked or sent, and the operations reserved to the
//   server raise RTIinternalError after their argument checks.
#ifndef VELTRA_ROOTOBJECT_HH_INCLUDED
#define VELTRA_ROOTOBJECT_HH_INCLUDED

#include <veltra.hh>
#include <veltra/Extent.hh>
#include <veltra/FedTime.hh>
#include <veltra/Handle.hh>
#include <veltra/HandleManager.hh>
#include <veltra/Named.hh>
#include <veltra/RoutingSpace.hh>

#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace veltra {

class Interaction;
class InteractionSet;
class NM_Join_Federation_Execution;
class Object;
class ObjectAttribute;
class ObjectClass;
class ObjectClassAttribute;
class ObjectClassSet;
class ObjectSet;
class RTIRegion;
class SecurityServer;

// A name reserved by a federate for one later registration.
class NameReservation : public Named, public Handled<FederateHandle> {
public:
    NameReservation(FederateHandle federate, std::string name) : Named(std::move(name)), Handled(federate) {}
    ~NameReservation() override = default;
};

typedef std::map<std::string, std::unique_ptr<NameReservation>> NameReservationSet;

class RootObject {
public:
    // server: the federation's security server (server role) or null (local role); not owned.
    explicit RootObject(SecurityServer* server);
    ~RootObject();
    RootObject(const RootObject&) = delete;
    RootObject& operator=(const RootObject&) = delete;

    // "Root Object Tree :", both class trees, then the routing spaces when there are any.
    void display() const;

    // The security server's identifier of the level name (new names numbered); 0 in the local
    // role.
    SecurityLevelID getSecurityLevelID(const std::string& levelName);
    // Records the federate's level with the security server; nothing in the local role.
    void registerFederate(const std::string& federate, SecurityLevelID level);

    // The set takes the class (parent: null for a top-level class); see the sets' addClass.
    void addObjectClass(ObjectClass* newClass, ObjectClass* parentClass);
    void addInteractionClass(Interaction* newClass, Interaction* parentClass);
    // ObjectClassNotDefined / InteractionClassNotDefined "Unknown Object Handle <h>".
    ObjectClass* getObjectClass(ObjectClassHandle handle) const;
    Interaction* getInteractionClass(InteractionClassHandle handle) const;

    // Stores a copy numbered after the spaces already there (1, 2, 3...), whatever its handle.
    void addRoutingSpace(const RoutingSpace& space);
    // The first space with that name; NameNotFound (empty reason) otherwise.
    SpaceHandle getRoutingSpaceHandle(const std::string& name) const;
    // SpaceNotDefined (empty reason) for 0 or a handle beyond the last space.
    const std::string& getRoutingSpaceName(SpaceHandle handle) const;
    RoutingSpace& getRoutingSpace(SpaceHandle handle);
    const std::deque<RoutingSpace>& getRoutingSpaces() const { return spaces; }

    // A new region of n extents covering the whole space. n above 65536 (the extent count
    // limit of the local messages) raises RTIinternalError and changes nothing. The handle is taken before the space is looked
    // up, so a refused space (SpaceNotDefined) uses one up.
    RegionHandle createRegion(SpaceHandle space, unsigned long n);
    // Takes the region (not null).
    void addRegion(RTIRegion* region);
    // The first region in the list with that handle; RegionNotKnown (empty reason) when none.
    // Constant time.
    RTIRegion* getRegion(RegionHandle handle) const;
    // Replaces the region's extents; changes nothing and raises InvalidExtents when their
    // number differs ("Different number of extents") or when an extent's dimension count is
    // not the space's ("Extent dimensions differ from the routing space."), RegionNotKnown for
    // an unknown handle.
    void modifyRegion(RegionHandle handle, const std::vector<Extent>& extents);
    // RegionNotKnown for an unknown handle; RegionInUse (nothing changes) while a subscription
    // or an instance attribute refers to the region. The handle is never handed out again.
    // Constant time, whatever the number of regions, classes and instances.
    void deleteRegion(RegionHandle handle);

    // False for an empty name, a name beginning with "HLA", a name an instance carries or a
    // name already reserved; otherwise reserves it for the federate.
    bool reserveObjectInstanceName(FederateHandle federate, const std::string& name);
    // Registers in the object set, then in the class set; a refusal of the class set takes the
    // instance out of the object set again and raises the same exception. A name reserved by
    // another federate raises ObjectAlreadyRegistered "The name was reserved by another
    // federate."; the caller's own reservation is consumed by a successful registration.
    void registerObjectInstance(FederateHandle federate, ObjectClassHandle classHandle, ObjectHandle object,
                                const std::string& name);
    // Class set first (privilege, removal broadcast), then the object set; a refusal of the
    // class set leaves the instance.
    void deleteObjectInstance(FederateHandle federate, ObjectHandle object, FedTime time, const std::string& tag);
    void deleteObjectInstance(FederateHandle federate, ObjectHandle object, const std::string& tag);
    // Every trace of the federate in both class trees, then its instances; in the server role
    // the link table then forgets the federate's connections (closed ones at once, open ones
    // when they close). Its reservations stay.
    void killFederate(FederateHandle federate);
    FederateHandle requestObjectOwner(FederateHandle federate, ObjectHandle object);
    void getAllObjectInstancesFromFederate(FederateHandle federate, std::vector<ObjectHandle>& handles) const;

    Object* getObject(ObjectHandle object) const;
    ObjectAttribute* getObjectAttribute(ObjectHandle object, AttributeHandle attribute) const;
    ObjectClassAttribute* getObjectClassAttribute(ObjectHandle object, AttributeHandle attribute) const;

    // Writes the routing spaces and both class trees into the join answer, in handle order,
    // each class with its name relative to its parent and only the attributes or parameters it
    // declares itself. Security levels do not travel.
    void convertToSerializedFOM(NM_Join_Federation_Execution& message) const;
    // Rebuilds the model from a join answer into this (empty) model. Every record is checked
    // before it is used: a superclass not yet added raises ObjectClassNotDefined or
    // InteractionClassNotDefined; a zero or duplicate handle, a dimension handle out of order,
    // or another malformed record raises RTIinternalError. The model then holds what was added
    // before the failure. A model above the limits of ModelLimits.hh (nesting, name lengths,
    // inherited copies) raises RTIinternalError "... object model too large: <why>" before any
    // of it is built.
    void rebuildFromSerializedFOM(const NM_Join_Federation_Execution& message);

    SecurityServer* getSecurityServer() const { return server; }
    const NameReservationSet& getReservedNames() const { return reservedNames; }
    // In order of creation or addition.
    const std::list<std::unique_ptr<RTIRegion>>& getRegions() const { return regions; }

    std::unique_ptr<ObjectClassSet> ObjectClasses;
    std::unique_ptr<InteractionSet> Interactions;
    std::unique_ptr<ObjectSet> objects;

private:
    typedef std::list<std::unique_ptr<RTIRegion>> RegionList;
    // The first region of a handle in the list, and how many regions carry the handle (a
    // handle appears twice only through addRegion).
    struct RegionEntry {
        RegionList::iterator first;
        size_t count;
    };

    // Appends the region to the list and the index; a failure leaves both as they were and
    // destroys the region.
    void enlist(std::unique_ptr<RTIRegion> region);

    NameReservationSet reservedNames;
    // Regions refer to their space: a deque never moves the spaces already stored.
    std::deque<RoutingSpace> spaces;
    SecurityServer* server;
    RegionList regions;
    std::unordered_map<RegionHandle, RegionEntry> regionIndex;
    HandleManager<RegionHandle> regionHandles{1};
};

} // namespace veltra

#endif // VELTRA_ROOTOBJECT_HH_INCLUDED
