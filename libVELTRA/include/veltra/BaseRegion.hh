// Base of the regions of a routing space: a handled list of extents.
#ifndef VELTRA_BASEREGION_HH_INCLUDED
#define VELTRA_BASEREGION_HH_INCLUDED

#include <veltra/Extent.hh>
#include <veltra/Handle.hh>

#include <cstdint>
#include <vector>

namespace veltra {

class BaseRegion : public Handled<unsigned int> {
public:
    explicit BaseRegion(RegionHandle h);
    virtual ~BaseRegion();

    // An index at or above the number of extents throws ArrayIndexOutOfBounds
    // "Extent index above limit"; the dimension handle is then checked by the extent.
    virtual uint32_t getRangeLowerBound(ExtentIndex index, DimensionHandle h) const;
    virtual uint32_t getRangeUpperBound(ExtentIndex index, DimensionHandle h) const;
    virtual void setRangeLowerBound(ExtentIndex index, DimensionHandle h, uint32_t value);
    virtual void setRangeUpperBound(ExtentIndex index, DimensionHandle h, uint32_t value);
    virtual uint32_t getNumberOfExtents() const;
    virtual SpaceHandle getSpaceHandle() const = 0;

    const std::vector<Extent>& getExtents() const;
    // Throws InvalidExtents "Different number of extents" when the counts
    // differ, leaving the extents as they were.
    void replaceExtents(const std::vector<Extent>& newExtents);

    // Same space and some extent of one overlaps some extent of the other.
    bool overlaps(const BaseRegion& other) const;

protected:
    void setExtents(const std::vector<Extent>& newExtents);

    std::vector<Extent> extents;

private:
    const Extent& checkedExtent(ExtentIndex index) const;
};

} // namespace veltra

#endif // VELTRA_BASEREGION_HH_INCLUDED
