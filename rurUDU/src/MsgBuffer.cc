// The MB_ functions: the serialisation buffer for callers without classes.
#include <rurudu/MsgBuffer.h>
#include <rurudu/MessageBuffer.hh>

#include "ByteOrder.hh"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Starting capacity in bytes, used both by MB_initialize and as the size MB_create asks for.
const uint32_t defaultCapacity = 255;
// Extra bytes added beyond each need when a write grows the buffer, so a run of small writes does
// not reallocate every time.
const uint32_t growthHeadroom = 255;
// The frame header: byte 0 holds the byte-order flag (1 for big-endian content) and bytes 1 to 4
// the frame size, so writing and reading both start at offset 5.
const uint32_t reservedBytes = 5;
static_assert(MB_MAX_FRAME_SIZE == rurudu::MessageBuffer::maxFrameSize, "both interfaces refuse the same frames");

// Never returns: a read past the written data ends the process, so callers of the readers need no
// error path.
[[noreturn]] void MB_error(const char* name, int size, int accessible, uint32_t writeOffset, uint32_t readOffset)
{
    std::fprintf(stderr, "%s::invalid access of size <%d> inside a buffer of accessible size <%d> (writeOffset=%d,readOffset=%d)\n",
                 name, size, accessible, static_cast<int>(writeOffset), static_cast<int>(readOffset));
    std::exit(1);
}

[[noreturn]] void MB_fatal(const char* line, uint32_t value)
{
    std::fprintf(stderr, line, value);
    std::exit(1);
}

// Leaves the buffer unallocated; the null test in MB_reallocate makes its first call allocate
// whatever size it is asked for.
void MB_initialize(MsgBuffer_t* mb)
{
    mb->buffer = nullptr;
    mb->bufferMaxSize = defaultCapacity;
    mb->bufferHasMyEndianness = 1;
    mb->writeOffset = reservedBytes;
    mb->readOffset = reservedBytes;
}

// Never shrinks: an allocated buffer of n bytes or more is kept as it is, and a smaller one is
// replaced by n zeroed bytes with the written bytes copied over.
void MB_reallocate(MsgBuffer_t* mb, uint32_t n)
{
    if (mb->buffer != nullptr && mb->bufferMaxSize >= n)
        return;
    // Zero-filled, so the bytes beyond the copied data read as 0.
    uint8_t* fresh = static_cast<uint8_t*>(std::calloc(n, 1));
    if (fresh == nullptr)
        MB_fatal("MB_reallocate::cannot allocate <%u> bytes\n", n);
    uint8_t* old = mb->buffer;
    if (old != nullptr) {
        // Copies the written bytes, header included, at most the old capacity.
        uint32_t keep = mb->writeOffset < mb->bufferMaxSize ? mb->writeOffset : mb->bufferMaxSize;
        std::memcpy(fresh, old, keep);
    }
    mb->buffer = fresh;
    mb->bufferMaxSize = n;
    // Only the first allocation writes the header here; later growth carries it over in the copy.
    // Writing it calls back into the writer, so a tiny first size grows again at once:
    // MB_createWithSize(mb, 0) asks for 1 byte, the 4-byte size write at offset 1 finds 0 bytes
    // free and grows to 1 + 4 + 255 = 260.
    if (old != nullptr)
        std::free(old);
    else
        MB_updateReservedBytes(mb);
}

// Grows when k is at least the free space, so a write that would exactly fill the buffer still
// grows: with writeOffset 5, capacity 255 and k 250 the new capacity is 5 + 250 + 255 = 510. The
// sum is taken in 64 bits so it cannot wrap before the 4 GiB check.
void MB_growFor(MsgBuffer_t* mb, uint64_t k)
{
    if (k >= static_cast<uint64_t>(mb->bufferMaxSize) - mb->writeOffset) {
        uint64_t wanted = static_cast<uint64_t>(mb->writeOffset) + k + growthHeadroom;
        if (wanted > UINT32_MAX)
            MB_fatal("MB_reallocate::a message cannot exceed 4 GiB (asked for %u more bytes)\n", static_cast<uint32_t>(k));
        MB_reallocate(mb, static_cast<uint32_t>(wanted));
    }
}

