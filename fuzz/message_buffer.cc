// Feeds arbitrary bytes to the receive-and-read path of rurudu::MessageBuffer.
// Input: a 5-byte header, the body it announces, then a script of reads (one
// byte per operation, some followed by a count byte).
#include <rurudu/MessageBuffer.hh>

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using rurudu::MessageBuffer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t header = MessageBuffer::reservedBytes;
    if (size < header)
        return 0;
    MessageBuffer b;
    b.reset();
    std::memcpy(b(0), data, header);
    try {
        b.assumeSizeFromReservedBytes();
    } catch (const MessageBuffer::MessageBufferError&) {
        assert(b.maxSize() == 255);
        return 0;
    }
    assert(b.size() >= header && b.size() <= MessageBuffer::maxFrameSize);
    assert(b.maxSize() <= MessageBuffer::maxFrameSize);

    // A real link would still be waiting for the rest of a short frame.
    size_t body = b.size() - header;
    if (size - header < body)
        return 0;
    std::memcpy(b(static_cast<uint32_t>(header)), data + header, body);

    const uint8_t* script = data + header + body;
    const uint8_t* end = data + size;
    std::vector<uint64_t> scratch(256);
    std::string s;
    while (script < end) {
        uint8_t op = *script++;
        uint32_t n = script < end ? *script : 0;
        try {
            switch (op % 13) {
            case 0: b.read_uint8(); break;
            case 1: b.read_int16(); break;
            case 2: b.read_uint32(); break;
            case 3: b.read_int64(); break;
            case 4: b.read_float(); break;
            case 5: b.read_double(); break;
            case 6: b.read_bool(); break;
            case 7: b.read_string(s); break;
            case 8: ++script; b.read_chars(reinterpret_cast<char*>(scratch.data()), n); break;
            case 9: ++script; b.read_uint32s(reinterpret_cast<uint32_t*>(scratch.data()), n); break;
            case 10: ++script; b.read_uint64s(scratch.data(), n / 8); break;
            // 4n wraps around in 32 bits; always more than any frame holds.
            case 11: ++script; b.read_uint32s(reinterpret_cast<uint32_t*>(scratch.data()), 0x40000000u + n); break;
            case 12: b.assumeSizeFromReservedBytes(); break;
            }
        } catch (const MessageBuffer::MessageBufferError&) {
        }
    }
    return 0;
}
