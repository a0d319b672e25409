// Two-way byte channel between two processes: per direction, a ring of bytes in a named segment,
// a 12-byte index block (free count, write position, read position) in a second segment and a
// named mutex. Neither side waits for room or data: a full or empty ring is reported at once.
#ifndef VELTRA_RINGBUFFER_HH_INCLUDED
#define VELTRA_RINGBUFFER_HH_INCLUDED

#include <rurudu/SHM.hh>
#include <rurudu/Semaphore.hh>

#include <cstdint>
#include <string>

class RingBuffer {
public:
    enum BUFFER_SIDE_t {
        BUFFER_SC = 0, // server side: writes server-to-customer, reads customer-to-server
        BUFFER_CS = 1  // customer side
    };

    // Creates this side's mutex and its data and index segments (replacing any left by an
    // earlier run) and maps them. The kind must be "Win32" and the size at least 1.
    // Raises veltra::RingBufferNotCreated.
    RingBuffer(const std::string& RingBuffer_Name, const BUFFER_SIDE_t& RingBuffer_Side,
               const int RingBuffer_Size, const std::string& Shm_Sem_Type);
    // Closes (and removes) this side's mutex and frees every object. Raises
    // veltra::RingBufferNotDeleted, except while another exception is leaving (it is then only traced).
    ~RingBuffer() noexcept(false);

    // Opens the peer's mutex and segments, then marks the own ring empty.
    // Raises veltra::RingBufferNotAttached.
    void Attach();
    // Raises veltra::BufferFull, veltra::MessageTooLong, veltra::MessageNotSent.
    void Send(void* Buffer, const std::uint32_t Size);
    // Raises veltra::BufferEmpty, veltra::MessageTooLong, veltra::MessageNotReceived.
    void Receive(void* Buffer, const std::uint32_t Size);
    // Unmaps and closes the four segments. Raises veltra::RingBufferNotClosed.
    void Close();

    RingBuffer(const RingBuffer&) = delete;
    RingBuffer& operator=(const RingBuffer&) = delete;

private:
    std::string _Name;
    BUFFER_SIDE_t _Side;
    std::uint32_t _Size;

    rurudu::ipc::SHM* _Shm_SC;
    rurudu::ipc::SHM* _Pw_Pr_SC;
    std::int32_t* _Tab_SC;
    rurudu::ipc::Semaphore* _Sem_SC;

    rurudu::ipc::SHM* _Shm_CS;
    rurudu::ipc::SHM* _Pw_Pr_CS;
    std::int32_t* _Tab_CS;
    rurudu::ipc::Semaphore* _Sem_CS;

    // The objects of one direction and the label ("SC" or "CS") its names and trace lines use.
    struct Direction {
        rurudu::ipc::SHM* data;
        rurudu::ipc::SHM* index;
        std::int32_t* tab;
        rurudu::ipc::Semaphore* mutex;
        const char* label;
    };
    // The direction this side writes (own) or the one it reads (peer).
    Direction direction(bool own) const;
    void releaseObjects() noexcept;
};

#endif // VELTRA_RINGBUFFER_HH_INCLUDED
