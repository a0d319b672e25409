#include <rurudu/SHMWin32.hh>

#include "platform/shm.hh"

namespace rurudu {
namespace ipc {

SHMWin32::SHMWin32(const std::string& name, const int size, const bool isCreator)
    : SHM(name, size, isCreator), _hMapFile(-1), _pBuf(nullptr), _Created(false)
{
}

SHMWin32::SHMWin32(const std::string& name, const int size)
    : SHM(name, size), _hMapFile(-1), _pBuf(nullptr), _Created(false)
{
}

// Leaves any mapping and handle in place (they go when the process ends), but a segment this
// object created loses its name, as a named object of a finished owner should.
SHMWin32::~SHMWin32()
{
    if (_Created)
        platform::shmRemove(_Name);
}

void SHMWin32::Open()
{
    if (_hMapFile >= 0)
        return; // already holds the segment: a second handle would only leak
    if (_Size <= 0)
        throw SharedMemoryNotOpen("CreateFileMapping() failed.");
    bool created = false;
    int fd = platform::shmOpen(_Name, static_cast<std::size_t>(_Size), _IsCreator, created);
    if (fd < 0)
        throw SharedMemoryNotOpen("CreateFileMapping() failed.");
    _hMapFile = fd;
    _Created = _Created || created;
}

void SHMWin32::Attach()
{
    if (_pBuf != nullptr)
        return; // the whole segment is already mapped
    void* view = nullptr;
    if (_hMapFile >= 0 && _Size > 0)
        view = platform::shmMap(_hMapFile, static_cast<std::size_t>(_Size));
    if (view == nullptr) {
        if (_hMapFile >= 0) {
            platform::shmCloseHandle(_hMapFile);
            _hMapFile = -1;
        }
        throw SharedMemoryNotAttached("MapViewOfFile() failed.");
    }
    _pBuf = static_cast<const char*>(view);
    _Shm = view;
}

void SHMWin32::Close()
{
    if (_pBuf == nullptr)
        throw SharedMemoryNotClosed("UnMapViewOfFile() failed.");
    if (!platform::shmUnmap(const_cast<char*>(_pBuf), static_cast<std::size_t>(_Size)))
        throw SharedMemoryNotClosed("UnMapViewOfFile() failed.");
    _pBuf = nullptr;
    _Shm = nullptr;

    if (_Created) {
        // The name goes with its creator; the peer's mapping stays valid.
        platform::shmRemove(_Name);
        _Created = false;
    }
    int fd = _hMapFile;
    _hMapFile = -1;
    if (!platform::shmCloseHandle(fd))
        throw SHM::HandleNotClosed("CloseHandle() failed.");
}

} // namespace ipc
} // namespace rurudu
