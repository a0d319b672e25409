// The 94 network message classes, one per message type, all generated from the
// table in NM_Classes.def; their accessors are described in NM_Fields.hh.
//
// Every class veltra::NM_<Words> has a default constructor giving it its type
// and name. Classes with fields of their own override serialize, deserialize
// and show; the others travel and display as a plain veltra::NetworkMessage.
// A class derived from a shared base (NM_Unpublish_Object_Class from
// NM_Publish_Object_Class, the ownership messages from
// NM_Attribute_Ownership_Base, ...) has its base's fields, wire layout and
// display, under its own type and name.
//
// deserialize reads the body only when the type read is this class's own: a
// body is never read with another type's layout.
#ifndef VELTRA_NM_CLASSES_HH_INCLUDED
#define VELTRA_NM_CLASSES_HH_INCLUDED

#include <veltra.hh>
#include <veltra/BasicMessage.hh>
#include <veltra/FedTime.hh>
#include <veltra/MessageTable.hh>
#include <veltra/NM_FOM.hh>
#include <veltra/NM_Fields.hh>
#include <veltra/NetworkMessage.hh>

#include <rurudu/MessageBuffer.hh>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace veltra {

namespace nm_detail {
// The class name is the enumerator's words, each with only its first letter
// in upper case, joined by underscores; the word DDM stays as it is.
constexpr bool isClassNameOf(const char* enumerator, const char* name)
{
    while (*enumerator != '\0') {
        const bool ddm = enumerator[0] == 'D' && enumerator[1] == 'D' && enumerator[2] == 'M' &&
                         (enumerator[3] == '_' || enumerator[3] == '\0');
        for (bool first = true; *enumerator != '\0' && *enumerator != '_'; ++enumerator, ++name, first = false) {
            const char e = *enumerator;
            const char expected = ddm || first ? e : static_cast<char>(e >= 'A' && e <= 'Z' ? e - 'A' + 'a' : e);
            if (*name != expected)
                return false;
        }
        if (*enumerator != *name)
            return false;
        if (*enumerator == '_')
            ++enumerator, ++name;
    }
    return *name == '\0';
}
} // namespace nm_detail

#define NM_FIELD(kind, Type, member, Member) VELTRA_NM_DECL_##kind(Type, member, Member)

#define NM_BARE(number, ENUMERATOR, Class) VELTRA_MESSAGE_BARE_CLASS(NM_##Class, NetworkMessage)
#define NM_CLASS(number, ENUMERATOR, Class, FIELDS) VELTRA_MESSAGE_CLASS(NM_##Class, NetworkMessage, FIELDS)
#define NM_DERIVED(number, ENUMERATOR, Class, Base) VELTRA_MESSAGE_DERIVED_CLASS(NM_##Class, NM_##Base)
#include <veltra/NM_Classes.def>

#define NM_BARE(number, ENUMERATOR, Class) +1
#define NM_CLASS(number, ENUMERATOR, Class, FIELDS) +1
#define NM_DERIVED(number, ENUMERATOR, Class, Base) +1
static_assert(0
#include <veltra/NM_Classes.def>
                  == 94,
              "the network message table has one row per type 1 to 94");

#define NM_BARE(number, ENUMERATOR, Class)                                             \
    VELTRA_MESSAGE_ROW_CHECK(NetworkMessage, nm_detail::isClassNameOf, number, ENUMERATOR, Class)
#define NM_CLASS(number, ENUMERATOR, Class, FIELDS) NM_BARE(number, ENUMERATOR, Class)
#define NM_DERIVED(number, ENUMERATOR, Class, Base) NM_BARE(number, ENUMERATOR, Class)
#include <veltra/NM_Classes.def>
static_assert(NetworkMessage::LAST == 95, "LAST follows the last message type");
static_assert(nm_detail::isClassNameOf("DDM_CREATE_REGION", "DDM_Create_Region") &&
                  !nm_detail::isClassNameOf("DDM_CREATE_REGION", "Ddm_Create_Region") &&
                  !nm_detail::isClassNameOf("MESSAGE_NULL", "Message_Null_Prime"),
              "the class name rule");

} // namespace veltra

#endif // VELTRA_NM_CLASSES_HH_INCLUDED
