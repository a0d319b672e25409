// bufcheck: exercises rurudu::MessageBuffer through its object interface and
// prints what it does. Every check is an assertion, kept in every build.
#undef NDEBUG
#include <rurudu/MessageBuffer.hh>

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "bufcheck_values.h"

// Writes one value; reads one back and checks it (the assertion text is
// "vu8==u8" and so on).
#define WRITE(name, T, x, value) MsgBuf.write_##name(x);
// Exercises rurudu::MessageBuffer on the buffer main passes in, which must start empty. It writes
// the shared value table plus a counted byte string, two bools and a std::string, and reads them
// back in write order through the pointer-form reads; then it resets and repeats with the
// value-returning reads. Next it writes the table again, declares the content foreign-endian and
// dumps what the byte-reversing reads return. It then forces growth with a string twice the
// capacity, and finally frames a small message and copies it, header first, into a second buffer
// as a stream receiver would.
#define READ_CHECK(name, T, x, value) MsgBuf.read_##name(&v##x); assert(v##x==x);
// The value-returning form; the assignment overwrites the twin left by the previous round, so a
// stale value cannot pass.
#define GET_CHECK(name, T, x, value) v##x = MsgBuf.read_##name(); assert(v##x==x);

// Assertion messages name this unit by its historical name.
#line 14 "rurUDU/MessageBufferTests"

