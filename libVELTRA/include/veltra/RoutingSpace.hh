// A routing space of the object model: a handled, named list of dimensions. The dimension
// at position i has handle i + 1.
#ifndef VELTRA_ROUTINGSPACE_HH_INCLUDED
#define VELTRA_ROUTINGSPACE_HH_INCLUDED

#include <veltra/Dimension.hh>
#include <veltra/Extent.hh>
#include <veltra/Handle.hh>
#include <veltra/Named.hh>

#include <string>
#include <vector>

namespace veltra {

class RoutingSpace : public Handled<unsigned int>, public Named {
public:
    // Handle 0 (no space), empty name, no dimension.
    RoutingSpace();
    RoutingSpace(const RoutingSpace&) = default;
    RoutingSpace& operator=(const RoutingSpace&) = default;
    ~RoutingSpace() override;

    // Appends a copy; dimensions come in handle order 1, 2, 3... (asserted).
    void addDimension(const Dimension& dimension);
    // Exact, case-sensitive; raises NameNotFound with an empty reason.
    DimensionHandle getDimensionHandle(const std::string& name) const;
    // Raises DimensionNotDefined with an empty reason.
    const std::string& getDimensionName(DimensionHandle handle) const;
    size_t size() const;
    const std::vector<Dimension>& getDimensions() const;

    // One range per dimension, each spanning the axis bounds of Dimension.
    Extent createExtent() const;

    // "RoutingSpace \"<name>\"" and a newline on standard output.
    void display() const;

private:
    std::vector<Dimension> dimensions;
};

} // namespace veltra

#endif // VELTRA_ROUTINGSPACE_HH_INCLUDED
