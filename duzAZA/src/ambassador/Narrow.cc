/*
 * Raises the RTIinternalError that narrow32 uses when a value does not fit in 32 bits.
 */
#include "ambassador/Narrow.hh"

#include <RTI.hh>

namespace veltra {
namespace ambassador {

void refuseWide(const char* what, const std::string& value)
{
    throw RTI::RTIinternalError((what + (" <" + value) + "> does not fit in 32 bits").c_str());
}

} // namespace ambassador
} // namespace veltra
