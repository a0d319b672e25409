// rurudu::MessageBuffer: the growable, endian-aware serialisation buffer in
// which every message is framed.
//
// Layout: a 5-byte header (byte 0: 1 = big-endian content, anything else
// little-endian; bytes 1-4: total length including the header, in the content's
// byte order), then the values in the order written, without tags or padding.
// Strings are an int32 length followed by the characters, no terminator.
//
// Framing on a stream link:
//   sender:   reset(); write_...; updateReservedBytes(); send size() bytes from (*this)(0)
//   receiver: reset(); receive 5 bytes into (*this)(0); assumeSizeFromReservedBytes();
//             receive size() - 5 bytes into (*this)(5); read_...
//
// Element operations, for every element X of type T below:
//   int32_t write_Xs(const T* data, uint32_t n)  appends n elements, returns the offset of the first
//   int32_t read_Xs(T* data, uint32_t n)         reads n elements, returns the offset where it began
//   int32_t write_X(T v), int32_t read_X(T* p), T read_X()
// X = uint8, int8, char, uint16, int16, uint32, int32, uint64, int64, float, double.
//
// A code that frames a message of known size should call resize() once first:
// the growth rule below adds only 255 bytes of headroom per step.
#ifndef RURUDU_MESSAGEBUFFER_HH
#define RURUDU_MESSAGEBUFFER_HH

#include <rurudu/Exception.hh>

#include <stdint.h>
#include <cstring>
#include <string>

namespace rurudu {

class MessageBuffer {
public:
    /// Length of the reserved header at the front of every message.
    static const uint8_t reservedBytes = 5;
    /// Largest total length (header included) a received header may announce;
    /// anything larger is refused before storage is sized to it.
    static const uint32_t maxFrameSize = 64u * 1024u * 1024u;

    class MessageBufferError : public Exception {
    public:
        explicit MessageBufferError(const std::string& reason);
        virtual ~MessageBufferError();
    };

    MessageBuffer();
    /// Capacity n; 0 is taken as 1 (room for the byte-order flag), and the
    /// header write then grows it like any small capacity.
    explicit MessageBuffer(uint32_t n);
    ~MessageBuffer();

    // The small operations are inline: a message is framed and taken apart
    // with many of them, and a call each would cost more than the work.

    /// The message length, header included.
    uint32_t size() const { return writeOffset; }
    uint32_t maxSize() const { return bufferMaxSize; }
    /// Grows the capacity to at least n, keeping the content; returns the capacity.
    uint32_t resize(uint32_t n);
    /// Empty again, in host order, header rewritten; capacity and stored bytes stay.
    void reset()
    {
        bufferHasMyEndianness = true;
        writeOffset = reservedBytes;
        readOffset = reservedBytes;
        updateReservedBytes();
    }
    /// The size becomes n, or the capacity when n is larger.
    void assumeSize(uint32_t n) { writeOffset = n > bufferMaxSize ? bufferMaxSize : n; }
    /// Address of the byte at offset, unchecked; valid until the next growth.
    void* operator()(uint32_t offset) { return buffer + offset; }

    static void show(const void* data, uint32_t n);
    // The compiler's byte order, fixed at build time (this header also serves
    // callers built in modes before std::endian).
    static constexpr bool HostIsBigEndian() { return __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__; }
    static constexpr bool HostIsLittleEndian() { return __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__; }

