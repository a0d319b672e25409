#include <rurudu/MessageBuffer.hh>

#include "ByteOrder.hh"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace rurudu {

static_assert(MessageBuffer::HostIsBigEndian() == byteorder::hostIsBigEndian(), "one view of the host's byte order");

const uint8_t MessageBuffer::reservedBytes;
const uint32_t MessageBuffer::maxFrameSize;

namespace {
const uint32_t defaultCapacity = 255;
const uint32_t growthHeadroom = 255;
} // namespace

MessageBuffer::MessageBufferError::MessageBufferError(const std::string& reason) : Exception(reason)
{
    _name = "MessageBufferError";
}

MessageBuffer::MessageBufferError::~MessageBufferError() {}

MessageBuffer::MessageBuffer() : MessageBuffer(defaultCapacity) {}

MessageBuffer::MessageBuffer(uint32_t n)
{
    initialize();
    reallocate(n == 0 ? 1 : n);
    // Also clears the header written by the first allocation: a new buffer
    // holds five zero bytes until reset() or updateReservedBytes().
    std::memset(buffer, 0, bufferMaxSize);
}

MessageBuffer::~MessageBuffer()
{
    std::free(buffer);
}

void MessageBuffer::initialize()
{
    buffer = nullptr;
    bufferMaxSize = defaultCapacity;
    bufferHasMyEndianness = true;
    writeOffset = reservedBytes;
    readOffset = reservedBytes;
}

// The storage comes from malloc so that a growth can be a realloc: the allocator may then
// extend the block where it lies, or move a large one by remapping its pages, instead of
// copying every byte already received.
void MessageBuffer::reallocate(uint32_t n)
{
    if (buffer != nullptr && bufferMaxSize >= n)
        return;
    const bool first = buffer == nullptr;
    void* grown = std::realloc(buffer, n);
    if (grown == nullptr) // the old storage stays
        throw std::bad_alloc();
    buffer = static_cast<uint8_t*>(grown);
    bufferMaxSize = n;
    if (first)
        updateReservedBytes();
}

void MessageBuffer::growFor(uint64_t k)
{
    // A write that would exactly fill the remaining room grows too.
    if (k >= static_cast<uint64_t>(bufferMaxSize) - writeOffset) {
        uint64_t wanted = static_cast<uint64_t>(writeOffset) + k + growthHeadroom;
        if (wanted > UINT32_MAX)
            throw std::length_error("MessageBuffer: a message cannot exceed 4 GiB");
        reallocate(static_cast<uint32_t>(wanted));
    }
}

uint32_t MessageBuffer::resize(uint32_t n)
{
    reallocate(n);
    return bufferMaxSize;
}

void MessageBuffer::show(const void* data, uint32_t n)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < n; ++i) {
        if (i != 0 && i % 2 == 0)
            std::printf(" ");
        std::printf("%02X", bytes[i]);
    }
}

void MessageBuffer::assumeSizeFromReservedBytes()
{
    if (buffer[0] == 1)
        assumeBufferIsBigEndian();
    else
        assumeBufferIsLittleEndian();

    uint32_t savedRead = readOffset;
    uint32_t length;
    readOffset = 1;
    try {
        length = read_uint32();
    } catch (...) {
        readOffset = savedRead;
        throw;
    }
    // The length comes from a peer: refuse it before anything is sized to it.
    if (length < reservedBytes || length > maxFrameSize) {
        readOffset = savedRead;
        throw MessageBufferError(basic_stringize<char>()
                                 << "assumeSizeFromReservedBytes::invalid message size <" << length
                                 << "> outside the allowed range <" << static_cast<uint32_t>(reservedBytes)
                                 << "> to <" << maxFrameSize << ">.");
    }
    if (length > bufferMaxSize) // the usual case needs no call: the message fits
        reallocate(length);
    assumeSize(length);
}

int32_t MessageBuffer::writeElements(const void* data, uint32_t n, unsigned width)
{
    uint64_t k = static_cast<uint64_t>(n) * width;
    growFor(k);
    byteorder::copyElements(buffer + writeOffset, data, n, width, bufferHasMyEndianness);
    writeOffset += static_cast<uint32_t>(k);
    return static_cast<int32_t>(writeOffset - k);
}

int32_t MessageBuffer::readElements(void* data, uint32_t n, unsigned width, const char* name)
{
    uint64_t k = static_cast<uint64_t>(n) * width;
    // Compared with what remains, in 64 bits: a huge n cannot wrap around.
    int64_t readable = static_cast<int64_t>(writeOffset) - static_cast<int64_t>(readOffset);
    if (readable < 0 || k > static_cast<uint64_t>(readable)) {
        throw MessageBufferError(basic_stringize<char>()
                                 << name << "::invalid read of size <" << k
                                 << "> inside a buffer of readable size <" << readable
                                 << "> (writeOffset=" << writeOffset << ",readOffset=" << readOffset << ").");
    }
    byteorder::copyElements(data, buffer + readOffset, n, width, bufferHasMyEndianness);
    readOffset += static_cast<uint32_t>(k);
    return static_cast<int32_t>(readOffset - k);
}

int32_t MessageBuffer::write_bool(bool b)
{
    return write_uint8(b ? 1 : 0);
}

bool MessageBuffer::read_bool()
{
    return read_uint8() == 1;
}

int32_t MessageBuffer::write_string(const std::string& s)
{
    write_int32(static_cast<int32_t>(s.size()));
    return write_chars(s.data(), static_cast<uint32_t>(s.size()));
}

void MessageBuffer::read_string(std::string& s)
{
    uint32_t start = readOffset;
    int32_t length = read_int32();
    int64_t readable = static_cast<int64_t>(writeOffset) - static_cast<int64_t>(readOffset);
    if (length < 0 || length > readable) {
        // The text shows the offsets after the length field; the read position
        // then goes back before it, so a refused string consumes nothing.
        MessageBufferError error(basic_stringize<char>()
                                 << "read_string::invalid read of size <" << length
                                 << "> inside a buffer of readable size <" << readable
                                 << "> (writeOffset=" << writeOffset << ",readOffset=" << readOffset << ").");
        readOffset = start;
        throw error;
    }
    s.assign(reinterpret_cast<const char*>(buffer + readOffset), static_cast<size_t>(length));
    readOffset += static_cast<uint32_t>(length);
}

std::string MessageBuffer::read_string()
{
    std::string s;
    read_string(s);
    return s;
}

} // namespace rurudu
