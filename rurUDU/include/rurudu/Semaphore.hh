// Named counting semaphore with a maximum count of 1, shared between processes.
#ifndef RURUDU_SEMAPHORE_HH_INCLUDED
#define RURUDU_SEMAPHORE_HH_INCLUDED

#include <rurudu/Exception.hh>
#include <rurudu/ipc_exceptions.hh>

#include <string>

namespace rurudu {
namespace ipc {

class Semaphore {
public:
    // Raised by the semaphore operations; the reason names the failing system call.
#define RURUDU_SEMAPHORE_EXCEPTIONS(X) \
    X(SemaphoreNotCreated)             \
    X(SemaphoreNotOpen)                \
    X(SemaphoreHandlingError)          \
    X(HandleNotClosed)
    RURUDU_SEMAPHORE_EXCEPTIONS(RURUDU_IPC_DECLARE_EXCEPTION)

    virtual ~Semaphore();

    // Declared: SemaphoreNotCreated.
    virtual void Create_Init(const int initval, const std::string& semname) = 0;
    // Opens an existing semaphore. Declared: SemaphoreNotOpen.
    virtual void Attach(const std::string& semname) = 0;
    // Waits without time limit until the count is above zero, then takes one.
    // Declared: SemaphoreHandlingError.
    virtual void P() = 0;
    // Gives one back; fails when the count is already 1. Declared: SemaphoreHandlingError.
    virtual void V() = 0;
    // Closes this process's handle. Declared: HandleNotClosed.
    virtual void Delete() = 0;

    // "/" + name + "_sem"
    static std::string buildSemName(const std::string& name) { return "/" + name + "_sem"; }
};

} // namespace ipc
} // namespace rurudu

#endif // RURUDU_SEMAPHORE_HH_INCLUDED
