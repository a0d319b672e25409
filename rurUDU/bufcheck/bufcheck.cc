// bufcheck: exercises rurudu::MessageBuffer through its object interface and
// prints what it does. Every check is an assertion, kept in every build.
#undef NDEBUG
#include <rurudu/MessageBuffer.hh>

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

// Assertion messages name this unit by its historical name.
#line 14 "rurUDU/MessageBufferTests"

static void messageBufferTests(rurudu::MessageBuffer& MsgBuf)
{
    const char* str = "a char* string";
    char* vstr = NULL;
    std::string stdstr = "a std:string";
    std::string vstdstr;
    uint8_t u8 = 232;
    uint8_t vu8 = 0;
    int8_t i8 = -125;
    int8_t vi8 = 0;
    uint16_t u16 = 65450;
    uint16_t vu16 = 0;
    int16_t i16 = -576;
    int16_t vi16 = 0;
    uint32_t u32 = 0xFFAAEEBB;
    uint32_t vu32 = 0;
    int32_t i32 = -9999;
    int32_t vi32 = 0;
    uint64_t u64 = 0x00000000FFEEDDCCULL;
    uint64_t vu64 = 0;
    int64_t i64 = -1000000000;
    int64_t vi64 = 0;
    float f32 = 3.1415927f;
    float vf32 = 0;
    double d64 = 2.7182818;
    double vd64 = 0;
    bool trueBool = true;
    bool vtrueBool = false;
    bool falseBool = false;
    bool vfalseBool = true;

    rurudu::MessageBuffer MsgBuf2;

    std::cout << "Testing MessageBuffer class BEGIN..." << std::endl;
    std::cout << "    Current (Default) MessageBuffer MaxSize               = " << MsgBuf.maxSize() << std::endl;
    std::cout << "    Current (initially void) MessageBuffer size = " << MsgBuf.size() << std::endl;

    std::cout << "    Encoding to buffer..." << std::endl;
    std::cout << "    bytes string = " << str << std::endl;
    MsgBuf.write_uint32(static_cast<uint32_t>(strlen(str)));
    MsgBuf.write_chars(str, static_cast<uint32_t>(strlen(str)));
    MsgBuf.write_uint8(u8);
    MsgBuf.write_uint16(u16);
    MsgBuf.write_uint32(u32);
    MsgBuf.write_uint64(u64);
    MsgBuf.write_int8(i8);
    MsgBuf.write_int16(i16);
    MsgBuf.write_int32(i32);
    MsgBuf.write_int64(i64);
    MsgBuf.write_float(f32);
    MsgBuf.write_double(d64);
    MsgBuf.write_bool(trueBool);
    MsgBuf.write_bool(falseBool);
    std::cout << "    std::string = " << stdstr << std::endl;
    MsgBuf.write_string(stdstr);
    std::cout << "    Current MessageBuffer size                  = " << MsgBuf.size() << std::endl;

    std::cout << "    Decoding from buffer..." << std::endl;
    MsgBuf.read_uint32(&vu32);
    vstr = new char[vu32 + 1];
    memset(vstr, 0, vu32 + 1);
    MsgBuf.read_chars(vstr, vu32);
    std::cout << "    bytes string = " << vstr << std::endl;
    assert(0==strcmp(str,vstr));
    MsgBuf.read_uint8(&vu8);
    assert(vu8==u8);
    MsgBuf.read_uint16(&vu16);
    assert(vu16==u16);
    MsgBuf.read_uint32(&vu32);
    assert(vu32==u32);
    MsgBuf.read_uint64(&vu64);
    assert(vu64==u64);
    MsgBuf.read_int8(&vi8);
    assert(vi8==i8);
    MsgBuf.read_int16(&vi16);
    assert(vi16==i16);
    MsgBuf.read_int32(&vi32);
    assert(vi32==i32);
    MsgBuf.read_int64(&vi64);
    assert(vi64==i64);
    MsgBuf.read_float(&vf32);
    assert(vf32==f32);
    MsgBuf.read_double(&vd64);
    assert(vd64==d64);
    vtrueBool = MsgBuf.read_bool();
    assert(trueBool==vtrueBool);
    vfalseBool = MsgBuf.read_bool();
    assert(falseBool==vfalseBool);
    MsgBuf.read_string(vstdstr);
    assert(vstdstr==stdstr);
    std::cout << "    std::string = " << vstdstr << std::endl;
    std::cout << "    All encoded/decoded values are equal." << std::endl;

    std::cout << "    Now reset buffer." << std::endl;
    MsgBuf.reset();
    std::cout << "    Re-write on buffer..." << std::endl;
    MsgBuf.write_uint8(u8);
    MsgBuf.write_uint16(u16);
    MsgBuf.write_uint32(u32);
    MsgBuf.write_uint64(u64);
    MsgBuf.write_int8(i8);
    MsgBuf.write_int16(i16);
    MsgBuf.write_int32(i32);
    MsgBuf.write_int64(i64);
    MsgBuf.write_float(f32);
    MsgBuf.write_double(d64);
    std::cout << "   Read using alternative method..." << std::endl;
    vu8 = MsgBuf.read_uint8();
    assert(vu8==u8);
    vu16 = MsgBuf.read_uint16();
    assert(vu16==u16);
    vu32 = MsgBuf.read_uint32();
    assert(vu32==u32);
    vu64 = MsgBuf.read_uint64();
    assert(vu64==u64);
    vi8 = MsgBuf.read_int8();
    assert(vi8==i8);
    vi16 = MsgBuf.read_int16();
    assert(vi16==i16);
    vi32 = MsgBuf.read_int32();
    assert(vi32==i32);
    vi64 = MsgBuf.read_int64();
    assert(vi64==i64);
    vf32 = MsgBuf.read_float();
    assert(vf32==f32);
    vd64 = MsgBuf.read_double();
    assert(vd64==d64);
    std::cout << "    All encoded/decoded values are equal." << std::endl;

    std::cout << "    Now reset buffer." << std::endl;
    MsgBuf.reset();
    std::cout << "    Re-write on buffer..." << std::endl;
#define WRITTEN(writer, value)                                   \
    MsgBuf.writer(value);                                        \
    std::cout << "        Written <";                            \
    rurudu::MessageBuffer::show(&value, sizeof(value));          \
    std::cout << ">" << std::endl;
    WRITTEN(write_uint8, u8)
    WRITTEN(write_uint16, u16)
    WRITTEN(write_uint32, u32)
    WRITTEN(write_uint64, u64)
    WRITTEN(write_int8, i8)
    WRITTEN(write_int16, i16)
    WRITTEN(write_int32, i32)
    WRITTEN(write_int64, i64)
    WRITTEN(write_float, f32)
    WRITTEN(write_double, d64)
#undef WRITTEN
    std::cout << "    ...and assume it is ";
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
#define READ(reader, label, value)                               \
    MsgBuf.reader(&value);                                       \
    std::cout << label;                                          \
    rurudu::MessageBuffer::show(&value, sizeof(value));          \
    std::cout << ">" << std::endl;
    READ(read_uint8, "        Read  <", vu8)
    READ(read_uint16, "        Read <", vu16)
    READ(read_uint32, "        Read <", vu32)
    READ(read_uint64, "        Read <", vu64)
    READ(read_int8, "        Read <", vi8)
    READ(read_int16, "        Read <", vi16)
    READ(read_int32, "        Read <", vi32)
    READ(read_int64, "        Read <", vi64)
    READ(read_float, "        Read <", vf32)
    READ(read_double, "        Read <", vd64)
#undef READ
    delete[] vstr;

    std::cout << "    Trying to overload the buffer..." << std::endl;
    std::cout << "    Current (Default) MessageBuffer MaxSize               = " << MsgBuf.maxSize() << std::endl;
    MsgBuf.reset();
    u32 = 2 * MsgBuf.maxSize();
    char* bigstr = new char[u32 + 1];
    memset(bigstr, 'A', u32);
    bigstr[u32] = '\0';
    MsgBuf.write_uint32(u32);
    MsgBuf.write_chars(bigstr, u32);
    std::cout << "    Written char* is " << bigstr << std::endl;
    u32 = MsgBuf.size();
    delete[] bigstr;
    std::cout << "    Current           MessageBuffer MaxSize               = " << MsgBuf.maxSize() << std::endl;
    MsgBuf.read_string(vstdstr);
    std::cout << "    Read String is   " << vstdstr << std::endl;
    std::cout << "    Forcibly resize the buffer to " << 2 * MsgBuf.maxSize() << std::endl;
    MsgBuf.resize(2 * MsgBuf.maxSize());
    std::cout << "    Current           MessageBuffer MaxSize               = " << MsgBuf.maxSize() << std::endl;
    std::cout << "    Now reset buffer and assume size is                   = " << u32 << std::endl;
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
