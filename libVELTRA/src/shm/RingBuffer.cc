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

const std::size_t indexBlockBytes = 3 * sizeof(std::int32_t);

enum { COUNT = 0, WRITE = 1, READ = 2 };

// The index block lives in memory the other process writes: before any position or count is used
// to address the data segment it must describe a possible state of a ring of `size` bytes.
bool indexBlockIsSound(const std::int32_t* tab, std::uint32_t size)
{
    const std::int64_t n = size;
    const std::int64_t freeCount = tab[COUNT];
    const std::int64_t w = tab[WRITE];
    const std::int64_t r = tab[READ];
    if (freeCount < 0 || freeCount > n || w < 0 || w >= n || r < 0 || r >= n)
        return false;
    const std::int64_t stored = n - freeCount;
    const std::int64_t span = (w - r + n) % n;
    if (stored == 0 || stored == n)
        return span == 0;
    return span == stored;
}

void printState(const char* head, const char* dir, const std::int32_t* tab)
{
    std::cout << head << "Count_" << dir << " = " << tab[COUNT] << " | Write_" << dir << " = "
              << tab[WRITE] << "| Read_" << dir << " = " << tab[READ] << std::endl;
}

} // namespace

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
    _Tab_SC = new std::int32_t[3]{RingBuffer_Size, 0, 0};
    _Tab_CS = new std::int32_t[3]{RingBuffer_Size, 0, 0};
    _Sem_SC = new rurudu::ipc::SemaphoreWin32();
    _Sem_CS = new rurudu::ipc::SemaphoreWin32();

    Semaphore* ownSem = server ? _Sem_SC : _Sem_CS;
    bool semCreated = false;
    try {
        guarded<veltra::RingBufferNotCreated>(prefix, reason, [&] {
            ownSem->Create_Init(1, Semaphore::buildSemName(_Name + (server ? "_BUFFER_SC" : "_BUFFER_CS")));
        });
        semCreated = true;

        const std::string shmSC = SHM::buildShmName(_Name + "_BUFFER_SC");
        const std::string shmCS = SHM::buildShmName(_Name + "_BUFFER_CS");
        const std::string indSC = SHM::buildShmName(_Name + "_IND_SC");
        const std::string indCS = SHM::buildShmName(_Name + "_IND_CS");
        const int indSize = static_cast<int>(indexBlockBytes);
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

        SHM* ownData = server ? _Shm_SC : _Shm_CS;
        SHM* ownIndex = server ? _Pw_Pr_SC : _Pw_Pr_CS;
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

RingBuffer::~RingBuffer() noexcept(false)
{
    Semaphore* ownSem = _Side == BUFFER_SC ? _Sem_SC : _Sem_CS;
    bool failed = false;
    try {
        ownSem->Delete();
    } catch (const rurudu::Exception& e) {
        veltra::shmtrace::failure("RingBuffer::~RingBuffer() Exception. ", e);
        failed = true;
    }
    // The objects go in any case; only the handles they still hold stay until the process ends.
    releaseObjects();
    if (failed)
        throw veltra::RingBufferNotDeleted("~RingBuffer() failed.");
}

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
    const bool server = _Side == BUFFER_SC;
    Semaphore* peerSem = server ? _Sem_CS : _Sem_SC;
    SHM* peerData = server ? _Shm_CS : _Shm_SC;
    SHM* peerIndex = server ? _Pw_Pr_CS : _Pw_Pr_SC;
    SHM* ownIndex = server ? _Pw_Pr_SC : _Pw_Pr_CS;
    const std::int32_t* ownTab = server ? _Tab_SC : _Tab_CS;

    guarded<veltra::RingBufferNotAttached>(prefix, reason, [&] {
        peerSem->Attach(Semaphore::buildSemName(_Name + (server ? "_BUFFER_CS" : "_BUFFER_SC")));
    });
    guarded<veltra::RingBufferNotAttached>(prefix, reason, [&] { peerData->Open(); });
    guarded<veltra::RingBufferNotAttached>(prefix, reason, [&] { peerData->Attach(); });
    guarded<veltra::RingBufferNotAttached>(prefix, reason, [&] { peerIndex->Open(); });
    guarded<veltra::RingBufferNotAttached>(prefix, reason, [&] { peerIndex->Attach(); });

    if (server) {
        veltra::shmtrace::line(" The SHMs for RingBuffer from CUSTOMER to SERVER Exchanges are Identified and Attached ");
        std::cout << " Adresse : _Shm_CS->GetShm() = " << peerData->GetShm() << std::endl;
        std::cout << " Adresse : _Pw_Pr_CS->GetShm() = " << peerIndex->GetShm() << std::endl;
    } else {
        veltra::shmtrace::line(" The SHMs for RingBuffer from SERVER to CUSTOMER Exchanges are Identified and Attached ");
        std::cout << " Adresse : _Shm_SC->GetShm() = " << peerData->GetShm() << std::endl;
        std::cout << " Adresse : _Pw_Pr_SC->GetShm() = " << peerIndex->GetShm() << std::endl;
    }
    // Marks the own ring empty. The peer reads nothing from it before this side has attached.
    if (ownIndex->GetShm() == nullptr)
        throw veltra::RingBufferNotAttached(reason); // closed earlier: nothing to initialise
    std::memcpy(ownIndex->GetShm(), ownTab, indexBlockBytes);
}

