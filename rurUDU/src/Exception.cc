#include <rurudu/Exception.hh>

namespace rurudu {

Exception::Exception(const std::string& reason) : _reason(reason), _name("Exception") {}

// Out of line so that the type information lives in this library and the
// exceptions are caught across library boundaries.
Exception::~Exception() {}

} // namespace rurudu
