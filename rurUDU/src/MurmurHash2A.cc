/*
 * Hashes len bytes under a seed into 32 bits: each whole 4-byte word, read in host byte order so
 * results differ between big- and little-endian hosts, is mixed in, then the tail bytes, then the
 * length, then a final scramble.
 */
#include "MurmurHash2A.hh"

#include <cstdint>
#include <cstring>

namespace rurudu::hash {

namespace {

const uint32_t m = 0x5bd1e995u;
const int r = 24;

inline void mmix(uint32_t& h, uint32_t k)
{
    k *= m;
    k ^= k >> r;
    k *= m;
    h *= m;
    h ^= k;
}

} // namespace

unsigned int MurmurHash2A(const void* key, int len, unsigned int seed)
{
    const unsigned char* data = static_cast<const unsigned char*>(key);
    const uint32_t l = static_cast<uint32_t>(len);
    uint32_t h = seed;

    while (len >= 4) {
        uint32_t k;
        std::memcpy(&k, data, 4); // host order, any alignment
        mmix(h, k);
        data += 4;
        len -= 4;
    }

    // Packs the 0 to 3 leftover bytes low byte first; with none left t stays 0 and is still mixed.
    uint32_t t = 0;
    switch (len) {
    case 3:
        t ^= static_cast<uint32_t>(data[2]) << 16;
        [[fallthrough]];
    case 2:
        t ^= static_cast<uint32_t>(data[1]) << 8;
        [[fallthrough]];
    case 1:
        t ^= data[0];
        break;
    default:
        break;
    }

    mmix(h, t);
    mmix(h, l);

    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

} // namespace rurudu::hash
