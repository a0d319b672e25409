/*
 * An extent holds one closed range per dimension, addressed by dimension handle 1 to n; every
 * access goes through rangeIndex, which throws ArrayIndexOutOfBounds for handle 0 or a handle past
 * the last range.
 */
#include <veltra/Extent.hh>

#include <veltra/Dimension.hh>
#include <veltra/Exception.hh>
#include <veltra/PrettyDebug.hh>

#include <ostream>

namespace {
PrettyDebug extentChannel("EXTENT", __FILE__);
} // namespace

namespace veltra {

namespace {
// Position of dimension h in the range list, checked.
size_t rangeIndex(const RangeSet& ranges, DimensionHandle h)
{
    if (h == 0 || h > ranges.size())
        throw ArrayIndexOutOfBounds("Invalid dimension handle");
    return h - 1;
}
} // namespace

Extent::Extent() = default;

// Every range starts at the axis bounds current at construction.
Extent::Extent(size_t n)
    : ranges(n, Range(Dimension::getLowerBound(), Dimension::getUpperBound()))
{
}

size_t Extent::size() const
{
    return ranges.size();
}

uint32_t Extent::getRangeLowerBound(DimensionHandle h) const
{
    return ranges[rangeIndex(ranges, h)].first;
}

uint32_t Extent::getRangeUpperBound(DimensionHandle h) const
{
    return ranges[rangeIndex(ranges, h)].second;
}

void Extent::setRangeLowerBound(DimensionHandle h, uint32_t value)
{
    ranges[rangeIndex(ranges, h)].first = value;
}

void Extent::setRangeUpperBound(DimensionHandle h, uint32_t value)
{
    ranges[rangeIndex(ranges, h)].second = value;
}

// Ranges are closed, so touching ends count: [0,10] and [10,20] overlap, [0,9] and [10,20] do not.
// Every dimension must overlap; an extent with no ranges overlaps anything, and other must have at
// least as many ranges or its lookup throws.
bool Extent::overlaps(const Extent& other) const
{
    for (DimensionHandle h = 1; h <= ranges.size(); ++h) {
        const uint32_t otherLower = other.getRangeLowerBound(h);
        const uint32_t otherUpper = other.getRangeUpperBound(h);
        const uint32_t ownLower = getRangeLowerBound(h);
        const uint32_t ownUpper = getRangeUpperBound(h);
        if (std::ostream* out = extentChannel.getStream(pdTrace))
            *out << otherLower << " < " << ownUpper << " or " << otherUpper << " < " << ownLower << " ?\n";
        if (otherLower > ownUpper || otherUpper < ownLower)
            return false;
    }
    return true;
}

} // namespace veltra
