// Objects for the test of the build's check of the started process's code: built once per case,
// each case plants one fault, or none.
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// A helper of the unit's own, and data of its own: allowed.
__attribute__((noinline)) int helper(int x) { return static_cast<int>(syscall(SYS_getpid)) + x; }
const char table[] = "kept in the unit";

} // namespace

#ifdef WEAK_COPY
// Emitted as a weak definition: the link may keep another unit's copy of it instead.
inline __attribute__((noinline)) int shared(int x) { return x * 3; }
#endif

namespace platform::child {

#ifdef NO_ENTRY
int start(void* argument)
#else
int launch(void* argument)
#endif
{
    int* values = static_cast<int*>(argument);
#ifdef CALLS_MEMSET
    std::memset(values + 2, 0, static_cast<size_t>(values[1]));
#endif
#ifdef WEAK_COPY
    values[1] = shared(values[1]);
#endif
    values[0] = helper(errno) + table[values[1] & 7];
    return 0;
}

} // namespace platform::child
