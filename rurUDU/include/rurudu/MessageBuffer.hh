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

    uint32_t size() const;
    uint32_t maxSize() const;
    /// Grows the capacity to at least n, keeping the content; returns the capacity.
    uint32_t resize(uint32_t n);
    void reset();
    void assumeSize(uint32_t n);
    /// Address of the byte at offset, unchecked; valid until the next growth.
    void* operator()(uint32_t offset);

    static void show(const void* data, uint32_t n);
    static bool HostIsBigEndian();
    static bool HostIsLittleEndian();

    void updateReservedBytes();
    void assumeBufferIsBigEndian();
    void assumeBufferIsLittleEndian();
    /// Takes over the header just placed in the first 5 bytes: byte order and
    /// total length. Raises MessageBufferError for a length below 5 or above
    /// maxFrameSize; the read position is then left where it was.
    void assumeSizeFromReservedBytes();

    int32_t write_uint8s(const uint8_t* data, uint32_t n);
    int32_t read_uint8s(uint8_t* data, uint32_t n);
    int32_t write_uint16s(const uint16_t* data, uint32_t n);
    int32_t read_uint16s(uint16_t* data, uint32_t n);
    int32_t write_uint32s(const uint32_t* data, uint32_t n);
    int32_t read_uint32s(uint32_t* data, uint32_t n);
    int32_t write_uint64s(const uint64_t* data, uint32_t n);
    int32_t read_uint64s(uint64_t* data, uint32_t n);

// Element table: name, element type, carrying name, carrying type.
// The carrying pairs above move the bytes; the others reinterpret the array.
#define RURUDU_MB_ELEMENTS(X)                 \
    X(uint8, uint8_t, uint8, uint8_t)         \
    X(int8, int8_t, uint8, uint8_t)           \
    X(char, char, uint8, uint8_t)             \
    X(uint16, uint16_t, uint16, uint16_t)     \
    X(int16, int16_t, uint16, uint16_t)       \
    X(uint32, uint32_t, uint32, uint32_t)     \
    X(int32, int32_t, uint32, uint32_t)       \
    X(uint64, uint64_t, uint64, uint64_t)     \
    X(int64, int64_t, uint64, uint64_t)       \
    X(float, float, uint32, uint32_t)         \
    X(double, double, uint64, uint64_t)

#define RURUDU_MB_CARRIED(X)                  \
    X(int8, int8_t, uint8, uint8_t)           \
    X(char, char, uint8, uint8_t)             \
    X(int16, int16_t, uint16, uint16_t)       \
    X(int32, int32_t, uint32, uint32_t)       \
    X(int64, int64_t, uint64, uint64_t)       \
    X(float, float, uint32, uint32_t)         \
    X(double, double, uint64, uint64_t)

// The carried arrays are handed on as raw bytes: the carrying pair copies them
// with memcpy, so no value is read through a pointer of another type.
#define RURUDU_MB_PAIR(name, T, cname, CT)                                  \
    int32_t write_##name##s(const T* data, uint32_t n)                      \
    {                                                                       \
        return write_##cname##s(reinterpret_cast<const CT*>(data), n);      \
    }                                                                       \
    int32_t read_##name##s(T* data, uint32_t n)                             \
    {                                                                       \
        return read_##cname##s(reinterpret_cast<CT*>(data), n);             \
    }

#define RURUDU_MB_SINGLE(name, T, cname, CT)                                \
    int32_t write_##name(T v) { return write_##name##s(&v, 1); }            \
    int32_t read_##name(T* p) { return read_##name##s(p, 1); }              \
    T read_##name()                                                         \
    {                                                                       \
        T v;                                                                \
        read_##name##s(&v, 1);                                              \
        return v;                                                           \
    }

    RURUDU_MB_CARRIED(RURUDU_MB_PAIR)
    RURUDU_MB_ELEMENTS(RURUDU_MB_SINGLE)

#undef RURUDU_MB_SINGLE
#undef RURUDU_MB_PAIR
#undef RURUDU_MB_CARRIED
#undef RURUDU_MB_ELEMENTS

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
    void setSizeInReservedBytes(uint32_t n);
    void growFor(uint64_t k);
    int32_t writeElements(const void* data, uint32_t n, unsigned width);
    int32_t readElements(void* data, uint32_t n, unsigned width, const char* name);

    uint8_t* buffer;
    uint32_t bufferMaxSize;
    bool bufferHasMyEndianness;
    uint32_t writeOffset;
    uint32_t readOffset;
};

} // namespace rurudu

#endif
