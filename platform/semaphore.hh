// Named counting semaphores on POSIX (sem_open), limited to a maximum count of 1.
#pragma once

#include <string>

namespace platform {

// Opaque handle of an open named semaphore; nullptr means none.
using SemHandle = void*;

// Removes any object of that name left by an earlier run, then creates the semaphore
// exclusively with mode 0600 and the initial count (0 or 1). nullptr on failure.
SemHandle semCreateFresh(const std::string& name, int initial);
// Opens an existing semaphore; refuses one owned by another user. nullptr on failure.
SemHandle semOpenExisting(const std::string& name);
// Waits without time limit, retrying after interruptions.
bool semWait(SemHandle h);
// Adds one; fails without changing anything when the count is already 1.
bool semPostMax1(SemHandle h);
bool semClose(SemHandle h);
bool semRemove(const std::string& name);
// Current count, or -1 (for tests).
int semValue(SemHandle h);

} // namespace platform
