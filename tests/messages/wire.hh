// Hand encoder for local message frames, used by the tests to build the bytes
// a peer would send, independently of the library's own serialisers.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace wire {

using Bytes = std::vector<uint8_t>;

// Writes values in either byte order, then frames them behind the 5-byte
// header (byte-order flag, total length including the header).
class Encoder {
public:
    explicit Encoder(bool bigEndian = false) : big_(bigEndian) {}

    Encoder& u8(uint8_t v) { body_.push_back(v); return *this; }
    Encoder& boolean(bool v) { return u8(v ? 1 : 0); }
    Encoder& u16(uint16_t v) { return put(v, 2); }
    Encoder& u32(uint32_t v) { return put(v, 4); }
    Encoder& i32(int32_t v) { return put(static_cast<uint32_t>(v), 4); }
    Encoder& u64(uint64_t v) { return put(v, 8); }
    Encoder& f64(double d) {
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        return put(bits, 8);
    }
    Encoder& str(const std::string& s) {
        i32(static_cast<int32_t>(s.size()));
        body_.insert(body_.end(), s.begin(), s.end());
        return *this;
    }
    // A raw value of a value list: u32 length then the bytes.
    Encoder& value(const std::string& s) {
        u32(static_cast<uint32_t>(s.size()));
        body_.insert(body_.end(), s.begin(), s.end());
        return *this;
    }
    Encoder& raw(const Bytes& b) { body_.insert(body_.end(), b.begin(), b.end()); return *this; }

    // The whole frame; `lengthOverride` lets a test lie in the header.
    Bytes frame() const { return frameWithLength(static_cast<uint32_t>(body_.size() + 5)); }
    Bytes frameWithLength(uint32_t total) const {
        Bytes out;
        out.push_back(big_ ? 1 : 0);
        for (int i = 0; i < 4; ++i) {
            int shift = big_ ? (3 - i) * 8 : i * 8;
            out.push_back(static_cast<uint8_t>(total >> shift));
        }
        out.insert(out.end(), body_.begin(), body_.end());
        return out;
    }
    const Bytes& body() const { return body_; }

private:
    Encoder& put(uint64_t v, int width) {
        for (int i = 0; i < width; ++i) {
            int shift = big_ ? (width - 1 - i) * 8 : i * 8;
            body_.push_back(static_cast<uint8_t>(v >> shift));
        }
        return *this;
    }
    bool big_;
    Bytes body_;
};

inline std::string hex(const uint8_t* p, size_t n) {
    static const char* d = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        if (i) s += ' ';
        s += d[p[i] >> 4];
        s += d[p[i] & 15];
    }
    return s;
}
inline std::string hex(const Bytes& b) { return hex(b.data(), b.size()); }

}  // namespace wire
