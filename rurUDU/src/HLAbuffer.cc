/*
 * Keeps a process-wide registry of buffers, ordered by start address, so that any pointer into a
 * buffer's storage leads back to its buffer object. Constructors allocate or adopt storage and
 * register it, and the destructor frees owned storage and unregisters it. The lookup helpers check
 * pointers and byte counts against the owning buffer's range before shake and other callers act on
 * them.
 */
#include <rurudu/HLAbuffer.hh>

#include "ByteOrder.hh"

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <new>
#include <stdexcept>

namespace rurudu {

__HLAbuffer::BufferList __HLAbuffer::gBuffers;

namespace {

uintptr_t address(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

// A buffer of capacity 0 still owns the one address it starts at.
uintptr_t endOf(const __HLAbuffer* b)
{
    return address(b->mBegin) + (b->mCapacity == 0 ? 1 : b->mCapacity);
}

} // namespace

__HLAbuffer::__HLAbuffer(size_t capacity)
    : mBegin(nullptr), mCapacity(capacity), mUserAllocated(false), mShakeThat(nullptr), mShakeValue(0)
{
    __assert_endianess();
    // Capacity 0 still allocates one byte, so the registry has a distinct address to key on.
    mBegin = static_cast<char*>(std::malloc(capacity == 0 ? 1 : capacity));
    if (mBegin == nullptr)
        throw std::bad_alloc();
    try {
        __register();
    } catch (...) {
        std::free(mBegin);
        throw;
    }
}

__HLAbuffer::__HLAbuffer(void* begin, size_t capacity)
    : mBegin(static_cast<char*>(begin)), mCapacity(capacity), mUserAllocated(true), mShakeThat(nullptr),
      mShakeValue(0)
{
    __assert_endianess();
    __register();
}

__HLAbuffer::~__HLAbuffer()
{
    if (!mUserAllocated)
        std::free(mBegin);
    // Only the key is compared from here on; the storage is gone.
    BufferList::iterator it = gBuffers.find(mBegin);
    // The entry is erased only while it still points to this object, so another buffer now
    // registered at that address keeps its entry.
    if (it != gBuffers.end() && it->second == this)
        gBuffers.erase(it);
}

// Refuses storage that starts inside, or reaches into, a registered buffer:
// an address must lead to exactly one buffer.
void __HLAbuffer::__register()
{
    if (mBegin == nullptr)
        throw std::runtime_error("BUFKITdata: bad pointer");
    uintptr_t begin = address(mBegin);
    // Example: with a buffer at 100 of capacity 10, new storage at 105 starts inside it and
    // storage at 95 of capacity 10 reaches into it; both are refused, while storage at 110 is
    // accepted.
    BufferList::iterator next = gBuffers.lower_bound(mBegin);
    if (next != gBuffers.end() && address(next->first) < endOf(this))
        throw std::runtime_error("BUFKITdata: buffer already registered");
    if (next != gBuffers.begin()) {
        BufferList::iterator previous = std::prev(next);
        if (endOf(previous->second) > begin)
            throw std::runtime_error("BUFKITdata: buffer already registered");
    }
    gBuffers.emplace_hint(next, mBegin, this);
}

__HLAbuffer::BufferList::iterator __HLAbuffer::__buffer_iterator(const void* where)
{
    // The last buffer starting at or before the address, if the address lies inside it.
    BufferList::iterator it = gBuffers.upper_bound(static_cast<char*>(const_cast<void*>(where)));
    if (it != gBuffers.begin()) {
        --it;
        // The end comes from endOf, so a capacity-0 buffer still claims its start address.
        if (address(where) < endOf(it->second))
            return it;
    }
    throw std::runtime_error("BUFKITdata: bad pointer");
}

__HLAbuffer& __HLAbuffer::__buffer(const void* where)
{
    return *__buffer_iterator(where)->second;
}

void __HLAbuffer::__check_memory(const void* where, size_t n)
{
    const __HLAbuffer& owner = __buffer(where);
    // Here the bound is the true capacity: a buffer at 1000 of capacity 16 allows 6 bytes from
    // 1010 but refuses 7, and a capacity-0 buffer refuses any n above 0.
    uintptr_t end = address(owner.mBegin) + owner.mCapacity;
    if (n > end - address(where))
        throw std::runtime_error("BUFKITdata: bad pointer");
}

void __HLAbuffer::__exchange_buffers(__HLAbuffer& other)
{
    if (&other == this)
        return;
    std::swap(mBegin, other.mBegin);
    std::swap(mCapacity, other.mCapacity);
    std::swap(mUserAllocated, other.mUserAllocated);
    // Only storage, capacity and ownership move; both registry entries are then rewritten to point
    // at their new owners.
    gBuffers[mBegin] = this;
    gBuffers[other.mBegin] = &other;
}

void __HLAbuffer::shake(const void* that, int value, long flags)
{
    // The pointer selects the registered buffer containing it; a pointer outside every buffer
    // raises a runtime error.
    __buffer(that).__shake(that, value, flags);
}

const char* __HLAbuffer::data() const
{
    return mBegin;
}

std::ostream& __HLAbuffer::print(std::ostream& stream) const
{
    return __print_buffer(stream, mBegin, size());
}

bool __HLAbuffer::__is_big_endian()
{
    return byteorder::hostIsBigEndian();
}

bool __HLAbuffer::__is_little_endian()
{
    return !byteorder::hostIsBigEndian();
}

void __HLAbuffer::__assert_endianess() const
{
    // Compares the compile-time byte order with the in-memory layout of the value 1; the asserts
    // do nothing under NDEBUG.
    const uint16_t probe = 1;
    const bool littleByProbe = *reinterpret_cast<const unsigned char*>(&probe) == 1;
    assert(__is_little_endian() == littleByProbe);
    assert(__is_big_endian() != littleByProbe);
    (void)littleByProbe;
}

std::ostream& __print_buffer(std::ostream& stream, const void* buffer, size_t n)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(buffer);
    size_t offset = 0;
    // The stream is left in hex with fill '0' after the dump.
    stream << std::hex << std::setfill('0');
    while (n != 0) {
        // Example: 20 bytes give a line at offset 0000 with 16 bytes and one at 0010 with 4.
        size_t line = n < 16 ? n : 16;
        stream << std::setw(4) << offset << ": ";
        for (size_t i = 0; i < line; ++i)
            stream << " " << std::setw(2) << static_cast<unsigned>(bytes[offset + i]);
        stream << std::endl;
        offset += line;
        n -= line;
    }
    return stream;
}

} // namespace rurudu
