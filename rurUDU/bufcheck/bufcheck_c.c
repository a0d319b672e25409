/* bufcheck_c: exercises the MB_ functions over MsgBuffer_t and prints what it
 * does. Every check is an assertion, kept in every build; a read past the data
 * is stopped by the buffer library itself (status 1). */
#undef NDEBUG
#include <rurudu/MsgBuffer.h>

#include <assert.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "bufcheck_values.h"

/* Exercises the plain C MB_ functions on a MsgBuffer_t, following the same steps as the C++ check.
   It writes and reads back the shared value table, a counted byte string, two bools and a
   terminated string, repeats with the MB_get_ reads after a reset, then dumps the byte-reversed
   reads after claiming the foreign order. It then grows the buffer with a string twice the
   capacity and rereads it after a reset. Last it frames a small message and copies its 5-byte
   header, then the body, into a second buffer that it creates and destroys itself. */
#define MYVSTR_SIZE 2048

/* Writes one value; reads one back and checks it (the assertion text is
 * "vu8==u8" and so on). */
#define WRITE(name, T, x, value) MB_write_##name(MsgBuf, x);
/* The pointer-form read fills the v-twin declared by BUFCHECK_DECLARE, and the assertion compares
   it with the written value. */
#define READ_CHECK(name, T, x, value) MB_read_##name(MsgBuf, &v##x); assert(v##x==x);
#define GET_CHECK(name, T, x, value) v##x = MB_get_##name(MsgBuf); assert(v##x==x);

/* Assertion messages name this unit by its historical name. */
#line 16 "rurUDU/MsgBufferTests"

