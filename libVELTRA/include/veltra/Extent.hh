// One box of a routing space: a closed range per dimension.
#ifndef VELTRA_EXTENT_HH_INCLUDED
#define VELTRA_EXTENT_HH_INCLUDED

#include <veltra.hh>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace veltra {

// (lower bound, upper bound), both inclusive.
typedef std::pair<uint32_t, uint32_t> Range;
// Entry k holds dimension handle k + 1.
typedef std::vector<Range> RangeSet;

class Extent {
public:
    Extent();
    // n ranges, each spanning the axis bounds of Dimension at this moment.
    explicit Extent(size_t n);

    size_t size() const;

    // Dimension handles count from 1; 0 or above size() throws
    // ArrayIndexOutOfBounds "Invalid dimension handle".
    uint32_t getRangeLowerBound(DimensionHandle h) const;
    uint32_t getRangeUpperBound(DimensionHandle h) const;
    void setRangeLowerBound(DimensionHandle h, uint32_t value);
    void setRangeUpperBound(DimensionHandle h, uint32_t value);

    // True when, in each of this extent's dimensions, the closed ranges meet
    // (touching bounds included). The other extent is read through the checked
    // accessors, so one with fewer dimensions throws "Invalid dimension handle".
    bool overlaps(const Extent& other) const;

private:
    RangeSet ranges;
};

} // namespace veltra

#endif // VELTRA_EXTENT_HH_INCLUDED
