/* The values both self-check programs write and read back, in the order they
 * are written. Columns: the reader/writer suffix, the type, the variable (its
 * read-back twin is the same name behind a "v") and the value. C and C++. */
#ifndef BUFCHECK_VALUES_H
#define BUFCHECK_VALUES_H

#define BUFCHECK_VALUES(X)                              \
    X(uint8, uint8_t, u8, 232)                          \
    X(uint16, uint16_t, u16, 65450)                     \
    X(uint32, uint32_t, u32, 0xFFAAEEBBu)               \
    X(uint64, uint64_t, u64, 0x00000000FFEEDDCCull)     \
    X(int8, int8_t, i8, -125)                           \
    X(int16, int16_t, i16, -576)                        \
    X(int32, int32_t, i32, -9999)                       \
    X(int64, int64_t, i64, -1000000000)                 \
    X(float, float, f32, 3.1415927f)                    \
    X(double, double, d64, 2.7182818)

/* Each value and its read-back variable, which starts at zero. */
#define BUFCHECK_DECLARE(name, T, x, value) T x = value; T v##x = 0;

#endif