static void messageBufferTests(MsgBuffer_t* MsgBuf)
{
    const char* str = "a char* string";
    char* vstr = NULL;
    const char* stdstr = "a NULL terminated char* string";
    char vstdstr[MYVSTR_SIZE];
    char* bigstr = NULL;
    const char* readLabel = NULL;
    BUFCHECK_VALUES(BUFCHECK_DECLARE)
    bool_t trueBool = 1;
    bool_t vtrueBool = 0;
    bool_t falseBool = 0;
    /* Each twin starts at the opposite value, so the assertions prove that MB_read_bool wrote it. */
    bool_t vfalseBool = 1;
    MsgBuffer_t MsgBuf2;

    /* Zeroed so the string read into it is terminated even when the read copies fewer bytes than
       the bound. */
    memset(vstdstr, 0, sizeof(vstdstr));

    printf("Testing MsgBuffer structure BEGIN...\n");
    printf("    Current (Default) MsgBuffer MaxSize         = %d\n", (int)MB_maxSize(MsgBuf));
    printf("    Current (initially void) MessageBuffer size = %d\n", (int)MB_size(MsgBuf));

    printf("    Encoding to buffer...\n");
    printf("    bytes string = %s\n", str);
    MB_write_uint32(MsgBuf, (uint32_t)strlen(str));
    MB_write_chars(MsgBuf, str, (uint32_t)strlen(str));
    BUFCHECK_VALUES(WRITE)
    MB_write_bool(MsgBuf, trueBool);
    MB_write_bool(MsgBuf, falseBool);
    printf("    std::string = %s\n", stdstr);
    MB_write_string(MsgBuf, stdstr);
    printf("    Current MessageBuffer size                  = %d\n", (int)MB_size(MsgBuf));

    printf("    Decoding from buffer...\n");
    MB_read_uint32(MsgBuf, &vu32);
    /* One extra zeroed byte terminates the vu32 characters for printf and strcmp. */
    vstr = (char*)malloc(vu32 + 1);
    assert(vstr!=NULL);
    memset(vstr, 0, vu32 + 1);
    MB_read_chars(MsgBuf, vstr, vu32);
    printf("    bytes string = %s\n", vstr);
    assert(0==strcmp(str,vstr));
    BUFCHECK_VALUES(READ_CHECK)
    MB_read_bool(MsgBuf, &vtrueBool);
    assert(trueBool==vtrueBool);
    MB_read_bool(MsgBuf, &vfalseBool);
    assert(falseBool==vfalseBool);
    /* The third argument is the destination size, MYVSTR_SIZE. */
    MB_read_string(MsgBuf, vstdstr, MYVSTR_SIZE);
    assert(0==strcmp(vstdstr,stdstr));
    printf("    std::string = %s\n", vstdstr);
    printf("    All encoded/decoded values are equal.\n");

    printf("    Now reset buffer.\n");
    MB_reset(MsgBuf);
    printf("    Re-write on buffer...\n");
    BUFCHECK_VALUES(WRITE)
    printf("   Read using alternative method...\n");
    BUFCHECK_VALUES(GET_CHECK)
    printf("    All encoded/decoded values are equal.\n");

    printf("    Now reset buffer.\n");
    MB_reset(MsgBuf);
    printf("    Re-write on buffer...\n");
#define WRITTEN(name, T, x, value)                   \
    MB_write_##name(MsgBuf, x);                      \
    printf("        Written <");                     \
    MB_show(&x, sizeof(x));                          \
    printf(">\n");
    BUFCHECK_VALUES(WRITTEN)
#undef WRITTEN
    printf("    ...and assume it is ");
    /* Values were written in host order; claiming the other order makes every read wider than one
       byte come back byte-reversed, so this round prints them and does not compare. */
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
    /* The first read line has two blanks before "<", the others one. */
    readLabel = "        Read  <";
#define READ(name, T, x, value)                      \
    MB_read_##name(MsgBuf, &v##x);                   \
    printf("%s", readLabel);                         \
    readLabel = "        Read <";                    \
    MB_show(&v##x, sizeof(v##x));                    \
    printf(">\n");
    BUFCHECK_VALUES(READ)
#undef READ
    free(vstr);

    printf("    Trying to overload the buffer...\n");
    printf("    Current (Default) MessageBuffer MaxSize               = %d\n", (int)MB_maxSize(MsgBuf));
    /* The reset also returns the buffer to host order before the growth test. */
    MB_reset(MsgBuf);
    u32 = 2 * MB_maxSize(MsgBuf);
    bigstr = (char*)malloc(u32 + 1);
    assert(bigstr!=NULL);
    memset(bigstr, 'A', u32);
    bigstr[u32] = '\0';
    MB_write_uint32(MsgBuf, u32);
    MB_write_chars(MsgBuf, bigstr, u32);
    printf("    Written char* is %s\n", bigstr);
    /* The message length: 5 header bytes, the 4-byte count and 2 * the old capacity characters. */
    u32 = MB_size(MsgBuf);
    free(bigstr);
    printf("    Current           MessageBuffer MaxSize               = %d\n", (int)MB_maxSize(MsgBuf));
    /* vstdstr must hold the whole message; with u32 = 9 + 2 * capacity this needs a default
       capacity of at most 1019 bytes. */
    assert(MYVSTR_SIZE>u32);
    MB_read_string(MsgBuf, vstdstr, u32);
    printf("    Read String is   %s\n", vstdstr);
    printf("    Forcibly resize the buffer to %d\n", (int)(2 * MB_maxSize(MsgBuf)));
    MB_resize(MsgBuf, 2 * MB_maxSize(MsgBuf));
    assert(MYVSTR_SIZE>u32);
    printf("    Current           MessageBuffer MaxSize               = %d\n", (int)MB_maxSize(MsgBuf));
    printf("    Now reset buffer and assume size is                   = %d\n", (int)u32);
    MB_reset(MsgBuf);
    /* The reset rewrote only the header and kept the data, so assuming the old length rereads the
       same string. */
    MB_assumeSize(MsgBuf, u32);
    MB_read_string(MsgBuf, vstdstr, MYVSTR_SIZE);
    printf("    (re)Read String is   %s\n", vstdstr);

    printf("    preparing a buffer for network send...\n");
    MB_reset(MsgBuf);
    MB_write_uint32(MsgBuf, u32);
    MB_write_uint8(MsgBuf, u8);
    MB_write_uint16(MsgBuf, u16);
    /* Header now announces 12 bytes: 5 header, 4 for u32, 1 for u8 and 2 for u16. */
    MB_updateReservedBytes(MsgBuf);
    MB_create(&MsgBuf2);
    printf("    now (pseudo) sending a buffer of size %d bytes ...\n", (int)MB_size(MsgBuf));
    /* 5 is the header length; the receiver learns the full size only after copying it. */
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
    /* Copies the body, MB_size(&MsgBuf2) - 5 = 7 bytes, to just after the header. */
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
    /* MB_create must precede every use and MB_destroy follow the last one. */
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
