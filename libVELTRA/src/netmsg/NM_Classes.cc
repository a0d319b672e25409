// Construction, serialisation, deserialisation, size and display of the 94
// network message classes, each routine generated from the table in
// NM_Classes.def.
#include <veltra/NM_Classes.hh>

#include <veltra/Exception.hh>

#include "NetCodec.hh"

#include <ostream>

namespace veltra {

// ---- constructors and destructors
#define NM_BARE(number, ENUMERATOR, Class)                                             \
    NM_##Class::NM_##Class()                                                           \
    {                                                                                  \
        messageName = "NM_" #Class;                                                    \
        type = NetworkMessage::ENUMERATOR;                                             \
    }                                                                                  \
    NM_##Class::~NM_##Class() = default;
#define NM_CLASS(number, ENUMERATOR, Class, FIELDS) NM_BARE(number, ENUMERATOR, Class)
#define NM_DERIVED(number, ENUMERATOR, Class, Base) NM_BARE(number, ENUMERATOR, Class)
#include <veltra/NM_Classes.def>

// ---- serialize: the header, then each field in table order
#define NM_FIELD(kind, Type, member, Member) VELTRA_NM_WRITE_##kind(member, Member)
#define NM_CLASS(number, ENUMERATOR, Class, FIELDS)                                    \
    void NM_##Class::serialize(rurudu::MessageBuffer& buffer)                          \
    {                                                                                  \
        NetworkMessage::serialize(buffer);                                             \
        FIELDS                                                                         \
    }
#include <veltra/NM_Classes.def>

// ---- deserialize: the header, then, when the type read is this class's own,
// each field in table order.
#define NM_FIELD(kind, Type, member, Member) VELTRA_NM_READ_##kind(member, Member)
#define NM_CLASS(number, ENUMERATOR, Class, FIELDS)                                    \
    void NM_##Class::readBody([[maybe_unused]] rurudu::MessageBuffer& buffer) { FIELDS } \
    void NM_##Class::deserialize(rurudu::MessageBuffer& buffer)                        \
    {                                                                                  \
        NetworkMessage::deserialize(buffer);                                           \
        if (type == NetworkMessage::ENUMERATOR)                                        \
            readBody(buffer);                                                          \
    }
// Irregular: these classes take their fields, wire layout and display from
// their base, but must accept their own type number, not the base's.
#define NM_DERIVED(number, ENUMERATOR, Class, Base)                                    \
    void NM_##Class::deserialize(rurudu::MessageBuffer& buffer)                        \
    {                                                                                  \
        NetworkMessage::deserialize(buffer);                                           \
        if (type == NetworkMessage::ENUMERATOR)                                        \
            NM_##Base::readBody(buffer);                                               \
    }
#include <veltra/NM_Classes.def>

// ---- body size, for sizing the send buffer once
#define NM_FIELD(kind, Type, member, Member) VELTRA_NM_SIZE_##kind(member, Member)
#define NM_CLASS(number, ENUMERATOR, Class, FIELDS) \
    uint64_t NM_##Class::bodySize() const { return 0 FIELDS; }
#include <veltra/NM_Classes.def>

// ---- show: begin line, the message block, each field, end line
#define NM_FIELD(kind, Type, member, Member) VELTRA_NM_SHOW_##kind(Type, member)
#define NM_CLASS(number, ENUMERATOR, Class, FIELDS)                                    \
    std::ostream& NM_##Class::show(std::ostream& out) const                            \
    {                                                                                  \
        out << "[NM_" #Class " -Begin]" << std::endl;                                  \
        NetworkMessage::show(out);                                                     \
        FIELDS                                                                         \
        out << "[NM_" #Class " -End]" << std::endl;                                    \
        return out;                                                                    \
    }
#include <veltra/NM_Classes.def>

} // namespace veltra
