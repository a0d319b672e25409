// Serialisation, deserialisation, size and display of the object model
// records, each routine generated from the table in NM_FOM.def.
#include <veltra/NM_FOM.hh>

#include "NetCodec.hh"

#include <ostream>

namespace veltra {

// A record writes only its fields, in table order, with no message header in front.
#define NM_FIELD(kind, Type, member, Member) VELTRA_NM_WRITE_##kind(member, Member)
#define NM_RECORD(Class, FIELDS) \
    void Class::serialize(rurudu::MessageBuffer& buffer) const { FIELDS }
#include <veltra/NM_FOM.def>

// Reads the fields in the same order that serialize writes them, so the two must stay in step.
#define NM_FIELD(kind, Type, member, Member) VELTRA_NM_READ_##kind(member, Member)
#define NM_RECORD(Class, FIELDS) \
    void Class::deserialize(rurudu::MessageBuffer& buffer) { FIELDS }
#include <veltra/NM_FOM.def>

// Sums the field sizes, and the leading 0 makes a record with no fields give 0.
#define NM_FIELD(kind, Type, member, Member) VELTRA_NM_SIZE_##kind(member, Member)
#define NM_RECORD(Class, FIELDS) \
    uint64_t Class::wireSize() const { return 0 FIELDS; }
#include <veltra/NM_FOM.def>

#define NM_FIELD(kind, Type, member, Member) VELTRA_NM_SHOW_##kind(Type, member)
// Shows the record's name on Begin and End lines, with each field between them in table order.
#define NM_RECORD(Class, FIELDS)                                                       \
    std::ostream& Class::show(std::ostream& out) const                        \
    {                                                                                  \
        out << "[" #Class " -Begin]" << std::endl;                              \
        FIELDS                                                                         \
        out << "[" #Class " -End]" << std::endl;                                \
        return out;                                                                    \
    }
#include <veltra/NM_FOM.def>

} // namespace veltra