// Points writeOffset at byte 1 so the ordinary uint32 writer stores n in the buffer's byte order,
// then restores it, since that write moves writeOffset on by 4.
void MB_setSizeInReservedBytes(MsgBuffer_t* mb, uint32_t n)
{
    uint32_t saved = mb->writeOffset;
    mb->writeOffset = 1;
    MB_write_uint32(mb, n);
    mb->writeOffset = saved;
}

// Returns the offset where the elements start: with writeOffset 5, three 4-byte elements move it
// to 17 and return 5. The product k fits in 32 bits once MB_growFor returns, as it exits
// otherwise.
int32_t MB_writeElements(MsgBuffer_t* mb, const void* data, uint32_t n, unsigned width)
{
    uint64_t k = static_cast<uint64_t>(n) * width;
    MB_growFor(mb, k);
    rurudu::byteorder::copyElements(mb->buffer + mb->writeOffset, data, n, width, mb->bufferHasMyEndianness != 0);
    mb->writeOffset += static_cast<uint32_t>(k);
    return static_cast<int32_t>(mb->writeOffset - k);
}

int32_t MB_readElements(MsgBuffer_t* mb, void* data, uint32_t n, unsigned width, const char* name)
{
    uint64_t k = static_cast<uint64_t>(n) * width;
    // Signed, so a readOffset beyond writeOffset gives a negative count and an error rather than a
    // huge unsigned one.
    int64_t readable = static_cast<int64_t>(mb->writeOffset) - static_cast<int64_t>(mb->readOffset);
    if (readable < 0 || k > static_cast<uint64_t>(readable))
        MB_error(name, static_cast<int>(n), static_cast<int>(readable), mb->writeOffset, mb->readOffset);
    rurudu::byteorder::copyElements(data, mb->buffer + mb->readOffset, n, width, mb->bufferHasMyEndianness != 0);
    mb->readOffset += static_cast<uint32_t>(k);
    return static_cast<int32_t>(mb->readOffset - k);
}

} // namespace

