/*
 * Moves fixed-size messages between two processes through one-slot shared mailboxes, one per
 * direction, each guarded by a full and an empty semaphore. Sending fills the own slot and
 * receiving empties the peer's. Both go through throughSlot, which waits on one semaphore, copies
 * _Size_Side bytes and signals the other. The segments and the own semaphores are made by a
 * derived class; Connect attaches the peer's semaphores, which Receive waits on.
 */
#include <veltra/SocketSHM.hh>

#include <veltra/Exception.hh>

#include "ShmTrace.hh"

#include <cstring>

using rurudu::ipc::Semaphore;
using rurudu::ipc::SHM;
using veltra::shmtrace::guarded;

namespace {

// One transfer through a one-slot mailbox: wait for the slot's state, copy, signal the other
// state. Before Open (or after Close) there is no slot to copy through.
template <typename Raised, typename Copy>
void throughSlot(const char* start, const char* done, const char* prefix, const char* reason, SHM* shm,
                 Semaphore* waitFor, Semaphore* signal, Copy copy)
{
    veltra::shmtrace::line(start);
    // Checked before any wait, so an unopened slot fails without touching a semaphore.
    if (shm == nullptr || shm->GetShm() == nullptr)
        throw Raised(reason);
    guarded<Raised>(prefix, reason, [&] { waitFor->P(); });
    // The copy runs while this side holds the slot. If the following V fails, the bytes are
    // already copied but the other side is not signalled.
    copy(shm->GetShm());
    guarded<Raised>(prefix, reason, [&] { signal->V(); });
    veltra::shmtrace::line(done);
}

} // namespace

SocketSHM::SocketSHM(const std::string& Socket_Name, const SHM_SIDE_t& Socket_Side, const int Socket_Size)
    : _Name(Socket_Name),
      _Side(Socket_Side),
      _Size_Side(static_cast<std::uint32_t>(Socket_Size)),
      _Shm_SC(nullptr),
      _Sem_full_SC(nullptr),
      _Sem_empty_SC(nullptr),
      _Shm_CS(nullptr),
      _Sem_full_CS(nullptr),
      _Sem_empty_CS(nullptr)
{
}

SocketSHM::~SocketSHM() noexcept(false) = default;

SocketSHM::Direction SocketSHM::direction(bool own) const
{
    // Same rule as the ring buffer: own is SC on the SHM_SC side and CS otherwise.
    const bool sc = own == (_Side == SHM_SC);
    return sc ? Direction{_Shm_SC, _Sem_full_SC, _Sem_empty_SC, "_SC"}
              : Direction{_Shm_CS, _Sem_full_CS, _Sem_empty_CS, "_CS"};
}

void SocketSHM::Connect()
{
    veltra::shmtrace::line("Try to Connect...");
    const char* prefix = "SocketSHM::Connect() Exception. ";
    const char* reason = "Connect() failed.";
    // Only the peer's semaphores are attached here; the own ones are created by the derived
    // constructor.
    const Direction peer = direction(false);
    guarded<veltra::SocketNotConnected>(prefix, reason, [&] {
        peer.full->Attach(Semaphore::buildSemName(_Name + "_FULL" + peer.suffix));
    });
    guarded<veltra::SocketNotConnected>(prefix, reason, [&] {
        peer.empty->Attach(Semaphore::buildSemName(_Name + "_EMPTY" + peer.suffix));
    });
}

void SocketSHM::Send(void* Buffer)
{
    const Direction own = direction(true);
    // The sender waits for its own slot to be empty and then marks it full; Receive does the
    // reverse on the peer's slot.
    throughSlot<veltra::MessageNotSent>("Try to Send...", "Send Complete !!", "SocketSHM::Send() Exception. ",
                                        "Send() failed.", own.shm, own.empty, own.full,
                                        [&](void* slot) { std::memcpy(slot, Buffer, _Size_Side); });
}

void SocketSHM::Receive(void* Buffer)
{
    const Direction peer = direction(false);
    throughSlot<veltra::MessageNotReceived>("Try to Receive...", "Receive complete!!!",
                                            "SocketSHM::Receive() Exception. ", "Receive() failed.", peer.shm,
                                            peer.full, peer.empty,
                                            [&](void* slot) { std::memcpy(Buffer, slot, _Size_Side); });
}

void SocketSHM::Close()
{
    veltra::shmtrace::line("Try to Close...");
    const char* prefix = "SocketSHM::Close() Exception. ";
    const char* reason = "Close() failed.";
    // If closing the SC segment fails, the CS segment is not closed.
    guarded<veltra::SocketNotClosed>(prefix, reason, [&] { _Shm_SC->Close(); });
    guarded<veltra::SocketNotClosed>(prefix, reason, [&] { _Shm_CS->Close(); });
}
