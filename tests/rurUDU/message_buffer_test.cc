// rurudu::MessageBuffer: header, growth, byte order, framing and refused reads.
#include <rurudu/MessageBuffer.hh>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using rurudu::MessageBuffer;

namespace {

// b(from) gives a pointer to the byte at offset from; the n bytes are copied out with no bounds
// check, so callers keep from + n within maxSize().
std::vector<uint8_t> bytesOf(MessageBuffer& b, uint32_t from, uint32_t n)
{
    const uint8_t* p = static_cast<const uint8_t*>(b(from));
    return std::vector<uint8_t>(p, p + n);
}

// Places raw received bytes at offset 0, as a receiver does, and takes over the header.
void receive(MessageBuffer& b, const std::vector<uint8_t>& wire)
{
    // reset comes first so the buffer is in its initial state before the received header is placed
    // over offsets 0 to 4.
    b.reset();
    std::memcpy(b(0), wire.data(), MessageBuffer::reservedBytes);
    // Only the header has been copied when this runs: it reads the byte-order flag and the length
    // and may grow the storage, so the body is copied afterwards and cannot run past a 255-byte
    // default buffer.
    b.assumeSizeFromReservedBytes();
    ASSERT_EQ(b.size(), wire.size());
    std::memcpy(b(MessageBuffer::reservedBytes), wire.data() + MessageBuffer::reservedBytes,
                wire.size() - MessageBuffer::reservedBytes);
}

// Runs f and returns the _reason of the MessageBufferError it throws, or "<no exception>" if it
// returns normally; any other exception propagates to the test.
std::string reasonOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const MessageBuffer::MessageBufferError& e) {
        return e._reason;
    }
    return "<no exception>";
}

} // namespace

TEST(MessageBuffer, NewBufferHasZeroHeaderAndResetWritesIt)
{
    MessageBuffer b;
    EXPECT_EQ(b.maxSize(), 255u);
    // The five reserved header bytes count in size() from the start, even before reset writes
    // them.
    EXPECT_EQ(b.size(), 5u);
    EXPECT_EQ(bytesOf(b, 0, 5), (std::vector<uint8_t>{0, 0, 0, 0, 0}));

    b.reset();
    // reset writes flag 0 and the length 5, stored low byte first, as the header of an empty
    // message.
    EXPECT_EQ(bytesOf(b, 0, 5), (std::vector<uint8_t>{0, 5, 0, 0, 0}));
    b.write_uint32(0xDEADBEEF);
    EXPECT_EQ(bytesOf(b, 0, 5), (std::vector<uint8_t>{0, 5, 0, 0, 0})) << "the header follows only on request";
    b.updateReservedBytes();
    // updateReservedBytes copies the current size, 5 + 4 = 9, into the length bytes.
    EXPECT_EQ(bytesOf(b, 0, 5), (std::vector<uint8_t>{0, 9, 0, 0, 0}));
    EXPECT_EQ(b.size(), 9u);
    // Exactly one of the two host byte-order tests holds.
    EXPECT_TRUE(MessageBuffer::HostIsLittleEndian() != MessageBuffer::HostIsBigEndian());
}

TEST(MessageBuffer, GrowthAddsHeadroomAndKeepsContent)
{
    struct Case {
        uint32_t capacity; // 0 = default constructor
        uint32_t written;
        uint32_t expected;
    };
    // A write of n bytes at offset w grows the buffer when w + n reaches the capacity, to w + n +
    // 255; for capacity 1000, 5 + 995 = 1000 triggers growth to 1255, while 5 + 990 = 995 does
    // not.
    const Case cases[] = {
        {0, 249, 255},   // leaves one byte free: no growth
        {0, 250, 510},   // would fill the room exactly: 5 + 250 + 255
        {0, 1000, 1260}, // 5 + 1000 + 255
        {1, 0, 260},     // the header write finds no room: 1 + 4 + 255
        {5, 0, 260},
        {6, 0, 6},
        {1000, 990, 1000},
        {1000, 995, 1255},
    };
    for (const Case& c : cases) {
        // A capacity of 0 in the table stands for the default constructor, whose capacity the
        // first test shows to be 255.
        MessageBuffer b(c.capacity == 0 ? 255 : c.capacity);
        std::vector<uint8_t> data(c.written);
        for (uint32_t i = 0; i < c.written; ++i)
            data[i] = static_cast<uint8_t>(i * 7);
        b.write_uint8s(data.data(), c.written);
        EXPECT_EQ(b.maxSize(), c.expected) << "capacity " << c.capacity << ", wrote " << c.written;
        // The written bytes sit at offset 5, right after the header, and survive any growth.
        EXPECT_EQ(bytesOf(b, 5, c.written), data);
    }
}

