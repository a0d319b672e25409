/*
 * Carries byte streams between two processes through two shared-memory rings, one per direction:
 * each side writes only into its own ring and reads only from the peer's. Every ring has a data
 * segment, a three-integer index block in shared memory (free byte count, write position, read
 * position) and a named mutex semaphore that the owning side creates. The constructor creates the
 * own semaphore and maps the own segments; Attach then maps the peer's and publishes the own index
 * block, so it must run before Send or Receive. Each transfer locks the ring's mutex, works on a
 * local copy of its index block, and writes that copy back before unlocking.
 */
#include <veltra/RingBuffer.hh>

#include <veltra/Exception.hh>

#include <rurudu/SHMWin32.hh>
#include <rurudu/SemaphoreWin32.hh>

#include "ShmTrace.hh"

#include <cstring>
#include <iostream>

using rurudu::ipc::Semaphore;
using rurudu::ipc::SHM;
using veltra::shmtrace::guarded;

namespace {

// Three int32 slots, copied as one block between a local table and a shared index segment; also
// the size each index segment is created with.
const std::size_t indexBlockBytes = 3 * sizeof(std::int32_t);

// Slot order inside an index block; COUNT holds the free bytes, not the stored ones.
enum { COUNT = 0, WRITE = 1, READ = 2 };

// The index block lives in memory the other process writes: before any position or count is used
// to address the data segment it must describe a possible state of a ring of `size` bytes.
bool indexBlockIsSound(const std::int32_t* tab, std::uint32_t size)
{
    // Widened to 64 bits so that w - r + n cannot overflow when the ring size is near the int32
    // limit.
    const std::int64_t n = size;
    const std::int64_t freeCount = tab[COUNT];
    const std::int64_t w = tab[WRITE];
    const std::int64_t r = tab[READ];
    if (freeCount < 0 || freeCount > n || w < 0 || w >= n || r < 0 || r >= n)
        return false;
    // Example with n = 10, free 6, w = 7, r = 3: stored 4, span (7 - 3 + 10) % 10 = 4, so the
    // block is sound. With w = 3 and r = 7 the span would be 6 and the block is rejected.
    const std::int64_t stored = n - freeCount;
    const std::int64_t span = (w - r + n) % n;
    // An empty ring and a full ring both have write equal to read, so only these two cases require
    // a zero span.
    if (stored == 0 || stored == n)
        return span == 0;
    return span == stored;
}

void printState(const char* head, const char* dir, const std::int32_t* tab)
{
    std::cout << head << "Count_" << dir << " = " << tab[COUNT] << " | Write_" << dir << " = "
              << tab[WRITE] << "| Read_" << dir << " = " << tab[READ] << std::endl;
}

// Takes the direction's mutex and loads its index block into the working copy. A block that
// describes no possible ring releases the mutex again and fails before anything is copied.
template <typename Raised>
void lockAndLoad(Semaphore* mutex, const SHM* index, std::int32_t* tab, std::uint32_t size, const char* prefix,
                 const char* reason)
{
    guarded<Raised>(prefix, reason, [&] { mutex->P(); });
    std::memcpy(tab, index->GetShm(), indexBlockBytes);
    if (!indexBlockIsSound(tab, size)) {
        guarded<Raised>(prefix, reason, [&] { mutex->V(); });
        throw Raised(reason);
    }
}

} // namespace

// With own true this picks the ring this side writes: SC on the BUFFER_SC side, CS on the other.
// With own false it picks the opposite ring. Example: on the customer side direction(true) is CS
// and direction(false) is SC.
RingBuffer::Direction RingBuffer::direction(bool own) const
{
    const bool sc = own == (_Side == BUFFER_SC);
    return sc ? Direction{_Shm_SC, _Pw_Pr_SC, _Tab_SC, _Sem_SC, "SC"}
              : Direction{_Shm_CS, _Pw_Pr_CS, _Tab_CS, _Sem_CS, "CS"};
}

