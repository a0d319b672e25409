// Two-process link over named shared memory: each direction is one segment holding exactly one
// fixed-size message, made a one-slot mailbox by a pair of named semaphores ("full", "empty").
#ifndef VELTRA_SOCKETSHM_HH_INCLUDED
#define VELTRA_SOCKETSHM_HH_INCLUDED

#include <rurudu/SHM.hh>
#include <rurudu/Semaphore.hh>

#include <cstdint>
#include <string>

class SocketSHM {
public:
    // The side a process plays; it writes its own direction and reads the other.
    enum SHM_SIDE_t {
        SHM_SC = 0, // server side: writes server-to-customer, reads customer-to-server
        SHM_CS = 1  // customer side
    };

    SocketSHM(const std::string& Socket_Name, const SHM_SIDE_t& Socket_Side, const int Socket_Size);
    // Releases only the name; a platform subclass frees the objects it built.
    virtual ~SocketSHM() noexcept(false);

    SocketSHM(const SocketSHM&) = delete;
    SocketSHM& operator=(const SocketSHM&) = delete;

    // Opens the peer direction's two semaphores; the peer must have been constructed.
    // Raises veltra::SocketNotConnected.
    virtual void Connect();
    // Waits until the previous message of the own direction has been taken, then copies
    // the message size in bytes from Buffer into the own slot. Raises veltra::MessageNotSent.
    virtual void Send(void* Buffer);
    // Waits for a message of the peer direction and copies it into Buffer (message size in
    // bytes). Raises veltra::MessageNotReceived.
    virtual void Receive(void* Buffer);
    // Unmaps and closes both segments. Raises veltra::SocketNotClosed.
    virtual void Close();

protected:
    // The objects of one direction: its segment, its full and empty semaphores, and the suffix
    // ("_SC" or "_CS") its system names are built from.
    struct Direction {
        rurudu::ipc::SHM* shm;
        rurudu::ipc::Semaphore* full;
        rurudu::ipc::Semaphore* empty;
        const char* suffix;
    };
    // The direction this side writes (own) or the one it reads (peer).
    Direction direction(bool own) const;

    std::string _Name;
    SHM_SIDE_t _Side;
    std::uint32_t _Size_Side;

    rurudu::ipc::SHM* _Shm_SC;
    rurudu::ipc::Semaphore* _Sem_full_SC;
    rurudu::ipc::Semaphore* _Sem_empty_SC;
    rurudu::ipc::SHM* _Shm_CS;
    rurudu::ipc::Semaphore* _Sem_full_CS;
    rurudu::ipc::Semaphore* _Sem_empty_CS;
};

#endif // VELTRA_SOCKETSHM_HH_INCLUDED