TEST(MessageBuffer, SmallConstructorCapacitiesStillHoldTheHeader)
{
    // For capacities 1, 2 and 5 the constructor's 4-byte length write at offset 1 reaches the
    // capacity, so every case ends at 1 + 4 + 255 = 260 with a zeroed header.
    for (uint32_t n : {0u, 1u, 2u, 5u}) {
        MessageBuffer b(n);
        EXPECT_EQ(b.maxSize(), 260u) << n;
        EXPECT_EQ(bytesOf(b, 0, 5), (std::vector<uint8_t>{0, 0, 0, 0, 0})) << n;
        b.reset();
        EXPECT_EQ(bytesOf(b, 0, 5), (std::vector<uint8_t>{0, 5, 0, 0, 0})) << n;
    }
}

TEST(MessageBuffer, ResizeOnlyGrowsAndKeepsTheData)
{
    MessageBuffer b;
    b.reset();
    b.write_string("kept across growth");
    // resize returns the capacity it leaves: 100 is below 255, so nothing changes, and the later
    // request for 10 also leaves 5000.
    EXPECT_EQ(b.resize(100), 255u);
    EXPECT_EQ(b.resize(5000), 5000u);
    // The string written after reset is still at offset 5 after growing to 5000, where reading
    // starts.
    EXPECT_EQ(b.read_string(), "kept across growth");
    EXPECT_EQ(b.resize(10), 5000u);
}

TEST(MessageBuffer, WritesReturnTheirOffsetsAndReadsWhereTheyBegan)
{
    MessageBuffer b;
    b.reset();
    // Each write returns the offset where its value begins, with no padding: the uint8 at 5, the
    // uint16 at 6, and the double at 6 + 2 = 8.
    EXPECT_EQ(b.write_uint8(1), 5);
    EXPECT_EQ(b.write_uint16(2), 6);
    EXPECT_EQ(b.write_double(3.0), 8);
    // The double ends at 16, the 4-byte length takes 16 to 19, and the characters begin at 20; the
    // empty string's length takes 22 to 25, and the return is 26, where its characters would
    // begin.
    EXPECT_EQ(b.write_string("xy"), 20) << "the first character, 4 past the length";
    EXPECT_EQ(b.write_string(""), 26);
    EXPECT_EQ(b.size(), 26u);
    EXPECT_EQ(bytesOf(b, 22, 4), (std::vector<uint8_t>{0, 0, 0, 0})) << "an empty string is a zero length";

    uint8_t u8;
    uint16_t u16;
    double d;
    // The pointer overloads return the offset read from, matching the offsets the writes returned.
    EXPECT_EQ(b.read_uint8(&u8), 5);
    EXPECT_EQ(b.read_uint16(&u16), 6);
    EXPECT_EQ(b.read_double(&d), 8);
    EXPECT_EQ(b.read_string(), "xy");
    EXPECT_EQ(b.read_string(), "");
}