RingBuffer::RingBuffer(const std::string& RingBuffer_Name, const BUFFER_SIDE_t& RingBuffer_Side,
                       const int RingBuffer_Size, const std::string& Shm_Sem_Type)
    : _Name(RingBuffer_Name),
      _Side(RingBuffer_Side),
      _Size(0),
      _Shm_SC(nullptr),
      _Pw_Pr_SC(nullptr),
      _Tab_SC(nullptr),
      _Sem_SC(nullptr),
      _Shm_CS(nullptr),
      _Pw_Pr_CS(nullptr),
      _Tab_CS(nullptr),
      _Sem_CS(nullptr)
{
    const char* prefix = "RingBuffer::RingBuffer() Exception. ";
    const char* reason = "RingBuffer() failed.";
    // Only this system's realisation exists, and an empty ring could hold nothing.
    if (RingBuffer_Size < 1 || Shm_Sem_Type != "Win32")
        throw veltra::RingBufferNotCreated(reason);

    veltra::shmtrace::line("-----------------------------------------------------------");
    veltra::shmtrace::line(" ----------------------- RingBuffer -----------------------");
    veltra::shmtrace::line("-----------------------------------------------------------");

    const bool server = _Side == BUFFER_SC;
    _Size = static_cast<std::uint32_t>(RingBuffer_Size);
    // The local working tables start as an empty ring: every byte free, both positions at 0.
    _Tab_SC = new std::int32_t[3]{RingBuffer_Size, 0, 0};
    _Tab_CS = new std::int32_t[3]{RingBuffer_Size, 0, 0};
    _Sem_SC = new rurudu::ipc::SemaphoreWin32();
    _Sem_CS = new rurudu::ipc::SemaphoreWin32();

    // Only the own direction's mutex is created here, with count 1; the peer's semaphore object
    // stays unattached until Attach.
    Semaphore* ownSem = direction(true).mutex;
    bool semCreated = false;
    try {
        guarded<veltra::RingBufferNotCreated>(prefix, reason, [&] {
            ownSem->Create_Init(1, Semaphore::buildSemName(_Name + "_BUFFER_" + direction(true).label));
        });
        // Recorded so that the cleanup deletes the semaphore only if this process created it.
        semCreated = true;

        const std::string shmSC = SHM::buildShmName(_Name + "_BUFFER_SC");
        const std::string shmCS = SHM::buildShmName(_Name + "_BUFFER_CS");
        const std::string indSC = SHM::buildShmName(_Name + "_IND_SC");
        const std::string indCS = SHM::buildShmName(_Name + "_IND_CS");
        const int indSize = static_cast<int>(indexBlockBytes);
        // Each side passes true for the two segments of its own direction; it maps the peer's two
        // later, in Attach.
        if (server) {
            _Shm_SC = new rurudu::ipc::SHMWin32(shmSC, RingBuffer_Size, true);
            _Shm_CS = new rurudu::ipc::SHMWin32(shmCS, RingBuffer_Size);
            _Pw_Pr_SC = new rurudu::ipc::SHMWin32(indSC, indSize, true);
            _Pw_Pr_CS = new rurudu::ipc::SHMWin32(indCS, indSize);
        } else {
            _Shm_CS = new rurudu::ipc::SHMWin32(shmCS, RingBuffer_Size, true);
            _Shm_SC = new rurudu::ipc::SHMWin32(shmSC, RingBuffer_Size);
            _Pw_Pr_CS = new rurudu::ipc::SHMWin32(indCS, indSize, true);
            _Pw_Pr_SC = new rurudu::ipc::SHMWin32(indSC, indSize);
        }

        // Only the own segments are mapped now; the peer's may not exist yet.
        SHM* ownData = direction(true).data;
        SHM* ownIndex = direction(true).index;
        guarded<veltra::RingBufferNotCreated>(prefix, reason, [&] { ownData->Open(); });
        guarded<veltra::RingBufferNotCreated>(prefix, reason, [&] { ownData->Attach(); });
        guarded<veltra::RingBufferNotCreated>(prefix, reason, [&] { ownIndex->Open(); });
        guarded<veltra::RingBufferNotCreated>(prefix, reason, [&] { ownIndex->Attach(); });

        if (server) {
            veltra::shmtrace::line(" The SHMs for RingBuffer from SERVER to CUSTOMER Exchange are Created and Attached ");
            std::cout << " -----> Adresse : _Shm_SC->GetShm() = " << ownData->GetShm() << std::endl;
            std::cout << " -----> Adresse : _Pw_Pr_SC->GetShm() = " << ownIndex->GetShm() << std::endl;
        } else {
            veltra::shmtrace::line(" The SHMs for RingBuffer from CUSTOMER to SERVER Exchanges are Created and Attached");
            std::cout << "  -----> Adresse : _Shm_CS->GetShm() = " << ownData->GetShm() << std::endl;
            std::cout << "  -----> Adresse : _Pw_Pr_CS->GetShm() = " << ownIndex->GetShm() << std::endl;
        }
    } catch (...) {
        // No destructor runs for a failed construction: give back what was made so far, so that
        // neither a name nor a mapping outlives the failure.
        for (SHM* s : {_Shm_SC, _Shm_CS, _Pw_Pr_SC, _Pw_Pr_CS}) {
            // Only mapped segments are closed: a null pointer or an unmapped segment is skipped.
            // Close failures of type rurudu::Exception are swallowed, so the original exception is
            // the one rethrown.
            if (s != nullptr && s->GetShm() != nullptr) {
                try {
                    s->Close();
                } catch (const rurudu::Exception&) {
                }
            }
        }
        if (semCreated) {
            try {
                ownSem->Delete();
            } catch (const rurudu::Exception&) {
            }
        }
        releaseObjects();
        throw;
    }
}

