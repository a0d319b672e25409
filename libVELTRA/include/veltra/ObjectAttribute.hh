// One attribute of one object instance with its ownership state: the owner (0: none), whether
// the owner has offered it in a negotiated divestiture still open, the federates waiting to
// acquire it, and the update region associated with it.
//
// The association is the owner's: it ends whenever the attribute passes to another federate or
// becomes unowned, so a new owner's updates are never matched through a region it did not
// choose. While it lasts it holds one use of the region (RTIRegion::getUseCount).
#ifndef VELTRA_OBJECTATTRIBUTE_HH_INCLUDED
#define VELTRA_OBJECTATTRIBUTE_HH_INCLUDED

#include <veltra.hh>

#include <set>

namespace veltra {

class ObjectClassAttribute;
class RTIRegion;

class ObjectAttribute {
public:
    // Not divesting, no candidate, space 0, no region. The class attribute is not owned.
    ObjectAttribute(AttributeHandle handle, FederateHandle owner, ObjectClassAttribute* source);
    // Gives back the use of the associated region, which must still exist.
    ~ObjectAttribute();
    ObjectAttribute(const ObjectAttribute&) = delete;
    ObjectAttribute& operator=(const ObjectAttribute&) = delete;

    FederateHandle getOwner() const { return owner; }
    // Another owner (0: none) ends the association with the update region.
    void setOwner(FederateHandle federate);
    bool beingDivested() const { return divesting; }
    void setDivesting(bool d) { divesting = d; }

    bool isCandidate(FederateHandle federate) const { return ownerCandidates.count(federate) != 0; }
    // A federate already waiting is not added twice.
    void addCandidate(FederateHandle federate) { ownerCandidates.insert(federate); }
    void removeCandidate(FederateHandle federate) { ownerCandidates.erase(federate); }
    bool hasCandidates() const { return !ownerCandidates.empty(); }
    // The lowest candidate handle. Raises RTIinternalError (empty reason) without candidate.
    FederateHandle getFirstCandidate() const;

    AttributeHandle getHandle() const { return handle; }
    void setHandle(AttributeHandle h) { handle = h; }
    SpaceHandle getSpace() const { return space; }
    void setSpace(SpaceHandle s) { space = s; }
    ObjectClassAttribute* getObjectClassAttribute() const { return source; }
    RTIRegion* getRegion() const { return region; }

    // Replaces the association (null: none).
    void associate(RTIRegion* r);
    // Drops the association only when it is with this region.
    void unassociate(RTIRegion* r);

    // "Attribute <handle> ; Owner <owner>" on standard output; nothing for handle 0.
    void display() const;

private:
    AttributeHandle handle;
    FederateHandle owner;
    bool divesting;
    std::set<FederateHandle> ownerCandidates;  // ascending
    SpaceHandle space;
    ObjectClassAttribute* source;
    RTIRegion* region;
};

} // namespace veltra

#endif // VELTRA_OBJECTATTRIBUTE_HH_INCLUDED
