// Named shared-memory segments on POSIX (shm_open/mmap).
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Opens the segment called `name` (a "/"-prefixed name) holding at least `size` bytes.
// fresh == true: any object of that name left behind by an earlier run is removed first and the
// segment is created exclusively (mode 0600, zero-filled).
// fresh == false: the segment is created exclusively when missing, otherwise the existing one is
// opened without being truncated.
// An existing segment owned by another user is refused. `created` tells whether this call made
// the segment. Returns the descriptor, or -1.
int shmOpen(const std::string& name, std::size_t size, bool fresh, bool& created);

// Maps `size` bytes of the segment read-write. Refuses (nullptr) when the segment holds fewer
// than `size` bytes, so no access through the view can fault past the end of the object.
void* shmMap(int fd, std::size_t size);

bool shmUnmap(void* addr, std::size_t size);
bool shmCloseHandle(int fd);
// Removes the name; the segment lives on while mapped or open anywhere.
bool shmRemove(const std::string& name);
// Whether a segment of that name exists (for tests and diagnostics).
bool shmExists(const std::string& name);

} // namespace platform
