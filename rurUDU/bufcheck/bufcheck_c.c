/* bufcheck_c: exercises the MB_ functions over MsgBuffer_t and prints what it
 * does. Every check is an assertion, kept in every build; a read past the data
 * is stopped by the buffer library itself (status 1). */
#undef NDEBUG
#include <rurudu/MsgBuffer.h>

#include <assert.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MYVSTR_SIZE 2048

/* Assertion messages name this unit by its historical name. */
#line 16 "rurUDU/MsgBufferTests"

static void messageBufferTests(MsgBuffer_t* MsgBuf)
{
    const char* str = "a char* string";
    char* vstr = NULL;
    const char* stdstr = "a NULL terminated char* string";
    char vstdstr[MYVSTR_SIZE];
    char* bigstr = NULL;
    uint8_t u8 = 232;
    uint8_t vu8 = 0;
    int8_t i8 = -125;
    int8_t vi8 = 0;
    uint16_t u16 = 65450;
    uint16_t vu16 = 0;
    int16_t i16 = -576;
    int16_t vi16 = 0;
    uint32_t u32 = 0xFFAAEEBBu;
    uint32_t vu32 = 0;
    int32_t i32 = -9999;
    int32_t vi32 = 0;
    uint64_t u64 = 0x00000000FFEEDDCCull;
    uint64_t vu64 = 0;
    int64_t i64 = -1000000000;
    int64_t vi64 = 0;
    float f32 = 3.1415927f;
    float vf32 = 0;
    double d64 = 2.7182818;
    double vd64 = 0;
    bool_t trueBool = 1;
    bool_t vtrueBool = 0;
    bool_t falseBool = 0;
    bool_t vfalseBool = 1;
    MsgBuffer_t MsgBuf2;

    memset(vstdstr, 0, sizeof(vstdstr));

    printf("Testing MsgBuffer structure BEGIN...\n");
    printf("    Current (Default) MsgBuffer MaxSize         = %d\n", (int)MB_maxSize(MsgBuf));
    printf("    Current (initially void) MessageBuffer size = %d\n", (int)MB_size(MsgBuf));

    printf("    Encoding to buffer...\n");
    printf("    bytes string = %s\n", str);
    MB_write_uint32(MsgBuf, (uint32_t)strlen(str));
    MB_write_chars(MsgBuf, str, (uint32_t)strlen(str));
    MB_write_uint8(MsgBuf, u8);
    MB_write_uint16(MsgBuf, u16);
    MB_write_uint32(MsgBuf, u32);
    MB_write_uint64(MsgBuf, u64);
    MB_write_int8(MsgBuf, i8);
    MB_write_int16(MsgBuf, i16);
    MB_write_int32(MsgBuf, i32);
    MB_write_int64(MsgBuf, i64);
    MB_write_float(MsgBuf, f32);
    MB_write_double(MsgBuf, d64);
    MB_write_bool(MsgBuf, trueBool);
    MB_write_bool(MsgBuf, falseBool);
    printf("    std::string = %s\n", stdstr);
    MB_write_string(MsgBuf, stdstr);
    printf("    Current MessageBuffer size                  = %d\n", (int)MB_size(MsgBuf));

    printf("    Decoding from buffer...\n");
    MB_read_uint32(MsgBuf, &vu32);
    vstr = (char*)malloc(vu32 + 1);
    assert(vstr!=NULL);
    memset(vstr, 0, vu32 + 1);
    MB_read_chars(MsgBuf, vstr, vu32);
    printf("    bytes string = %s\n", vstr);
    assert(0==strcmp(str,vstr));
    MB_read_uint8(MsgBuf, &vu8);
    assert(vu8==u8);
    MB_read_uint16(MsgBuf, &vu16);
    assert(vu16==u16);
    MB_read_uint32(MsgBuf, &vu32);
    assert(vu32==u32);
    MB_read_uint64(MsgBuf, &vu64);
    assert(vu64==u64);
    MB_read_int8(MsgBuf, &vi8);
    assert(vi8==i8);
    MB_read_int16(MsgBuf, &vi16);
    assert(vi16==i16);
    MB_read_int32(MsgBuf, &vi32);
    assert(vi32==i32);
    MB_read_int64(MsgBuf, &vi64);
    assert(vi64==i64);
    MB_read_float(MsgBuf, &vf32);
    assert(vf32==f32);
    MB_read_double(MsgBuf, &vd64);
    assert(vd64==d64);
    MB_read_bool(MsgBuf, &vtrueBool);
    assert(trueBool==vtrueBool);
    MB_read_bool(MsgBuf, &vfalseBool);
    assert(falseBool==vfalseBool);
    MB_read_string(MsgBuf, vstdstr, MYVSTR_SIZE);
    assert(0==strcmp(vstdstr,stdstr));
    printf("    std::string = %s\n", vstdstr);
    printf("    All encoded/decoded values are equal.\n");

    printf("    Now reset buffer.\n");
    MB_reset(MsgBuf);
    printf("    Re-write on buffer...\n");
    MB_write_uint8(MsgBuf, u8);
    MB_write_uint16(MsgBuf, u16);
    MB_write_uint32(MsgBuf, u32);
    MB_write_uint64(MsgBuf, u64);
    MB_write_int8(MsgBuf, i8);
    MB_write_int16(MsgBuf, i16);
    MB_write_int32(MsgBuf, i32);
    MB_write_int64(MsgBuf, i64);
    MB_write_float(MsgBuf, f32);
    MB_write_double(MsgBuf, d64);
    printf("   Read using alternative method...\n");
    vu8 = MB_get_uint8(MsgBuf);
    assert(vu8==u8);
    vu16 = MB_get_uint16(MsgBuf);
    assert(vu16==u16);
    vu32 = MB_get_uint32(MsgBuf);
    assert(vu32==u32);
    vu64 = MB_get_uint64(MsgBuf);
    assert(vu64==u64);
    vi8 = MB_get_int8(MsgBuf);
    assert(vi8==i8);
    vi16 = MB_get_int16(MsgBuf);
    assert(vi16==i16);
    vi32 = MB_get_int32(MsgBuf);
    assert(vi32==i32);
    vi64 = MB_get_int64(MsgBuf);
    assert(vi64==i64);
    vf32 = MB_get_float(MsgBuf);
    assert(vf32==f32);
    vd64 = MB_get_double(MsgBuf);
    assert(vd64==d64);
    printf("    All encoded/decoded values are equal.\n");

    printf("    Now reset buffer.\n");
    MB_reset(MsgBuf);
    printf("    Re-write on buffer...\n");
#define WRITTEN(writer, value)                       \
    writer(MsgBuf, value);                           \
    printf("        Written <");                     \
    MB_show(&value, sizeof(value));                  \
    printf(">\n");
    WRITTEN(MB_write_uint8, u8)
    WRITTEN(MB_write_uint16, u16)
    WRITTEN(MB_write_uint32, u32)
    WRITTEN(MB_write_uint64, u64)
    WRITTEN(MB_write_int8, i8)
    WRITTEN(MB_write_int16, i16)
    WRITTEN(MB_write_int32, i32)
    WRITTEN(MB_write_int64, i64)
    WRITTEN(MB_write_float, f32)
    WRITTEN(MB_write_double, d64)
#undef WRITTEN
    printf("    ...and assume it is ");
    if (MB_HostIsBigEndian()) {
        printf("Little Endian");
        MB_assumeBufferIsLittleEndian(MsgBuf);
        printf(" whereas the host was big\n");
    }
    if (MB_HostIsLittleEndian()) {
        printf("Big Endian");
        MB_assumeBufferIsBigEndian(MsgBuf);
        printf(" whereas the host was little\n");
    }
#define READ(reader, label, value)                   \
    reader(MsgBuf, &value);                          \
    printf(label);                                   \
    MB_show(&value, sizeof(value));                  \
    printf(">\n");
    READ(MB_read_uint8, "        Read  <", vu8)
    READ(MB_read_uint16, "        Read <", vu16)
    READ(MB_read_uint32, "        Read <", vu32)
    READ(MB_read_uint64, "        Read <", vu64)
    READ(MB_read_int8, "        Read <", vi8)
    READ(MB_read_int16, "        Read <", vi16)
    READ(MB_read_int32, "        Read <", vi32)
    READ(MB_read_int64, "        Read <", vi64)
    READ(MB_read_float, "        Read <", vf32)
    READ(MB_read_double, "        Read <", vd64)
#undef READ
    free(vstr);

    printf("    Trying to overload the buffer...\n");
    printf("    Current (Default) MessageBuffer MaxSize               = %d\n", (int)MB_maxSize(MsgBuf));
    MB_reset(MsgBuf);
    u32 = 2 * MB_maxSize(MsgBuf);
    bigstr = (char*)malloc(u32 + 1);
    assert(bigstr!=NULL);
    memset(bigstr, 'A', u32);
    bigstr[u32] = '\0';
    MB_write_uint32(MsgBuf, u32);
    MB_write_chars(MsgBuf, bigstr, u32);
    printf("    Written char* is %s\n", bigstr);
    u32 = MB_size(MsgBuf);
    free(bigstr);
    printf("    Current           MessageBuffer MaxSize               = %d\n", (int)MB_maxSize(MsgBuf));
    assert(MYVSTR_SIZE>u32);
    MB_read_string(MsgBuf, vstdstr, u32);
    printf("    Read String is   %s\n", vstdstr);
    printf("    Forcibly resize the buffer to %d\n", (int)(2 * MB_maxSize(MsgBuf)));
    MB_resize(MsgBuf, 2 * MB_maxSize(MsgBuf));
    assert(MYVSTR_SIZE>u32);
    printf("    Current           MessageBuffer MaxSize               = %d\n", (int)MB_maxSize(MsgBuf));
    printf("    Now reset buffer and assume size is                   = %d\n", (int)u32);
    MB_reset(MsgBuf);
    MB_assumeSize(MsgBuf, u32);
    MB_read_string(MsgBuf, vstdstr, MYVSTR_SIZE);
    printf("    (re)Read String is   %s\n", vstdstr);

    printf("    preparing a buffer for network send...\n");
    MB_reset(MsgBuf);
    MB_write_uint32(MsgBuf, u32);
    MB_write_uint8(MsgBuf, u8);
    MB_write_uint16(MsgBuf, u16);
    MB_updateReservedBytes(MsgBuf);
    MB_create(&MsgBuf2);
    printf("    now (pseudo) sending a buffer of size %d bytes ...\n", (int)MB_size(MsgBuf));
    memcpy(MB_get(&MsgBuf2, 0), MB_get(MsgBuf, 0), 5);
    printf("    MsgBuf  = ");
    MB_show(MB_get(MsgBuf, 0), 5);
    printf("\n");
    printf("    MsgBuf2 = ");
    MB_show(MB_get(&MsgBuf2, 0), 5);
    printf("\n");
    printf("    now (pseudo) receiving buffer header of %d bytes ...\n", 5);
    printf("    reconstruct receive buffer size from buffer header ...\n");
    MB_assumeSizeFromReservedBytes(&MsgBuf2);
    printf("    seems to contain %d bytes...\n", (int)MB_size(&MsgBuf2));
    printf("    now (pseudo) receiving buffer content ...\n");
    memcpy(MB_get(&MsgBuf2, 5), MB_get(MsgBuf, 5), MB_size(&MsgBuf2) - 5);
    printf("    reading buffer content...\n");
    vu32 = MB_get_uint32(&MsgBuf2);
    assert(vu32==u32);
    vu8 = MB_get_uint8(&MsgBuf2);
    assert(vu8==u8);
    vu16 = MB_get_uint16(&MsgBuf2);
    assert(vu16==u16);
    MB_destroy(&MsgBuf2);
    printf("Testing MsgBuffer END.\n");
}

int main(void)
{
    MsgBuffer_t MsgBuf;
    MB_create(&MsgBuf);
    printf("RurUDU MsgBuffer (pure C language) Tests->BEGIN...\n");
    printf("    Host is ");
    if (MB_HostIsBigEndian())
        printf("Big Endian");
    if (MB_HostIsLittleEndian())
        printf("Little Endian");
    printf("\n");
    messageBufferTests(&MsgBuf);
    MB_destroy(&MsgBuf);
    printf("RurUDU MsgBuffer  (pure C language) Test->END.\n");
    return EXIT_SUCCESS;
}
