// Text builder for composing reasons and log texts in one expression:
//   throw veltra::RTIinternalError(veltra::basic_stringize<char>() << "Federate <" << h << "> not found.");
// The core library speaks the buffer library's builder under its own name.
#ifndef VELTRA_BASIC_STRINGIZE_HH_INCLUDED
#define VELTRA_BASIC_STRINGIZE_HH_INCLUDED

#include <rurudu/Exception.hh>

namespace veltra {

using rurudu::basic_stringize;

} // namespace veltra

#endif // VELTRA_BASIC_STRINGIZE_HH_INCLUDED
