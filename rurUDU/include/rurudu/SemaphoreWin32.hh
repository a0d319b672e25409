// The named semaphore realised on this system (POSIX named semaphores); the class keeps its
// historical name.
#ifndef RURUDU_SEMAPHOREWIN32_HH_INCLUDED
#define RURUDU_SEMAPHOREWIN32_HH_INCLUDED

#include <rurudu/Semaphore.hh>

#include <string>

namespace rurudu {
namespace ipc {

class SemaphoreWin32 : public Semaphore {
public:
    SemaphoreWin32();
    // Closes nothing; removes the name of a semaphore this object created and never deleted.
    virtual ~SemaphoreWin32();

    // Each name has one creating side: a semaphore of that name left behind by an earlier run
    // (which would carry its old count) is removed, and a fresh one is created with mode 0600.
    // The initial value must be 0 or 1.
    void Create_Init(const int initval, const std::string& semname) override;
    // Refuses a missing semaphore and one owned by another user.
    void Attach(const std::string& semname) override;
    void P() override;
    void V() override;
    // Closes the handle; a semaphore this object created is also removed from the system
    // namespace (processes holding it keep using it). Without a handle: HandleNotClosed.
    void Delete() override;

private:
    void* _hSemaphore;    // nullptr when no semaphore is held
    std::string _CreatedName;  // name to remove on Delete; empty when this object did not create it
};

} // namespace ipc
} // namespace rurudu

#endif // RURUDU_SEMAPHOREWIN32_HH_INCLUDED
