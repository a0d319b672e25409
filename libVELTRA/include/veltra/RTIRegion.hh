// A region the object model creates in one of its routing spaces on a federate's request.
#ifndef VELTRA_RTIREGION_HH_INCLUDED
#define VELTRA_RTIREGION_HH_INCLUDED

#include <veltra/BaseRegion.hh>

#include <cstddef>

namespace veltra {

class RoutingSpace;

class RTIRegion : public BaseRegion {
public:
    // n extents, each covering the whole of every axis of the space. The space is not owned:
    // it must outlive the region and never move in memory.
    RTIRegion(RegionHandle handle, const RoutingSpace& space, size_t n);
    ~RTIRegion() override;
    RTIRegion(const RTIRegion&) = delete;
    RTIRegion& operator=(const RTIRegion&) = delete;

    SpaceHandle getSpaceHandle() const override;

private:
    const RoutingSpace& space;
};

} // namespace veltra

#endif // VELTRA_RTIREGION_HH_INCLUDED
