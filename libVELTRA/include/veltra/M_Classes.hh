// The 147 local message classes, one per message type, all generated from the
// table in M_Classes.def.
//
// Every class veltra::M_<Words> has a default constructor giving it its type
// and name, and inline accessors named after each member (Member = the member
// name with its first letter in upper case):
//   scalars and strings   setMember(value), getMember()
//   optional members      setMember(value) also raises the presence flag _hasMember
//   handle / value lists  setMemberSize(n), getMemberSize(), setMember(value, i),
//                         getMember(i), getMember() (the whole list);
//                         an index at or above the size raises ArrayIndexOutOfBounds;
//                         a value list also takes setMember(data, length, i), and
//                         getMember(i) is a ValueView into the message (no copy)
//   extent counts         setMemberSize(n), getMemberSize(), getMember()
//   passive               passiveOn(), passiveOff() besides setPassive/getPassive
// Classes with members of their own also override serialize, deserialize and
// show; the others travel and display as a plain veltra::Message.
#ifndef VELTRA_M_CLASSES_HH_INCLUDED
#define VELTRA_M_CLASSES_HH_INCLUDED

#include <veltra.hh>
#include <veltra/BasicMessage.hh>
#include <veltra/Extent.hh>
#include <veltra/Message.hh>
#include <veltra/MessageTable.hh>
#include <veltra/ValueList.hh>