TEST(MessageBuffer, EveryTypeRoundTripsInHostOrder)
{
    MessageBuffer b;
    b.reset();
    const int16_t i16s[3] = {-1, 0, 32767};
    const uint64_t u64s[2] = {0x0102030405060708ULL, ~0ULL};
    const float floats[2] = {-0.5f, 1e30f};
    b.write_int8(-128);
    b.write_char('z');
    b.write_int16s(i16s, 3);
    b.write_int32(-2147483647 - 1);
    b.write_uint64s(u64s, 2);
    b.write_int64(-5);
    b.write_floats(floats, 2);
    b.write_double(-1e-300);
    b.write_bool(true);
    b.write_bool(false);
    // The explicit length carries the embedded NUL, so all 10 characters round-trip.
    b.write_string(std::string("nul\0inside", 10));

    int16_t ri16[3];
    uint64_t ru64[2];
    float rf[2];
    EXPECT_EQ(b.read_int8(), -128);
    EXPECT_EQ(b.read_char(), 'z');
    b.read_int16s(ri16, 3);
    EXPECT_EQ(std::vector<int16_t>(ri16, ri16 + 3), std::vector<int16_t>(i16s, i16s + 3));
    EXPECT_EQ(b.read_int32(), -2147483647 - 1);
    b.read_uint64s(ru64, 2);
    EXPECT_EQ(ru64[0], u64s[0]);
    EXPECT_EQ(ru64[1], u64s[1]);
    EXPECT_EQ(b.read_int64(), -5);
    b.read_floats(rf, 2);
    EXPECT_EQ(rf[0], -0.5f);
    EXPECT_EQ(rf[1], 1e30f);
    EXPECT_EQ(b.read_double(), -1e-300);
    EXPECT_TRUE(b.read_bool());
    EXPECT_FALSE(b.read_bool());
    EXPECT_EQ(b.read_string(), std::string("nul\0inside", 10));
}

TEST(MessageBuffer, ReadBoolIsTrueOnlyForOne)
{
    MessageBuffer b;
    b.reset();
    const uint8_t stored[] = {1, 2, 0, 255};
    // The four bytes are written raw, so read_bool sees the values 2 and 255 as well as 0 and 1.
    b.write_uint8s(stored, 4);
    EXPECT_TRUE(b.read_bool());
    EXPECT_FALSE(b.read_bool());
    EXPECT_FALSE(b.read_bool());
    EXPECT_FALSE(b.read_bool());
}

// A message written on a big-endian host, built here byte by byte.
TEST(MessageBuffer, HandBuiltBigEndianMessageDecodes)
{
    // Flag 1 marks big-endian, and the length 46 is stored high byte first; the fields add up to 5
    // + 1 + 2 + 2 + 4 + 8 + 4 + 8 + 1 + 7 + 4 = 46.
    const std::vector<uint8_t> wire = {
        1, 0, 0, 0, 46,                                  // big-endian, 46 bytes in all
        0xAB,                                            // uint8
        0x12, 0x34,                                      // uint16 0x1234
        0xFF, 0xFE,                                      // int16 -2
        0xDE, 0xAD, 0xBE, 0xEF,                          // uint32
        0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // uint64
        0x40, 0x49, 0x0F, 0xDB,                          // float 3.1415927
        0x40, 0x05, 0xBF, 0x0A, 0x87, 0x42, 0x7F, 0x01,  // double 2.7182818
        0x01,                                            // bool
        0x00, 0x00, 0x00, 0x03, 'a', 'b', 'c',           // string "abc"
        0xFF, 0xFF, 0xFF, 0xFB,                          // int32 -5
    };
    ASSERT_EQ(wire.size(), 46u);
    MessageBuffer b;
    // receive takes flag 1 from the header, so every following read swaps from big-endian to host
    // order.
    receive(b, wire);
    EXPECT_EQ(b.read_uint8(), 0xAB);
    EXPECT_EQ(b.read_uint16(), 0x1234);
    EXPECT_EQ(b.read_int16(), -2);
    EXPECT_EQ(b.read_uint32(), 0xDEADBEEFu);
    EXPECT_EQ(b.read_uint64(), 0x0102030405060708ULL);
    EXPECT_EQ(b.read_float(), 3.1415927f);
    EXPECT_EQ(b.read_double(), 2.7182818);
    EXPECT_TRUE(b.read_bool());
    EXPECT_EQ(b.read_string(), "abc");
    EXPECT_EQ(b.read_int32(), -5);
    // A big-endian flag of 1 is left as received, unlike the other flags in the next test.
    EXPECT_EQ(bytesOf(b, 0, 1), std::vector<uint8_t>{1});

    // Writing into the foreign-order buffer stays big-endian, header included.
    b.write_uint16(0x0102);
    // Writing resumes at the received size, 46, so 2 + 8 bytes make the header length 56, still
    // big-endian.
    b.write_uint64(0x1112131415161718ULL);
    b.updateReservedBytes();
    EXPECT_EQ(bytesOf(b, 0, 5), (std::vector<uint8_t>{1, 0, 0, 0, 56}));
    EXPECT_EQ(bytesOf(b, 46, 10), (std::vector<uint8_t>{1, 2, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18}));

    // reset goes back to host order.
    b.reset();
    b.write_uint16(0x0102);
    // After reset the flag is 0 again and the sixth byte is the low byte of 0x0102, written first.
    EXPECT_EQ(bytesOf(b, 0, 6), (std::vector<uint8_t>{0, 5, 0, 0, 0, 2}));
}

