// A named, handled axis of a routing space. The axis bounds are process-wide.
#ifndef VELTRA_DIMENSION_HH_INCLUDED
#define VELTRA_DIMENSION_HH_INCLUDED

#include <veltra/Handle.hh>
#include <veltra/Named.hh>

#include <cstdint>

namespace veltra {

class Dimension : public Named, public Handled<unsigned int> {
public:
    explicit Dimension(DimensionHandle h);
    Dimension(const Dimension&) = default;
    Dimension& operator=(const Dimension&) = default;
    ~Dimension() override;

    // Bounds given to every range of an extent built afterwards; meant to be
    // set before extents are built.
    static void setLowerBound(uint32_t value);
    static void setUpperBound(uint32_t value);
    static uint32_t getLowerBound();
    static uint32_t getUpperBound();

private:
    static uint32_t axisLowerBound;
    static uint32_t axisUpperBound;
};

} // namespace veltra

#endif // VELTRA_DIMENSION_HH_INCLUDED
