// The MB_ functions: the same bytes as the class, and their fatal paths.
#include <rurudu/MessageBuffer.hh>
#include <rurudu/MsgBuffer.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// MB_get gives a pointer to the byte at offset from; the n bytes are copied with no bounds check.
std::vector<uint8_t> bytesOf(MsgBuffer_t* mb, uint32_t from, uint32_t n)
{
    const uint8_t* p = static_cast<const uint8_t*>(MB_get(mb, from));
    return std::vector<uint8_t>(p, p + n);
}

// A record that is created on construction and destroyed at scope end.
struct Record {
    MsgBuffer_t mb;
    Record() { MB_create(&mb); }
    explicit Record(uint32_t n) { MB_createWithSize(&mb, n); }
    ~Record() { MB_destroy(&mb); }
    MsgBuffer_t* operator->() { return &mb; }
    MsgBuffer_t* get() { return &mb; }
};

} // namespace

TEST(MsgBuffer, CreateResetAndHeader)
{
    Record r;
    // MB_create gives the same capacity, size and zeroed header as the class's default
    // constructor.
    EXPECT_EQ(MB_maxSize(r.get()), 255u);
    EXPECT_EQ(MB_size(r.get()), 5u);
    EXPECT_EQ(bytesOf(r.get(), 0, 5), (std::vector<uint8_t>{0, 0, 0, 0, 0}));
    MB_reset(r.get());
    EXPECT_EQ(bytesOf(r.get(), 0, 5), (std::vector<uint8_t>{0, 5, 0, 0, 0}));
    MB_write_uint32(r.get(), 7);
    MB_updateReservedBytes(r.get());
    EXPECT_EQ(bytesOf(r.get(), 0, 5), (std::vector<uint8_t>{0, 9, 0, 0, 0}));
    EXPECT_NE(MB_HostIsLittleEndian(), MB_HostIsBigEndian());
}

TEST(MsgBuffer, GrowthFollowsTheClassAndZeroFills)
{
    // MB_createWithSize sizes the buffer like the class constructor, so capacities 0, 1 and 5 all
    // end at 260.
    for (uint32_t n : {0u, 1u, 5u}) {
        Record small(n);
        EXPECT_EQ(MB_maxSize(small.get()), 260u) << n;
    }

    Record r;
    MB_reset(r.get());
    std::vector<uint8_t> dirt(240, 0xFF);
    // 240 bytes of 0xFF fill offsets 5 to 244 before the reset.
    MB_write_uint8s(r.get(), dirt.data(), 240);
    MB_reset(r.get()); // the 0xFF bytes stay in storage beyond the data
    std::vector<uint8_t> data(250, 0x11);
    // 5 + 250 reaches the 255-byte capacity, so the buffer grows to 510; only the written data is
    // carried over, and the new bytes from 255 on are zero even though the old storage held 0xFF.
    MB_write_uint8s(r.get(), data.data(), 250);
    EXPECT_EQ(MB_maxSize(r.get()), 510u); // 5 + 250 + 255
    EXPECT_EQ(bytesOf(r.get(), 5, 250), data);
    EXPECT_EQ(bytesOf(r.get(), 255, 255), std::vector<uint8_t>(255, 0)) << "the bytes beyond the copied data";

    MB_reset(r.get());
    // After reset the data is just the 5 header bytes; 100 is below 510 and changes nothing, while
    // 2000 grows the buffer and copies only those 5 bytes, so the 0x11 data is gone.
    EXPECT_EQ(MB_resize(r.get(), 100), 510u);
    EXPECT_EQ(MB_resize(r.get(), 2000), 2000u);
    EXPECT_EQ(bytesOf(r.get(), 5, 1995), std::vector<uint8_t>(1995, 0)) << "only the 5 header bytes are copied";
}

