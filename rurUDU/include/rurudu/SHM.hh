// Named shared-memory segment: the interface the shared-memory transports program against.
#ifndef RURUDU_SHM_HH_INCLUDED
#define RURUDU_SHM_HH_INCLUDED

#include <rurudu/Exception.hh>
#include <rurudu/ipc_exceptions.hh>

#include <string>

namespace rurudu {
namespace ipc {

class SHM {
public:
    // Raised by the segment operations; the reason names the failing system call.
#define RURUDU_SHM_EXCEPTIONS(X) \
    X(SharedMemoryNotOpen)       \
    X(SharedMemoryNotAttached)   \
    X(SharedMemoryNotClosed)     \
    X(HandleNotClosed)
    RURUDU_SHM_EXCEPTIONS(RURUDU_IPC_DECLARE_EXCEPTION)

    SHM(const std::string& name, const int size, const bool isCreator);
    SHM(const std::string& name, const int size);
    virtual ~SHM();

    // Creates the segment, or opens the one of that name that already exists.
    // Declared: SharedMemoryNotOpen.
    virtual void Open() = 0;
    // Maps the whole segment read-write; GetShm() is then valid. Declared: SharedMemoryNotAttached.
    virtual void Attach() = 0;
    // Unmaps the view and closes the handle. Declared: SharedMemoryNotClosed, HandleNotClosed.
    virtual void Close() = 0;

    std::string getName() const { return _Name; }
    void* GetShm() const { return _Shm; }
    bool IsCreator() const { return _IsCreator; }
    int GetSize() const { return _Size; }

    // "/" + name + "_shm"
    static std::string buildShmName(const std::string& name) { return "/" + name + "_shm"; }

protected:
    std::string _Name;
    int _Size;
    bool _IsCreator;
    void* _Shm;
};

} // namespace ipc
} // namespace rurudu

#endif // RURUDU_SHM_HH_INCLUDED
