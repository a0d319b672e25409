// The ring buffer's index block and data segment are written by the other process. This target
// writes arbitrary bytes into both (through a view of its own, as that process would) and then
// sends into or receives from the ring: a block that describes no possible ring must be refused,
// and an accepted transfer must move exactly the bytes the block describes and leave a sound block.
//
// Input: byte 0 selects the ring (bit 0: 1 byte or 50 bytes) and the operation (bit 1: receive);
// byte 1 is the transfer size (modulo ring size + 2, so that too long is tried as well); bytes 2 to
// 13 are the index block; the rest fills the data segment.
#include <veltra/Exception.hh>
#include <veltra/RingBuffer.hh>

#include <rurudu/SHMWin32.hh>

#include "platform/semaphore.hh"
#include "platform/shm.hh"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

struct Block {
    std::int32_t count, write, read;
};

// Both ends of one ring in this process, and an outsider's view of the server-to-customer
// direction, through which the fuzzer plays the other process.
struct Ring {
    int size;
    std::string base;
    std::unique_ptr<RingBuffer> server, customer;
    std::unique_ptr<rurudu::ipc::SHMWin32> index, data;

    Ring(int n, const std::string& name) : size(n), base(name)
    {
        removeNames();
        server = std::make_unique<RingBuffer>(base, RingBuffer::BUFFER_SC, size, "Win32");
        customer = std::make_unique<RingBuffer>(base, RingBuffer::BUFFER_CS, size, "Win32");
        server->Attach();
        customer->Attach();
        index = std::make_unique<rurudu::ipc::SHMWin32>("/" + base + "_IND_SC_shm", 12);
        data = std::make_unique<rurudu::ipc::SHMWin32>("/" + base + "_BUFFER_SC_shm", size);
        index->Open();
        index->Attach();
        data->Open();
        data->Attach();
    }
    ~Ring() { removeNames(); }

    void removeNames() const
    {
        for (const char* s : {"_BUFFER_SC_shm", "_BUFFER_CS_shm", "_IND_SC_shm", "_IND_CS_shm"})
            platform::shmRemove("/" + base + s);
        for (const char* s : {"_BUFFER_SC_sem", "_BUFFER_CS_sem"})
            platform::semRemove("/" + base + s);
    }

    Block block() const
    {
        Block b;
        std::memcpy(&b, index->GetShm(), sizeof b);
        return b;
    }
    unsigned char* bytes() const { return static_cast<unsigned char*>(data->GetShm()); }
};

Ring* rings[2];

void setUp()
{
    // The transfers trace every step on standard output.
    int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 1);
    ::close(devnull);
    const std::string base = "fuzzring" + std::to_string(::getpid());
    rings[0] = new Ring(1, base + "_a");
    rings[1] = new Ring(50, base + "_b");
    std::atexit([] {
        delete rings[0];
        delete rings[1];
    });
}

bool sound(const Block& b, std::int64_t n)
{
    if (b.count < 0 || b.count > n || b.write < 0 || b.write >= n || b.read < 0 || b.read >= n)
        return false;
    const std::int64_t stored = n - b.count;
    const std::int64_t span = (b.write - b.read + n) % n;
    return stored == span || (stored == n && span == 0);
}

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "ring_index: %s\n", what);
        // abort() skips the exit handlers: the names go here.
        for (const Ring* r : rings)
            r->removeNames();
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* in, std::size_t len)
{
    static const bool ready = (setUp(), true);
    (void)ready;
    if (len < 14)
        return 0;
    Ring& ring = *rings[in[0] & 1];
    const bool receive = (in[0] & 2) != 0;
    const std::int64_t n = ring.size;
    const std::uint32_t size = in[1] % static_cast<std::uint32_t>(n + 2);

    Block before;
    std::memcpy(&before, in + 2, sizeof before);
    std::memcpy(ring.index->GetShm(), &before, sizeof before);
    std::memset(ring.bytes(), 0, static_cast<std::size_t>(n));
    std::memcpy(ring.bytes(), in + 14, std::min<std::size_t>(len - 14, static_cast<std::size_t>(n)));
    unsigned char ringBefore[64];
    std::memcpy(ringBefore, ring.bytes(), static_cast<std::size_t>(n));

    unsigned char buf[64];
    for (std::uint32_t k = 0; k < sizeof buf; ++k)
        buf[k] = static_cast<unsigned char>(0xA0 + k);
    bool done = false;
    try {
        if (receive)
            ring.customer->Receive(buf, size);
        else
            ring.server->Send(buf, size);
        done = true;
    } catch (const veltra::Exception&) {
    }

    const Block after = ring.block();
    if (!done) {
        check(std::memcmp(&after, &before, sizeof before) == 0, "a refused transfer changed the index block");
        check(std::memcmp(ringBefore, ring.bytes(), static_cast<std::size_t>(n)) == 0,
              "a refused transfer changed the ring");
        return 0;
    }
    check(sound(before, n), "a block that describes no possible ring was accepted");
    check(size <= n, "a transfer longer than the ring was accepted");
    check(sound(after, n), "an accepted transfer left an unsound block");
    if (receive) {
        check(n - before.count >= size && (size > 0 || before.count < n), "received more than was stored");
        check(after.count == before.count + static_cast<std::int32_t>(size) && after.write == before.write &&
                  after.read == static_cast<std::int32_t>((before.read + size) % n),
              "receive moved the block wrongly");
        for (std::uint32_t k = 0; k < size; ++k)
            check(buf[k] == ringBefore[(before.read + k) % n], "receive returned other bytes than stored");
    } else {
        check(before.count >= static_cast<std::int64_t>(size), "sent into a ring without room");
        check(after.count == before.count - static_cast<std::int32_t>(size) && after.read == before.read &&
                  after.write == static_cast<std::int32_t>((before.write + size) % n),
              "send moved the block wrongly");
        for (std::int64_t k = 0; k < n; ++k) {
            const std::int64_t offset = (k - before.write + n) % n; // position within this transfer
            const unsigned char want = offset < size ? buf[offset] : ringBefore[k];
            check(ring.bytes()[k] == want, "send wrote other bytes than given, or outside its run");
        }
    }
    return 0;
}
