// Files on POSIX.
#include "platform/file.hh"

namespace platform {

// "e" asks the C library for O_CLOEXEC on the descriptor it opens.
std::FILE* fileOpenAppend(const char* path) { return std::fopen(path, "ae"); }

} // namespace platform
