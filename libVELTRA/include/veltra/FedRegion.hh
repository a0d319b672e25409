// A region built from given extents that keeps a second, committed copy of them: the
// setters change the current extents (those the overlap test uses), commit makes them the
// committed ones, from which the notification limits are read.
#ifndef VELTRA_FEDREGION_HH_INCLUDED
#define VELTRA_FEDREGION_HH_INCLUDED

#include <veltra/BaseRegion.hh>

#include <cstdint>
#include <vector>

namespace veltra {

class FedRegion : public BaseRegion {
public:
    FedRegion(RegionHandle handle, SpaceHandle space, const std::vector<Extent>& extents);
    ~FedRegion() override;

    // Range access and the number of extents are the base's, on the current extents.
    SpaceHandle getSpaceHandle() const override;

    // Bounds of the committed extents. An index at or beyond their number raises
    // ArrayIndexOutOfBounds with an empty reason; the extent checks the dimension handle.
    virtual uint32_t getRangeLowerBoundNotificationLimit(ExtentIndex index, DimensionHandle h) const;
    virtual uint32_t getRangeUpperBoundNotificationLimit(ExtentIndex index, DimensionHandle h) const;

    // Copies the current extents over the committed ones; raises InvalidExtents "Different
    // number of extents" (nothing copied) when their numbers differ.
    void commit();

private:
    const Extent& committed(ExtentIndex index) const;

    SpaceHandle space;
    std::vector<Extent> coExtents;
};

} // namespace veltra

#endif // VELTRA_FEDREGION_HH_INCLUDED
