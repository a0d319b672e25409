// How each kind of message member is written, read, sized and shown; shared
// by the local and the network message families.
// Reads treat the buffer as hostile: a count is checked against the bytes that
// remain before a list is sized to it, and lists are moved in bulk.
#ifndef VELTRA_MESSAGES_FIELDCODEC_HH_INCLUDED
#define VELTRA_MESSAGES_FIELDCODEC_HH_INCLUDED

#include <veltra/BasicMessage.hh>
#include <veltra/Extent.hh>
#include <veltra/ValueList.hh>

#include <rurudu/MessageBuffer.hh>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace veltra::field {

// No extent data travels behind an extent count, so nothing else bounds it.
constexpr uint32_t maximumExtentCount = 65536;

// Raises the buffer's own error, in the buffer's own words, for a list whose
// count the bytes that remain cannot hold: a refused count travels the same
// road as any other read past the data. offset is the read position.
[[noreturn]] void refuseRead(rurudu::MessageBuffer& buffer, const char* operation, uint64_t size, uint64_t offset);
// Raises the buffer's error for an extent count above maximumExtentCount.
[[noreturn]] void refuseExtentCount(const char* member, uint32_t count);

// Reads a u32 count and returns it with the read position after it.
inline uint32_t readCount(rurudu::MessageBuffer& buffer, uint64_t& offset)
{
    uint32_t count = 0;
    const int32_t at = buffer.read_uint32(&count);
    offset = static_cast<uint64_t>(static_cast<uint32_t>(at)) + 4;
    return count;
}

// ---- writing
inline void writeHandle(rurudu::MessageBuffer& b, uint32_t v) { b.write_uint32(v); }
inline void writeU8(rurudu::MessageBuffer& b, uint32_t v) { b.write_uint8(static_cast<uint8_t>(v & 0xFFu)); }
inline void writeU16(rurudu::MessageBuffer& b, ResignAction v) { b.write_uint16(static_cast<uint16_t>(v)); }
inline void writeU32(rurudu::MessageBuffer& b, uint32_t v) { b.write_uint32(v); }
inline void writeBool(rurudu::MessageBuffer& b, bool v) { b.write_bool(v); }
inline void writeDouble(rurudu::MessageBuffer& b, double v) { b.write_double(v); }
inline void writeString(rurudu::MessageBuffer& b, const std::string& v) { b.write_string(v); }
inline void writeRetraction(rurudu::MessageBuffer& b, const EventRetraction& v) { v.serialize(b); }

inline void writeHandleList(rurudu::MessageBuffer& b, const std::vector<uint32_t>& v)
{
    const uint32_t n = static_cast<uint32_t>(v.size());
    b.write_uint32(n);
    if (n != 0)
        b.write_uint32s(v.data(), n);
}

// Value lists: u32 count, then per value a u32 length and the bytes. Decoding
// costs at most two allocations whatever the count (none when the list's
// storage is already large enough); a list that runs past the data is refused
// with the buffer's error and left empty.
struct ValueListCodec {
    static void write(rurudu::MessageBuffer& b, const ValueList& v);
    static void read(rurudu::MessageBuffer& b, ValueList& v);
};

inline void writeValueList(rurudu::MessageBuffer& b, const ValueList& v) { ValueListCodec::write(b, v); }

inline void writeExtentCount(rurudu::MessageBuffer& b, const std::vector<Extent>& v)
{
    b.write_uint32(static_cast<uint32_t>(v.size()));
}

template <typename T, typename Write>
inline void writeOptional(rurudu::MessageBuffer& b, bool present, const T& v, Write write)
{
    b.write_bool(present);
    if (present)
        write(b, v);
}

// ---- reading
inline void readHandle(rurudu::MessageBuffer& b, uint32_t& v) { v = b.read_uint32(); }
inline void readU8(rurudu::MessageBuffer& b, uint32_t& v) { v = b.read_uint8(); }
inline void readU16(rurudu::MessageBuffer& b, ResignAction& v) { v = static_cast<ResignAction>(b.read_uint16()); }
inline void readU32(rurudu::MessageBuffer& b, uint32_t& v) { v = b.read_uint32(); }
inline void readBool(rurudu::MessageBuffer& b, bool& v) { v = b.read_bool(); }
inline void readDouble(rurudu::MessageBuffer& b, double& v) { v = b.read_double(); }
inline void readString(rurudu::MessageBuffer& b, std::string& v) { b.read_string(v); }
inline void readRetraction(rurudu::MessageBuffer& b, EventRetraction& v) { v.deserialize(b); }

void readHandleList(rurudu::MessageBuffer& b, std::vector<uint32_t>& v, const char* member);
inline void readValueList(rurudu::MessageBuffer& b, ValueList& v, const char*) { ValueListCodec::read(b, v); }
void readExtentCount(rurudu::MessageBuffer& b, std::vector<Extent>& v, const char* member);

// A presence byte other than 1 reads as absent, and the value held before stays.
template <typename T, typename Read>
inline void readOptional(rurudu::MessageBuffer& b, bool& present, T& v, Read read)
{
    present = b.read_bool();
    if (present)
        read(b, v);
}

// ---- sizes on the wire
inline uint64_t stringSize(const std::string& v) { return 4 + static_cast<uint64_t>(v.size()); }
inline uint64_t handleListSize(const std::vector<uint32_t>& v) { return 4 + 4 * static_cast<uint64_t>(v.size()); }
inline uint64_t valueListSize(const ValueList& v) { return 4 + 4 * static_cast<uint64_t>(v.size()) + v.byteCount(); }
constexpr uint64_t retractionSize = 4 + 8;

// ---- display
template <typename T>
inline void showLine(std::ostream& out, const char* member, const T& v)
{
    out << " " << member << " = " << v << " " << std::endl;
}
inline void showBool(std::ostream& out, const char* member, bool v)
{
    out << " " << member << " = " << (v ? "1" : "0") << " " << std::endl;
}
void showHandleList(std::ostream& out, const char* member, const std::vector<uint32_t>& v);
void showValueList(std::ostream& out, const char* member, const char* typeName, size_t count);
void showOptionalString(std::ostream& out, const char* member, const std::string& v);
void showRetraction(std::ostream& out, const char* member, const EventRetraction& v, bool optional);

} // namespace veltra::field

#endif // VELTRA_MESSAGES_FIELDCODEC_HH_INCLUDED
