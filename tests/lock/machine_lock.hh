// The machine-wide lock of tests that use fixed names (see LOCK in tests/CMakeLists.txt).
#pragma once

#include <string>

namespace testlock {

// The lock file of a lock name: one path for every build tree and user of this machine.
inline std::string lockPath(const std::string& name) { return "/tmp/veltra-test-" + name + ".lock"; }

} // namespace testlock