TEST(MessageBuffer, AnyFlagOtherThanOneIsLittleEndianAndRewritten)
{
    // Flag 7 and the length 9 stored low byte first; the flag is rewritten to 0 and the data read
    // as little-endian.
    const std::vector<uint8_t> wire = {7, 9, 0, 0, 0, 0x34, 0x12, 0x78, 0x56};
    MessageBuffer b;
    receive(b, wire);
    EXPECT_EQ(bytesOf(b, 0, 1), std::vector<uint8_t>{0});
    EXPECT_EQ(b.read_uint16(), 0x1234);
    EXPECT_EQ(b.read_uint16(), 0x5678);
}

TEST(MessageBuffer, AssumeSizeFromReservedBytesAgainRewindsReading)
{
    MessageBuffer out;
    out.reset();
    out.write_uint32(77);
    out.write_string("again");
    out.updateReservedBytes();

    MessageBuffer in;
    in.reset();
    // The copied bytes include out's header, whose length is its full size, so in takes the whole
    // message at once.
    std::memcpy(in(0), out(0), out.size());
    in.assumeSizeFromReservedBytes();
    EXPECT_EQ(in.read_uint32(), 77u);
    EXPECT_EQ(in.read_string(), "again");
    // Calling it again sets the size from the header once more and puts the read position back at
    // 5, so the first value reads again.
    in.assumeSizeFromReservedBytes();
    EXPECT_EQ(in.size(), out.size());
    EXPECT_EQ(in.read_uint32(), 77u);
}

TEST(MessageBuffer, AssumeSizeClampsToCapacity)
{
    MessageBuffer b;
    // assumeSize only moves the end of the data: 100 fits, while 100000 is clamped to the capacity
    // of 255 and does not grow the storage.
    b.assumeSize(100);
    EXPECT_EQ(b.size(), 100u);
    b.assumeSize(100000);
    EXPECT_EQ(b.size(), 255u);
}