// noexcept(false) lets a failed semaphore deletion surface as RingBufferNotDeleted, except while
// another exception is already unwinding.
RingBuffer::~RingBuffer() noexcept(false)
{
    try {
        // Only the own semaphore is deleted; the peer's one was created by the other process.
        direction(true).mutex->Delete();
    } catch (const rurudu::Exception& e) {
        veltra::shmtrace::failure("RingBuffer::~RingBuffer() Exception. ", e);
        // The objects go in any case; only the handles they still hold stay until the process ends.
        releaseObjects();
        veltra::shmtrace::raiseFromDestructor<veltra::RingBufferNotDeleted>("~RingBuffer() failed.");
        return;
    }
    releaseObjects();
}

// Called from the constructor's cleanup and from the destructor. Nulling the pointers makes a
// repeated call delete nothing.
void RingBuffer::releaseObjects() noexcept
{
    delete _Sem_SC;
    delete _Sem_CS;
    delete _Shm_SC;
    delete _Shm_CS;
    delete _Pw_Pr_SC;
    delete _Pw_Pr_CS;
    delete[] _Tab_SC;
    delete[] _Tab_CS;
    _Sem_SC = _Sem_CS = nullptr;
    _Shm_SC = _Shm_CS = _Pw_Pr_SC = _Pw_Pr_CS = nullptr;
    _Tab_SC = _Tab_CS = nullptr;
}

void RingBuffer::Attach()
{
    const char* prefix = "RingBuffer::Attach() Exception. ";
    const char* reason = "Attach() failed.";
    const Direction own = direction(true);
    const Direction peer = direction(false);

    // The peer's semaphore, data and index are attached in this order. Any failing step raises
    // RingBufferNotAttached and leaves the own index block unwritten.
    guarded<veltra::RingBufferNotAttached>(prefix, reason, [&] {
        peer.mutex->Attach(Semaphore::buildSemName(_Name + "_BUFFER_" + peer.label));
    });
    guarded<veltra::RingBufferNotAttached>(prefix, reason, [&] { peer.data->Open(); });
    guarded<veltra::RingBufferNotAttached>(prefix, reason, [&] { peer.data->Attach(); });
    guarded<veltra::RingBufferNotAttached>(prefix, reason, [&] { peer.index->Open(); });
    guarded<veltra::RingBufferNotAttached>(prefix, reason, [&] { peer.index->Attach(); });

    if (_Side == BUFFER_SC)
        veltra::shmtrace::line(" The SHMs for RingBuffer from CUSTOMER to SERVER Exchanges are Identified and Attached ");
    else
        veltra::shmtrace::line(" The SHMs for RingBuffer from SERVER to CUSTOMER Exchanges are Identified and Attached ");
    std::cout << " Adresse : _Shm_" << peer.label << "->GetShm() = " << peer.data->GetShm() << std::endl;
    std::cout << " Adresse : _Pw_Pr_" << peer.label << "->GetShm() = " << peer.index->GetShm() << std::endl;

    // Marks the own ring empty. The peer reads nothing from it before this side has attached.
    if (own.index->GetShm() == nullptr)
        throw veltra::RingBufferNotAttached(reason); // closed earlier: nothing to initialise
    // Copies the local table as it stands; on a fresh object that is {size, 0, 0}.
    std::memcpy(own.index->GetShm(), own.tab, indexBlockBytes);
}