void RingBuffer::Send(void* Buffer, const std::uint32_t Size)
{
    const char* prefix = "RingBuffer::Send() Exception. ";
    const char* reason = "RingBuffer::Send() failed.";
    veltra::shmtrace::line("RingBuffer --> Try to Send...");
    if (Size > _Size)
        throw veltra::MessageTooLong(reason);

    const bool server = _Side == BUFFER_SC;
    const char* dir = server ? "SC" : "CS";
    Semaphore* sem = server ? _Sem_SC : _Sem_CS;
    SHM* data = server ? _Shm_SC : _Shm_CS;
    SHM* index = server ? _Pw_Pr_SC : _Pw_Pr_CS;
    std::int32_t* tab = server ? _Tab_SC : _Tab_CS;
    if (data->GetShm() == nullptr || index->GetShm() == nullptr)
        throw veltra::MessageNotSent(reason); // closed: no ring to write into

    guarded<veltra::MessageNotSent>(prefix, reason, [&] { sem->P(); });
    std::memcpy(tab, index->GetShm(), indexBlockBytes);
    if (!indexBlockIsSound(tab, _Size)) {
        guarded<veltra::MessageNotSent>(prefix, reason, [&] { sem->V(); });
        throw veltra::MessageNotSent(reason);
    }
    printState("RingBuffer::Send(...) --> BEGIN Algorithm : ", dir, tab);

    if (static_cast<std::uint32_t>(tab[COUNT]) < Size) {
        guarded<veltra::MessageNotSent>(prefix, reason, [&] { sem->V(); });
        throw veltra::BufferFull(reason);
    }

    char* base = static_cast<char*>(data->GetShm());
    const std::uint32_t w = static_cast<std::uint32_t>(tab[WRITE]);
    const std::uint32_t r = static_cast<std::uint32_t>(tab[READ]);
    const char* src = static_cast<const char*>(Buffer);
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
    tab[WRITE] = static_cast<std::int32_t>((static_cast<std::uint64_t>(w) + Size) % _Size);
    tab[COUNT] -= static_cast<std::int32_t>(Size);
    printState("RingBuffer::Send(...) --> END of Algorithm : ", dir, tab);

    std::memcpy(index->GetShm(), tab, indexBlockBytes);
    guarded<veltra::MessageNotSent>(prefix, reason, [&] { sem->V(); });
    veltra::shmtrace::line("RingBuffer --> Send Complete !!");
}

void RingBuffer::Receive(void* Buffer, const std::uint32_t Size)
{
    const char* prefix = "RingBuffer::Receive() Exception. ";
    const char* reason = "RingBuffer::Receive() failed.";
    veltra::shmtrace::line("RingBuffer -->  Try to Receive...");
    if (Size > _Size)
        throw veltra::MessageTooLong(reason);

    const bool server = _Side == BUFFER_SC;
    const char* dir = server ? "CS" : "SC";
    Semaphore* sem = server ? _Sem_CS : _Sem_SC;
    SHM* data = server ? _Shm_CS : _Shm_SC;
    SHM* index = server ? _Pw_Pr_CS : _Pw_Pr_SC;
    std::int32_t* tab = server ? _Tab_CS : _Tab_SC;
    if (data->GetShm() == nullptr || index->GetShm() == nullptr)
        throw veltra::MessageNotReceived(reason); // not attached, or closed

    guarded<veltra::MessageNotReceived>(prefix, reason, [&] { sem->P(); });
    std::memcpy(tab, index->GetShm(), indexBlockBytes);
    if (!indexBlockIsSound(tab, _Size)) {
        guarded<veltra::MessageNotReceived>(prefix, reason, [&] { sem->V(); });
        throw veltra::MessageNotReceived(reason);
    }
    const std::uint32_t stored = _Size - static_cast<std::uint32_t>(tab[COUNT]);
    if (stored == 0 || stored < Size) {
        guarded<veltra::MessageNotReceived>(prefix, reason, [&] { sem->V(); });
        throw veltra::BufferEmpty(reason);
    }

    if (server) {
        printState("RingBuffer::Receive(...) --> BEGIN Algorithm : ", dir, tab);
    } else {
        std::cout << "RingBuffer::Receive(...) --> Adresse _Tab_SC = " << static_cast<void*>(_Tab_SC)
                  << " Adresse _Pw_Pr_SC = " << static_cast<void*>(_Pw_Pr_SC) << std::endl;
        printState("RingBuffer::Receive(...) --> Begin of Algorithm : ", dir, tab);
    }

    const char* base = static_cast<const char*>(data->GetShm());
    const std::uint32_t w = static_cast<std::uint32_t>(tab[WRITE]);
    const std::uint32_t r = static_cast<std::uint32_t>(tab[READ]);
    char* dst = static_cast<char*>(Buffer);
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
    tab[COUNT] += static_cast<std::int32_t>(Size);

    if (server) {
        printState("RingBuffer::Receive(...) --> END Algorithm : ", dir, tab);
        veltra::shmtrace::line("AVANT  memcpy(_Pw_Pr_CS->GetShm(), _Tab_CS, 3 * sizeof(int) ) ; !! ");
        std::memcpy(index->GetShm(), tab, indexBlockBytes);
        veltra::shmtrace::line("APRES  memcpy(_Pw_Pr_CS->GetShm(), _Tab_CS, 3 * sizeof(int) ) ; !! ");
    } else {
        printState("RingBuffer::Receive(...) --> End of Algorithm : ", dir, tab);
        std::memcpy(index->GetShm(), tab, indexBlockBytes);
    }
    guarded<veltra::MessageNotReceived>(prefix, reason, [&] { sem->V(); });
    veltra::shmtrace::line("RingBuffer --> Receive complete!!!");
}

void RingBuffer::Close()
{
    const char* prefix = "RingBuffer::Close() Exception. ";
    const char* reason = "RingBuffer::Close() failed.";
    for (SHM* s : {_Shm_SC, _Shm_CS, _Pw_Pr_SC, _Pw_Pr_CS})
        guarded<veltra::RingBufferNotClosed>(prefix, reason, [&] { s->Close(); });
}
