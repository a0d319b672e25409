#include <veltra/SocketSHMWin32.hh>

#include <veltra/Exception.hh>

#include <rurudu/SHMWin32.hh>
#include <rurudu/SemaphoreWin32.hh>

#include "ShmTrace.hh"

using veltra::shmtrace::guarded;

namespace {

using rurudu::ipc::Semaphore;
using rurudu::ipc::SHM;

const int init_full = 0;
const int init_empty = 1;

} // namespace

SocketSHMWin32::SocketSHMWin32(const std::string& Socket_Name, const SHM_SIDE_t& Socket_Side,
                               const int Socket_Size)
    : SocketSHM(Socket_Name, Socket_Side, Socket_Size)
{
    const bool server = _Side == SHM_SC;
    if (server) {
        _Shm_SC = new rurudu::ipc::SHMWin32(SHM::buildShmName(_Name + "_SC"), Socket_Size, true);
        _Shm_CS = new rurudu::ipc::SHMWin32(SHM::buildShmName(_Name + "_CS"), Socket_Size);
    } else {
        _Shm_CS = new rurudu::ipc::SHMWin32(SHM::buildShmName(_Name + "_CS"), Socket_Size, true);
        _Shm_SC = new rurudu::ipc::SHMWin32(SHM::buildShmName(_Name + "_SC"), Socket_Size);
    }
    _Sem_full_SC = new rurudu::ipc::SemaphoreWin32();
    _Sem_empty_SC = new rurudu::ipc::SemaphoreWin32();
    _Sem_full_CS = new rurudu::ipc::SemaphoreWin32();
    _Sem_empty_CS = new rurudu::ipc::SemaphoreWin32();

    Semaphore* full = server ? _Sem_full_SC : _Sem_full_CS;
    Semaphore* empty = server ? _Sem_empty_SC : _Sem_empty_CS;
    const std::string dir = server ? "_SC" : "_CS";
    bool fullCreated = false;
    try {
        guarded<veltra::SocketSHMNotCreated>("SocketSHMWin32() Exception. ", "SocketSHMWin32() failed.", [&] {
            full->Create_Init(init_full, Semaphore::buildSemName(_Name + "_FULL" + dir));
        });
        fullCreated = true;
        guarded<veltra::SocketSHMNotCreated>("SocketSHMWin32() Exception. ", "SocketSHMWin32() failed.", [&] {
            empty->Create_Init(init_empty, Semaphore::buildSemName(_Name + "_EMPTY" + dir));
        });
    } catch (...) {
        // No destructor runs for a failed construction: give back what was made so far.
        if (fullCreated) {
            try {
                full->Delete();
            } catch (const rurudu::Exception&) {
            }
        }
        delete _Sem_full_SC;
        delete _Sem_empty_SC;
        delete _Sem_full_CS;
        delete _Sem_empty_CS;
        delete _Shm_SC;
        delete _Shm_CS;
        throw;
    }
}

SocketSHMWin32::~SocketSHMWin32() noexcept(false)
{
    const bool server = _Side == SHM_SC;
    Semaphore* full = server ? _Sem_full_SC : _Sem_full_CS;
    Semaphore* empty = server ? _Sem_empty_SC : _Sem_empty_CS;
    const char* prefix = "~SocketSHMWin32() Exception. ";
    const char* reason = "~SocketSHMWin32() failed.";

    // The objects are freed whatever happens; a failed Delete is reported afterwards.
    bool failed = false;
    for (Semaphore* s : {full, empty}) {
        try {
            s->Delete();
        } catch (const rurudu::Exception& e) {
            if (!failed)
                veltra::shmtrace::failure(prefix, e);
            failed = true;
        }
    }
    delete _Sem_full_SC;
    delete _Sem_empty_SC;
    delete _Sem_full_CS;
    delete _Sem_empty_CS;
    delete _Shm_SC;
    delete _Shm_CS;
    if (failed)
        throw veltra::SocketSHMNotDeleted(reason);
}

void SocketSHMWin32::Open()
{
    const char* prefix = "SocketSHMWin32::Open() Exception. ";
    const char* reason = "SocketSHMWin32::Open() failed.";
    const bool server = _Side == SHM_SC;

    SHM* ownShm = server ? _Shm_SC : _Shm_CS;
    Semaphore* ownFull = server ? _Sem_full_SC : _Sem_full_CS;
    Semaphore* ownEmpty = server ? _Sem_empty_SC : _Sem_empty_CS;
    SHM* peerShm = server ? _Shm_CS : _Shm_SC;
    Semaphore* peerFull = server ? _Sem_full_CS : _Sem_full_SC;
    Semaphore* peerEmpty = server ? _Sem_empty_CS : _Sem_empty_SC;

    // Phase 1: the own segment exists and is mapped before the peer is told so.
    guarded<veltra::SocketSHMNotOpen>(prefix, reason, [&] { ownEmpty->P(); });
    guarded<veltra::SocketSHMNotOpen>(prefix, reason, [&] { ownShm->Open(); });
    guarded<veltra::SocketSHMNotOpen>(prefix, reason, [&] { ownShm->Attach(); });
    guarded<veltra::SocketSHMNotOpen>(prefix, reason, [&] { ownFull->V(); });
    veltra::shmtrace::line(server ? " The SHM from Server to Customer is Open "
                                  : " The SHM from Customer to Server is Create and Attach");

    // Phase 2: wait until the peer's segment exists, map it, and hand the slot back empty.
    guarded<veltra::SocketSHMNotOpen>(prefix, reason, [&] { peerFull->P(); });
    guarded<veltra::SocketSHMNotOpen>(prefix, reason, [&] { peerShm->Open(); });
    guarded<veltra::SocketSHMNotOpen>(prefix, reason, [&] { peerShm->Attach(); });
    guarded<veltra::SocketSHMNotOpen>(prefix, reason, [&] { peerEmpty->V(); });
    veltra::shmtrace::line(server ? " The SHM from Customer to Server is identified and attached "
                                  : " The SHM from Server to Customer is identified and attached ");
}
