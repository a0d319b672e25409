/*
 * A region as a list of extents in one routing space. Every index-taking accessor goes through
 * checkedExtent, which throws ArrayIndexOutOfBounds for an index at or past the count;
 * replaceExtents insists on the same count, while setExtents accepts any.
 */
#include <veltra/BaseRegion.hh>

#include <veltra/Exception.hh>

namespace veltra {

BaseRegion::BaseRegion(RegionHandle h) : Handled<unsigned int>(h) {}

BaseRegion::~BaseRegion() = default;

const Extent& BaseRegion::checkedExtent(ExtentIndex index) const
{
    if (index >= extents.size())
        throw ArrayIndexOutOfBounds("Extent index above limit");
    return extents[index];
}

uint32_t BaseRegion::getRangeLowerBound(ExtentIndex index, DimensionHandle h) const
{
    return checkedExtent(index).getRangeLowerBound(h);
}

uint32_t BaseRegion::getRangeUpperBound(ExtentIndex index, DimensionHandle h) const
{
    return checkedExtent(index).getRangeUpperBound(h);
}

void BaseRegion::setRangeLowerBound(ExtentIndex index, DimensionHandle h, uint32_t value)
{
    // Called only for its bounds check; the write then goes through the non-const element.
    checkedExtent(index);
    extents[index].setRangeLowerBound(h, value);
}

void BaseRegion::setRangeUpperBound(ExtentIndex index, DimensionHandle h, uint32_t value)
{
    checkedExtent(index);
    extents[index].setRangeUpperBound(h, value);
}

uint32_t BaseRegion::getNumberOfExtents() const
{
    return static_cast<uint32_t>(extents.size());
}

const std::vector<Extent>& BaseRegion::getExtents() const
{
    return extents;
}

void BaseRegion::replaceExtents(const std::vector<Extent>& newExtents)
{
    if (newExtents.size() != extents.size())
        throw InvalidExtents("Different number of extents");
    extents = newExtents;
}

void BaseRegion::setExtents(const std::vector<Extent>& newExtents)
{
    extents = newExtents;
}

// Regions of different spaces never overlap; otherwise one overlapping pair of extents is enough,
// so 2 and 3 extents take up to 6 tests, and a region with no extents overlaps nothing.
bool BaseRegion::overlaps(const BaseRegion& other) const
{
    if (getSpaceHandle() != other.getSpaceHandle())
        return false;
    const uint32_t ownCount = getNumberOfExtents();
    const uint32_t otherCount = other.getNumberOfExtents();
    for (uint32_t i = 0; i < ownCount; ++i)
        for (uint32_t j = 0; j < otherCount; ++j)
            if (checkedExtent(i).overlaps(other.checkedExtent(j)))
                return true;
    return false;
}

} // namespace veltra
