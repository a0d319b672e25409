#include <rurudu/SemaphoreWin32.hh>

#include "platform/semaphore.hh"

namespace rurudu {
namespace ipc {

SemaphoreWin32::SemaphoreWin32() : _hSemaphore(nullptr) {}

// Does not close the handle (that is Delete's work), but a semaphore this object created and
// never deleted loses its name, as a named object of a finished owner should.
SemaphoreWin32::~SemaphoreWin32()
{
    if (!_CreatedName.empty())
        platform::semRemove(_CreatedName);
}

void SemaphoreWin32::Create_Init(const int initval, const std::string& semname)
{
    if (_hSemaphore != nullptr)
        throw SemaphoreNotCreated("CreateSemaphore() failed."); // would lose the handle held
    platform::SemHandle h = platform::semCreateFresh(semname, initval);
    if (h == nullptr)
        throw SemaphoreNotCreated("CreateSemaphore() failed.");
    _hSemaphore = h;
    _CreatedName = semname;
}

void SemaphoreWin32::Attach(const std::string& semname)
{
    if (_hSemaphore != nullptr)
        throw SemaphoreNotOpen("OpenSemaphore() failed."); // would lose the handle held
    platform::SemHandle h = platform::semOpenExisting(semname);
    if (h == nullptr)
        throw SemaphoreNotOpen("OpenSemaphore() failed.");
    _hSemaphore = h;
    _CreatedName.clear();
}

void SemaphoreWin32::P()
{
    if (!platform::semWait(_hSemaphore))
        throw SemaphoreHandlingError("WaitForSingleObject() failed.");
}

void SemaphoreWin32::V()
{
    if (!platform::semPostMax1(_hSemaphore))
        throw SemaphoreHandlingError("ReleaseSemaphore() failed.");
}

void SemaphoreWin32::Delete()
{
    if (_hSemaphore == nullptr)
        throw Semaphore::HandleNotClosed("CloseHandle() failed.");
    if (!_CreatedName.empty()) {
        platform::semRemove(_CreatedName);
        _CreatedName.clear();
    }
    platform::SemHandle h = _hSemaphore;
    _hSemaphore = nullptr;
    if (!platform::semClose(h))
        throw Semaphore::HandleNotClosed("CloseHandle() failed.");
}

} // namespace ipc
} // namespace rurudu
