#include <veltra/SocketSHM.hh>

#include <veltra/Exception.hh>

#include "ShmTrace.hh"

#include <cstring>

using veltra::shmtrace::guarded;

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

void SocketSHM::Connect()
{
    veltra::shmtrace::line("Try to Connect...");
    const char* prefix = "SocketSHM::Connect() Exception. ";
    const char* reason = "Connect() failed.";
    const bool server = _Side == SHM_SC;
    rurudu::ipc::Semaphore* full = server ? _Sem_full_CS : _Sem_full_SC;
    rurudu::ipc::Semaphore* empty = server ? _Sem_empty_CS : _Sem_empty_SC;
    const std::string dir = server ? "_CS" : "_SC";
    guarded<veltra::SocketNotConnected>(prefix, reason, [&] {
        full->Attach(rurudu::ipc::Semaphore::buildSemName(_Name + "_FULL" + dir));
    });
    guarded<veltra::SocketNotConnected>(prefix, reason, [&] {
        empty->Attach(rurudu::ipc::Semaphore::buildSemName(_Name + "_EMPTY" + dir));
    });
}

void SocketSHM::Send(void* Buffer)
{
    veltra::shmtrace::line("Try to Send...");
    const char* prefix = "SocketSHM::Send() Exception. ";
    const char* reason = "Send() failed.";
    const bool server = _Side == SHM_SC;
    rurudu::ipc::SHM* shm = server ? _Shm_SC : _Shm_CS;
    rurudu::ipc::Semaphore* full = server ? _Sem_full_SC : _Sem_full_CS;
    rurudu::ipc::Semaphore* empty = server ? _Sem_empty_SC : _Sem_empty_CS;
    // Before Open (or after Close) there is no slot to write into.
    if (shm == nullptr || shm->GetShm() == nullptr)
        throw veltra::MessageNotSent(reason);

    guarded<veltra::MessageNotSent>(prefix, reason, [&] { empty->P(); });
    std::memcpy(shm->GetShm(), Buffer, _Size_Side);
    guarded<veltra::MessageNotSent>(prefix, reason, [&] { full->V(); });
    veltra::shmtrace::line("Send Complete !!");
}

void SocketSHM::Receive(void* Buffer)
{
    veltra::shmtrace::line("Try to Receive...");
    const char* prefix = "SocketSHM::Receive() Exception. ";
    const char* reason = "Receive() failed.";
    const bool server = _Side == SHM_SC;
    rurudu::ipc::SHM* shm = server ? _Shm_CS : _Shm_SC;
    rurudu::ipc::Semaphore* full = server ? _Sem_full_CS : _Sem_full_SC;
    rurudu::ipc::Semaphore* empty = server ? _Sem_empty_CS : _Sem_empty_SC;
    if (shm == nullptr || shm->GetShm() == nullptr)
        throw veltra::MessageNotReceived(reason);

    guarded<veltra::MessageNotReceived>(prefix, reason, [&] { full->P(); });
    std::memcpy(Buffer, shm->GetShm(), _Size_Side);
    guarded<veltra::MessageNotReceived>(prefix, reason, [&] { empty->V(); });
    veltra::shmtrace::line("Receive complete!!!");
}

void SocketSHM::Close()
{
    veltra::shmtrace::line("Try to Close...");
    const char* prefix = "SocketSHM::Close() Exception. ";
    const char* reason = "Close() failed.";
    guarded<veltra::SocketNotClosed>(prefix, reason, [&] { _Shm_SC->Close(); });
    guarded<veltra::SocketNotClosed>(prefix, reason, [&] { _Shm_CS->Close(); });
}
