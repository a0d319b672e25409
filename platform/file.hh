// Files the libraries keep open.
#pragma once

#include <cstdio>

namespace platform {

// Opens the file for appending (created when missing), close-on-exec so that no child
// process inherits it. nullptr with errno set on failure.
std::FILE* fileOpenAppend(const char* path);

} // namespace platform
