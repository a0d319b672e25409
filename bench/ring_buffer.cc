// Ring-buffer throughput between two processes, against its floor: the same bytes copied into
// a one-slot shared segment and handed over with a pair of semaphores, without the ring's
// bookkeeping and trace lines. The ring's trace lines go to /dev/null while the clock runs.
#include <veltra/Exception.hh>
#include <veltra/RingBuffer.hh>

#include "platform/semaphore.hh"
#include "platform/shm.hh"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The reader compares only the first 8 bytes of each record with this value, so the 0x42-filled
// payloads never end a run early.
const std::uint64_t kStop = 0x53544f50'53544f50ULL; // first 8 bytes of the record that ends a run

std::string baseName(const char* tag)
{
    // The process id keeps two runs of this program from sharing shared-memory or semaphore names,
    // and the tag keeps the two benchmarks apart.
    return "bench" + std::to_string(::getpid()) + "_" + tag;
}

// Sends this process's standard output to /dev/null until destroyed.
struct Silence {
    // The descriptor of the real standard output, put back by the destructor.
    int saved;
    Silence()
    {
        // Flushing both the C++ and the C buffers first sends text already written to the real
        // output rather than to /dev/null.
        std::cout.flush();
        std::fflush(stdout);
        saved = ::dup(1);
        int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::close(devnull);
    }
    ~Silence()
    {
        // Flushing again sends text written while silenced to /dev/null, not to the restored
        // output.
        std::cout.flush();
        std::fflush(stdout);
        ::dup2(saved, 1);
        ::close(saved);
    }
};

void removeRingNames(const std::string& base)
{
    // The run removes these names before it starts, clearing what an interrupted run with the same
    // base left behind, and removes them again when it ends.
    for (const char* s : {"_BUFFER_SC_shm", "_BUFFER_CS_shm", "_IND_SC_shm", "_IND_CS_shm"})
        platform::shmRemove("/" + base + s);
    for (const char* s : {"_BUFFER_SC_sem", "_BUFFER_CS_sem"})
        platform::semRemove("/" + base + s);
}

void BM_RingBufferTwoProcesses(benchmark::State& state)
{
    const auto size = static_cast<std::uint32_t>(state.range(0));
    // The ring holds sixteen messages, e.g. 64-byte messages give 1024.
    const int ring = static_cast<int>(size) * 16;
    const std::string base = baseName("ring");
    removeRingNames(base);
    // The pipes form a handshake: the child writes once it has attached, the parent then attaches
    // and writes back, so no record is sent before both ends exist.
    int toParent[2], toChild[2];
    if (::pipe(toParent) != 0 || ::pipe(toChild) != 0) {
        state.SkipWithError("pipe");
        return;
    }
    // Silence is set up before the fork, so the child inherits /dev/null as its standard output
    // too.
    Silence quiet;
    {
        RingBuffer server(base, RingBuffer::BUFFER_SC, ring, "Win32");
        // The child leaves through _exit, so its inherited copy of server is never destroyed
        // there.
        pid_t child = ::fork();
        if (child == 0) {
            int rc = 0;
            try {
                RingBuffer customer(base, RingBuffer::BUFFER_CS, ring, "Win32");
                customer.Attach();
                char c = 'a';
                // Exit status 2 marks a failed handshake.
                if (::write(toParent[1], &c, 1) != 1 || ::read(toChild[0], &c, 1) != 1)
                    ::_exit(2);
                std::vector<unsigned char> in(size);
                for (;;) {
                    try {
                        // Receive raises BufferEmpty when nothing is waiting; the child yields and
                        // polls again rather than blocking.
                        customer.Receive(in.data(), size);
                    } catch (const veltra::BufferEmpty&) {
                        std::this_thread::yield();
                        continue;
                    }
                    std::uint64_t head;
                    std::memcpy(&head, in.data(), sizeof head);
                    if (head == kStop)
                        break;
                }
                customer.Close();
            } catch (...) {
                // Status 3 marks any exception raised in the child.
                rc = 3;
            }
            // _exit does not flush C streams, so they are flushed here.
            std::fflush(nullptr);
            ::_exit(rc);
        }
        char c = 0;
        if (::read(toParent[0], &c, 1) != 1) {
            state.SkipWithError("child did not start");
            return;
        }
        server.Attach();
        if (::write(toChild[1], &c, 1) != 1) {
            state.SkipWithError("pipe");
            return;
        }
        std::vector<unsigned char> out(size, 0x42);
        // The ring never waits for room: retry until the reader has made some.
        auto sendWhenRoom = [&] {
            for (;;) {
                try {
                    server.Send(out.data(), size);
                    return;
                } catch (const veltra::BufferFull&) {
                    std::this_thread::yield();
                }
            }
        };
        for (auto _ : state)
            sendWhenRoom();
        // The stop record is sent after the timed loop, so it is neither timed nor counted.
        std::memcpy(out.data(), &kStop, sizeof kStop);
        sendWhenRoom();
        // The parent waits for the child before closing its end, so the ring stays in place until
        // the stop record has been read.
        int status = 0;
        ::waitpid(child, &status, 0);
        server.Close();
    }
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        ::close(fd);
    removeRingNames(base);
    // Only the timed sends count towards the bytes processed.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
}