static void messageBufferTests(rurudu::MessageBuffer& MsgBuf)
{
    const char* str = "a char* string";
    char* vstr = NULL;
    std::string stdstr = "a std:string";
    std::string vstdstr;
    BUFCHECK_VALUES(BUFCHECK_DECLARE)
    bool trueBool = true;
    // Each twin starts at the opposite value, so the assertions prove that read_bool changed it.
    bool vtrueBool = false;
    bool falseBool = false;
    bool vfalseBool = true;

    // The receiving side of the simulated transfer at the end; nothing touches it before then.
    rurudu::MessageBuffer MsgBuf2;

    std::cout << "Testing MessageBuffer class BEGIN..." << std::endl;
    std::cout << "    Current (Default) MessageBuffer MaxSize               = " << MsgBuf.maxSize() << std::endl;
    std::cout << "    Current (initially void) MessageBuffer size = " << MsgBuf.size() << std::endl;

    std::cout << "    Encoding to buffer..." << std::endl;
    std::cout << "    bytes string = " << str << std::endl;
    // The byte string travels as a uint32 count followed by the characters, so the reader learns
    // how much to allocate before reading them.
    MsgBuf.write_uint32(static_cast<uint32_t>(strlen(str)));
    MsgBuf.write_chars(str, static_cast<uint32_t>(strlen(str)));
    BUFCHECK_VALUES(WRITE)
    MsgBuf.write_bool(trueBool);
    MsgBuf.write_bool(falseBool);
    std::cout << "    std::string = " << stdstr << std::endl;
    MsgBuf.write_string(stdstr);
    std::cout << "    Current MessageBuffer size                  = " << MsgBuf.size() << std::endl;

    std::cout << "    Decoding from buffer..." << std::endl;
    MsgBuf.read_uint32(&vu32);
    // One extra zeroed byte terminates the characters for printing and strcmp; read_chars copies
    // only the counted bytes.
    vstr = new char[vu32 + 1];
    memset(vstr, 0, vu32 + 1);
    MsgBuf.read_chars(vstr, vu32);
    std::cout << "    bytes string = " << vstr << std::endl;
    assert(0==strcmp(str,vstr));
    BUFCHECK_VALUES(READ_CHECK)
    vtrueBool = MsgBuf.read_bool();
    assert(trueBool==vtrueBool);
    vfalseBool = MsgBuf.read_bool();
    assert(falseBool==vfalseBool);
    MsgBuf.read_string(vstdstr);
    assert(vstdstr==stdstr);
    std::cout << "    std::string = " << vstdstr << std::endl;
    std::cout << "    All encoded/decoded values are equal." << std::endl;

    std::cout << "    Now reset buffer." << std::endl;
    // Read and write positions return to offset 5, so the second round reads from the first value
    // written after the reset.
    MsgBuf.reset();
    std::cout << "    Re-write on buffer..." << std::endl;
    BUFCHECK_VALUES(WRITE)
    std::cout << "   Read using alternative method..." << std::endl;
    BUFCHECK_VALUES(GET_CHECK)
    std::cout << "    All encoded/decoded values are equal." << std::endl;

    std::cout << "    Now reset buffer." << std::endl;
    MsgBuf.reset();
    std::cout << "    Re-write on buffer..." << std::endl;
#define WRITTEN(name, T, x, value)                               \
    MsgBuf.write_##name(x);                                      \
    std::cout << "        Written <";                            \
    rurudu::MessageBuffer::show(&x, sizeof(x));                  \
    std::cout << ">" << std::endl;
    BUFCHECK_VALUES(WRITTEN)
#undef WRITTEN
    std::cout << "    ...and assume it is ";
    // The values were just written in host order; claiming the other order makes every read wider
    // than one byte reverse its bytes. On a little-endian host u16 = 65450 (0xFFAA) is stored as
    // AA FF and read back as 0xAAFF; u8 is unchanged. The read values differ from the written
    // ones, so this round only prints them.
    if (rurudu::MessageBuffer::HostIsBigEndian()) {
        std::cout << "Little Endian";
        MsgBuf.assumeBufferIsLittleEndian();
        std::cout << " whereas the host was big" << std::endl;
    }
    if (rurudu::MessageBuffer::HostIsLittleEndian()) {
        std::cout << "Big Endian";
        MsgBuf.assumeBufferIsBigEndian();
        std::cout << " whereas the host was little" << std::endl;
    }
    // The first read line has two blanks before "<", the others one.
    const char* readLabel = "        Read  <";
#define READ(name, T, x, value)                                  \
    MsgBuf.read_##name(&v##x);                                   \
    std::cout << readLabel;                                      \
    readLabel = "        Read <";                                \
    rurudu::MessageBuffer::show(&v##x, sizeof(v##x));            \
    std::cout << ">" << std::endl;
    BUFCHECK_VALUES(READ)
#undef READ
    delete[] vstr;

    std::cout << "    Trying to overload the buffer..." << std::endl;
    std::cout << "    Current (Default) MessageBuffer MaxSize               = " << MsgBuf.maxSize() << std::endl;
    // reset() also returns the buffer to host order, undoing the foreign-order claim above.
    MsgBuf.reset();
    // Twice the capacity forces the writes through the growth path.
    u32 = 2 * MsgBuf.maxSize();
    char* bigstr = new char[u32 + 1];
    memset(bigstr, 'A', u32);
    bigstr[u32] = '\0';
    MsgBuf.write_uint32(u32);
    MsgBuf.write_chars(bigstr, u32);
    std::cout << "    Written char* is " << bigstr << std::endl;
    // The message length: 5 header bytes, 4 count bytes and 2 * the old capacity characters.
    u32 = MsgBuf.size();
    delete[] bigstr;
    std::cout << "    Current           MessageBuffer MaxSize               = " << MsgBuf.maxSize() << std::endl;
    // A uint32 count followed by characters has the same layout as a string, so read_string
    // recovers the whole run of 'A's.
    MsgBuf.read_string(vstdstr);
    std::cout << "    Read String is   " << vstdstr << std::endl;
    std::cout << "    Forcibly resize the buffer to " << 2 * MsgBuf.maxSize() << std::endl;
    MsgBuf.resize(2 * MsgBuf.maxSize());
    std::cout << "    Current           MessageBuffer MaxSize               = " << MsgBuf.maxSize() << std::endl;
    std::cout << "    Now reset buffer and assume size is                   = " << u32 << std::endl;
    // reset() rewrites only the 5 header bytes and keeps the stored data, so assumeSize restores
    // the previous length and the same string reads back again.
    MsgBuf.reset();
    MsgBuf.assumeSize(u32);
    vstdstr = "";
    MsgBuf.read_string(vstdstr);
    std::cout << "    (re)Read String is   " << vstdstr << std::endl;

    std::cout << "    preparing a buffer for network send..." << std::endl;
    MsgBuf.reset();
    MsgBuf.write_uint32(u32);
    MsgBuf.write_uint8(u8);
    MsgBuf.write_uint16(u16);
    // The header now announces 12 bytes: 5 header, 4 for u32, 1 for u8 and 2 for u16.
    MsgBuf.updateReservedBytes();
    std::cout << "    now (pseudo) sending a buffer of size " << MsgBuf.size() << " bytes ..." << std::endl;
    memcpy(MsgBuf2(0), MsgBuf(0), rurudu::MessageBuffer::reservedBytes);
    std::cout << "    MsgBuf = ";
    rurudu::MessageBuffer::show(MsgBuf(0), rurudu::MessageBuffer::reservedBytes);
    std::cout << std::endl;
    std::cout << "    MsgBuf2 = ";
    rurudu::MessageBuffer::show(MsgBuf2(0), rurudu::MessageBuffer::reservedBytes);
    std::cout << std::endl;
    std::cout << "    now (pseudo) receiving buffer header of "
              << static_cast<int>(rurudu::MessageBuffer::reservedBytes) << " bytes ..." << std::endl;
    std::cout << "    reconstruct receive buffer size from buffer header ..." << std::endl;
    // Takes byte order and total length from the copied header, so size() reports 12 and the body
    // copy below moves the remaining 7 bytes.
    MsgBuf2.assumeSizeFromReservedBytes();
    std::cout << "    seems to contain " << MsgBuf2.size() << " bytes..." << std::endl;
    std::cout << "    now (pseudo) receiving buffer content ..." << std::endl;
    memcpy(MsgBuf2(rurudu::MessageBuffer::reservedBytes), MsgBuf(rurudu::MessageBuffer::reservedBytes),
           MsgBuf2.size() - rurudu::MessageBuffer::reservedBytes);
    std::cout << "    reading buffer content..." << std::endl;
    vu32 = MsgBuf2.read_uint32();
    assert(vu32==u32);
    vu8 = MsgBuf2.read_uint8();
    assert(vu8==u8);
    vu16 = MsgBuf2.read_uint16();
    assert(vu16==u16);
    std::cout << "Testing MessageBuffer class END." << std::endl;
}

int main()
{
    // One of the two compile-time tests names the host order; the buffer is freed after the tests.
    rurudu::MessageBuffer* MsgBuf = new rurudu::MessageBuffer();
    std::cout << "RurUDU MessageBuffer Tests->BEGIN..." << std::endl;
    std::cout << "    Host is ";
    if (rurudu::MessageBuffer::HostIsBigEndian())
        std::cout << "Big Endian";
    if (rurudu::MessageBuffer::HostIsLittleEndian())
        std::cout << "Little Endian";
    std::cout << std::endl;
    messageBufferTests(*MsgBuf);
    std::cout << "RurUDU MessageBuffer Test->END." << std::endl;
    delete MsgBuf;
    return EXIT_SUCCESS;
}
