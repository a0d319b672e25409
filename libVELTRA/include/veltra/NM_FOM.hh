// The object model records of the join answer: routing spaces with their
// dimensions, object classes with their attributes, interaction classes with
// their parameters. Plain values, generated from the table in NM_FOM.def; a
// record is only ever written inside the join message, without header or flag.
// The same table gives New_NetworkMessage, a plain record of the family that
// nothing in the library builds.
#ifndef VELTRA_NM_FOM_HH_INCLUDED
#define VELTRA_NM_FOM_HH_INCLUDED

#include <veltra.hh>
#include <veltra/NM_Fields.hh>

#include <rurudu/MessageBuffer.hh>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace veltra {

#define VELTRA_NM_MIN_HANDLE 4
#define VELTRA_NM_MIN_STRING 4
#define VELTRA_NM_MIN_BYTE 1
#define VELTRA_NM_MIN_RECORD_LIST 4
#define VELTRA_NM_MIN_OPT_FLAG 1
#define VELTRA_NM_MIN_OPT_STRING 1

#define NM_FIELD(kind, Type, member, Member) VELTRA_NM_DECL_##kind(Type, member, Member)
#define NM_RECORD(Class, FIELDS)                                                       \
    class Class {                                                             \
    public:                                                                            \
        /* Fields in wire order; a list as its count then its records. */            \
        void serialize(rurudu::MessageBuffer& buffer) const;                           \
        /* A list is sized once from the count read, after the count was */          \
        /* checked against the bytes that remain, then filled in place. */           \
        void deserialize(rurudu::MessageBuffer& buffer);                               \
        std::ostream& show(std::ostream& out) const;                                   \
        /* Bytes on the wire. */                                                       \
        uint64_t wireSize() const;                                                     \
        FIELDS                                                                         \
    };
#include <veltra/NM_FOM.def>

// The fewest bytes a record can take on the wire (empty name, empty list):
// what bounds a record count read from a peer.
#define NM_FIELD(kind, Type, member, Member) +VELTRA_NM_MIN_##kind
#define NM_RECORD(Class, FIELDS)                                                       \
    template <>                                                                        \
    inline constexpr uint32_t nmMinimumWireSize<Class> = 0 FIELDS;
template <typename Record>
inline constexpr uint32_t nmMinimumWireSize = 0;
#include <veltra/NM_FOM.def>

#undef VELTRA_NM_MIN_HANDLE
#undef VELTRA_NM_MIN_STRING
#undef VELTRA_NM_MIN_BYTE
#undef VELTRA_NM_MIN_RECORD_LIST
#undef VELTRA_NM_MIN_OPT_FLAG
#undef VELTRA_NM_MIN_OPT_STRING

static_assert(nmMinimumWireSize<NM_FOM_Attribute> == 4 + 4 + 4 + 1 + 1, "attribute: handle, name, space, two bytes");
static_assert(nmMinimumWireSize<NM_FOM_Interaction_Class> == 4 + 4 + 4 + 4 + 1 + 1 + 4,
              "interaction class: four u32, two bytes, a count");

} // namespace veltra

#endif // VELTRA_NM_FOM_HH_INCLUDED
