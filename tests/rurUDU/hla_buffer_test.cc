// The registry of HLA data buffers and the hexadecimal dump.
#include <rurudu/HLAbuffer.hh>

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

using rurudu::__HLAbuffer;

namespace {

// Test buffer whose size() is its whole capacity and whose __shake only stores the pointer and
// value it is given, so a test can see which registered buffer shake reached.
class Data : public __HLAbuffer {
public:
    explicit Data(size_t capacity) : __HLAbuffer(capacity) {}
    Data(void* storage, size_t capacity) : __HLAbuffer(storage, capacity) {}
    size_t size() const override { return mCapacity; }
    void __shake(const void* that, int value, long) override
    {
        mShakeThat = that;
        mShakeValue = value;
    }
};

// Returns the runtime_error text that __buffer_iterator throws for an address inside no registered
// buffer, or "<found>" when the lookup succeeds, so tests can compare the exact message.
std::string badPointer(const void* where)
{
    try {
        __HLAbuffer::__buffer_iterator(where);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "<found>";
}

} // namespace

TEST(HLAbuffer, EmptyRegistryFindsNothing)
{
    // Holds only if no earlier test left a buffer registered; every Data in these tests is a local
    // whose destructor takes it out of the registry.
    ASSERT_TRUE(__HLAbuffer::gBuffers.empty());
    int x = 0;
    EXPECT_EQ(badPointer(&x), "BUFKITdata: bad pointer");
}

TEST(HLAbuffer, FindsABufferOnlyByAnAddressInsideIt)
{
    char user[64];
    Data own(16);
    Data lent(user + 8, 32);
    EXPECT_FALSE(own.mUserAllocated);
    EXPECT_TRUE(lent.mUserAllocated);
    EXPECT_EQ(__HLAbuffer::gBuffers.size(), 2u);

    // A buffer covers its data address up to but not including data plus capacity: for 32 lent
    // bytes at user + 8 that is user + 8 through user + 39.
    EXPECT_EQ(&__HLAbuffer::__buffer(own.data()), &own);
    EXPECT_EQ(&__HLAbuffer::__buffer(own.data() + 15), &own);
    EXPECT_EQ(&__HLAbuffer::__buffer(user + 8), &lent);
    EXPECT_EQ(&__HLAbuffer::__buffer(user + 39), &lent);
    EXPECT_EQ(badPointer(user + 40), "BUFKITdata: bad pointer") << "one past the end";
    EXPECT_EQ(badPointer(user + 7), "BUFKITdata: bad pointer") << "just before the start";

    // 30 bytes from user + 10 end exactly at user + 40, the end of lent; 31 bytes would cross it
    // and throw.
    EXPECT_NO_THROW(__HLAbuffer::__check_memory(user + 10, 30));
    EXPECT_THROW(__HLAbuffer::__check_memory(user + 10, 31), std::runtime_error);

    // shake finds the buffer that holds user + 20 and passes the pointer and value on to that
    // buffer's __shake.
    __HLAbuffer::shake(user + 20, 5, 0);
    EXPECT_EQ(lent.mShakeThat, user + 20);
    EXPECT_EQ(lent.mShakeValue, 5);
}

TEST(HLAbuffer, RefusesASecondBufferOverTheSameStorage)
{
    char user[32];
    {
        Data first(user, 16);
        EXPECT_THROW(Data(user, 16), std::runtime_error);
        EXPECT_THROW(Data(user + 4, 4), std::runtime_error);  // inside
        EXPECT_THROW(Data(user + 15, 8), std::runtime_error); // reaching past the start of another
        Data after(user + 16, 16); // adjacent is fine
        EXPECT_THROW(Data(user + 12, 8), std::runtime_error); // spans the two
        // user + 15 is the last byte of first and user + 16 the first byte of after, so the two
        // lookups land in different buffers.
        EXPECT_EQ(&__HLAbuffer::__buffer(user + 15), &first);
        EXPECT_EQ(&__HLAbuffer::__buffer(user + 16), &after);
        EXPECT_EQ(__HLAbuffer::gBuffers.size(), 2u);
    }
    EXPECT_TRUE(__HLAbuffer::gBuffers.empty()) << "destructors leave the registry";
}

TEST(HLAbuffer, ExchangeKeepsTheRegistryInStep)
{
    Data a(8);
    Data b(24);
    const char* aData = a.data();
    // The two buffers trade storage and capacity, and the registry follows: the old data address
    // of a now finds b, and a's new 24-byte range finds a.
    a.__exchange_buffers(b);
    EXPECT_EQ(a.mCapacity, 24u);
    EXPECT_EQ(b.data(), aData);
    EXPECT_EQ(&__HLAbuffer::__buffer(aData), &b);
    EXPECT_EQ(&__HLAbuffer::__buffer(a.data() + 20), &a);
}

TEST(HLAbuffer, PrintBufferDumpsSixteenBytesALine)
{
    unsigned char bytes[20];
    for (int i = 0; i < 20; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    struct Case {
        size_t n;
        const char* text;
    };
    const Case cases[] = {
        {0, ""},
        {1, "0000:  00\n"},
        {16, "0000:  00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f\n"},
        {17, "0000:  00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f\n0010:  10\n"},
        {20, "0000:  00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f\n0010:  10 11 12 13\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        // Each line is the offset in four hexadecimal digits, a colon, then up to 16 bytes in
        // lowercase hexadecimal separated by spaces, ending with a newline; a count of 0 prints
        // nothing.
        rurudu::__print_buffer(out, bytes, c.n);
        EXPECT_EQ(out.str(), c.text) << c.n;
    }
    std::ostringstream out;
    // __print_buffer returns the stream it wrote to, still in hexadecimal mode, so a 255 streamed
    // after it comes out as ff.
    rurudu::__print_buffer(out, bytes, 1) << 255;
    EXPECT_EQ(out.str(), "0000:  00\nff") << "left in hexadecimal mode";
}
