// SHA-1 against the RFC 3174 test vectors and its state rules; MurmurHash2A
// against values worked out step by step from the published algorithm.
#include <rurudu/sha1.h>

#include "rurUDU/src/MurmurHash2A.hh"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string hex(const uint8_t* d, size_t n)
{
    std::string s;
    char two[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02X", d[i]);
        s += two;
    }
    return s;
}

} // namespace

TEST(SHA1, TestVectors)
{
    struct Case {
        std::string text;
        long repeat;
        const char* digest;
    };
    const Case cases[] = {
        {"abc", 1, "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1, "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {"a", 1000000, "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
        {"0123456701234567012345670123456701234567012345670123456701234567", 10,
         "DEA356A2CDDD90C7A7ECEDC5EBB563934F460452"},
    };
    for (const Case& c : cases) {
        SHA1Context ctx;
        ASSERT_EQ(SHA1Reset(&ctx), shaSuccess);
        for (long i = 0; i < c.repeat; ++i)
            ASSERT_EQ(SHA1Input(&ctx, reinterpret_cast<const uint8_t*>(c.text.data()),
                                static_cast<unsigned>(c.text.size())),
                      shaSuccess);
        uint8_t digest[SHA1HashSize];
        ASSERT_EQ(SHA1Result(&ctx, digest), shaSuccess);
        EXPECT_EQ(hex(digest, sizeof digest), c.digest) << c.text.substr(0, 10) << " x" << c.repeat;
        // A second result gives the same digest.
        uint8_t again[SHA1HashSize];
        ASSERT_EQ(SHA1Result(&ctx, again), shaSuccess);
        EXPECT_EQ(hex(again, sizeof again), c.digest);
    }
}

TEST(SHA1, InputAfterResultIsAStateErrorUntilReset)
{
    SHA1Context ctx;
    const uint8_t byte = 'x';
    uint8_t digest[SHA1HashSize];
    SHA1Reset(&ctx);
    SHA1Input(&ctx, &byte, 1);
    SHA1Result(&ctx, digest);
    EXPECT_EQ(SHA1Input(&ctx, &byte, 1), shaStateError);
    EXPECT_EQ(SHA1Input(&ctx, &byte, 1), shaStateError);
    EXPECT_EQ(SHA1Result(&ctx, digest), shaStateError);
    EXPECT_EQ(SHA1Input(&ctx, &byte, 0), shaSuccess) << "length 0 is checked first";
    EXPECT_EQ(SHA1Reset(&ctx), shaSuccess);
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(SHA1Input(&ctx, abc, 3), shaSuccess);
    EXPECT_EQ(SHA1Result(&ctx, digest), shaSuccess);
    EXPECT_EQ(hex(digest, sizeof digest), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

TEST(SHA1, NullArguments)
{
    SHA1Context ctx;
    uint8_t digest[SHA1HashSize];
    const uint8_t byte = 0;
    EXPECT_EQ(SHA1Reset(nullptr), shaNull);
    SHA1Reset(&ctx);
    EXPECT_EQ(SHA1Input(nullptr, &byte, 1), shaNull);
    EXPECT_EQ(SHA1Input(&ctx, nullptr, 1), shaNull);
    EXPECT_EQ(SHA1Input(nullptr, nullptr, 0), shaSuccess);
    EXPECT_EQ(SHA1Result(nullptr, digest), shaNull);
    EXPECT_EQ(SHA1Result(&ctx, nullptr), shaNull);
}

TEST(SHA1, LengthBeyond64BitsIsCorrupted)
{
    SHA1Context ctx;
    SHA1Reset(&ctx);
    ctx.Length_High = 0xFFFFFFFFu;
    ctx.Length_Low = 0xFFFFFFF8u; // one more byte overflows the bit count
    const uint8_t byte = 0;
    SHA1Input(&ctx, &byte, 1);
    EXPECT_EQ(ctx.Corrupted, 1);
    uint8_t digest[SHA1HashSize];
    EXPECT_EQ(SHA1Result(&ctx, digest), 1);
    EXPECT_EQ(SHA1Input(&ctx, &byte, 1), 1);
}

TEST(MurmurHash2A, WorkedValues)
{
    struct Case {
        std::string key;
        int len; // -1: the key's length
        unsigned seed;
        unsigned hash;
    };
    // Zero bytes with seed 0: every step multiplies or shifts 0, so the hash is 0.
    const Case cases[] = {
        {"", -1, 0, 0x0u},
        {"", -1, 0x9747b28cu, 0xe37c4f59u},
        {"abcd", -1, 0, 0x5c193c47u},        // one block step, then t = 0 and l = 4
        {"abcde", -1, 0, 0x3254454du},       // the fifth byte is mixed as t
        {"abcdefg", -1, 42, 0x37ffb0f2u},    // three tail bytes
        {"hello world", -1, 0x12345678u, 0x7b3f0d88u},
        {"\xff\xfe\xfd", -1, 1, 0x6344341du}, // high bytes, no sign extension
        {"abcd", -3, 7, 0x721d69a8u},         // negative length: no bytes, l = 2^32 - 3
    };
    for (const Case& c : cases) {
        int len = c.len == -1 ? static_cast<int>(c.key.size()) : c.len;
        EXPECT_EQ(rurudu::hash::MurmurHash2A(c.key.data(), len, c.seed), c.hash) << c.key << "/" << c.seed;
    }
}