void RingBuffer::Send(void* Buffer, const std::uint32_t Size)
{
    const char* prefix = "RingBuffer::Send() Exception. ";
    const char* reason = "RingBuffer::Send() failed.";
    veltra::shmtrace::line("RingBuffer --> Try to Send...");
    // A message longer than the whole ring can never fit, so it fails before any locking.
    if (Size > _Size)
        throw veltra::MessageTooLong(reason);

    const Direction own = direction(true);
    const char* dir = own.label;
    std::int32_t* tab = own.tab;
    if (own.data->GetShm() == nullptr || own.index->GetShm() == nullptr)
        throw veltra::MessageNotSent(reason); // closed: no ring to write into

    lockAndLoad<veltra::MessageNotSent>(own.mutex, own.index, tab, _Size, prefix, reason);
    printState("RingBuffer::Send(...) --> BEGIN Algorithm : ", dir, tab);
    // A message is stored whole or not at all: fewer free bytes than Size releases the mutex and
    // raises BufferFull. Size 0 always passes this check.
    if (static_cast<std::uint32_t>(tab[COUNT]) < Size) {
        guarded<veltra::MessageNotSent>(prefix, reason, [&] { own.mutex->V(); });
        throw veltra::BufferFull(reason);
    }

    char* base = static_cast<char*>(own.data->GetShm());
    const std::uint32_t w = static_cast<std::uint32_t>(tab[WRITE]);
    const std::uint32_t r = static_cast<std::uint32_t>(tab[READ]);
    const char* src = static_cast<const char*>(Buffer);
    // One copy suffices when the free space is contiguous (read ahead of write) or the message
    // fits before the end of the segment. Example with size 10, w = 8, r = 3 and Size 4: neither
    // holds, so 2 bytes go to offsets 8 and 9 and 2 bytes to offsets 0 and 1.
    if (r > w || Size <= _Size - w) {
        veltra::shmtrace::line("RingBuffer::Send(...) --> Utilisation memcpy Simple ");
        std::cout << "RingBuffer::Send(...) --> Adresse Utilisee  _Shm_" << dir << "->GetShm() = "
                  << static_cast<void*>(base) << "| _Shm_" << dir << "->GetShm() + _Tab_" << dir
                  << "[1] = " << static_cast<void*>(base + w) << std::endl;
        if (Size > 0)
            std::memcpy(base + w, src, Size);
    } else {
        veltra::shmtrace::line("RingBuffer::Send(...) --> Utilisation memcpy Double ");
        const std::uint32_t Rest_byte_in_SHM = _Size - w;
        std::memcpy(base + w, src, Rest_byte_in_SHM);
        std::memcpy(base, src + Rest_byte_in_SHM, Size - Rest_byte_in_SHM);
    }
    // The sum is taken in 64 bits before the modulo. In the example above, (8 + 4) % 10 gives the
    // new write position 2.
    tab[WRITE] = static_cast<std::int32_t>((static_cast<std::uint64_t>(w) + Size) % _Size);
    tab[COUNT] -= static_cast<std::int32_t>(Size);
    printState("RingBuffer::Send(...) --> END of Algorithm : ", dir, tab);

    // Published before the mutex is released, so the peer never sees the new data without the
    // matching positions.
    std::memcpy(own.index->GetShm(), tab, indexBlockBytes);
    guarded<veltra::MessageNotSent>(prefix, reason, [&] { own.mutex->V(); });
    veltra::shmtrace::line("RingBuffer --> Send Complete !!");
}