// The floor: copy into a one-slot shared segment, post "full"; the other process waits on "full",
// copies out, posts "empty".
void BM_FloorMemcpySemaphore(benchmark::State& state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::string base = baseName("floor");
    const std::string shmName = "/" + base + "_shm";
    const std::string fullName = "/" + base + "_full_sem";
    const std::string emptyName = "/" + base + "_empty_sem";
    bool created = false;
    int fd = platform::shmOpen(shmName, size, true, created);
    auto* slot = static_cast<unsigned char*>(platform::shmMap(fd, size));
    // full starts at 0 (nothing to read) and empty at 1 (slot free), so the writer goes first.
    platform::SemHandle full = platform::semCreateFresh(fullName, 0);
    platform::SemHandle empty = platform::semCreateFresh(emptyName, 1);
    if (slot == nullptr || full == nullptr || empty == nullptr) {
        state.SkipWithError("shared objects");
        return;
    }
    pid_t child = ::fork();
    if (child == 0) {
        std::vector<unsigned char> in(size);
        for (;;) {
            platform::semWait(full);
            std::memcpy(in.data(), slot, size);
            // empty is posted straight after the copy, so the writer can refill the slot while the
            // child checks the header.
            platform::semPostMax1(empty);
            std::uint64_t head;
            std::memcpy(&head, in.data(), sizeof head);
            if (head == kStop)
                break;
        }
        ::_exit(0);
    }
    std::vector<unsigned char> out(size, 0x42);
    for (auto _ : state) {
        platform::semWait(empty);
        std::memcpy(slot, out.data(), size);
        platform::semPostMax1(full);
    }
    std::memcpy(out.data(), &kStop, sizeof kStop);
    platform::semWait(empty);
    std::memcpy(slot, out.data(), size);
    platform::semPostMax1(full);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The shared objects are released only after the child has exited.
    platform::shmUnmap(slot, size);
    platform::shmCloseHandle(fd);
    platform::shmRemove(shmName);
    platform::semClose(full);
    platform::semClose(empty);
    platform::semRemove(fullName);
    platform::semRemove(emptyName);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

} // namespace

// Real time is used because half of each exchange runs in the child, and the parent's CPU time
// would miss it.
BENCHMARK(BM_RingBufferTwoProcesses)->Arg(64)->Arg(4096)->UseRealTime();
BENCHMARK(BM_FloorMemcpySemaphore)->Arg(64)->Arg(4096)->UseRealTime();

BENCHMARK_MAIN();
