// Frames at the largest size a peer may send, written directly in this host's
// byte order (a byte-by-byte encoder would take long at this size). Shared by
// the tests and the benchmark of the local messages.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace largest {

enum class Kind {
    EmptyValues,    // an update (type 42) whose values are all empty
    OneByteValues,  // an update whose values are one byte each
    HugeTag,        // a closing message (type 2) carrying one tag
};

inline void put32(std::vector<uint8_t>& f, size_t at, uint32_t v) { std::memcpy(f.data() + at, &v, 4); }

// Header of an update: code 0, no date, label or tag, object class 1, object
// 2, no attribute handles, then the value count; a retraction presence byte 0
// ends the frame.
constexpr size_t kUpdateFixed = 5 + 4 + 4 + 3 + 4 + 4 + 4 + 4;

// The size of the frame of the kind, `total` bytes at most; *items is the
// number of values or the tag's length.
inline uint32_t frameSize(Kind kind, uint32_t total, uint32_t* items) {
    if (kind == Kind::HugeTag) {
        *items = total - 20;
        return total;
    }
    const uint32_t width = kind == Kind::OneByteValues ? 5 : 4;
    *items = static_cast<uint32_t>((total - kUpdateFixed - 1) / width);
    return static_cast<uint32_t>(kUpdateFixed + 1 + size_t{width} * *items);
}

// A frame of the kind, `total` bytes at most; *items is the number of values
// or the tag's length.
inline std::vector<uint8_t> frame(Kind kind, uint32_t total, uint32_t* items) {
    const uint8_t order = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 1 : 0;
    std::vector<uint8_t> f;
    if (kind == Kind::HugeTag) {
        f.assign(total, 'T');
        f[0] = order;
        put32(f, 1, total);
        put32(f, 5, 2);
        put32(f, 9, 0);
        f[13] = 0;
        f[14] = 0;
        f[15] = 1;
        put32(f, 16, total - 20);
        *items = total - 20;
        return f;
    }
    const uint32_t width = kind == Kind::OneByteValues ? 5 : 4;
    uint32_t n = 0;
    const uint32_t size = frameSize(kind, total, &n);
    f.assign(size, 0);
    f[0] = order;
    put32(f, 1, size);
    put32(f, 5, 42);
    put32(f, 16, 1);
    put32(f, 20, 2);
    put32(f, 28, n);
    if (width == 5 && n > 0) {
        // One value written, then the values already written copied after
        // them, doubling each time: a few large copies instead of one small
        // write per value, which is slow in an unoptimised build.
        const size_t first = kUpdateFixed, end = first + size_t{width} * n;
        put32(f, first, 1);
        f[first + 4] = 'v';
        for (size_t done = width; first + done < end; done *= 2)
            std::memcpy(f.data() + first + done, f.data() + first, std::min(done, end - first - done));
    }
    *items = n;
    return f;
}

}  // namespace largest