void RingBuffer::Receive(void* Buffer, const std::uint32_t Size)
{
    const char* prefix = "RingBuffer::Receive() Exception. ";
    const char* reason = "RingBuffer::Receive() failed.";
    veltra::shmtrace::line("RingBuffer -->  Try to Receive...");
    if (Size > _Size)
        throw veltra::MessageTooLong(reason);

    // Receive drains the peer's ring, using the peer direction's mutex, table and segments.
    const bool server = _Side == BUFFER_SC;
    const Direction peer = direction(false);
    const char* dir = peer.label;
    std::int32_t* tab = peer.tab;
    if (peer.data->GetShm() == nullptr || peer.index->GetShm() == nullptr)
        throw veltra::MessageNotReceived(reason); // not attached, or closed

    lockAndLoad<veltra::MessageNotReceived>(peer.mutex, peer.index, tab, _Size, prefix, reason);
    const std::uint32_t stored = _Size - static_cast<std::uint32_t>(tab[COUNT]);
    // All or nothing, as in Send: an empty ring, or fewer stored bytes than Size, releases the
    // mutex and raises BufferEmpty. With an empty ring even Size 0 fails.
    if (stored == 0 || stored < Size) {
        guarded<veltra::MessageNotReceived>(prefix, reason, [&] { peer.mutex->V(); });
        throw veltra::BufferEmpty(reason);
    }

    if (server) {
        printState("RingBuffer::Receive(...) --> BEGIN Algorithm : ", dir, tab);
    } else {
        std::cout << "RingBuffer::Receive(...) --> Adresse _Tab_SC = " << static_cast<void*>(_Tab_SC)
                  << " Adresse _Pw_Pr_SC = " << static_cast<void*>(_Pw_Pr_SC) << std::endl;
        printState("RingBuffer::Receive(...) --> Begin of Algorithm : ", dir, tab);
    }

    const char* base = static_cast<const char*>(peer.data->GetShm());
    const std::uint32_t w = static_cast<std::uint32_t>(tab[WRITE]);
    const std::uint32_t r = static_cast<std::uint32_t>(tab[READ]);
    char* dst = static_cast<char*>(Buffer);
    // Mirror of Send: one copy when the stored bytes are contiguous (write ahead of read) or the
    // message ends before the segment does. Example with size 10, r = 8, w = 3 and Size 4: bytes 8
    // and 9 come first, then bytes 0 and 1, and the new read position is 2.
    if (w > r || Size <= _Size - r) {
        veltra::shmtrace::line("RingBuffer::Receive(...) --> Utilisation memcpy Simple ");
        std::cout << "RingBuffer::Receive(...) --> Adresse Utilisee  _Shm_" << dir << "->GetShm() = "
                  << static_cast<const void*>(base) << "| _Shm_" << dir << "->GetShm() + _Tab_" << dir
                  << "[2] = " << static_cast<const void*>(base + r) << std::endl;
        if (Size > 0)
            std::memcpy(dst, base + r, Size);
    } else {
        veltra::shmtrace::line("RingBuffer::Receive(...) --> Utilisation memcpy Double ");
        const std::uint32_t Rest_byte_in_SHM = _Size - r;
        std::memcpy(dst, base + r, Rest_byte_in_SHM);
        std::memcpy(dst + Rest_byte_in_SHM, base, Size - Rest_byte_in_SHM);
    }
    tab[READ] = static_cast<std::int32_t>((static_cast<std::uint64_t>(r) + Size) % _Size);
    // The consumed bytes count as free again.
    tab[COUNT] += static_cast<std::int32_t>(Size);

    // Both branches write the same block back; they differ only in their trace output.
    if (server) {
        printState("RingBuffer::Receive(...) --> END Algorithm : ", dir, tab);
        veltra::shmtrace::line("AVANT  memcpy(_Pw_Pr_CS->GetShm(), _Tab_CS, 3 * sizeof(int) ) ; !! ");
        std::memcpy(peer.index->GetShm(), tab, indexBlockBytes);
        veltra::shmtrace::line("APRES  memcpy(_Pw_Pr_CS->GetShm(), _Tab_CS, 3 * sizeof(int) ) ; !! ");
    } else {
        printState("RingBuffer::Receive(...) --> End of Algorithm : ", dir, tab);
        std::memcpy(peer.index->GetShm(), tab, indexBlockBytes);
    }
    guarded<veltra::MessageNotReceived>(prefix, reason, [&] { peer.mutex->V(); });
    veltra::shmtrace::line("RingBuffer --> Receive complete!!!");
}

void RingBuffer::Close()
{
    const char* prefix = "RingBuffer::Close() Exception. ";
    const char* reason = "RingBuffer::Close() failed.";
    // Covers all four segments of both directions. The first failure raises RingBufferNotClosed,
    // and the remaining segments are not closed.
    for (SHM* s : {_Shm_SC, _Shm_CS, _Pw_Pr_SC, _Pw_Pr_CS})
        guarded<veltra::RingBufferNotClosed>(prefix, reason, [&] { s->Close(); });
}
