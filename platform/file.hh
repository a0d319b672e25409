// Files the libraries open.
#pragma once

#include <cstdio>

namespace platform {

// Opens the file for appending (created when missing), close-on-exec so that no child
// process inherits it. nullptr with errno set on failure.
std::FILE* fileOpenAppend(const char* path);

// Opens the file for reading, close-on-exec, only when it is a regular file: a device, a FIFO,
// a socket or a directory is refused without a byte read and without blocking (the type is
// checked on the descriptor opened, so nothing can be swapped in between). nullptr on failure,
// with notRegular telling whether the file opened but was of another type.
std::FILE* fileOpenRegular(const char* path, bool& notRegular);

} // namespace platform
