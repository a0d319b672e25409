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

inline uint16_t reversed(uint16_t v) { return __builtin_bswap16(v); }
inline uint32_t reversed(uint32_t v) { return __builtin_bswap32(v); }
// The full reversal of 8 bytes: each 32-bit half reversed, halves exchanged.
inline uint64_t reversed(uint64_t v) { return __builtin_bswap64(v); }

/// Copies n elements of type U, reversing the bytes of each. Goes through
/// memcpy so the arrays may be of any type and alignment.
template <typename U>
void copyReversed(unsigned char* out, const unsigned char* in, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i, in += sizeof(U), out += sizeof(U)) {
        U v;
        std::memcpy(&v, in, sizeof(U));
        v = reversed(v);
        std::memcpy(out, &v, sizeof(U));
    }
}

/// Copies n elements of width 2, 4 or 8 bytes from src to dst, reversing the
/// bytes of each element (a width of 1 is a plain copy).
inline void copySwapped(void* dst, const void* src, uint32_t n, unsigned width)
{
    auto* out = static_cast<unsigned char*>(dst);
    auto* in = static_cast<const unsigned char*>(src);
    switch (width) {
    case 2:
        copyReversed<uint16_t>(out, in, n);
        break;
    case 4:
        copyReversed<uint32_t>(out, in, n);
        break;
    case 8:
        copyReversed<uint64_t>(out, in, n);
        break;
    default:
        std::memcpy(dst, src, static_cast<size_t>(n) * width);
        break;
    }
}

/// Moves n elements of the given width between a buffer and a caller's array:
/// one block copy when the content is in host order (or for single bytes),
/// else each element reversed. An empty array may come as a null pointer.
inline void copyElements(void* dst, const void* src, uint32_t n, unsigned width, bool hostOrder)
{
    if (n == 0)
        return;
    if (hostOrder || width == 1)
        std::memcpy(dst, src, static_cast<size_t>(n) * width);
    else
        copySwapped(dst, src, n, width);
}

} // namespace rurudu::byteorder

#endif
