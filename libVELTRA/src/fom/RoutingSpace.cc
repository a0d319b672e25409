// Routing spaces and their dimensions.
#include <veltra/RoutingSpace.hh>

#include <veltra/Exception.hh>

#include <algorithm>
#include <cassert>
#include <iostream>

namespace veltra {

RoutingSpace::RoutingSpace() = default;

RoutingSpace::~RoutingSpace() = default;

// Dimensions must arrive in handle order starting at 1, so each handle equals its position plus
// one; the assert checks this, and createExtent and Extent's range lookups by handle rely on it.
void RoutingSpace::addDimension(const Dimension& dimension)
{
    dimensions.push_back(dimension);
    assert(dimensions.back().getHandle() == dimensions.size());
}

// Linear search by name; an unknown name throws NameNotFound rather than returning a sentinel
// handle.
DimensionHandle RoutingSpace::getDimensionHandle(const std::string& dimensionName) const
{
    const auto found = std::find_if(dimensions.begin(), dimensions.end(), NameComparator<Dimension>(dimensionName));
    if (found == dimensions.end())
        throw NameNotFound("");
    return found->getHandle();
}

const std::string& RoutingSpace::getDimensionName(DimensionHandle handle) const
{
    const auto found = std::find_if(dimensions.begin(), dimensions.end(), HandleComparator<Dimension>(handle));
    if (found == dimensions.end())
        throw DimensionNotDefined("");
    return found->getName();
}

size_t RoutingSpace::size() const { return dimensions.size(); }

const std::vector<Dimension>& RoutingSpace::getDimensions() const { return dimensions; }

// Builds an extent covering the whole space: one range per dimension, each set to the axis bounds
// that every Dimension shares at the moment of the call.
Extent RoutingSpace::createExtent() const
{
    Extent extent(dimensions.size());
    for (const Dimension& dimension : dimensions) {
        extent.setRangeLowerBound(dimension.getHandle(), Dimension::getLowerBound());
        extent.setRangeUpperBound(dimension.getHandle(), Dimension::getUpperBound());
    }
    return extent;
}

void RoutingSpace::display() const
{
    std::cout << "RoutingSpace \"" << name << "\"" << std::endl;
}

} // namespace veltra