TEST(MsgBuffer, BooleansAndStrings)
{
    Record r;
    MB_reset(r.get());
    // MB_write_bool returns offset 5 and stores the value 5 as the byte 1, since it reads back as
    // 1 while MB_read_bool returns the raw byte (2 below).
    EXPECT_EQ(MB_write_bool(r.get(), 5), 5);
    MB_write_uint8(r.get(), 2);
    // Returns 11: the bool is at 5, the uint8 at 6, the length at 7 to 10, and the ten characters
    // start at 11.
    EXPECT_EQ(MB_write_string(r.get(), "ten chars!"), 11); // 5 bool, 6 uint8, 7 length
    const char withZero[] = {'a', 'b', 0, 'c', 'd'};
    // Built by hand: the int32 length 5, then the five characters, which include a zero byte.
    MB_write_int32(r.get(), 5);
    MB_write_chars(r.get(), withZero, 5);

    bool_t b = 9;
    EXPECT_EQ(MB_read_bool(r.get(), &b), 5);
    EXPECT_EQ(b, 1);
    MB_read_bool(r.get(), &b);
    EXPECT_EQ(b, 2) << "the raw byte";

    char text[11];
    std::memset(text, 'x', sizeof text);
    // 11 bytes of room take the 10 characters plus the terminator.
    MB_read_string(r.get(), text, 11);
    EXPECT_STREQ(text, "ten chars!");

    // The copy stops at a zero byte and zero-fills the rest of the length.
    char cut[8];
    std::memset(cut, 'x', sizeof cut);
    MB_read_string(r.get(), cut, 8);
    // With room for 8 and a length of 5, positions 2 through 5 are zero (the rest of the length
    // plus the terminator) and 6 and 7 keep their 'x'.
    EXPECT_EQ(std::vector<char>(cut, cut + 8), (std::vector<char>{'a', 'b', 0, 0, 0, 0, 'x', 'x'}));
    // The read consumed all 5 characters, including the two after the zero byte.
    EXPECT_EQ(MB_size(r.get()) - r->readOffset, 0u) << "advanced by the whole length";
}

TEST(MsgBuffer, DestroyTwiceIsHarmless)
{
    MsgBuffer_t mb;
    MB_create(&mb);
    MB_destroy(&mb);
    // MB_destroy sets buffer to null, and a second call on the nulled record still succeeds.
    EXPECT_EQ(mb.buffer, nullptr);
    MB_destroy(&mb);
    EXPECT_EQ(mb.buffer, nullptr);
}

// Class in foreign (big-endian) mode writes; the MB_ functions read, and back.
TEST(MsgBuffer, BothInterfacesShareTheBytes)
{
    rurudu::MessageBuffer out;
    out.reset();
    // After reset this switches the buffer to big-endian, so the later writes and the header flag
    // checked below follow that order.
    out.assumeBufferIsBigEndian();
    out.write_uint16(0xBEEF);
    out.write_int64(-2);
    out.write_float(1.5f);
    out.write_string("shared");
    out.updateReservedBytes();
    EXPECT_EQ(static_cast<uint8_t*>(out(0))[0], 1);

    Record in;
    MB_reset(in.get());
    // Same order as a receiver: the header first, then the size it states, then the body after any
    // growth.
    std::memcpy(MB_get(in.get(), 0), out(0), 5);
    MB_assumeSizeFromReservedBytes(in.get());
    ASSERT_EQ(MB_size(in.get()), out.size());
    std::memcpy(MB_get(in.get(), 5), out(5), out.size() - 5);
    // The MB_get_ functions return the value itself, swapped from big-endian because of flag 1 in
    // the header.
    EXPECT_EQ(MB_get_uint16(in.get()), 0xBEEF);
    EXPECT_EQ(MB_get_int64(in.get()), -2);
    EXPECT_EQ(MB_get_float(in.get()), 1.5f);
    char s[16];
    MB_read_string(in.get(), s, sizeof s);
    EXPECT_STREQ(s, "shared");

    Record back;
    MB_reset(back.get());
    const double doubles[2] = {0.25, -8.0};
    MB_write_doubles(back.get(), doubles, 2);
    MB_write_string(back.get(), "to C++");
    MB_updateReservedBytes(back.get());
    rurudu::MessageBuffer reader;
    reader.reset();
    // MB_size counts the header, so the whole message, header included, is copied at once.
    std::memcpy(reader(0), MB_get(back.get(), 0), MB_size(back.get()));
    reader.assumeSizeFromReservedBytes();
    EXPECT_EQ(reader.read_double(), 0.25);
    EXPECT_EQ(reader.read_double(), -8.0);
    EXPECT_EQ(reader.read_string(), "to C++");
}

