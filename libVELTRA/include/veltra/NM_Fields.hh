// Declarations and accessors of the fields of the network message classes and
// of the object model records they carry, one macro per kind of field (the
// kinds are listed in NM_Classes.def). Used by NM_FOM.hh and NM_Classes.hh.
//
// Accessors, Member being the field name with its first letter in upper case:
//   plain field     getMember() (constant reference), setMember(value)
//   switch          memberOn(), memberOff(), isMemberOn()
//   optional field  getMember(), setMember(value) also raises _hasMember, hasMember()
//   list            getMemberSize(), setMemberSize(n) (new elements 0, empty or
//                   default), getMember() (the whole list), getMember(i) (constant
//                   and modifiable), setMember(element, i), removeMember(i);
//                   an index at or beyond the size raises ArrayIndexOutOfBounds;
//                   values are held in a ValueList and read as views
#ifndef VELTRA_NM_FIELDS_HH_INCLUDED
#define VELTRA_NM_FIELDS_HH_INCLUDED

#include <veltra.hh>
#include <veltra/FedTime.hh>
#include <veltra/MessageTable.hh>
#include <veltra/ValueList.hh>

#include <cstdint>
#include <string>
#include <vector>

#define VELTRA_NM_DECL_PLAIN(Type, member, Member) VELTRA_PLAIN_MEMBER(Type, member, Member, )

#define VELTRA_NM_DECL_HANDLE(Type, member, Member) VELTRA_NM_DECL_PLAIN(Type, member, Member)
#define VELTRA_NM_DECL_I32(Type, member, Member) VELTRA_NM_DECL_PLAIN(Type, member, Member)
#define VELTRA_NM_DECL_BOOL(Type, member, Member) VELTRA_NM_DECL_PLAIN(Type, member, Member)
#define VELTRA_NM_DECL_BYTE(Type, member, Member) VELTRA_NM_DECL_PLAIN(Type, member, Member)
#define VELTRA_NM_DECL_STRING(Type, member, Member) VELTRA_NM_DECL_PLAIN(Type, member, Member)
#define VELTRA_NM_DECL_TIMESTAMP(Type, member, Member) VELTRA_NM_DECL_PLAIN(Type, member, Member)

#define VELTRA_NM_DECL_SWITCH(Type, member, Member)                                    \
public:                                                                                \
    void member##On() { member = true; }                                               \
    void member##Off() { member = false; }                                             \
    bool is##Member##On() const { return member; }                                     \
                                                                                       \
protected:                                                                             \
    Type member{};

#define VELTRA_NM_DECL_OPTIONAL(Type, member, Member)                                  \
public:                                                                                \
    bool has##Member() const { return _has##Member; }                                  \
    VELTRA_OPTIONAL_MEMBER(Type, member, Member, )

#define VELTRA_NM_DECL_OPT_STRING(Type, member, Member) VELTRA_NM_DECL_OPTIONAL(Type, member, Member)
#define VELTRA_NM_DECL_OPT_FLAG(Type, member, Member) VELTRA_NM_DECL_OPTIONAL(Type, member, Member)

// The six list operations over a list held in Storage; In, Out and MutableOut
// are the element's parameter, constant result and modifiable result types.
#define VELTRA_NM_DECL_LIST(Storage, member, Member, In, Out, MutableOut)             \
public:                                                                                \
    VELTRA_LIST_SIZE(Storage, member, Member)                                          \
    VELTRA_LIST_ELEMENT(member, Member, In, Out)                                       \
    MutableOut get##Member(uint32_t index)                                             \
    {                                                                                  \
        ::veltra::list_detail::checkIndex(#member, index, member.size());              \
        return ::veltra::list_detail::mutableAt(member, index);                        \
    }                                                                                  \
    void remove##Member(uint32_t index)                                                \
    {                                                                                  \
        ::veltra::list_detail::checkIndex(#member, index, member.size());              \
        ::veltra::list_detail::remove(member, index);                                  \
    }                                                                                  \
                                                                                       \
protected:                                                                             \
    Storage member;

#define VELTRA_NM_DECL_HANDLE_LIST(Type, member, Member)                               \
    VELTRA_NM_DECL_LIST(std::vector<Type>, member, Member, const Type&, const Type&, Type&)
// Values live in one ValueList (no heap block per value): an element reads
// back as a ValueView (constant) or a MutableValueView (its bytes writable, its
// length fixed), and is set from a byte vector, a view, or bytes and a length.
#define VELTRA_NM_DECL_VALUE_LIST(Type, member, Member)                                \
public:                                                                                \
    VELTRA_LIST_SET_BYTES(Member)                                                      \
    VELTRA_NM_DECL_LIST(ValueList, member, Member, ValueView, ValueView, MutableValueView)
#define VELTRA_NM_DECL_RECORD_LIST(Type, member, Member)                               \
    VELTRA_NM_DECL_HANDLE_LIST(Type, member, Member)

#endif // VELTRA_NM_FIELDS_HH_INCLUDED