// Each case leaves a known number of readable bytes, then one read that must fail.
TEST(MessageBuffer, ReadsPastTheEndAreRefusedWithoutMoving)
{
    struct Case {
        const char* what;
        // Each readable byte is written with write_uint8 as 0xA0 + i, so the first one reads as
        // 0xA0.
        uint32_t readable;               // bytes written after the header
        std::function<void(MessageBuffer&, std::vector<uint8_t>&)> read;
        const char* reason;
    };
    // The reason names the array read underneath (read_bool reports read_uint8s, float
    // read_uint32s, double read_uint64s), the size in bytes (3 uint64 are 24), the readable bytes
    // as writeOffset minus readOffset, and both offsets.
    const Case cases[] = {
        {"uint32 with 2 left", 2, [](MessageBuffer& b, std::vector<uint8_t>&) { b.read_uint32(); },
         "read_uint32s::invalid read of size <4> inside a buffer of readable size <2> (writeOffset=7,readOffset=5)."},
        {"uint8 with none left", 0, [](MessageBuffer& b, std::vector<uint8_t>&) { b.read_uint8(); },
         "read_uint8s::invalid read of size <1> inside a buffer of readable size <0> (writeOffset=5,readOffset=5)."},
        {"bool with none left", 0, [](MessageBuffer& b, std::vector<uint8_t>&) { b.read_bool(); },
         "read_uint8s::invalid read of size <1> inside a buffer of readable size <0> (writeOffset=5,readOffset=5)."},
        {"3 chars with 2 left", 2,
         [](MessageBuffer& b, std::vector<uint8_t>& d) { b.read_chars(reinterpret_cast<char*>(d.data()), 3); },
         "read_uint8s::invalid read of size <3> inside a buffer of readable size <2> (writeOffset=7,readOffset=5)."},
        {"3 uint16 with 4 left", 4,
         [](MessageBuffer& b, std::vector<uint8_t>& d) { b.read_uint16s(reinterpret_cast<uint16_t*>(d.data()), 3); },
         "read_uint16s::invalid read of size <6> inside a buffer of readable size <4> (writeOffset=9,readOffset=5)."},
        {"int16 with 1 left", 1, [](MessageBuffer& b, std::vector<uint8_t>&) { b.read_int16(); },
         "read_uint16s::invalid read of size <2> inside a buffer of readable size <1> (writeOffset=6,readOffset=5)."},
        {"float with 3 left", 3, [](MessageBuffer& b, std::vector<uint8_t>&) { b.read_float(); },
         "read_uint32s::invalid read of size <4> inside a buffer of readable size <3> (writeOffset=8,readOffset=5)."},
        {"3 uint64 with 8 left", 8,
         [](MessageBuffer& b, std::vector<uint8_t>& d) { b.read_uint64s(reinterpret_cast<uint64_t*>(d.data()), 3); },
         "read_uint64s::invalid read of size <24> inside a buffer of readable size <8> (writeOffset=13,readOffset=5)."},
        {"double with 7 left", 7, [](MessageBuffer& b, std::vector<uint8_t>&) { b.read_double(); },
         "read_uint64s::invalid read of size <8> inside a buffer of readable size <7> (writeOffset=12,readOffset=5)."},
        // 4n and 8n wrap to 0 in 32-bit arithmetic: the check must not.
        {"2^30 uint32 wrapping", 16,
         [](MessageBuffer& b, std::vector<uint8_t>& d) { b.read_uint32s(reinterpret_cast<uint32_t*>(d.data()), 1u << 30); },
         "read_uint32s::invalid read of size <4294967296> inside a buffer of readable size <16> (writeOffset=21,readOffset=5)."},
        {"2^29 uint64 wrapping", 16,
         [](MessageBuffer& b, std::vector<uint8_t>& d) { b.read_uint64s(reinterpret_cast<uint64_t*>(d.data()), 1u << 29); },
         "read_uint64s::invalid read of size <4294967296> inside a buffer of readable size <16> (writeOffset=21,readOffset=5)."},
        {"string length field cut", 3, [](MessageBuffer& b, std::vector<uint8_t>&) { b.read_string(); },
         "read_uint32s::invalid read of size <4> inside a buffer of readable size <3> (writeOffset=8,readOffset=5)."},
    };
    for (const Case& c : cases) {
        MessageBuffer b;
        b.reset();
        for (uint32_t i = 0; i < c.readable; ++i)
            b.write_uint8(static_cast<uint8_t>(0xA0 + i));
        // Filled with 0xEE so that any partial copy by a refused read shows up.
        std::vector<uint8_t> destination(64, 0xEE);
        EXPECT_EQ(reasonOf([&] { c.read(b, destination); }), c.reason) << c.what;
        EXPECT_EQ(destination, std::vector<uint8_t>(64, 0xEE)) << c.what << ": nothing copied";
        // A refused read leaves the end of the data at 5 plus the bytes written.
        EXPECT_EQ(b.size(), 5 + c.readable) << c.what;
        // The read position did not move: the first byte still reads first.
        if (c.readable > 0) {
            EXPECT_EQ(b.read_uint8(), 0xA0) << c.what;
        }
    }
}

