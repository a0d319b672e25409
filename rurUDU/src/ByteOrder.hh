// Host byte order and the per-element byte reversal shared by both buffer
// interfaces.
#ifndef RURUDU_SRC_BYTEORDER_HH
#define RURUDU_SRC_BYTEORDER_HH

#include <bit>
#include <cstdint>
#include <cstring>

namespace rurudu::byteorder {

constexpr bool hostIsBigEndian()
{
    return std::endian::native == std::endian::big;
}

/// Copies n elements of width 2, 4 or 8 bytes from src to dst, reversing the
/// bytes of each element. Goes through memcpy so the element arrays may be of
/// any type and alignment.
inline void copySwapped(void* dst, const void* src, uint32_t n, unsigned width)
{
    auto* out = static_cast<unsigned char*>(dst);
    auto* in = static_cast<const unsigned char*>(src);
    switch (width) {
    case 2:
        for (uint32_t i = 0; i < n; ++i, in += 2, out += 2) {
            uint16_t v;
            std::memcpy(&v, in, 2);
            v = __builtin_bswap16(v);
            std::memcpy(out, &v, 2);
        }
        break;
    case 4:
        for (uint32_t i = 0; i < n; ++i, in += 4, out += 4) {
            uint32_t v;
            std::memcpy(&v, in, 4);
            v = __builtin_bswap32(v);
            std::memcpy(out, &v, 4);
        }
        break;
    case 8:
        // The full reversal of 8 bytes: each 32-bit half reversed, halves exchanged.
        for (uint32_t i = 0; i < n; ++i, in += 8, out += 8) {
            uint64_t v;
            std::memcpy(&v, in, 8);
            v = __builtin_bswap64(v);
            std::memcpy(out, &v, 8);
        }
        break;
    default:
        std::memcpy(dst, src, static_cast<size_t>(n) * width);
        break;
    }
}

} // namespace rurudu::byteorder

#endif
