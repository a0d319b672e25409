// What the two message families, local (M_Classes.hh) and network
// (NM_Classes.hh, NM_Fields.hh), generate alike from their tables: member
// accessors, the checked list accessors and the class declaration of each kind
// of table row.
#ifndef VELTRA_MESSAGETABLE_HH_INCLUDED
#define VELTRA_MESSAGETABLE_HH_INCLUDED

#include <veltra/ValueList.hh>

#include <rurudu/MessageBuffer.hh>

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

namespace veltra::list_detail {

// Raises ArrayIndexOutOfBounds naming the list, the index and the size.
[[noreturn]] void indexOutOfBounds(const char* list, uint32_t index, size_t size);

inline void checkIndex(const char* list, uint32_t index, size_t size)
{
    if (index >= size)
        indexOutOfBounds(list, index, size);
}

// Element operations of the two kinds of list, an index already checked.
template <typename T>
inline void store(std::vector<T>& list, uint32_t index, const T& value)
{
    list[index] = value;
}
inline void store(ValueList& list, uint32_t index, ValueView value)
{
    list.set(index, value);
}

template <typename T>
inline T& mutableAt(std::vector<T>& list, uint32_t index)
{
    return list[index];
}
inline MutableValueView mutableAt(ValueList& list, uint32_t index)
{
    return list.mutableAt(index);
}

template <typename T>
inline void remove(std::vector<T>& list, uint32_t index)
{
    list.erase(list.begin() + index);
}
inline void remove(ValueList& list, uint32_t index)
{
    list.remove(index);
}

} // namespace veltra::list_detail

// Member accessors, Member being the member name with its first letter in upper
// case. A member read by constant reference and set whole:
#define VELTRA_PLAIN_MEMBER(Type, member, Member, init)                                \
public:                                                                                \
    const Type& get##Member() const { return member; }                                 \
    void set##Member(const Type& value) { member = value; }                            \
                                                                                       \
protected:                                                                             \
    Type member{init};

// An optional member: setting it also raises its presence flag _hasMember.
#define VELTRA_OPTIONAL_MEMBER(Type, member, Member, init)                             \
public:                                                                                \
    const Type& get##Member() const { return member; }                                 \
    void set##Member(const Type& value)                                                \
    {                                                                                  \
        member = value;                                                                \
        _has##Member = true;                                                           \
    }                                                                                  \
                                                                                       \
protected:                                                                             \
    Type member{init};                                                                 \
    bool _has##Member{false};

// Count and whole-list access of a list held in Storage:
#define VELTRA_LIST_SIZE(Storage, member, Member)                                      \
    uint32_t get##Member##Size() const { return static_cast<uint32_t>(member.size()); } \
    void set##Member##Size(uint32_t n) { member.resize(n); }                           \
    const Storage& get##Member() const { return member; }

// Element i read and stored, an index at or above the size raising
// ArrayIndexOutOfBounds; In and Out are the element's parameter and result types.
#define VELTRA_LIST_ELEMENT(member, Member, In, Out)                                   \
    Out get##Member(uint32_t index) const                                              \
    {                                                                                  \
        ::veltra::list_detail::checkIndex(#member, index, member.size());              \
        return member[index];                                                          \
    }                                                                                  \
    void set##Member(In value, uint32_t index)                                         \
    {                                                                                  \
        ::veltra::list_detail::checkIndex(#member, index, member.size());              \
        ::veltra::list_detail::store(member, index, value);                            \
    }

// A value list's element set from a pointer and a length.
#define VELTRA_LIST_SET_BYTES(Member)                                                  \
    void set##Member(const char* data, uint32_t length, uint32_t index)                \
    {                                                                                  \
        set##Member(ValueView(data, length), index);                                   \
    }

// The class of each kind of table row, Class deriving from Base: a row without
// members of its own travels and displays as its base; a row with members
// (given after Base, their declarations and accessors) has its own wire layout
// and display; a derived row has its base row's members, layout and display and
// overrides deserialize only to accept its own type.
#define VELTRA_MESSAGE_BARE_CLASS(Class, Base)                                         \
    class Class : public Base {                                                        \
    public:                                                                            \
        Class();                                                                       \
        ~Class() override;                                                             \
    };

#define VELTRA_MESSAGE_CLASS(Class, Base, ...)                                         \
    class Class : public Base {                                                        \
    public:                                                                            \
        Class();                                                                       \
        ~Class() override;                                                             \
        void serialize(rurudu::MessageBuffer& buffer) override;                        \
        void deserialize(rurudu::MessageBuffer& buffer) override;                      \
        std::ostream& show(std::ostream& out) const override;                          \
        __VA_ARGS__                                                                    \
    protected:                                                                         \
        void readBody(rurudu::MessageBuffer& buffer);                                  \
        uint64_t bodySize() const override;                                            \
    };

#define VELTRA_MESSAGE_DERIVED_CLASS(Class, Base)                                      \
    class Class : public Base {                                                        \
    public:                                                                            \
        Class();                                                                       \
        ~Class() override;                                                             \
        void deserialize(rurudu::MessageBuffer& buffer) override;                      \
    };

// Checks of one table row against the family's enumeration and class name rule.
#define VELTRA_MESSAGE_ROW_CHECK(Family, isClassNameOf, number, ENUMERATOR, Class)      \
    static_assert(Family::ENUMERATOR == number, "rows are numbered like the enumeration"); \
    static_assert(isClassNameOf(#ENUMERATOR, #Class), "class name follows the enumerator");

#endif // VELTRA_MESSAGETABLE_HH_INCLUDED