TEST(MessageBuffer, ExactReadSucceedsThenTheNextByteFails)
{
    MessageBuffer b;
    b.reset();
    b.write_uint32(1);
    b.write_uint32(2);
    uint32_t two[2];
    // Reading both values takes all 8 readable bytes, so readOffset and writeOffset are both 13
    // and one more byte is refused.
    b.read_uint32s(two, 2);
    EXPECT_EQ(reasonOf([&] { b.read_uint8(); }),
              "read_uint8s::invalid read of size <1> inside a buffer of readable size <0> (writeOffset=13,readOffset=13).");
}

// assumeSize may put the end of the data before the read position: nothing is
// readable then, whatever the gap (an unsigned difference would be huge).
TEST(MessageBuffer, SizeBelowTheReadPositionLeavesNothingToRead)
{
    MessageBuffer b;
    b.reset();
    b.write_uint32(1);
    b.write_uint32(2);
    // Reading the first value puts the read position at 5 + 4 = 9.
    EXPECT_EQ(b.read_uint32(), 1u);
    // The end of the data now lies 3 bytes before the read position, reported as a readable size
    // of -3 = 6 - 9.
    b.assumeSize(6);
    EXPECT_EQ(reasonOf([&] { b.read_uint8(); }),
              "read_uint8s::invalid read of size <1> inside a buffer of readable size <-3> (writeOffset=6,readOffset=9).");
    uint32_t v = 0;
    EXPECT_EQ(reasonOf([&] { b.read_uint32(&v); }),
              "read_uint32s::invalid read of size <4> inside a buffer of readable size <-3> (writeOffset=6,readOffset=9).");
    // The refused read left v as it was.
    EXPECT_EQ(v, 0u);
    b.assumeSize(13);
    EXPECT_EQ(b.read_uint32(), 2u) << "the read position stayed at 9";
}

TEST(MessageBuffer, StringLongerThanTheDataIsRefusedAndConsumesNothing)
{
    struct Case {
        int32_t length;
        const char* reason;
    };
    const Case cases[] = {
        {100, "read_string::invalid read of size <100> inside a buffer of readable size <3> (writeOffset=16,readOffset=13)."},
        {4, "read_string::invalid read of size <4> inside a buffer of readable size <3> (writeOffset=16,readOffset=13)."},
        {-1, "read_string::invalid read of size <-1> inside a buffer of readable size <3> (writeOffset=16,readOffset=13)."},
        {-2147483647 - 1,
         "read_string::invalid read of size <-2147483648> inside a buffer of readable size <3> (writeOffset=16,readOffset=13)."},
    };
    for (const Case& c : cases) {
        MessageBuffer b;
        b.reset();
        // Layout: 42 at offsets 5 to 8, the length at 9 to 12, and "abc" at 13 to 15, giving a
        // size of 16.
        b.write_uint32(42);
        b.write_int32(c.length);
        b.write_chars("abc", 3);
        EXPECT_EQ(b.read_uint32(), 42u);
        std::string s = "untouched";
        // The length field is read first, so the reason shows readOffset 13 and 16 - 13 = 3
        // readable; lengths above 3 and negative lengths, shown signed, are refused, and s keeps
        // its old value.
        EXPECT_EQ(reasonOf([&] { b.read_string(s); }), c.reason) << c.length;
        EXPECT_EQ(s, "untouched");
        // The refused read_string put the read position back before the length field, at 9.
        EXPECT_EQ(b.read_int32(), c.length) << "the length field is still next";
    }
}

