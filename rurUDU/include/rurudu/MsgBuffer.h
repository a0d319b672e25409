/* Plain-function twin of rurudu::MessageBuffer, usable from C (C11) and C++.
 *
 * Same bytes as the class: the 5-byte header (byte 0: 1 = big-endian content,
 * anything else little-endian; bytes 1-4: total length including the header),
 * the value encodings, the growth rule and the framing sequence, so a message
 * built with either interface is read with the other.
 *
 * The functions raise nothing: a read past the data, a string that does not
 * fit the caller's storage or a refused header length writes one line on
 * standard error and ends the process with status 1, before any byte is copied.
 *
 * Element functions, for every element X of type T below:
 *   int32_t MB_write_Xs(MsgBuffer_t*, const T* data, uint32_t n)
 *   int32_t MB_read_Xs(MsgBuffer_t*, T* data, uint32_t n)
 *   int32_t MB_write_X(MsgBuffer_t*, T v)
 *   int32_t MB_read_X(MsgBuffer_t*, T* v)
 *   T       MB_get_X(MsgBuffer_t*)
 * X = uint8, int8, char, uint16, int16, uint32, int32, uint64, int64, float, double.
 */
#ifndef RURUDU_MSGBUFFER_H
#define RURUDU_MSGBUFFER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** An 8-bit boolean: 0 false, 1 true. */
typedef uint8_t bool_t;

/** Largest total length a received header may announce (as the class's maxFrameSize). */
#define MB_MAX_FRAME_SIZE 67108864u

/** The caller owns the record; the functions own the storage it points to. */
typedef struct MsgBuffer {
    uint8_t* buffer;
    uint32_t bufferMaxSize;
    bool_t bufferHasMyEndianness;
    uint32_t writeOffset;
    uint32_t readOffset;
} MsgBuffer_t;

void MB_create(MsgBuffer_t* mb);
/** A capacity of 0 is taken as 1; small capacities then grow on the header write. */
void MB_createWithSize(MsgBuffer_t* mb, uint32_t n);
void MB_destroy(MsgBuffer_t* mb);
uint32_t MB_size(MsgBuffer_t* mb);
uint32_t MB_maxSize(MsgBuffer_t* mb);
void MB_reset(MsgBuffer_t* mb);
uint32_t MB_resize(MsgBuffer_t* mb, uint32_t newSize);
void MB_assumeSize(MsgBuffer_t* mb, uint32_t size);
void MB_assumeSizeFromReservedBytes(MsgBuffer_t* mb);
void MB_assumeBufferIsBigEndian(MsgBuffer_t* mb);
void MB_assumeBufferIsLittleEndian(MsgBuffer_t* mb);
void MB_updateReservedBytes(MsgBuffer_t* mb);
void* MB_get(MsgBuffer_t* mb, uint32_t offset);
void MB_show(const void* data, uint32_t n);
bool_t MB_HostIsBigEndian(void);
bool_t MB_HostIsLittleEndian(void);

#define MB_DECLARE_ELEMENT(name, T)                                   \
    int32_t MB_write_##name##s(MsgBuffer_t* mb, const T* data, uint32_t n); \
    int32_t MB_read_##name##s(MsgBuffer_t* mb, T* data, uint32_t n);  \
    int32_t MB_write_##name(MsgBuffer_t* mb, T v);                    \
    int32_t MB_read_##name(MsgBuffer_t* mb, T* v);                    \
    T MB_get_##name(MsgBuffer_t* mb);

MB_DECLARE_ELEMENT(uint8, uint8_t)
MB_DECLARE_ELEMENT(int8, int8_t)
MB_DECLARE_ELEMENT(char, char)
MB_DECLARE_ELEMENT(uint16, uint16_t)
MB_DECLARE_ELEMENT(int16, int16_t)
MB_DECLARE_ELEMENT(uint32, uint32_t)
MB_DECLARE_ELEMENT(int32, int32_t)
MB_DECLARE_ELEMENT(uint64, uint64_t)
MB_DECLARE_ELEMENT(int64, int64_t)
MB_DECLARE_ELEMENT(float, float)
MB_DECLARE_ELEMENT(double, double)

#undef MB_DECLARE_ELEMENT

/** Writes the byte 1 for a non-zero value, else 0. */
int32_t MB_write_bool(MsgBuffer_t* mb, bool_t value);
/** Stores the byte read unchanged (a stored 2 reads as 2). */
int32_t MB_read_bool(MsgBuffer_t* mb, bool_t* value);
/** The int32 length of the zero-terminated text, then its characters. */
int32_t MB_write_string(MsgBuffer_t* mb, const char* str);
/** Reads a string into str (slen bytes) and terminates it; needs slen > length. */
void MB_read_string(MsgBuffer_t* mb, char* str, uint32_t slen);

#ifdef __cplusplus
}
#endif

#endif
