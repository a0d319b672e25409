// The heap a test program holds, through its own global allocation operators: the peak an
// operation reaches, and a ceiling above which a request fails with std::bad_alloc, so that
// code that would grow without bound fails fast and cheaply instead of taking the machine.
#pragma once

#include <cstddef>

namespace heapwatch {

// From now on: the peak is measured from what is held now, and no request may take the heap
// more than `ceiling` bytes above it (0: no ceiling).
void start(std::size_t ceiling = 0);
// Ends the ceiling; returns the highest number of bytes held above the start.
std::size_t stop();

} // namespace heapwatch