TEST(MessageBuffer, RefusedHeaderLengthsAllocateNothing)
{
    // Lengths below the 5-byte header and above maxFrameSize are refused, including values that
    // would be negative as signed 32-bit numbers.
    const uint32_t refused[] = {0, 1, 2, 3, 4, MessageBuffer::maxFrameSize + 1, 0x7FFFFFFF, 0xFFFFFFFF};
    for (bool bigEndian : {false, true}) {
        for (uint32_t length : refused) {
            MessageBuffer b;
            b.reset();
            uint8_t header[5];
            header[0] = bigEndian ? 1 : 0;
            for (int i = 0; i < 4; ++i)
                header[1 + i] = static_cast<uint8_t>(length >> (bigEndian ? 24 - 8 * i : 8 * i));
            std::memcpy(b(0), header, 5);
            std::string expected = "assumeSizeFromReservedBytes::invalid message size <" + std::to_string(length) +
                                   "> outside the allowed range <5> to <67108864>.";
            EXPECT_EQ(reasonOf([&] { b.assumeSizeFromReservedBytes(); }), expected);
            // A refused length leaves the storage at its default 255 bytes and the size back at 5.
            EXPECT_EQ(b.maxSize(), 255u) << length << ": storage was sized to a refused length";
            EXPECT_EQ(b.size(), 5u) << length;
            // Nothing to read, and the read position is back at 5.
            EXPECT_EQ(reasonOf([&] { b.read_uint8(); }),
                      "read_uint8s::invalid read of size <1> inside a buffer of readable size <0> (writeOffset=5,readOffset=5).");
        }
    }
}

TEST(MessageBuffer, HeaderAtTheLimitsIsAccepted)
{
    MessageBuffer b;
    // A length of 5 is a header-only message, the smallest accepted.
    receive(b, {0, 5, 0, 0, 0});
    EXPECT_EQ(b.size(), 5u);

    MessageBuffer big;
    big.reset();
    const uint32_t m = MessageBuffer::maxFrameSize;
    // The length maxFrameSize written low byte first after flag 0; it is accepted and the storage
    // grows to hold it.
    const uint8_t header[5] = {0, uint8_t(m), uint8_t(m >> 8), uint8_t(m >> 16), uint8_t(m >> 24)};
    std::memcpy(big(0), header, 5);
    big.assumeSizeFromReservedBytes();
    EXPECT_EQ(big.size(), m);
    EXPECT_GE(big.maxSize(), m);
}

TEST(MessageBuffer, ShortHeaderIsAReadPastTheEnd)
{
    MessageBuffer b;
    b.reset();
    // With a size of 3, reading the 4-byte length at offset 1 finds only 3 - 1 = 2 bytes, so the
    // uint32 read fails before any range check on the length.
    b.assumeSize(3);
    EXPECT_EQ(reasonOf([&] { b.assumeSizeFromReservedBytes(); }),
              "read_uint32s::invalid read of size <4> inside a buffer of readable size <2> (writeOffset=3,readOffset=1).");
}

TEST(MessageBuffer, ErrorIsARurUDUExceptionWithItsName)
{
    MessageBuffer b;
    b.reset();
    try {
        b.read_uint64();
        FAIL() << "no exception";
    } catch (const rurudu::Exception& e) {
        EXPECT_STREQ(e._name, "MessageBufferError");
        EXPECT_EQ(e._reason.rfind("read_uint64s::", 0), 0u);
    }
}

TEST(MessageBuffer, ShowGroupsBytesByTwo)
{
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 0xAB};
    struct Case {
        uint32_t n;
        const char* text;
    };
    // show prints uppercase hexadecimal in groups of two bytes separated by a space, with no
    // newline; an odd last byte stands alone.
    const Case cases[] = {{0, ""}, {1, "01"}, {2, "0102"}, {5, "0102 0304 05"}, {6, "0102 0304 05AB"}};
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        MessageBuffer::show(bytes, c.n);
        // Flushed so that everything show printed is in stdout before the capture ends.
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);
    }
}

TEST(Stringize, ChainsDecimalValues)
{
    // basic_stringize chains << and converts to std::string; integers print in decimal, the uint32
    // as 4000000000 rather than a negative value.
    std::string s = rurudu::basic_stringize<char>() << "a<" << int32_t(-3) << ">" << uint32_t(4000000000u);
    EXPECT_EQ(s, "a<-3>4000000000");
}