// Each case ends the process with status 1 and one exact line on standard error.
TEST(MsgBufferDeathTest, ReadsPastTheDataEndTheProcess)
{
    // The threadsafe style runs the death statement in a freshly started child process instead of
    // a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        uint32_t readable;
        std::function<void(MsgBuffer_t*)> read;
        const char* line;
    };
    // Static so the capture-free lambdas can use them as destinations.
    static char storage[64];
    static uint64_t wide[4];
    // The C messages say "invalid access", count sizes in elements rather than bytes (3 uint16 is
    // <3>, one float is <1>), and end without a period; each is printed to standard error before
    // exit status 1.
    const Case cases[] = {
        {"3 uint16 with 4 left", 4, [](MsgBuffer_t* mb) { uint16_t v[3]; MB_read_uint16s(mb, v, 3); },
         "MB_read_uint16s::invalid access of size <3> inside a buffer of accessible size <4> (writeOffset=9,readOffset=5)"},
        {"uint8 with none left", 0, [](MsgBuffer_t* mb) { MB_get_uint8(mb); },
         "MB_read_uint8s::invalid access of size <1> inside a buffer of accessible size <0> (writeOffset=5,readOffset=5)"},
        {"bool with none left", 0, [](MsgBuffer_t* mb) { bool_t b; MB_read_bool(mb, &b); },
         "MB_read_uint8s::invalid access of size <1> inside a buffer of accessible size <0> (writeOffset=5,readOffset=5)"},
        {"float with 3 left", 3, [](MsgBuffer_t* mb) { MB_get_float(mb); },
         "MB_read_uint32s::invalid access of size <1> inside a buffer of accessible size <3> (writeOffset=8,readOffset=5)"},
        {"2 uint64 with 8 left", 8, [](MsgBuffer_t* mb) { MB_read_uint64s(mb, wide, 2); },
         "MB_read_uint64s::invalid access of size <2> inside a buffer of accessible size <8> (writeOffset=13,readOffset=5)"},
        {"double with 7 left", 7, [](MsgBuffer_t* mb) { MB_get_double(mb); },
         "MB_read_uint64s::invalid access of size <1> inside a buffer of accessible size <7> (writeOffset=12,readOffset=5)"},
        // 4n wraps to 0 in 32 bits: the check must still refuse before copying.
        {"2^30 uint32", 16, [](MsgBuffer_t* mb) { MB_read_uint32s(mb, reinterpret_cast<uint32_t*>(wide), 1u << 30); },
         "MB_read_uint32s::invalid access of size <1073741824> inside a buffer of accessible size <16> (writeOffset=21,readOffset=5)"},
        {"string length cut", 2, [](MsgBuffer_t* mb) { MB_read_string(mb, storage, sizeof storage); },
         "MB_read_uint32s::invalid access of size <1> inside a buffer of accessible size <2> (writeOffset=7,readOffset=5)"},
    };
    for (const Case& c : cases) {
        // Passes only if the child exits with status 1 and its standard error is exactly the
        // expected line and one newline.
        EXPECT_EXIT(
            {
                MsgBuffer_t mb;
                MB_create(&mb);
                MB_reset(&mb);
                for (uint32_t i = 0; i < c.readable; ++i)
                    MB_write_uint8(&mb, 0);
                c.read(&mb);
            },
            testing::ExitedWithCode(1), testing::Eq(std::string(c.line) + "\n"))
            << c.what;
    }
}

TEST(MsgBufferDeathTest, StringsThatDoNotFitEndTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        int32_t length;
        uint32_t slen;
        const char* line;
    };
    const Case cases[] = {
        {10, 10, "MB_read_string NOT enough output storage::invalid access of size <10> inside a buffer of accessible "
                 "size <10> (writeOffset=19,readOffset=9)"},
        {-1, 64, "MB_read_string NOT enough output storage::invalid access of size <-1> inside a buffer of accessible "
                 "size <64> (writeOffset=19,readOffset=9)"},
        {11, 64, "MB_read_string::invalid access of size <11> inside a buffer of accessible size <10> "
                 "(writeOffset=19,readOffset=9)"},
        {2147483647, 64, "MB_read_string::invalid access of size <2147483647> inside a buffer of accessible size <10> "
                         "(writeOffset=19,readOffset=9)"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                MsgBuffer_t mb;
                MB_create(&mb);
                MB_reset(&mb);
                MB_write_int32(&mb, c.length);
                MB_write_chars(&mb, "0123456789", 10);
                char out[64];
                MB_read_string(&mb, out, c.slen);
            },
            testing::ExitedWithCode(1), testing::Eq(std::string(c.line) + "\n"))
            << c.length;
    }
}

TEST(MsgBufferDeathTest, RefusedHeaderLengthsEndTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The lower limit is 5, the header size, and the upper limit is MB_MAX_FRAME_SIZE, printed as
    // 67108864.
    const uint32_t refused[] = {0, 4, MB_MAX_FRAME_SIZE + 1, 0xFFFFFFFF};
    for (uint32_t length : refused) {
        EXPECT_EXIT(
            {
                MsgBuffer_t mb;
                MB_create(&mb);
                MB_reset(&mb);
                uint8_t* header = static_cast<uint8_t*>(MB_get(&mb, 0));
                header[0] = 0;
                std::memcpy(header + 1, &length, 4);
                MB_assumeSizeFromReservedBytes(&mb);
            },
            testing::ExitedWithCode(1),
            testing::Eq("MB_assumeSizeFromReservedBytes::invalid message size <" + std::to_string(length) +
                        "> outside the allowed range <5> to <67108864>\n"))
            << length;
    }
}

TEST(MsgBufferDeathTest, NullRecordIsAnAssertion)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // MB_create asserts that its record pointer is not null, and the assertion text names that
    // condition.
    EXPECT_DEATH(MB_create(nullptr), "mb != NULL");
}
