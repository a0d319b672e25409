/*
 * Defines the Semaphore exception classes from the header's list macro and gives Semaphore its
 * out-of-line destructor.
 */
#include <rurudu/Semaphore.hh>

namespace rurudu {
namespace ipc {

#define RURUDU_DEFINE_SEMAPHORE_EXCEPTION(Name) RURUDU_IPC_DEFINE_EXCEPTION_IN(Semaphore, Name)
RURUDU_SEMAPHORE_EXCEPTIONS(RURUDU_DEFINE_SEMAPHORE_EXCEPTION)
#undef RURUDU_DEFINE_SEMAPHORE_EXCEPTION

Semaphore::~Semaphore() = default;

} // namespace ipc
} // namespace rurudu
