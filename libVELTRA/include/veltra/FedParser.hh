// The reader of federation description (FED) files: fills the server's object model and
// numbers every handle in it.
//
// A FED file is one list in parentheses with five sections in a fixed order (federation name,
// version, optional federates with their security levels, routing spaces, object classes,
// interaction classes); keywords match in any case; ";;" starts a comment up to the line end.
// See the README for an example.
#ifndef VELTRA_FEDPARSER_HH_INCLUDED
#define VELTRA_FEDPARSER_HH_INCLUDED

#include <veltra/ModelLimits.hh>

namespace veltra {

class RootObject;

namespace fedparser {

// The deepest nesting of object or interaction classes a file may have; a deeper file ends
// with "memory exhausted" (result 2). The other limits of ModelLimits.hh (names, inherited
// copies, the join answer that must carry the model) end it with "object model too large:
// <why>" (result 1). The whole file is tallied against them before any of the model is built,
// so a refused file costs its reading up to the refusal and a few KiB. Reading takes time
// linear in the file's size, however long its comments, blanks or names, and a double quote
// or ";;" that opens no quoted name or comment costs about what any invalid character does.
constexpr unsigned maxClassNesting = modelLimits::maxClassNesting;

// Reads the file into the model and returns
//   0  read to its end without a syntax error (invalid characters are reported and skipped);
//   1  the file cannot be opened (nothing written), is not a regular file ("not a regular
//      file", nothing read), a syntax error, a model above a limit, or a fatal read error
//      (the message is written);
//   2  "memory exhausted": the parser's stack or the class nesting bound was exceeded.
// Every error message goes to standard output as a line end, "<file>:<line>: <message>" and a
// line end. With verbose, what is built is echoed to standard output, indented.
//
// The model keeps what was added before an error: a caller that gets a non-zero result, or an
// exception raised by the model (a name collision, a lowered security level), discards it.
// Each call starts a fresh reading whatever the previous one left; one file is read at a time.
int build(const char* filename, RootObject* root, bool verbose);

} // namespace fedparser
} // namespace veltra

#endif // VELTRA_FEDPARSER_HH_INCLUDED