#include <rurudu/MessageBuffer.hh>

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace veltra {

namespace message_detail {
// The class name is the enumerator's words, each with only its first letter in
// upper case, joined by underscores.
constexpr bool isClassNameOf(const char* enumerator, const char* name)
{
    bool wordStart = true;
    for (; *enumerator != '\0' || *name != '\0'; ++enumerator, ++name) {
        const char e = *enumerator;
        const char n = *name;
        if (e == '_') {
            if (n != '_')
                return false;
            wordStart = true;
            continue;
        }
        const char expected = wordStart ? e : static_cast<char>(e >= 'A' && e <= 'Z' ? e - 'A' + 'a' : e);
        if (n != expected)
            return false;
        wordStart = false;
    }
    return true;
}
} // namespace message_detail

// Member declarations and accessors, by kind.
#define VELTRA_M_SCALAR(Type, member, Member, init)                                    \
public:                                                                                \
    void set##Member(Type value) { member = value; }                                   \
    Type get##Member() const { return member; }                                        \
                                                                                       \
protected:                                                                             \
    Type member{init};

#define VELTRA_M_DECL_HANDLE(Type, member, Member, init) VELTRA_M_SCALAR(Type, member, Member, init)
#define VELTRA_M_DECL_U8(Type, member, Member, init) VELTRA_M_SCALAR(Type, member, Member, init)
#define VELTRA_M_DECL_U16(Type, member, Member, init) VELTRA_M_SCALAR(Type, member, Member, init)
#define VELTRA_M_DECL_U32(Type, member, Member, init) VELTRA_M_SCALAR(Type, member, Member, init)
#define VELTRA_M_DECL_BOOL(Type, member, Member, init) VELTRA_M_SCALAR(Type, member, Member, init)
#define VELTRA_M_DECL_DOUBLE(Type, member, Member, init) VELTRA_M_SCALAR(Type, member, Member, init)

#define VELTRA_M_DECL_SWITCH(Type, member, Member, init)                               \
public:                                                                                \
    void member##On() { member = true; }                                               \
    void member##Off() { member = false; }                                             \
    VELTRA_M_SCALAR(Type, member, Member, init)

#define VELTRA_M_DECL_STRING(Type, member, Member, init) VELTRA_PLAIN_MEMBER(Type, member, Member, init)
#define VELTRA_M_DECL_RETRACTION(Type, member, Member, init) VELTRA_PLAIN_MEMBER(Type, member, Member, init)
#define VELTRA_M_DECL_OPTIONAL(Type, member, Member, init) VELTRA_OPTIONAL_MEMBER(Type, member, Member, init)
#define VELTRA_M_DECL_OPT_STRING(Type, member, Member, init) VELTRA_OPTIONAL_MEMBER(Type, member, Member, init)
#define VELTRA_M_DECL_OPT_RETRACTION(Type, member, Member, init) VELTRA_OPTIONAL_MEMBER(Type, member, Member, init)

// Element access of a handle or value list; In and Out are the element's
// parameter and result types.
#define VELTRA_M_LIST(Storage, member, Member, In, Out)                                \
public:                                                                                \
    VELTRA_LIST_SIZE(Storage, member, Member)                                          \
    VELTRA_LIST_ELEMENT(member, Member, In, Out)                                       \
                                                                                       \
protected:                                                                             \
    Storage member;

#define VELTRA_M_DECL_HANDLE_LIST(Type, member, Member, init)                          \
    VELTRA_M_LIST(std::vector<Type>, member, Member, Type, Type)
// A value list keeps its values in one ValueList; an element reads back as a
// ValueView (bytes and length, no copy) and is set from a byte vector, a view
// or a pointer and a length.
#define VELTRA_M_DECL_VALUE_LIST(Type, member, Member, init)                           \
public:                                                                                \
    VELTRA_LIST_SET_BYTES(Member)                                                      \
    VELTRA_M_LIST(ValueList, member, Member, ValueView, ValueView)

#define VELTRA_M_DECL_EXTENT_COUNT(Type, member, Member, init)                         \
public:                                                                                \
    VELTRA_LIST_SIZE(std::vector<Type>, member, Member)                                \
                                                                                       \
protected:                                                                             \
    std::vector<Type> member;

// Class declarations.
#define M_FIELD(kind, Type, member, Member) VELTRA_M_DECL_##kind(Type, member, Member, )
#define M_FIELD_INIT(kind, Type, member, Member, init) VELTRA_M_DECL_##kind(Type, member, Member, init)

#define M_BARE(number, ENUMERATOR, Class) VELTRA_MESSAGE_BARE_CLASS(M_##Class, Message)
#define M_CLASS(number, ENUMERATOR, Class, FIELDS) VELTRA_MESSAGE_CLASS(M_##Class, Message, FIELDS)
// Same members, wire layout and display as the base; only the type and name
// differ. deserialize is overridden to accept this class's own type.
#define M_DERIVED(number, ENUMERATOR, Class, Base) VELTRA_MESSAGE_DERIVED_CLASS(M_##Class, M_##Base)
#include <veltra/M_Classes.def>

#define M_BARE(number, ENUMERATOR, Class) +1
#define M_CLASS(number, ENUMERATOR, Class, FIELDS) +1
#define M_DERIVED(number, ENUMERATOR, Class, Base) +1
static_assert(0
#include <veltra/M_Classes.def>
                  == 147,
              "the local message table has one row per type 1 to 147");

#define M_BARE(number, ENUMERATOR, Class)                                              \
    VELTRA_MESSAGE_ROW_CHECK(Message, message_detail::isClassNameOf, number, ENUMERATOR, Class)
#define M_CLASS(number, ENUMERATOR, Class, FIELDS) M_BARE(number, ENUMERATOR, Class)
#define M_DERIVED(number, ENUMERATOR, Class, Base) M_BARE(number, ENUMERATOR, Class)
#include <veltra/M_Classes.def>
static_assert(Message::LAST == 148, "LAST follows the last message type");

#undef VELTRA_M_SCALAR
#undef VELTRA_M_DECL_HANDLE
#undef VELTRA_M_DECL_U8
#undef VELTRA_M_DECL_U16
#undef VELTRA_M_DECL_U32
#undef VELTRA_M_DECL_BOOL
#undef VELTRA_M_DECL_DOUBLE
#undef VELTRA_M_DECL_SWITCH
#undef VELTRA_M_DECL_STRING
#undef VELTRA_M_DECL_RETRACTION
#undef VELTRA_M_DECL_OPTIONAL
#undef VELTRA_M_DECL_OPT_STRING
#undef VELTRA_M_DECL_OPT_RETRACTION
#undef VELTRA_M_LIST
#undef VELTRA_M_DECL_HANDLE_LIST
#undef VELTRA_M_DECL_VALUE_LIST
#undef VELTRA_M_DECL_EXTENT_COUNT

} // namespace veltra

#endif // VELTRA_M_CLASSES_HH_INCLUDED