    /// Byte 0 from the content's byte order, bytes 1-4 the size in that order.
    void updateReservedBytes()
    {
        // Big-endian content: host order on a big-endian host, foreign order on a little-endian one.
        buffer[0] = HostIsBigEndian() == bufferHasMyEndianness ? 1 : 0;
        setSizeInReservedBytes(size());
    }
    /// The content is big-endian from now on (foreign order on a little-endian host).
    void assumeBufferIsBigEndian()
    {
        bufferHasMyEndianness = HostIsBigEndian();
        buffer[0] = 1;
    }
    /// The content is little-endian from now on (foreign order on a big-endian host).
    void assumeBufferIsLittleEndian()
    {
        bufferHasMyEndianness = HostIsLittleEndian();
        buffer[0] = 0;
    }
    /// Takes over the header just placed in the first 5 bytes: byte order and
    /// total length. Raises MessageBufferError for a length below 5 or above
    /// maxFrameSize; the read position is then left where it was.
    void assumeSizeFromReservedBytes();

// Element tables, also used by the plain-function twin. The four own pairs
// move the bytes (name, element type, width); the carried pairs reinterpret
// their arrays as those of the own pair of the same width (name, element
// type, carrying name, carrying type).
#define RURUDU_MB_OWN(X)                      \
    X(uint8, uint8_t, 1)                      \
    X(uint16, uint16_t, 2)                    \
    X(uint32, uint32_t, 4)                    \
    X(uint64, uint64_t, 8)

#define RURUDU_MB_CARRIED(X)                  \
    X(int8, int8_t, uint8, uint8_t)           \
    X(char, char, uint8, uint8_t)             \
    X(int16, int16_t, uint16, uint16_t)       \
    X(int32, int32_t, uint32, uint32_t)       \
    X(int64, int64_t, uint64, uint64_t)       \
    X(float, float, uint32, uint32_t)         \
    X(double, double, uint64, uint64_t)

#define RURUDU_MB_OWN_PAIR(name, T, width)                                  \
    int32_t write_##name##s(const T* data, uint32_t n)                      \
    {                                                                       \
        return put<width>(data, n);                                         \
    }                                                                       \
    int32_t read_##name##s(T* data, uint32_t n)                             \
    {                                                                       \
        return take<width>(data, n, "read_" #name "s");                     \
    }

// The carried arrays are handed on as raw bytes: the carrying pair copies them
// with memcpy, so no value is read through a pointer of another type.
#define RURUDU_MB_CARRIED_PAIR(name, T, cname, CT)                          \
    int32_t write_##name##s(const T* data, uint32_t n)                      \
    {                                                                       \
        return write_##cname##s(reinterpret_cast<const CT*>(data), n);      \
    }                                                                       \
    int32_t read_##name##s(T* data, uint32_t n)                             \
    {                                                                       \
        return read_##cname##s(reinterpret_cast<CT*>(data), n);             \
    }

#define RURUDU_MB_SINGLE(name, T, ...)                                      \
    int32_t write_##name(T v) { return write_##name##s(&v, 1); }            \
    int32_t read_##name(T* p) { return read_##name##s(p, 1); }              \
    T read_##name()                                                         \
    {                                                                       \
        T v;                                                                \
        read_##name##s(&v, 1);                                              \
        return v;                                                           \
    }

    RURUDU_MB_OWN(RURUDU_MB_OWN_PAIR)
    RURUDU_MB_CARRIED(RURUDU_MB_CARRIED_PAIR)
    RURUDU_MB_OWN(RURUDU_MB_SINGLE)
    RURUDU_MB_CARRIED(RURUDU_MB_SINGLE)

#undef RURUDU_MB_SINGLE
#undef RURUDU_MB_CARRIED_PAIR
#undef RURUDU_MB_OWN_PAIR

    int32_t write_bool(bool b);
    /// True only for a stored 1.
    bool read_bool();
    /// Returns the offset of the first character (4 past the length field).
    int32_t write_string(const std::string& s);
    void read_string(std::string& s);
    std::string read_string();

private:
    MessageBuffer(const MessageBuffer&);            // never copied
    MessageBuffer& operator=(const MessageBuffer&); // never assigned

    void initialize();
    void reallocate(uint32_t n);
    // Written as a uint32 at offset 1: in the content's byte order and under
    // the growth rule (a capacity below 5 grows here).
    void setSizeInReservedBytes(uint32_t n)
    {
        uint32_t saved = writeOffset;
        writeOffset = 1;
        write_uint32(n);
        writeOffset = saved;
    }
    void growFor(uint64_t k);
    // The general paths: growth, byte reversal, refused reads.
    int32_t writeElements(const void* data, uint32_t n, unsigned width);
    int32_t readElements(void* data, uint32_t n, unsigned width, const char* name);

    // Inline fast paths for the common case, a host-order copy that needs no
    // growth and stays inside the data; everything else takes the general path,
    // which gives the same result.
    template <unsigned width>
    int32_t put(const void* data, uint32_t n)
    {
        uint64_t k = static_cast<uint64_t>(n) * width;
        if ((width == 1 || bufferHasMyEndianness) && k != 0 && k < bufferMaxSize - writeOffset) {
            std::memcpy(buffer + writeOffset, data, static_cast<size_t>(k));
            writeOffset += static_cast<uint32_t>(k);
            return static_cast<int32_t>(writeOffset - k);
        }
        return writeElements(data, n, width);
    }

    template <unsigned width>
    int32_t take(void* data, uint32_t n, const char* name)
    {
        uint64_t k = static_cast<uint64_t>(n) * width;
        if ((width == 1 || bufferHasMyEndianness) && k != 0 && readOffset <= writeOffset &&
            k <= writeOffset - readOffset) {
            std::memcpy(data, buffer + readOffset, static_cast<size_t>(k));
            readOffset += static_cast<uint32_t>(k);
            return static_cast<int32_t>(readOffset - k);
        }
        return readElements(data, n, width, name);
    }

    uint8_t* buffer;
    uint32_t bufferMaxSize;
    bool bufferHasMyEndianness;
    uint32_t writeOffset;
    uint32_t readOffset;
};

} // namespace rurudu

#endif
