// Regions of the object model: created in a routing space, or built from given extents with
// a committed copy.
#include <veltra/FedRegion.hh>
#include <veltra/RTIRegion.hh>

#include <veltra/Exception.hh>
#include <veltra/RoutingSpace.hh>

#include <cassert>

namespace veltra {

RTIRegion::RTIRegion(RegionHandle handle, const RoutingSpace& routingSpace, size_t n)
    : BaseRegion(handle), space(routingSpace)
{
    // Each of the n extents starts as a copy of the routing space's default extent; n may be 0.
    setExtents(std::vector<Extent>(n, routingSpace.createExtent()));
}

RTIRegion::~RTIRegion() = default;

SpaceHandle RTIRegion::getSpaceHandle() const { return space.getHandle(); }

void RTIRegion::dropUse() const
{
    // The assert catches a double release only in debug builds.
    assert(uses > 0 && "a region use given back twice");
    --uses;
}

FedRegion::FedRegion(RegionHandle handle, SpaceHandle spaceHandle, const std::vector<Extent>& initial)
    : BaseRegion(handle), space(spaceHandle), coExtents(initial)
{
    setExtents(initial);
}

FedRegion::~FedRegion() = default;

SpaceHandle FedRegion::getSpaceHandle() const { return space; }

const Extent& FedRegion::committed(ExtentIndex index) const
{
    // Reads the committed extents, not the working ones, so edits show only after commit. An index
    // past the end throws.
    if (index >= coExtents.size())
        throw ArrayIndexOutOfBounds("");
    return coExtents[index];
}

uint32_t FedRegion::getRangeLowerBoundNotificationLimit(ExtentIndex index, DimensionHandle h) const
{
    return committed(index).getRangeLowerBound(h);
}

uint32_t FedRegion::getRangeUpperBoundNotificationLimit(ExtentIndex index, DimensionHandle h) const
{
    return committed(index).getRangeUpperBound(h);
}

void FedRegion::commit()
{
    // Commit copies the working extents only when their count matches the committed count.
    if (extents.size() != coExtents.size())
        throw InvalidExtents("Different number of extents");
    coExtents = extents;
}

} // namespace veltra