extern "C" {

void MB_createWithSize(MsgBuffer_t* mb, uint32_t n)
{
    assert(mb != NULL);
    MB_initialize(mb);
    // A zero size becomes 1 so a buffer is always allocated.
    MB_reallocate(mb, n == 0 ? 1 : n);
    // Clears the header the first allocation wrote, as the class does.
    std::memset(mb->buffer, 0, mb->bufferMaxSize);
}

void MB_create(MsgBuffer_t* mb)
{
    MB_createWithSize(mb, defaultCapacity);
}

// Nulls the pointer so a second call does nothing; offsets and capacity stay as they were.
void MB_destroy(MsgBuffer_t* mb)
{
    if (mb->buffer != nullptr) {
        std::free(mb->buffer);
        mb->buffer = nullptr;
    }
}

// Counts the 5 header bytes, so a freshly reset buffer reports 5.
uint32_t MB_size(MsgBuffer_t* mb)
{
    return mb->writeOffset;
}

uint32_t MB_maxSize(MsgBuffer_t* mb)
{
    return mb->bufferMaxSize;
}

// Needs an allocated buffer, as it rewrites the header: byte order back to the host's, both
// offsets just past the header, and size 5.
void MB_reset(MsgBuffer_t* mb)
{
    mb->bufferHasMyEndianness = 1;
    mb->writeOffset = reservedBytes;
    mb->readOffset = reservedBytes;
    MB_updateReservedBytes(mb);
}

// Returns the real capacity, which may exceed newSize: resizing a 255-byte buffer to 100 returns
// 255.
uint32_t MB_resize(MsgBuffer_t* mb, uint32_t newSize)
{
    MB_reallocate(mb, newSize);
    return mb->bufferMaxSize;
}

void MB_assumeSize(MsgBuffer_t* mb, uint32_t size)
{
    // Clamped to capacity; readOffset is left where it was.
    mb->writeOffset = size > mb->bufferMaxSize ? mb->bufferMaxSize : size;
}

void MB_assumeSizeFromReservedBytes(MsgBuffer_t* mb)
{
    // Byte 0 decides the byte order of everything read afterwards, including the length just
    // below.
    if (mb->buffer[0] == 1)
        MB_assumeBufferIsBigEndian(mb);
    else
        MB_assumeBufferIsLittleEndian(mb);
    // Needs writeOffset of at least 5 for the 4-byte read; afterwards readOffset is 5, the start
    // of the body.
    mb->readOffset = 1;
    uint32_t length = MB_get_uint32(mb);
    // The length comes from a peer: refuse it before anything is sized to it.
    if (length < reservedBytes || length > MB_MAX_FRAME_SIZE) {
        std::fprintf(stderr,
                     "MB_assumeSizeFromReservedBytes::invalid message size <%u> outside the allowed range <%u> to <%u>\n",
                     length, reservedBytes, MB_MAX_FRAME_SIZE);
        std::exit(1);
    }
    // Grows before MB_assumeSize, which would otherwise clamp the length to the old capacity: a
    // 1000-byte frame in a 260-byte buffer gets 1000 bytes and writeOffset 1000.
    MB_reallocate(mb, length);
    MB_assumeSize(mb, length);
}

void MB_assumeBufferIsBigEndian(MsgBuffer_t* mb)
{
    // The flag byte is set to match, so the header and the byte-order setting agree.
    mb->bufferHasMyEndianness = MB_HostIsBigEndian();
    mb->buffer[0] = 1;
}

void MB_assumeBufferIsLittleEndian(MsgBuffer_t* mb)
{
    mb->bufferHasMyEndianness = MB_HostIsLittleEndian();
    mb->buffer[0] = 0;
}

void MB_updateReservedBytes(MsgBuffer_t* mb)
{
    // Content is big-endian when the host is big-endian and the buffer is in host order, or the
    // host is little-endian and the buffer is not: a little-endian host with bufferHasMyEndianness
    // 0 writes flag 1.
    bool bigEndianContent = (MB_HostIsBigEndian() != 0) == (mb->bufferHasMyEndianness != 0);
    mb->buffer[0] = bigEndianContent ? 1 : 0;
    // Records writeOffset as the frame size, header bytes included.
    MB_setSizeInReservedBytes(mb, mb->writeOffset);
}

// No bounds check, and growth frees the old block, so the pointer is only good until a later write
// or resize grows the buffer.
void* MB_get(MsgBuffer_t* mb, uint32_t offset)
{
    return mb->buffer + offset;
}

// Prints hex with a space between byte pairs and no newline: bytes 01 02 03 print as "0102 03".
void MB_show(const void* data, uint32_t n)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < n; ++i) {
        if (i != 0 && i % 2 == 0)
            std::printf(" ");
        std::printf("%02X", bytes[i]);
    }
}

bool_t MB_HostIsBigEndian(void)
{
    return rurudu::byteorder::hostIsBigEndian() ? 1 : 0;
}

bool_t MB_HostIsLittleEndian(void)
{
    return rurudu::byteorder::hostIsBigEndian() ? 0 : 1;
}

