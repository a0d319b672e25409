// Feeds arbitrary bytes to the receive-and-read path of rurudu::MessageBuffer. The buffer
// is only ever sized to frames the input carries, so no input costs the announced frame.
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
    // The announced total length, read here from the wire format itself (byte 0 is 1 for a
    // big-endian sender; bytes 1 to 4 the length in the sender's order).
    uint32_t announced = 0;
    for (int i = 0; i < 4; ++i) {
        const uint32_t byte = data[1 + i];
        announced |= data[0] == 1 ? byte << (8 * (3 - i)) : byte << (8 * i);
    }
    // A real link would still be waiting for the rest of a short frame: such a frame is not
    // taken, so nothing is sized to a length the input does not carry.
    const bool acceptable = announced >= header && announced <= MessageBuffer::maxFrameSize;
    if (acceptable && size < announced)
        return 0;

    MessageBuffer b;
    b.reset();
    std::memcpy(b(0), data, header);
    try {
        b.assumeSizeFromReservedBytes();
    } catch (const MessageBuffer::MessageBufferError&) {
        assert(!acceptable);
        assert(b.maxSize() == 255 && b.size() == header);
        return 0;
    }
    assert(acceptable && b.size() == announced);
    assert(b.maxSize() >= announced && b.maxSize() <= MessageBuffer::maxFrameSize);

    const size_t body = b.size() - header;
    std::memcpy(b(static_cast<uint32_t>(header)), data + header, body);

    const uint8_t* script = data + header + body;
    const uint8_t* end = data + size;
    std::vector<uint64_t> scratch(256);
    std::string s;
    // A refused read leaves the position where it was, so later reads of other sizes still
    // matter; past a few refusals the rest of a script only repeats them (each an exception).
    int refusals = 0;
    while (script < end && refusals < 8) {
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
            ++refusals;
        }
    }
    return 0;
}
