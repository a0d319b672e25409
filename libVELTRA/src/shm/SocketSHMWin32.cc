/*
 * Win32 realisation of the slot socket. The constructor builds both segment objects and all four
 * semaphore objects, and creates the own direction's full and empty semaphores. Open then runs a
 * two-phase handshake over those semaphores that maps both segments and leaves each slot empty.
 * The destructor deletes only the own semaphores.
 */
#include <veltra/SocketSHMWin32.hh>

#include <veltra/Exception.hh>

#include <rurudu/SHMWin32.hh>
#include <rurudu/SemaphoreWin32.hh>

#include "ShmTrace.hh"

using rurudu::ipc::Semaphore;
using rurudu::ipc::SHM;
using veltra::shmtrace::guarded;

namespace {

// Initial counts for a created direction: no message waiting and one free slot, so the first Send
// passes its wait and the first Receive blocks.
const int init_full = 0;
const int init_empty = 1;

} // namespace

SocketSHMWin32::SocketSHMWin32(const std::string& Socket_Name, const SHM_SIDE_t& Socket_Side,
                               const int Socket_Size)
    : SocketSHM(Socket_Name, Socket_Side, Socket_Size)
{
    const char* prefix = "SocketSHMWin32() Exception. ";
    const char* reason = "SocketSHMWin32() failed.";
    // The own direction's segment first, flagged as its creator.
    if (_Side == SHM_SC) {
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

    const Direction own = direction(true);
    // Marks whether the full semaphore exists, so that the cleanup deletes only what was created.
    bool fullCreated = false;
    try {
        guarded<veltra::SocketSHMNotCreated>(prefix, reason, [&] {
            own.full->Create_Init(init_full, Semaphore::buildSemName(_Name + "_FULL" + own.suffix));
        });
        fullCreated = true;
        guarded<veltra::SocketSHMNotCreated>(prefix, reason, [&] {
            own.empty->Create_Init(init_empty, Semaphore::buildSemName(_Name + "_EMPTY" + own.suffix));
        });
    } catch (...) {
        // No destructor runs for a failed construction: give back what was made so far.
        if (fullCreated) {
            try {
                own.full->Delete();
            } catch (const rurudu::Exception&) {
            }
        }
        releaseObjects();
        throw;
    }
}

SocketSHMWin32::~SocketSHMWin32() noexcept(false)
{
    const Direction own = direction(true);
    try {
        // If deleting the full semaphore fails, the empty one is not deleted. The failure is
        // logged and raised as SocketSHMNotDeleted unless another exception is unwinding.
        own.full->Delete();
        own.empty->Delete();
    } catch (const rurudu::Exception& e) {
        veltra::shmtrace::failure("~SocketSHMWin32() Exception. ", e);
        // The objects go in any case; only the handles they still hold stay until the process ends.
        releaseObjects();
        veltra::shmtrace::raiseFromDestructor<veltra::SocketSHMNotDeleted>("~SocketSHMWin32() failed.");
        return;
    }
    releaseObjects();
}

// Nulling after deletion makes a second call delete nothing.
void SocketSHMWin32::releaseObjects() noexcept
{
    delete _Sem_full_SC;
    delete _Sem_empty_SC;
    delete _Sem_full_CS;
    delete _Sem_empty_CS;
    delete _Shm_SC;
    delete _Shm_CS;
    _Sem_full_SC = _Sem_empty_SC = _Sem_full_CS = _Sem_empty_CS = nullptr;
    _Shm_SC = _Shm_CS = nullptr;
}

void SocketSHMWin32::Open()
{
    const char* prefix = "SocketSHMWin32::Open() Exception. ";
    const char* reason = "SocketSHMWin32::Open() failed.";
    const bool server = _Side == SHM_SC;
    const Direction own = direction(true);
    const Direction peer = direction(false);

    // Phase 1: the own segment exists and is mapped before the peer is told so.
    guarded<veltra::SocketSHMNotOpen>(prefix, reason, [&] { own.empty->P(); });
    guarded<veltra::SocketSHMNotOpen>(prefix, reason, [&] { own.shm->Open(); });
    guarded<veltra::SocketSHMNotOpen>(prefix, reason, [&] { own.shm->Attach(); });
    // After phase 1 the own empty count is 0 and the own full count is 1; the peer's phase 2 waits
    // for that count.
    guarded<veltra::SocketSHMNotOpen>(prefix, reason, [&] { own.full->V(); });
    veltra::shmtrace::line(server ? " The SHM from Server to Customer is Open "
                                  : " The SHM from Customer to Server is Create and Attach");

    // Phase 2: wait until the peer's segment exists, map it, and hand the slot back empty.
    guarded<veltra::SocketSHMNotOpen>(prefix, reason, [&] { peer.full->P(); });
    // Reached only after the peer's phase 1 raised its full count to 1 and the preceding P took it
    // back to 0. peer.full and peer.empty must already have been attached by Connect.
    guarded<veltra::SocketSHMNotOpen>(prefix, reason, [&] { peer.shm->Open(); });
    guarded<veltra::SocketSHMNotOpen>(prefix, reason, [&] { peer.shm->Attach(); });
    // Returns the peer's empty count to 1. Example: the peer's empty count goes from 1 to 0 in its
    // phase 1 and back to 1 here. After both sides have opened, each direction stands at full 0
    // and empty 1, as after creation.
    guarded<veltra::SocketSHMNotOpen>(prefix, reason, [&] { peer.empty->V(); });
    veltra::shmtrace::line(server ? " The SHM from Customer to Server is identified and attached "
                                  : " The SHM from Server to Customer is identified and attached ");
}