// The element tables of the class: the same names, types and widths.
#define MB_DEFINE_OWN(name, T, width)                                               \
    int32_t MB_write_##name##s(MsgBuffer_t* mb, const T* data, uint32_t n)          \
    {                                                                               \
        return MB_writeElements(mb, data, n, width);                                \
    }                                                                               \
    int32_t MB_read_##name##s(MsgBuffer_t* mb, T* data, uint32_t n)                 \
    {                                                                               \
        return MB_readElements(mb, data, n, width, "MB_read_" #name "s");           \
    }

// The carried pairs hand their arrays on as raw bytes (copied with memcpy).
#define MB_DEFINE_CARRIED(name, T, cname, CT)                                       \
    int32_t MB_write_##name##s(MsgBuffer_t* mb, const T* data, uint32_t n)          \
    {                                                                               \
        return MB_write_##cname##s(mb, reinterpret_cast<const CT*>(data), n);       \
    }                                                                               \
    int32_t MB_read_##name##s(MsgBuffer_t* mb, T* data, uint32_t n)                 \
    {                                                                               \
        return MB_read_##cname##s(mb, reinterpret_cast<CT*>(data), n);              \
    }

// Single values go through the one-element array functions; MB_get_ has no error result because a
// short read exits the process.
#define MB_DEFINE_SINGLE(name, T, ...)                                              \
    int32_t MB_write_##name(MsgBuffer_t* mb, T v)                                   \
    {                                                                               \
        return MB_write_##name##s(mb, &v, 1);                                       \
    }                                                                               \
    int32_t MB_read_##name(MsgBuffer_t* mb, T* v)                                   \
    {                                                                               \
        return MB_read_##name##s(mb, v, 1);                                         \
    }                                                                               \
    T MB_get_##name(MsgBuffer_t* mb)                                                \
    {                                                                               \
        T v;                                                                        \
        MB_read_##name##s(mb, &v, 1);                                               \
        return v;                                                                   \
    }

// Each list macro from the header expands a definer once per type, giving array and single-value
// functions for both the own-width and the carried types.
RURUDU_MB_OWN(MB_DEFINE_OWN)
RURUDU_MB_CARRIED(MB_DEFINE_CARRIED)
RURUDU_MB_OWN(MB_DEFINE_SINGLE)
RURUDU_MB_CARRIED(MB_DEFINE_SINGLE)
#undef MB_DEFINE_SINGLE
#undef MB_DEFINE_CARRIED
#undef MB_DEFINE_OWN

int32_t MB_write_bool(MsgBuffer_t* mb, bool_t value)
{
    // Any non-zero value goes out as 1, so the wire byte is only 0 or 1.
    return MB_write_uint8(mb, value != 0 ? 1 : 0);
}

int32_t MB_read_bool(MsgBuffer_t* mb, bool_t* value)
{
    return MB_read_uint8(mb, value);
}

int32_t MB_write_string(MsgBuffer_t* mb, const char* str)
{
    // The wire form is an int32 length then the characters without a terminator, and the result is
    // the offset of the characters: "abc" at offset 5 takes 7 bytes and returns 9.
    uint32_t length = static_cast<uint32_t>(std::strlen(str));
    MB_write_int32(mb, static_cast<int32_t>(length));
    return MB_write_chars(mb, str, length);
}

void MB_read_string(MsgBuffer_t* mb, char* str, uint32_t slen)
{
    int32_t length = MB_get_int32(mb);
    int64_t readable = static_cast<int64_t>(mb->writeOffset) - static_cast<int64_t>(mb->readOffset);
    // A non-negative length longer than the unread data ends the process before anything is
    // copied.
    if (length >= 0 && length > readable)
        MB_error("MB_read_string", length, static_cast<int>(readable), mb->writeOffset, mb->readOffset);
    // A negative length, taken as unsigned, never fits: it always ends here.
    if (static_cast<uint32_t>(length) >= slen)
        MB_error("MB_read_string NOT enough output storage", length, static_cast<int>(slen), mb->writeOffset,
                 mb->readOffset);
    // Stops at a zero byte and zero-fills the rest of the first length bytes.
    std::strncpy(str, reinterpret_cast<const char*>(mb->buffer + mb->readOffset), static_cast<size_t>(length));
    // In range because length is below slen: with slen 8 a 7-character string fits and an
    // 8-character one has already ended the process.
    str[length] = '\0';
    // Advances by the full length even when a zero byte inside the string cut the copy short.
    mb->readOffset += static_cast<uint32_t>(length);
}

} // extern "C"
