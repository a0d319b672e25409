/*
 * Dimensions carry a name and handle, but the axis bounds are static, so setting them changes the
 * bounds of every dimension and of every extent built afterwards.
 */
#include <veltra/Dimension.hh>

namespace veltra {

uint32_t Dimension::axisLowerBound = 0;
uint32_t Dimension::axisUpperBound = 4294967295u;

Dimension::Dimension(DimensionHandle h) : Named(), Handled<unsigned int>(h) {}

Dimension::~Dimension() = default;

void Dimension::setLowerBound(uint32_t value) { axisLowerBound = value; }
void Dimension::setUpperBound(uint32_t value) { axisUpperBound = value; }
uint32_t Dimension::getLowerBound() { return axisLowerBound; }
uint32_t Dimension::getUpperBound() { return axisUpperBound; }

} // namespace veltra
