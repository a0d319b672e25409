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
#include <veltra/ValueList.hh>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace veltra::nm_detail {

// Raises ArrayIndexOutOfBounds naming the list and the index.
[[noreturn]] void indexOutOfBounds(const char* list, uint32_t index, size_t size);

inline void checkIndex(const char* list, uint32_t index, size_t size)
{
    if (index >= size)
        indexOutOfBounds(list, index, size);
}

} // namespace veltra::nm_detail

#define VELTRA_NM_DECL_PLAIN(Type, member, Member)                                     \
public:                                                                                \
    const Type& get##Member() const { return member; }                                 \
    void set##Member(const Type& value) { member = value; }                            \
                                                                                       \
protected:                                                                             \
    Type member{};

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
    const Type& get##Member() const { return member; }                                 \
    void set##Member(const Type& value)                                                \
    {                                                                                  \
        member = value;                                                                \
        _has##Member = true;                                                           \
    }                                                                                  \
    bool has##Member() const { return _has##Member; }                                  \
                                                                                       \
protected:                                                                             \
    Type member{};                                                                     \
    bool _has##Member{false};

#define VELTRA_NM_DECL_OPT_STRING(Type, member, Member) VELTRA_NM_DECL_OPTIONAL(Type, member, Member)
#define VELTRA_NM_DECL_OPT_FLAG(Type, member, Member) VELTRA_NM_DECL_OPTIONAL(Type, member, Member)

// The six list operations over a container of Type elements.
#define VELTRA_NM_DECL_LIST(Container, Type, member, Member)                           \
public:                                                                                \
    uint32_t get##Member##Size() const { return static_cast<uint32_t>(member.size()); } \
    void set##Member##Size(uint32_t n) { member.resize(n); }                           \
    const Container& get##Member() const { return member; }                            \
    const Type& get##Member(uint32_t index) const                                      \
    {                                                                                  \
        nm_detail::checkIndex(#member, index, member.size());                          \
        return member[index];                                                          \
    }                                                                                  \
    Type& get##Member(uint32_t index)                                                  \
    {                                                                                  \
        nm_detail::checkIndex(#member, index, member.size());                          \
        return member[index];                                                          \
    }                                                                                  \
    void set##Member(const Type& value, uint32_t index)                                \
    {                                                                                  \
        nm_detail::checkIndex(#member, index, member.size());                          \
        member[index] = value;                                                         \
    }                                                                                  \
    void remove##Member(uint32_t index)                                                \
    {                                                                                  \
        nm_detail::checkIndex(#member, index, member.size());                          \
        member.erase(member.begin() + index);                                          \
    }                                                                                  \
                                                                                       \
protected:                                                                             \
    Container member;

#define VELTRA_NM_DECL_HANDLE_LIST(Type, member, Member)                               \
    VELTRA_NM_DECL_LIST(std::vector<Type>, Type, member, Member)
// Values live in one ValueList (no heap block per value): an element reads
// back as a ValueView (constant) or a MutableValueView (its bytes writable, its
// length fixed), and is set from a byte vector, a view, or bytes and a length.
#define VELTRA_NM_DECL_VALUE_LIST(Type, member, Member)                                \
public:                                                                                \
    uint32_t get##Member##Size() const { return member.size(); }                       \
    void set##Member##Size(uint32_t n) { member.resize(n); }                           \
    const ValueList& get##Member() const { return member; }                            \
    ValueView get##Member(uint32_t index) const                                        \
    {                                                                                  \
        nm_detail::checkIndex(#member, index, member.size());                          \
        return member[index];                                                          \
    }                                                                                  \
    MutableValueView get##Member(uint32_t index)                                       \
    {                                                                                  \
        nm_detail::checkIndex(#member, index, member.size());                          \
        return member.mutableAt(index);                                                \
    }                                                                                  \
    void set##Member(ValueView value, uint32_t index)                                  \
    {                                                                                  \
        nm_detail::checkIndex(#member, index, member.size());                          \
        member.set(index, value);                                                      \
    }                                                                                  \
    void set##Member(const char* data, uint32_t length, uint32_t index)                \
    {                                                                                  \
        set##Member(ValueView(data, length), index);                                   \
    }                                                                                  \
    void remove##Member(uint32_t index)                                                \
    {                                                                                  \
        nm_detail::checkIndex(#member, index, member.size());                          \
        member.remove(index);                                                          \
    }                                                                                  \
                                                                                       \
protected:                                                                             \
    ValueList member;
#define VELTRA_NM_DECL_RECORD_LIST(Type, member, Member)                               \
    VELTRA_NM_DECL_LIST(std::vector<Type>, Type, member, Member)

#endif // VELTRA_NM_FIELDS_HH_INCLUDED
