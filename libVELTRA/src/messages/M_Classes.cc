// Construction, serialisation, deserialisation and display of the 147 local
// message classes, each routine generated from the table in M_Classes.def.
#include <veltra/M_Classes.hh>

#include <veltra/Exception.hh>

#include "FieldCodec.hh"

#include <ostream>

namespace veltra {

// ---- constructors and destructors
#define M_BARE(number, ENUMERATOR, Class)                                              \
    M_##Class::M_##Class()                                                             \
    {                                                                                  \
        messageName = "M_" #Class;                                                     \
        type = Message::ENUMERATOR;                                                    \
    }                                                                                  \
    M_##Class::~M_##Class() = default;
// Regular and derived classes alike get a constructor that records their own name and type
// enumerator; the field list is dropped in this pass.
#define M_CLASS(number, ENUMERATOR, Class, FIELDS) M_BARE(number, ENUMERATOR, Class)
// A derived class records its own enumerator here, not its base's, and that is the value its
// deserialize checks against later.
#define M_DERIVED(number, ENUMERATOR, Class, Base) M_BARE(number, ENUMERATOR, Class)
#include <veltra/M_Classes.def>

// ---- serialize: the header, then each member in table order
#define VELTRA_M_WRITE_HANDLE(member, Member) field::writeHandle(buffer, member);
// Fixed-width numbers go through the field codec, and each writer's byte count must equal the size
// given for its kind in the body-size pass below.
#define VELTRA_M_WRITE_U8(member, Member) field::writeU8(buffer, member);
#define VELTRA_M_WRITE_U16(member, Member) field::writeU16(buffer, member);
// U16 takes two bytes and U32 four, as the size pass counts them.
#define VELTRA_M_WRITE_U32(member, Member) field::writeU32(buffer, member);
#define VELTRA_M_WRITE_BOOL(member, Member) field::writeBool(buffer, member);
// A switch is written exactly like a bool, as one byte on the wire.
#define VELTRA_M_WRITE_SWITCH(member, Member) field::writeBool(buffer, member);
#define VELTRA_M_WRITE_DOUBLE(member, Member) field::writeDouble(buffer, member);
#define VELTRA_M_WRITE_STRING(member, Member) field::writeString(buffer, member);
// Writes the member's _has flag first and the string only when the flag is set, matching the 1
// plus optional size counted below.
#define VELTRA_M_WRITE_OPT_STRING(member, Member) \
    field::writeOptional(buffer, _has##Member, member, field::writeString);
#define VELTRA_M_WRITE_HANDLE_LIST(member, Member) field::writeHandleList(buffer, member);
#define VELTRA_M_WRITE_VALUE_LIST(member, Member) field::writeValueList(buffer, member);
#define VELTRA_M_WRITE_RETRACTION(member, Member) field::writeRetraction(buffer, member);
// Same flag-then-value pattern as the optional string, using the retraction writer.
#define VELTRA_M_WRITE_OPT_RETRACTION(member, Member) \
    field::writeOptional(buffer, _has##Member, member, field::writeRetraction);
#define VELTRA_M_WRITE_EXTENT_COUNT(member, Member) field::writeExtentCount(buffer, member);

// Token pasting picks the writer by kind, so a kind with no VELTRA_M_WRITE_ macro fails to compile
// instead of being skipped.
#define M_FIELD(kind, Type, member, Member) VELTRA_M_WRITE_##kind(member, Member)
// The Message header always goes first, and the order of FIELDS in the table is the wire order, so
// reordering a row changes the format. This pass defines no M_DERIVED; per the note above the
// derived deserialize, those classes use their base's layout.
#define M_CLASS(number, ENUMERATOR, Class, FIELDS)                                     \
    void M_##Class::serialize(rurudu::MessageBuffer& buffer)                           \
    {                                                                                  \
        Message::serialize(buffer);                                                    \
        FIELDS                                                                         \
    }
#include <veltra/M_Classes.def>

// ---- deserialize: the header, then, when the type read is this class's own,
// each member in table order. An answer of another class is left for the
// caller's type check rather than read with this class's layout.
#define VELTRA_M_READ_HANDLE(member, Member) field::readHandle(buffer, member);
// Each reader mirrors its writer above, and the two lists must keep the same kinds in the same
// order.
#define VELTRA_M_READ_U8(member, Member) field::readU8(buffer, member);
#define VELTRA_M_READ_U16(member, Member) field::readU16(buffer, member);
#define VELTRA_M_READ_U32(member, Member) field::readU32(buffer, member);
#define VELTRA_M_READ_BOOL(member, Member) field::readBool(buffer, member);
// A switch reads back as a bool, one byte.
#define VELTRA_M_READ_SWITCH(member, Member) field::readBool(buffer, member);
#define VELTRA_M_READ_DOUBLE(member, Member) field::readDouble(buffer, member);
#define VELTRA_M_READ_STRING(member, Member) field::readString(buffer, member);
// Reads the presence flag into the member's _has field, then reads the string only if the flag is
// set.
#define VELTRA_M_READ_OPT_STRING(member, Member) \
    field::readOptional(buffer, _has##Member, member, field::readString);
// List readers also receive the member's name as a string literal.
#define VELTRA_M_READ_HANDLE_LIST(member, Member) field::readHandleList(buffer, member, #member);
#define VELTRA_M_READ_VALUE_LIST(member, Member) field::readValueList(buffer, member, #member);
#define VELTRA_M_READ_RETRACTION(member, Member) field::readRetraction(buffer, member);
// Same flag-then-value pattern as the optional string, using the retraction reader.
#define VELTRA_M_READ_OPT_RETRACTION(member, Member) \
    field::readOptional(buffer, _has##Member, member, field::readRetraction);
// Like the list readers, this reader receives the member's name.
#define VELTRA_M_READ_EXTENT_COUNT(member, Member) field::readExtentCount(buffer, member, #member);

#define M_FIELD(kind, Type, member, Member) VELTRA_M_READ_##kind(member, Member)
// readBody is kept apart from deserialize so a derived class can call it after its own type check.
// When the type read differs, the body is left unread and the members keep their earlier values,
// so the caller's type check must catch the mismatch.
#define M_CLASS(number, ENUMERATOR, Class, FIELDS)                                     \
    void M_##Class::readBody(rurudu::MessageBuffer& buffer) { FIELDS }                 \
    void M_##Class::deserialize(rurudu::MessageBuffer& buffer)                         \
    {                                                                                  \
        Message::deserialize(buffer);                                                  \
        if (type == Message::ENUMERATOR)                                               \
            readBody(buffer);                                                          \
    }
// Irregular: these classes take their members, wire layout and display from
// their base, but must accept their own type number, not the base's.
#define M_DERIVED(number, ENUMERATOR, Class, Base)                                     \
    void M_##Class::deserialize(rurudu::MessageBuffer& buffer)                         \
    {                                                                                  \
        Message::deserialize(buffer);                                                  \
        if (type == Message::ENUMERATOR)                                               \
            M_##Base::readBody(buffer);                                                \
    }
#include <veltra/M_Classes.def>

// ---- body size, for sizing the send buffer once
#define VELTRA_M_SIZE_HANDLE(member, Member) +4
// Byte counts per kind, each equal to what the matching writer emits.
#define VELTRA_M_SIZE_U8(member, Member) +1
#define VELTRA_M_SIZE_U16(member, Member) +2
#define VELTRA_M_SIZE_U32(member, Member) +4
#define VELTRA_M_SIZE_BOOL(member, Member) +1
#define VELTRA_M_SIZE_SWITCH(member, Member) +1
#define VELTRA_M_SIZE_DOUBLE(member, Member) +8
#define VELTRA_M_SIZE_STRING(member, Member) +field::stringSize(member)
// Example: an absent optional string counts 1 byte for the flag alone, while a present one counts
// 1 plus its stringSize.
#define VELTRA_M_SIZE_OPT_STRING(member, Member) +1 + (_has##Member ? field::stringSize(member) : 0)
#define VELTRA_M_SIZE_HANDLE_LIST(member, Member) +field::handleListSize(member)
#define VELTRA_M_SIZE_VALUE_LIST(member, Member) +field::valueListSize(member)
// A retraction counts a fixed size whatever its value.
#define VELTRA_M_SIZE_RETRACTION(member, Member) +field::retractionSize
#define VELTRA_M_SIZE_OPT_RETRACTION(member, Member) +1 + (_has##Member ? field::retractionSize : 0)
// An extent count counts 4 bytes whatever the member holds.
#define VELTRA_M_SIZE_EXTENT_COUNT(member, Member) +4

#define M_FIELD(kind, Type, member, Member) VELTRA_M_SIZE_##kind(member, Member)
// Expands to return 0 followed by one +term per field, so an empty field list gives 0. Example: a
// handle and a U16 give 0 +4 +2 = 6.
#define M_CLASS(number, ENUMERATOR, Class, FIELDS)                                     \
    uint64_t M_##Class::bodySize() const { return 0 FIELDS; }
#include <veltra/M_Classes.def>

// ---- show: begin line, the message block, each member, end line
#define VELTRA_M_SHOW_HANDLE(Type, member) field::showLine(out, #member, member);
// Each line carries the member's name, taken as text from the table.
#define VELTRA_M_SHOW_U8(Type, member) field::showLine(out, #member, member);
// A U16 is widened to int32_t before display.
#define VELTRA_M_SHOW_U16(Type, member) field::showLine(out, #member, static_cast<int32_t>(member));
#define VELTRA_M_SHOW_U32(Type, member) field::showLine(out, #member, member);
#define VELTRA_M_SHOW_BOOL(Type, member) field::showBool(out, #member, member);
#define VELTRA_M_SHOW_SWITCH(Type, member) field::showBool(out, #member, member);
#define VELTRA_M_SHOW_DOUBLE(Type, member) field::showLine(out, #member, member);
#define VELTRA_M_SHOW_STRING(Type, member) field::showLine(out, #member, member);
#define VELTRA_M_SHOW_OPT_STRING(Type, member) field::showOptionalString(out, #member, member);
#define VELTRA_M_SHOW_HANDLE_LIST(Type, member) field::showHandleList(out, #member, member);
// A value list shows its element type name and its count, not its bytes.
#define VELTRA_M_SHOW_VALUE_LIST(Type, member) field::showValueList(out, #member, #Type, member.size());
// The last argument tells showRetraction whether the retraction is the optional kind.
#define VELTRA_M_SHOW_RETRACTION(Type, member) field::showRetraction(out, #member, member, false);
#define VELTRA_M_SHOW_OPT_RETRACTION(Type, member) field::showRetraction(out, #member, member, true);
// An extent count is shown the same way as a value list, by type name and size.
#define VELTRA_M_SHOW_EXTENT_COUNT(Type, member) field::showValueList(out, #member, #Type, member.size());

// Same kind dispatch as the other passes, but the show macros take the declared Type in place of
// the has-flag name.
#define M_FIELD(kind, Type, member, Member) VELTRA_M_SHOW_##kind(Type, member)
// The Message block is nested between this class's Begin and End lines and is followed by the
// members in table order.
#define M_CLASS(number, ENUMERATOR, Class, FIELDS)                                     \
    std::ostream& M_##Class::show(std::ostream& out) const                             \
    {                                                                                  \
        out << "[M_" #Class " -Begin]" << std::endl;                                   \
        Message::show(out);                                                            \
        FIELDS                                                                         \
        out << "[M_" #Class " -End]" << std::endl;                                     \
        return out;                                                                    \
    }
#include <veltra/M_Classes.def>

} // namespace veltra
