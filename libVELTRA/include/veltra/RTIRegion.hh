// A region the object model creates in one of its routing spaces on a federate's request.
#ifndef VELTRA_RTIREGION_HH_INCLUDED
#define VELTRA_RTIREGION_HH_INCLUDED

#include <veltra/BaseRegion.hh>

#include <cstddef>

namespace veltra {

class ObjectAttribute;
class RoutingSpace;
class Subscribable;

class RTIRegion : public BaseRegion {
public:
    // n extents, each covering the whole of every axis of the space. The space is not owned:
    // it must outlive the region and never move in memory.
    RTIRegion(RegionHandle handle, const RoutingSpace& space, size_t n);
    ~RTIRegion() override;
    RTIRegion(const RTIRegion&) = delete;
    RTIRegion& operator=(const RTIRegion&) = delete;

    SpaceHandle getSpaceHandle() const override;

    // The subscriptions and update associations that refer to the region. The root object
    // refuses to delete a region in use, and asks this instead of searching the whole model.
    size_t getUseCount() const { return uses; }

private:
    // Only the two holders of region pointers keep the count: a subscription entry and an
    // attribute's association each hold one use while they refer to the region.
    friend class ObjectAttribute;
    friend class Subscribable;
    void addUse() const { ++uses; }
    void dropUse() const;

    const RoutingSpace& space;
    // Bookkeeping, not part of the region's value: kept through the const pointers that
    // subscriptions hold.
    mutable size_t uses = 0;
};

} // namespace veltra

#endif // VELTRA_RTIREGION_HH_INCLUDED
