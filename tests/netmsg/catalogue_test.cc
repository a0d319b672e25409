// Every network message type, one table written from the protocol's catalogue
// (not from the library's own table): each row is filled with values of its
// own, sent over a real loopback TCP link, read back through the factory,
// checked for its exact class, header and every field, and written again to
// the same bytes. The expected bytes are built by hand from the row's layout.
#include "support.hh"

#include <veltra/Exception.hh>
#include <veltra/NM_Classes.hh>
#include <veltra/NM_Factory.hh>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using namespace nmtest;
using namespace veltra;

namespace {

// ---- pieces of layouts shared by many rows
// A handle list of two, named X in the accessors.
#define FILL_LIST(m, X, s)     \
    m.set##X##Size(2);         \
    m.set##X((s) + 10, 0);     \
    m.set##X((s) + 11, 1);
// ASSERT on the size returns from the enclosing function before the two elements are read. A short
// list therefore fails once.
#define CHECK_LIST(m, X, s)                 \
    ASSERT_EQ(m.get##X##Size(), 2u);        \
    EXPECT_EQ(m.get##X(0), (s) + 10);       \
    EXPECT_EQ(m.get##X(1), (s) + 11);
// Wire form of FILL_LIST: the count 2, then the handles s + 10 and s + 11, each a 32-bit integer,
// 12 bytes in all. With s = 32000 (type 32), the handles are 32010 and 32011.
void encodeList(wire::Encoder& e, uint32_t s) { e.u32(2).u32(s + 10).u32(s + 11); }

// Values of lengths 0 and 3.
template <class M, class V>
void fillValues(M& m)
{
    // Two values: one empty and one of three bytes with a NUL in the middle. The round trip must
    // carry lengths rather than stop at a zero byte.
    m.setValuesSize(2);
    m.setValues(asValue<V>(""), 0);
    m.setValues(asValue<V>(std::string("v\0w", 3)), 1);
}
template <class M>
void checkValues(const M& m)
{
    ASSERT_EQ(m.getValuesSize(), 2u);
    EXPECT_EQ(asString(m.getValues(0)), "");
    EXPECT_EQ(asString(m.getValues(1)), std::string("v\0w", 3));
}
// Wire form of fillValues: count 2, length 0, length 3 and the three bytes, 15 bytes in all.
void encodeValues(wire::Encoder& e) { e.u32(2).u32(0).u32(3).u8('v').u8(0).u8('w'); }

// ---- one layout per body shape of the catalogue
struct None {
    // Body shape for types with no fields after the header; its bodySize is 0.
    template <class M> static void fill(M&, uint32_t) {}
    static void encode(wire::Encoder&, uint32_t) {}
    template <class M> static void check(const M&, uint32_t) {}
};

// Two strings, each a 32-bit length followed by its characters: 4 + 3 + 4 + 5 = 16 bytes, the
// row's bodySize.
struct CreateFederation {
    template <class M> static void fill(M& m, uint32_t)
    {
        m.setFederationName("Fed");
        m.setFEDid("a.fed");
    }
    static void encode(wire::Encoder& e, uint32_t) { e.str("Fed").str("a.fed"); }
    template <class M> static void check(const M& m, uint32_t)
    {
        EXPECT_EQ(m.getFederationName(), "Fed");
        EXPECT_EQ(m.getFEDid(), "a.fed");
    }
};

// One string of 4 + 3 = 7 bytes, the length prefix and "Fed".
struct FederationName {
    template <class M> static void fill(M& m, uint32_t) { m.setFederationName("Fed"); }
    static void encode(wire::Encoder& e, uint32_t) { e.str("Fed"); }
    template <class M> static void check(const M& m, uint32_t) { EXPECT_EQ(m.getFederationName(), "Fed"); }
};

// Two routing spaces of two dimensions, two object classes of two attributes,
// two interaction classes of two parameters.
struct Join {
    // Each handle is s plus a fixed offset. Nested offsets such as 30 + 2i + j give every
    // dimension, attribute and parameter of both outer entries its own number. The largest offset,
    // s + 83, stays below the 1000 between seeds.
    template <class M> static void fill(M& m, uint32_t s)
    {
        // Negative, to show the regulator count travels as a signed integer.
        m.setNumberOfRegulators(-static_cast<int32_t>(s));
        m.setMulticastAddress(s + 1);
        m.setBestEffortAddress(s + 2);
        m.setBestEffortPeer(s + 3);
        m.setFederationName("Fed");
        m.setFederateName("me");
        // The three list sizes are set before the loop, so the getters below return entries that
        // already exist and are filled in place.
        m.setRoutingSpacesSize(2);
        m.setObjectClassesSize(2);
        m.setInteractionClassesSize(2);
        for (uint32_t i = 0; i < 2; ++i) {
            NM_FOM_Routing_Space& r = m.getRoutingSpaces(i);
            r.setSpace(s + 20 + i);
            r.setName("rs");
            r.setDimensionsSize(2);
            for (uint32_t j = 0; j < 2; ++j) {
                r.getDimensions(j).setHandle(s + 30 + 2 * i + j);
                r.getDimensions(j).setName("d");
            }
            NM_FOM_Object_Class& o = m.getObjectClasses(i);
            o.setHandle(s + 40 + i);
            o.setSuperClass(s + 42 + i);
            o.setName("oc");
            o.setAttributesSize(2);
            for (uint32_t j = 0; j < 2; ++j) {
                // Attributes are built separately and copied in with setAttributes; dimensions and
                // parameters are filled in place through their getters.
                NM_FOM_Attribute a;
                a.setHandle(s + 50 + 2 * i + j);
                a.setName("a");
                a.setSpaceHandle(s + 60 + 2 * i + j);
                a.setOrder(2);
                a.setTransport(1);
                o.setAttributes(a, j);
            }
            NM_FOM_Interaction_Class& c = m.getInteractionClasses(i);
            c.setInteractionClass(s + 70 + i);
            c.setName("ic");
            c.setSuperClass(s + 72 + i);
            c.setSpace(s + 74 + i);
            c.setOrder(1);
            c.setTransport(2);
            c.setParametersSize(2);
            for (uint32_t j = 0; j < 2; ++j) {
                c.getParameters(j).setHandle(s + 80 + 2 * i + j);
                c.getParameters(j).setName("p");
            }
        }
    }
    // Lists go out as a count and then their entries, in the order routing spaces, object classes,
    // interaction classes. The leading fields take 29 bytes and the three lists 68, 100 and 88,
    // for 285 in all.
    static void encode(wire::Encoder& e, uint32_t s)
    {
        e.i32(-static_cast<int32_t>(s)).u32(s + 1).u32(s + 2).u32(s + 3).str("Fed").str("me");
        e.u32(2);
        for (uint32_t i = 0; i < 2; ++i) {
            e.u32(s + 20 + i).str("rs").u32(2);
            for (uint32_t j = 0; j < 2; ++j)
                e.u32(s + 30 + 2 * i + j).str("d");
        }
        e.u32(2);
        for (uint32_t i = 0; i < 2; ++i) {
            e.u32(s + 40 + i).u32(s + 42 + i).str("oc").u32(2);
            // Each attribute is handle, name, space handle, then order and transport as one byte
            // each: 4 + 5 + 4 + 1 + 1 = 15 bytes.
            for (uint32_t j = 0; j < 2; ++j)
                e.u32(s + 50 + 2 * i + j).str("a").u32(s + 60 + 2 * i + j).u8(2).u8(1);
        }
        e.u32(2);
        for (uint32_t i = 0; i < 2; ++i) {
            // An interaction class is handle, name, superclass, space, the order and transport
            // bytes, then the parameter count.
            e.u32(s + 70 + i).str("ic").u32(s + 72 + i).u32(s + 74 + i).u8(1).u8(2).u32(2);
            for (uint32_t j = 0; j < 2; ++j)
                e.u32(s + 80 + 2 * i + j).str("p");
        }
    }
    // Mirrors fill entry by entry. ASSERT on each list size stops the check before reading entries
    // of a list that came back shorter.
    template <class M> static void check(const M& m, uint32_t s)
    {
        EXPECT_EQ(m.getNumberOfRegulators(), -static_cast<int32_t>(s));
        EXPECT_EQ(m.getMulticastAddress(), s + 1);
        EXPECT_EQ(m.getBestEffortAddress(), s + 2);
        EXPECT_EQ(m.getBestEffortPeer(), s + 3);
        EXPECT_EQ(m.getFederationName(), "Fed");
        EXPECT_EQ(m.getFederateName(), "me");
        ASSERT_EQ(m.getRoutingSpacesSize(), 2u);
        ASSERT_EQ(m.getObjectClassesSize(), 2u);
        ASSERT_EQ(m.getInteractionClassesSize(), 2u);
        for (uint32_t i = 0; i < 2; ++i) {
            const NM_FOM_Routing_Space& r = m.getRoutingSpaces(i);
            EXPECT_EQ(r.getSpace(), s + 20 + i);
            EXPECT_EQ(r.getName(), "rs");
            ASSERT_EQ(r.getDimensionsSize(), 2u);
            for (uint32_t j = 0; j < 2; ++j) {
                EXPECT_EQ(r.getDimensions(j).getHandle(), s + 30 + 2 * i + j);
                EXPECT_EQ(r.getDimensions(j).getName(), "d");
            }
            const NM_FOM_Object_Class& o = m.getObjectClasses(i);
            EXPECT_EQ(o.getHandle(), s + 40 + i);
            EXPECT_EQ(o.getSuperClass(), s + 42 + i);
            EXPECT_EQ(o.getName(), "oc");
            ASSERT_EQ(o.getAttributesSize(), 2u);
            for (uint32_t j = 0; j < 2; ++j) {
                const NM_FOM_Attribute& a = o.getAttributes(j);
                EXPECT_EQ(a.getHandle(), s + 50 + 2 * i + j);
                EXPECT_EQ(a.getName(), "a");
                EXPECT_EQ(a.getSpaceHandle(), s + 60 + 2 * i + j);
                EXPECT_EQ(a.getOrder(), 2u);
                EXPECT_EQ(a.getTransport(), 1u);
            }
            const NM_FOM_Interaction_Class& c = m.getInteractionClasses(i);
            EXPECT_EQ(c.getInteractionClass(), s + 70 + i);
            EXPECT_EQ(c.getName(), "ic");
            EXPECT_EQ(c.getSuperClass(), s + 72 + i);
            EXPECT_EQ(c.getSpace(), s + 74 + i);
            EXPECT_EQ(c.getOrder(), 1u);
            EXPECT_EQ(c.getTransport(), 2u);
            ASSERT_EQ(c.getParametersSize(), 2u);
            for (uint32_t j = 0; j < 2; ++j) {
                EXPECT_EQ(c.getParameters(j).getHandle(), s + 80 + 2 * i + j);
                EXPECT_EQ(c.getParameters(j).getName(), "p");
            }
        }
    }
};

// One switch, turned on.
#define SWITCH_LAYOUT(Name, member, Member)                                                      \
    struct Name {                                                                                \
        template <class M> static void fill(M& m, uint32_t) { m.member##On(); }                  \
        static void encode(wire::Encoder& e, uint32_t) { e.u8(1); }                              \
        template <class M> static void check(const M& m, uint32_t) { EXPECT_TRUE(m.is##Member##On()); } \
    };
// Each switch layout writes a single byte 1 and checks the matching is...On getter; bodySize is 1.
SWITCH_LAYOUT(Regulator, regulator, Regulator)
SWITCH_LAYOUT(Constrained, constrained, Constrained)
SWITCH_LAYOUT(ClassRelevance, classRelevanceAdvisorySwitch, ClassRelevanceAdvisorySwitch)
SWITCH_LAYOUT(InteractionRelevance, interactionRelevanceAdvisorySwitch, InteractionRelevanceAdvisorySwitch)
SWITCH_LAYOUT(AttributeRelevance, attributeRelevanceAdvisorySwitch, AttributeRelevanceAdvisorySwitch)
SWITCH_LAYOUT(AttributeScope, attributeScopeAdvisorySwitch, AttributeScopeAdvisorySwitch)

struct SyncPoint {
    // The exists flag is one byte before the federate list: 1 + 12 = 13 bytes.
    template <class M> static void fill(M& m, uint32_t s)
    {
        m.setExists(true);
        FILL_LIST(m, Federates, s)
    }
    static void encode(wire::Encoder& e, uint32_t s)
    {
        e.u8(1);
        encodeList(e, s);
    }
    template <class M> static void check(const M& m, uint32_t s)
    {
        EXPECT_TRUE(m.getExists());
        CHECK_LIST(m, Federates, s)
    }
};

// The success flag, then a byte saying a failure reason follows, then the reason: 1 + 1 + 7 = 9
// bytes. The check also requires hasFailureReason after receipt.
struct Confirm {
    template <class M> static void fill(M& m, uint32_t)
    {
        m.setSuccessIndicator(true);
        m.setFailureReason("why");
    }
    static void encode(wire::Encoder& e, uint32_t) { e.u8(1).u8(1).str("why"); }
    template <class M> static void check(const M& m, uint32_t)
    {
        EXPECT_TRUE(m.getSuccessIndicator());
        EXPECT_TRUE(m.hasFailureReason());
        EXPECT_EQ(m.getFailureReason(), "why");
    }
};

// A first handle then a list of attributes: X is the handle's accessor name.
#define HANDLE_THEN_ATTRIBUTES(Name, X)                                    \
    struct Name {                                                          \
        template <class M> static void fill(M& m, uint32_t s)              \
        {                                                                  \
            m.set##X(s + 1);                                               \
            FILL_LIST(m, Attributes, s)                                    \
        }                                                                  \
        static void encode(wire::Encoder& e, uint32_t s)                   \
        {                                                                  \
            e.u32(s + 1);                                                  \
            encodeList(e, s);                                              \
        }                                                                  \
        template <class M> static void check(const M& m, uint32_t s)       \
        {                                                                  \
            EXPECT_EQ(m.get##X(), s + 1);                                  \
            CHECK_LIST(m, Attributes, s)                                   \
        }                                                                  \
    };
// The class or object handle at s + 1, followed by the attribute list: 4 + 12 = 16 bytes.
HANDLE_THEN_ATTRIBUTES(ClassAttributes, ObjectClass)
HANDLE_THEN_ATTRIBUTES(ObjectAttributes, Object)

// Handles only, in order: each accessor name gets s + its position.
#define HANDLES_2(Name, A, B)                                              \
    struct Name {                                                          \
        template <class M> static void fill(M& m, uint32_t s)              \
        {                                                                  \
            m.set##A(s + 1);                                               \
            m.set##B(s + 2);                                               \
        }                                                                  \
        static void encode(wire::Encoder& e, uint32_t s) { e.u32(s + 1).u32(s + 2); } \
        template <class M> static void check(const M& m, uint32_t s)       \
        {                                                                  \
            EXPECT_EQ(m.get##A(), s + 1);                                  \
            EXPECT_EQ(m.get##B(), s + 2);                                  \
        }                                                                  \
    };
#define HANDLES_1(Name, A)                                                 \
    struct Name {                                                          \
        template <class M> static void fill(M& m, uint32_t s) { m.set##A(s + 1); } \
        static void encode(wire::Encoder& e, uint32_t s) { e.u32(s + 1); } \
        template <class M> static void check(const M& m, uint32_t s) { EXPECT_EQ(m.get##A(), s + 1); } \
    };
HANDLES_1(Interaction, InteractionClass)
HANDLES_1(ClassOnly, ObjectClass)
HANDLES_1(RegionOnly, Region)
HANDLES_2(Discover, ObjectClass, Object)
HANDLES_2(ObjectAttribute, Object, Attribute)

struct RegisterObject {
    // The object name is preceded by a presence byte 1, and the object handle comes after the
    // name: 4 + 1 + 7 + 4 = 16 bytes.
    template <class M> static void fill(M& m, uint32_t s)
    {
        m.setObjectClass(s + 1);
        m.setObjectName("obj");
        m.setObject(s + 2);
    }
    static void encode(wire::Encoder& e, uint32_t s) { e.u32(s + 1).u8(1).str("obj").u32(s + 2); }
    template <class M> static void check(const M& m, uint32_t s)
    {
        EXPECT_EQ(m.getObjectClass(), s + 1);
        EXPECT_TRUE(m.hasObjectName());
        EXPECT_EQ(m.getObjectName(), "obj");
        EXPECT_EQ(m.getObject(), s + 2);
    }
};

// The event's handle never travels: the receiver holds the flag and handle 0.
template <class M> void fillEvent(M& m, uint32_t s) { m.setEvent(s + 9); }
// After receipt the flag is set but the handle reads 0, whatever fillEvent gave, because only the
// flag byte is written.
template <class M> void checkEvent(const M& m)
{
    EXPECT_TRUE(m.hasEvent());
    EXPECT_EQ(m.getEvent(), 0u);
}

// Object, attribute list, values, then one event flag byte: 4 + 12 + 15 + 1 = 32 bytes. Types 44
// and 45 share this shape.
struct AttributeValues {
    template <class M> static void fill(M& m, uint32_t s)
    {
        m.setObject(s + 1);
        FILL_LIST(m, Attributes, s)
        fillValues<M, AttributeValue_t>(m);
        fillEvent(m, s);
    }
    static void encode(wire::Encoder& e, uint32_t s)
    {
        e.u32(s + 1);
        encodeList(e, s);
        encodeValues(e);
        e.u8(1);
    }
    template <class M> static void check(const M& m, uint32_t s)
    {
        EXPECT_EQ(m.getObject(), s + 1);
        CHECK_LIST(m, Attributes, s)
        checkValues(m);
        checkEvent(m);
    }
};

// interactionClass, parameters, values, then a region (46) or the event (47).
template <bool withRegion>
struct Interact {
    // if constexpr drops the unused branch, so M needs only setRegion or setEvent, not both.
    // encode can use a plain if because it touches no message.
    template <class M> static void fill(M& m, uint32_t s)
    {
        m.setInteractionClass(s + 1);
        FILL_LIST(m, Parameters, s)
        fillValues<M, ParameterValue_t>(m);
        if constexpr (withRegion)
            m.setRegion(s + 2);
        else
            fillEvent(m, s);
    }
    // The region form ends in a 4-byte handle, 4 + 12 + 15 + 4 = 35 bytes. The event form ends in
    // one flag byte, 32 bytes.
    static void encode(wire::Encoder& e, uint32_t s)
    {
        e.u32(s + 1);
        encodeList(e, s);
        encodeValues(e);
        if (withRegion)
            e.u32(s + 2);
        else
            e.u8(1);
    }
    template <class M> static void check(const M& m, uint32_t s)
    {
        EXPECT_EQ(m.getInteractionClass(), s + 1);
        CHECK_LIST(m, Parameters, s)
        checkValues(m);
        if constexpr (withRegion)
            EXPECT_EQ(m.getRegion(), s + 2);
        else
            checkEvent(m);
    }
};

// Object handle and event flag: 5 bytes.
struct DeleteObject {
    template <class M> static void fill(M& m, uint32_t s)
    {
        m.setObject(s + 1);
        fillEvent(m, s);
    }
    static void encode(wire::Encoder& e, uint32_t s) { e.u32(s + 1).u8(1); }
    template <class M> static void check(const M& m, uint32_t s)
    {
        EXPECT_EQ(m.getObject(), s + 1);
        checkEvent(m);
    }
};

// Object, object class and event flag: 4 + 4 + 1 = 9 bytes.
struct RemoveObject {
    template <class M> static void fill(M& m, uint32_t s)
    {
        m.setObject(s + 1);
        m.setObjectClass(s + 2);
        fillEvent(m, s);
    }
    static void encode(wire::Encoder& e, uint32_t s) { e.u32(s + 1).u32(s + 2).u8(1); }
    template <class M> static void check(const M& m, uint32_t s)
    {
        EXPECT_EQ(m.getObject(), s + 1);
        EXPECT_EQ(m.getObjectClass(), s + 2);
        checkEvent(m);
    }
};

// A transport or order type (one byte) after a first handle and, for the
// attribute forms, the attribute list.
#define ONE_BYTE_TYPE(Name, First, withList, X, value)                     \
    struct Name {                                                          \
        template <class M> static void fill(M& m, uint32_t s)              \
        {                                                                  \
            m.set##First(s + 1);                                           \
            if constexpr (withList) {                                      \
                FILL_LIST(m, Attributes, s)                                \
            }                                                              \
            m.set##X(value);                                               \
        }                                                                  \
        static void encode(wire::Encoder& e, uint32_t s)                   \
        {                                                                  \
            e.u32(s + 1);                                                  \
            if (withList)                                                  \
                encodeList(e, s);                                          \
            e.u8(value);                                                   \
        }                                                                  \
        template <class M> static void check(const M& m, uint32_t s)       \
        {                                                                  \
            EXPECT_EQ(m.get##First(), s + 1);                              \
            if constexpr (withList) {                                      \
                CHECK_LIST(m, Attributes, s)                               \
            }                                                              \
            EXPECT_EQ(m.get##X(), value##u);                               \
        }                                                                  \
    };
// value##u makes the literal unsigned for the comparison. The attribute forms take 4 + 12 + 1 = 17
// bytes; the interaction forms take 4 + 1 = 5.
ONE_BYTE_TYPE(AttributeTransport, Object, true, Transport, 2)
ONE_BYTE_TYPE(AttributeOrder, Object, true, Order, 1)
ONE_BYTE_TYPE(InteractionTransport, InteractionClass, false, Transport, 2)
ONE_BYTE_TYPE(InteractionOrder, InteractionClass, false, Order, 1)

struct CreateRegion {
    // The list comes first here, then the DDM flag byte and three integers: 12 + 1 + 12 = 25
    // bytes.
    template <class M> static void fill(M& m, uint32_t s)
    {
        FILL_LIST(m, Attributes, s)
        m.setDDM_bool(true);
        m.setSpace(s + 1);
        m.setRegion(s + 2);
        m.setNbExtents(s + 3);
    }
    static void encode(wire::Encoder& e, uint32_t s)
    {
        encodeList(e, s);
        e.u8(1).u32(s + 1).u32(s + 2).u32(s + 3);
    }
    template <class M> static void check(const M& m, uint32_t s)
    {
        CHECK_LIST(m, Attributes, s)
        EXPECT_TRUE(m.getDDM_bool());
        EXPECT_EQ(m.getSpace(), s + 1);
        EXPECT_EQ(m.getRegion(), s + 2);
        EXPECT_EQ(m.getNbExtents(), s + 3);
    }
};

// List, flag byte, region: 12 + 1 + 4 = 17 bytes.
struct ModifyRegion {
    template <class M> static void fill(M& m, uint32_t s)
    {
        FILL_LIST(m, Attributes, s)
        m.setDDM_bool(true);
        m.setRegion(s + 2);
    }
    static void encode(wire::Encoder& e, uint32_t s)
    {
        encodeList(e, s);
        e.u8(1).u32(s + 2);
    }
    template <class M> static void check(const M& m, uint32_t s)
    {
        CHECK_LIST(m, Attributes, s)
        EXPECT_TRUE(m.getDDM_bool());
        EXPECT_EQ(m.getRegion(), s + 2);
    }
};

// List, flag byte, region, object: 12 + 1 + 8 = 21 bytes.
struct AssociateRegion {
    template <class M> static void fill(M& m, uint32_t s)
    {
        FILL_LIST(m, Attributes, s)
        m.setDDM_bool(true);
        m.setRegion(s + 2);
        m.setObject(s + 3);
    }
    static void encode(wire::Encoder& e, uint32_t s)
    {
        encodeList(e, s);
        e.u8(1).u32(s + 2).u32(s + 3);
    }
    template <class M> static void check(const M& m, uint32_t s)
    {
        CHECK_LIST(m, Attributes, s)
        EXPECT_TRUE(m.getDDM_bool());
        EXPECT_EQ(m.getRegion(), s + 2);
        EXPECT_EQ(m.getObject(), s + 3);
    }
};

// Class, list, region, a name-present byte and the name, object, then the DDM flag last: 4 + 12 +
// 4 + 1 + 8 + 4 + 1 = 34 bytes.
struct DDMRegisterObject {
    template <class M> static void fill(M& m, uint32_t s)
    {
        m.setObjectClass(s + 1);
        FILL_LIST(m, Attributes, s)
        m.setRegion(s + 2);
        m.setObjectInstanceName("inst");
        m.setObject(s + 3);
        m.setDDM_bool(true);
    }
    static void encode(wire::Encoder& e, uint32_t s)
    {
        e.u32(s + 1);
        encodeList(e, s);
        e.u32(s + 2).u8(1).str("inst").u32(s + 3).u8(1);
    }
    template <class M> static void check(const M& m, uint32_t s)
    {
        EXPECT_EQ(m.getObjectClass(), s + 1);
        CHECK_LIST(m, Attributes, s)
        EXPECT_EQ(m.getRegion(), s + 2);
        EXPECT_TRUE(m.hasObjectInstanceName());
        EXPECT_EQ(m.getObjectInstanceName(), "inst");
        EXPECT_EQ(m.getObject(), s + 3);
        EXPECT_TRUE(m.getDDM_bool());
    }
};

// The flag byte comes last here, after region and object, where AssociateRegion writes it before
// them: 12 + 8 + 1 = 21 bytes.
struct UnassociateRegion {
    template <class M> static void fill(M& m, uint32_t s)
    {
        FILL_LIST(m, Attributes, s)
        m.setRegion(s + 2);
        m.setObject(s + 3);
        m.setDDM_bool(true);
    }
    static void encode(wire::Encoder& e, uint32_t s)
    {
        encodeList(e, s);
        e.u32(s + 2).u32(s + 3).u8(1);
    }
    template <class M> static void check(const M& m, uint32_t s)
    {
        CHECK_LIST(m, Attributes, s)
        EXPECT_EQ(m.getRegion(), s + 2);
        EXPECT_EQ(m.getObject(), s + 3);
        EXPECT_TRUE(m.getDDM_bool());
    }
};

// Class and region come before the list, with the flag at the end: 8 + 12 + 1 = 21 bytes. Types 80
// and 81 share this shape.
struct SubscribeAttributes {
    template <class M> static void fill(M& m, uint32_t s)
    {
        m.setObjectClass(s + 1);
        m.setRegion(s + 2);
        FILL_LIST(m, Attributes, s)
        m.setDDM_bool(true);
    }
    static void encode(wire::Encoder& e, uint32_t s)
    {
        e.u32(s + 1).u32(s + 2);
        encodeList(e, s);
        e.u8(1);
    }
    template <class M> static void check(const M& m, uint32_t s)
    {
        EXPECT_EQ(m.getObjectClass(), s + 1);
        EXPECT_EQ(m.getRegion(), s + 2);
        CHECK_LIST(m, Attributes, s)
        EXPECT_TRUE(m.getDDM_bool());
    }
};

// Two handles and the flag: 9 bytes.
struct SubscribeInteraction {
    template <class M> static void fill(M& m, uint32_t s)
    {
        m.setInteractionClass(s + 1);
        m.setRegion(s + 2);
        m.setDDM_bool(true);
    }
    static void encode(wire::Encoder& e, uint32_t s) { e.u32(s + 1).u32(s + 2).u8(1); }
    template <class M> static void check(const M& m, uint32_t s)
    {
        EXPECT_EQ(m.getInteractionClass(), s + 1);
        EXPECT_EQ(m.getRegion(), s + 2);
        EXPECT_TRUE(m.getDDM_bool());
    }
};

// A bare string, 4 + 4 = 8 bytes, shared by the three name reservation types.
struct InstanceName {
    template <class M> static void fill(M& m, uint32_t) { m.setObjectName("name"); }
    static void encode(wire::Encoder& e, uint32_t) { e.str("name"); }
    template <class M> static void check(const M& m, uint32_t) { EXPECT_EQ(m.getObjectName(), "name"); }
};

// The time of a null message never travels.
struct NullPrime {
    // The timestamp set here is not written, so the receiver reads 0.0 and bodySize is 0.
    template <class M> static void fill(M& m, uint32_t s) { m.setTimestamp(FedTime(s + 0.5)); }
    static void encode(wire::Encoder&, uint32_t) {}
    template <class M> static void check(const M& m, uint32_t) { EXPECT_EQ(m.getTimestamp().getTime(), 0.0); }
};

// ---- the header variants of the three passes
enum class Pass { Standard, Exception };

// Date, label and tag are set on both passes. On the exception pass they are left off the wire,
// and checkHeader then expects them unset.
void fillHeader(NetworkMessage& m, uint32_t s, Pass pass)
{
    m.setFederate(s + 7);
    m.setFederation(s + 8);
    m.setDate(FedTime(1.5));
    m.setLabel("L");
    m.setTag("TG");
    if (pass == Pass::Exception)
        m.setException(e_FederateNotExecutionMember, "boom");
}

// Must agree with fillHeader. After type, federate and federation, the exception pass writes 28,
// which the round trip ties to e_FederateNotExecutionMember, and the reason "boom". The standard
// pass writes code 0, then the dated flag and date, label flag and label, tag flag and tag.
wire::Encoder encodeHeader(int32_t type, uint32_t s, Pass pass)
{
    wire::Encoder e;
    e.i32(type).u32(s + 7).u32(s + 8);
    if (pass == Pass::Exception)
        e.i32(28).str("boom");
    else
        e.i32(0).u8(1).f64(1.5).u8(1).str("L").u8(1).str("TG");
    return e;
}

// On the exception pass, it returns after checking that date, label and tag came back unset.
void checkHeader(const NetworkMessage& m, int32_t type, uint32_t s, Pass pass)
{
    EXPECT_EQ(m.getMessageType(), type);
    EXPECT_EQ(m.getFederate(), s + 7);
    EXPECT_EQ(m.getFederation(), s + 8);
    if (pass == Pass::Exception) {
        EXPECT_EQ(m.getException(), e_FederateNotExecutionMember);
        EXPECT_EQ(m.getExceptionReason(), "boom");
        EXPECT_FALSE(m.isDated() || m.isLabelled() || m.isTagged());
        return;
    }
    EXPECT_EQ(m.getException(), e_NO_EXCEPTION);
    EXPECT_TRUE(m.isDated());
    EXPECT_EQ(m.getDate().getTime(), 1.5);
    EXPECT_EQ(m.getLabel(), "L");
    EXPECT_EQ(m.getTag(), "TG");
}

// ---- one row
struct Row {
    int32_t type;
    const char* name;
    // Checked against the hand-built frame size minus the header size. A layout whose encode and
    // fill are wrong in the same way still fails if its length differs.
    uint32_t bodySize;  // wire size of the standard fill's body
    // The filled message and its bytes built by hand.
    std::function<std::unique_ptr<NetworkMessage>(uint32_t, Pass)> make;
    std::function<wire::Bytes(uint32_t, Pass)> expected;
    // Checks exact class and every field of a received message.
    std::function<void(const NetworkMessage&, uint32_t, Pass)> check;
};

template <class M, class L>
Row row(int32_t type, const char* name, uint32_t bodySize)
{
    Row r{type, name, bodySize, {}, {}, {}};
    // Fills the header first and the body second, on a fresh object of the exact class M.
    r.make = [](uint32_t s, Pass pass) {
        auto m = std::make_unique<M>();
        fillHeader(*m, s, pass);
        L::fill(*m, s);
        return std::unique_ptr<NetworkMessage>(std::move(m));
    };
    // Captures only the type. The header comes from encodeHeader and the body from the layout,
    // then frame() adds the buffer header.
    r.expected = [type](uint32_t s, Pass pass) {
        wire::Encoder e = encodeHeader(type, s, pass);
        L::encode(e, s);
        return e.frame();
    };
    // The typeid ASSERT returns from this lambda on a mismatch, so the static_cast to M below runs
    // only on an object of class M.
    r.check = [type, name](const NetworkMessage& got, uint32_t s, Pass pass) {
        ASSERT_EQ(typeid(got), typeid(M)) << name;
        EXPECT_STREQ(got.getMessageName(), name);
        checkHeader(got, type, s, pass);
        L::check(static_cast<const M&>(got), s);
    };
    return r;
}

// Pastes NM_ onto the class and also gives its spelled name. For example, ROW(2, Message_Null,
// None, 0) gives row<NM_Message_Null, None>(2, "NM_Message_Null", 0).
#define ROW(type, Class, Layout, size) row<NM_##Class, Layout>(type, "NM_" #Class, size)

const std::vector<Row>& catalogue()
{
    // Built once on first call, with row i holding type i + 1. The back-to-back test pairs got[i]
    // with catalogue()[i] by that same index.
    static const std::vector<Row> rows = {
        ROW(1, Close_Connexion, None, 0),
        ROW(2, Message_Null, None, 0),
        ROW(3, Create_Federation_Execution, CreateFederation, 16),
        ROW(4, Destroy_Federation_Execution, FederationName, 7),
        ROW(5, Join_Federation_Execution, Join, 285),
        ROW(6, Resign_Federation_Execution, None, 0),
        ROW(7, Set_Time_Regulating, Regulator, 1),
        ROW(8, Set_Time_Constrained, Constrained, 1),
        ROW(9, Time_Regulation_Enabled, None, 0),
        ROW(10, Time_Constrained_Enabled, None, 0),
        ROW(11, Register_Federation_Synchronization_Point, SyncPoint, 13),
        ROW(12, Confirm_Synchronization_Point_Registration, Confirm, 9),
        ROW(13, Announce_Synchronization_Point, None, 0),
        ROW(14, Synchronization_Point_Achieved, None, 0),
        ROW(15, Federation_Synchronized, None, 0),
        ROW(16, Request_Federation_Save, None, 0),
        ROW(17, Federate_Save_Begun, None, 0),
        ROW(18, Federate_Save_Complete, None, 0),
        ROW(19, Federate_Save_Not_Complete, None, 0),
        ROW(20, Initiate_Federate_Save, None, 0),
        ROW(21, Federation_Saved, None, 0),
        ROW(22, Federation_Not_Saved, None, 0),
        ROW(23, Request_Federation_Restore, None, 0),
        ROW(24, Federate_Restore_Complete, None, 0),
        ROW(25, Federate_Restore_Not_Complete, None, 0),
        ROW(26, Request_Federation_Restore_Succeeded, None, 0),
        ROW(27, Request_Federation_Restore_Failed, None, 0),
        ROW(28, Federation_Restore_Begun, None, 0),
        ROW(29, Initiate_Federate_Restore, None, 0),
        ROW(30, Federation_Restored, None, 0),
        ROW(31, Federation_Not_Restored, None, 0),
        ROW(32, Publish_Object_Class, ClassAttributes, 16),
        ROW(33, Unpublish_Object_Class, ClassAttributes, 16),
        ROW(34, Publish_Interaction_Class, Interaction, 4),
        ROW(35, Unpublish_Interaction_Class, Interaction, 4),
        ROW(36, Subscribe_Object_Class, ClassAttributes, 16),
        ROW(37, Unsubscribe_Object_Class, ClassAttributes, 16),
        ROW(38, Subscribe_Interaction_Class, Interaction, 4),
        ROW(39, Unsubscribe_Interaction_Class, Interaction, 4),
        ROW(40, Turn_Interactions_On, Interaction, 4),
        ROW(41, Turn_Interactions_Off, Interaction, 4),
        ROW(42, Register_Object, RegisterObject, 16),
        ROW(43, Discover_Object, Discover, 8),
        ROW(44, Update_Attribute_Values, AttributeValues, 32),
        ROW(45, Reflect_Attribute_Values, AttributeValues, 32),
        ROW(46, Send_Interaction, Interact<true>, 35),
        ROW(47, Receive_Interaction, Interact<false>, 32),
        ROW(48, Delete_Object, DeleteObject, 5),
        ROW(49, Remove_Object, RemoveObject, 9),
        ROW(50, Change_Attribute_Transport_Type, AttributeTransport, 17),
        ROW(51, Change_Attribute_Order_Type, AttributeOrder, 17),
        ROW(52, Change_Interaction_Transport_Type, InteractionTransport, 5),
        ROW(53, Change_Interaction_Order_Type, InteractionOrder, 5),
        ROW(54, Request_Class_Attribute_Value_Update, ClassAttributes, 16),
        ROW(55, Request_Object_Attribute_Value_Update, ObjectAttributes, 16),
        ROW(56, Is_Attribute_Owned_By_Federate, ObjectAttribute, 8),
        ROW(57, Query_Attribute_Ownership, ObjectAttribute, 8),
        ROW(58, Attribute_Is_Not_Owned, ObjectAttribute, 8),
        ROW(59, Inform_Attribute_Ownership, ObjectAttribute, 8),
        ROW(60, Attribute_Ownership_Base, ObjectAttributes, 16),
        ROW(61, Negotiated_Attribute_Ownership_Divestiture, ObjectAttributes, 16),
        ROW(62, Attribute_Ownership_Acquisition_Notification, ObjectAttributes, 16),
        ROW(63, Attribute_Ownership_Divestiture_Notification, ObjectAttributes, 16),
        ROW(64, Request_Attribute_Ownership_Assumption, ObjectAttributes, 16),
        ROW(65, Attribute_Ownership_Unavailable, ObjectAttributes, 16),
        ROW(66, Attribute_Ownership_Acquisition_If_Available, ObjectAttributes, 16),
        ROW(67, Unconditional_Attribute_Ownership_Divestiture, ObjectAttributes, 16),
        ROW(68, Attribute_Ownership_Acquisition, ObjectAttributes, 16),
        ROW(69, Request_Attribute_Ownership_Release, ObjectAttributes, 16),
        ROW(70, Cancel_Negotiated_Attribute_Ownership_Divestiture, ObjectAttributes, 16),
        ROW(71, Attribute_Ownership_Release_Response, ObjectAttributes, 16),
        ROW(72, Cancel_Attribute_Ownership_Acquisition, ObjectAttributes, 16),
        ROW(73, Confirm_Attribute_Ownership_Acquisition_Cancellation, ObjectAttributes, 16),
        ROW(74, DDM_Create_Region, CreateRegion, 25),
        ROW(75, DDM_Modify_Region, ModifyRegion, 17),
        ROW(76, DDM_Delete_Region, RegionOnly, 4),
        ROW(77, DDM_Associate_Region, AssociateRegion, 21),
        ROW(78, DDM_Register_Object, DDMRegisterObject, 34),
        ROW(79, DDM_Unassociate_Region, UnassociateRegion, 21),
        ROW(80, DDM_Subscribe_Attributes, SubscribeAttributes, 21),
        ROW(81, DDM_Unsubscribe_Attributes, SubscribeAttributes, 21),
        ROW(82, DDM_Subscribe_Interaction, SubscribeInteraction, 9),
        ROW(83, DDM_Unsubscribe_Interaction, SubscribeInteraction, 9),
        ROW(84, Provide_Attribute_Value_Update, ObjectAttributes, 16),
        ROW(85, Set_Class_Relevance_Advisory_Switch, ClassRelevance, 1),
        ROW(86, Set_Interaction_Relevance_Advisory_Switch, InteractionRelevance, 1),
        ROW(87, Set_Attribute_Relevance_Advisory_Switch, AttributeRelevance, 1),
        ROW(88, Set_Attribute_Scope_Advisory_Switch, AttributeScope, 1),
        ROW(89, Start_Registration_For_Object_Class, ClassOnly, 4),
        ROW(90, Stop_Registration_For_Object_Class, ClassOnly, 4),
        ROW(91, Reserve_Object_Instance_Name, InstanceName, 8),
        ROW(92, Reserve_Object_Instance_Name_Succeeded, InstanceName, 8),
        ROW(93, Reserve_Object_Instance_Name_Failed, InstanceName, 8),
        ROW(94, Message_Null_Prime, NullPrime, 0),
    };
    return rows;
}

// Buffer header, four integers, dated flag and date, label "L", tag "TG".
constexpr uint32_t standardHeader = 5 + 16 + (1 + 8) + (1 + 4 + 1) + (1 + 4 + 2);
// Buffer header, four integers, the reason "boom".
constexpr uint32_t exceptionHeader = 5 + 16 + 4 + 4;

// Seeds are 1000 apart, so each row's handles differ from every other row's. Type 5 gets 5000, and
// its lists would hold 5010 and 5011.
uint32_t seedOf(int32_t type) { return static_cast<uint32_t>(type) * 1000; }

using Catalogue = Watched;

} // namespace

TEST_F(Catalogue, OneRowPerTypeInOrder)
{
    // 94 rows, one each for types 1 through 94; LAST at 95 is not among them.
    ASSERT_EQ(catalogue().size(), 94u);
    for (size_t i = 0; i < catalogue().size(); ++i)
        EXPECT_EQ(catalogue()[i].type, static_cast<int32_t>(i + 1));
}

TEST_F(Catalogue, CreateGivesTheExactClassOfEachType)
{
    for (const Row& r : catalogue()) {
        // create gets only the type. The row's make builds an M so the two classes can be compared
        // by typeid.
        std::unique_ptr<NetworkMessage> made(NM_Factory::create(static_cast<NM_Type>(r.type)));
        ASSERT_NE(made, nullptr) << r.type;
        EXPECT_EQ(made->getMessageType(), r.type);
        EXPECT_STREQ(made->getMessageName(), r.name);
        const NetworkMessage& got = *made;
        // Seed 0 and the standard pass; only the class of the result matters here.
        const std::unique_ptr<NetworkMessage> want = r.make(0, Pass::Standard);
        const NetworkMessage& wanted = *want;
        EXPECT_EQ(typeid(got), typeid(wanted)) << r.name;
    }
}

// Each row on its own link: sent bytes equal the hand-built ones, the size is
// the row's, and what the factory returns writes the same bytes again.
TEST_F(Catalogue, EachTypeRoundTripsOverTcpToTheSameBytes)
{
    // Standard header first, then exception header, for every row, each on a fresh link.
    for (Pass pass : {Pass::Standard, Pass::Exception}) {
        for (const Row& r : catalogue()) {
            SCOPED_TRACE(std::string(r.name) + (pass == Pass::Exception ? " with exception" : ""));
            // The seed makes the handles of each row distinct, so a field read from the wrong
            // place shows up as a wrong number.
            const uint32_t s = seedOf(r.type);
            TcpLink link;
            rurudu::MessageBuffer out;
            std::unique_ptr<NetworkMessage> sent = r.make(s, pass);
            sent->send(&link.far, out);
            const wire::Bytes expected = r.expected(s, pass);
            EXPECT_EQ(wire::hex(framed(out)), wire::hex(expected));
            // Standard header 5 + 16 + 9 + 6 + 7 = 43 bytes; exception header 5 + 16 + 4 + 4 = 29.
            // For example, CreateFederation's standard frame is 43 + 16 = 59 bytes and its
            // exception frame 29 + 16 = 45.
            EXPECT_EQ(expected.size(), (pass == Pass::Exception ? exceptionHeader : standardHeader) + r.bodySize);

            // The factory must return an object of the row's exact class, which r.check asserts
            // before reading fields.
            std::unique_ptr<NetworkMessage> got(NM_Factory::receive(&link.near));
            ASSERT_NE(got, nullptr);
            r.check(*got, s, pass);
            rurudu::MessageBuffer again;
            // Writing the received message into a buffer with no socket must give the hand-built
            // bytes again. This shows that receive kept every field that travels.
            got->send(nullptr, again);
            EXPECT_EQ(wire::hex(framed(again)), wire::hex(expected));
        }
    }
}

// All 94 back to back on one link, then read in order.
TEST_F(Catalogue, AllTypesBackToBackOnOneLink)
{
    // One link and one output buffer carry all 94 frames, all sent before the first read.
    TcpLink link;
    rurudu::MessageBuffer out;
    for (const Row& r : catalogue())
        r.make(seedOf(r.type), Pass::Standard)->send(&link.far, out);
    std::vector<std::unique_ptr<NetworkMessage>> got;
    for (const Row& r : catalogue()) {
        SCOPED_TRACE(r.name);
        // Reads in sending order, so each frame must end exactly where the next one begins.
        got.emplace_back(NM_Factory::receive(&link.near));
        r.check(*got.back(), seedOf(r.type), Pass::Standard);
    }
    // Later receives leave the earlier messages as they were.
    for (size_t i = 0; i < got.size(); ++i)
        catalogue()[i].check(*got[i], seedOf(catalogue()[i].type), Pass::Standard);
}
