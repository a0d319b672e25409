// How each kind of network message field is written, read, sized and shown:
// the kinds shared with the local messages use their codec; record lists, the
// one-byte transport and order, the event flag and the timestamp are the
// network family's own. The per-kind macros expand inside a class's generated
// routines, where `buffer` or `out` and the fields are in scope.
#ifndef VELTRA_NETMSG_NETCODEC_HH_INCLUDED
#define VELTRA_NETMSG_NETCODEC_HH_INCLUDED

#include <veltra/NM_FOM.hh>

#include "messages/FieldCodec.hh"

#include <rurudu/MessageBuffer.hh>

#include <cstdint>
#include <ostream>
#include <vector>

namespace veltra::netmsg {

template <typename Record>
void writeRecords(rurudu::MessageBuffer& b, const std::vector<Record>& records)
{
    b.write_uint32(static_cast<uint32_t>(records.size()));
    for (const Record& r : records)
        r.serialize(b);
}

// The count is refused when the bytes that remain cannot hold that many of the
// smallest record, before the list is sized to it; what the list held before
// is replaced.
template <typename Record>
void readRecords(rurudu::MessageBuffer& b, std::vector<Record>& records)
{
    uint64_t offset = 0;
    const uint32_t n = field::readCount(b, offset);
    const uint64_t least = static_cast<uint64_t>(n) * nmMinimumWireSize<Record>;
    if (least > b.size() - offset)
        field::refuseRead(b, "read_records", least, offset);
    records.clear();
    records.resize(n);
    for (Record& r : records)
        r.deserialize(b);
}

template <typename Record>
uint64_t recordsSize(const std::vector<Record>& records)
{
    uint64_t n = 4;
    for (const Record& r : records)
        n += r.wireSize();
    return n;
}

template <typename Record>
void showRecords(std::ostream& out, const char* member, const std::vector<Record>& records)
{
    out << "    " << member << " [] =" << std::endl;
    for (const Record& r : records)
        r.show(out);
    out << std::endl;
}

// A field whose value the library cannot print shows this placeholder.
inline void showNative(std::ostream& out, const char* prefix, const char* member, const char* typeName)
{
    out << prefix << "      //FIXME FIXME don't know how to serialize native field <" << member << "> of type <"
        << typeName << ">" << std::endl;
}

} // namespace veltra::netmsg

// ---- write
#define VELTRA_NM_WRITE_HANDLE(member, Member) buffer.write_uint32(member);
#define VELTRA_NM_WRITE_I32(member, Member) buffer.write_int32(member);
#define VELTRA_NM_WRITE_BOOL(member, Member) buffer.write_bool(member);
#define VELTRA_NM_WRITE_SWITCH(member, Member) buffer.write_bool(member);
#define VELTRA_NM_WRITE_BYTE(member, Member) field::writeU8(buffer, member);
#define VELTRA_NM_WRITE_STRING(member, Member) buffer.write_string(member);
#define VELTRA_NM_WRITE_OPT_STRING(member, Member) \
    field::writeOptional(buffer, _has##Member, member, field::writeString);
#define VELTRA_NM_WRITE_HANDLE_LIST(member, Member) field::writeHandleList(buffer, member);
#define VELTRA_NM_WRITE_VALUE_LIST(member, Member) field::writeValueList(buffer, member);
#define VELTRA_NM_WRITE_RECORD_LIST(member, Member) netmsg::writeRecords(buffer, member);
#define VELTRA_NM_WRITE_OPT_FLAG(member, Member) buffer.write_bool(_has##Member);
#define VELTRA_NM_WRITE_TIMESTAMP(member, Member)

// ---- read
#define VELTRA_NM_READ_HANDLE(member, Member) member = buffer.read_uint32();
#define VELTRA_NM_READ_I32(member, Member) member = buffer.read_int32();
#define VELTRA_NM_READ_BOOL(member, Member) member = buffer.read_bool();
#define VELTRA_NM_READ_SWITCH(member, Member) member = buffer.read_bool();
#define VELTRA_NM_READ_BYTE(member, Member) field::readU8(buffer, member);
#define VELTRA_NM_READ_STRING(member, Member) buffer.read_string(member);
#define VELTRA_NM_READ_OPT_STRING(member, Member) \
    field::readOptional(buffer, _has##Member, member, field::readString);
#define VELTRA_NM_READ_HANDLE_LIST(member, Member) field::readHandleList(buffer, member, #member);
#define VELTRA_NM_READ_VALUE_LIST(member, Member) field::readValueList(buffer, member, #member);
#define VELTRA_NM_READ_RECORD_LIST(member, Member) netmsg::readRecords(buffer, member);
#define VELTRA_NM_READ_OPT_FLAG(member, Member) _has##Member = buffer.read_bool();
#define VELTRA_NM_READ_TIMESTAMP(member, Member)

// ---- size on the wire
#define VELTRA_NM_SIZE_HANDLE(member, Member) +4
#define VELTRA_NM_SIZE_I32(member, Member) +4
#define VELTRA_NM_SIZE_BOOL(member, Member) +1
#define VELTRA_NM_SIZE_SWITCH(member, Member) +1
#define VELTRA_NM_SIZE_BYTE(member, Member) +1
#define VELTRA_NM_SIZE_STRING(member, Member) +field::stringSize(member)
#define VELTRA_NM_SIZE_OPT_STRING(member, Member) +1 + (_has##Member ? field::stringSize(member) : 0)
#define VELTRA_NM_SIZE_HANDLE_LIST(member, Member) +field::handleListSize(member)
#define VELTRA_NM_SIZE_VALUE_LIST(member, Member) +field::valueListSize(member)
#define VELTRA_NM_SIZE_RECORD_LIST(member, Member) +netmsg::recordsSize(member)
#define VELTRA_NM_SIZE_OPT_FLAG(member, Member) +1
#define VELTRA_NM_SIZE_TIMESTAMP(member, Member) +0

// ---- show
#define VELTRA_NM_SHOW_HANDLE(Type, member) field::showLine(out, #member, member);
#define VELTRA_NM_SHOW_I32(Type, member) field::showLine(out, #member, member);
#define VELTRA_NM_SHOW_BOOL(Type, member) field::showBool(out, #member, member);
#define VELTRA_NM_SHOW_SWITCH(Type, member) field::showBool(out, #member, member);
#define VELTRA_NM_SHOW_BYTE(Type, member) field::showLine(out, #member, member);
#define VELTRA_NM_SHOW_STRING(Type, member) field::showLine(out, #member, member);
#define VELTRA_NM_SHOW_OPT_STRING(Type, member) field::showOptionalString(out, #member, member);
#define VELTRA_NM_SHOW_HANDLE_LIST(Type, member) field::showHandleList(out, #member, member);
#define VELTRA_NM_SHOW_VALUE_LIST(Type, member) field::showValueList(out, #member, #Type, member.size());
#define VELTRA_NM_SHOW_RECORD_LIST(Type, member) netmsg::showRecords(out, #member, member);
#define VELTRA_NM_SHOW_OPT_FLAG(Type, member) netmsg::showNative(out, "(opt) " #member " =", #member, #Type);
#define VELTRA_NM_SHOW_TIMESTAMP(Type, member) netmsg::showNative(out, " " #member " = ", #member, #Type);

#endif // VELTRA_NETMSG_NETCODEC_HH_INCLUDED
