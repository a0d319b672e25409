// The core handle sets and handle/value pair sets, instantiated once inside the library so
// that every user shares one copy of their code and virtual tables.
#include <veltra/HandleSet.hh>
#include <veltra/HandleValuePairSet.hh>

#include <veltra/PrettyDebug.hh>

namespace veltra {

namespace {

PrettyDebug D("GAV", "(gav) - ");

} // namespace

template class HandleValuePairSet<AttributeHandleValuePair>;
template class HandleValuePairSet<ParameterHandleValuePair>;
template class HandleSet<AttributeHandle>;

} // namespace veltra
