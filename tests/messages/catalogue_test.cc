// Every local message type, one table: the bytes a peer would send are built
// by hand from the test's own catalogue, carried over a real local link,
// received through the factory, checked member by member and written again.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <set>
#include <type_traits>
#include <typeinfo>

#include <rurudu/MessageBuffer.hh>
#include <veltra/M_Classes.hh>
#include <veltra/M_Factory.hh>
#include <veltra/Message.hh>

#include "expected.hh"
#include "link.hh"

using namespace expect;

namespace {

wire::Bytes serialized(veltra::Message& m) {
    rurudu::MessageBuffer b;
    b.reset();
    m.serialize(b);
    b.updateReservedBytes();
    const uint8_t* p = static_cast<const uint8_t*>(b(0));
    return wire::Bytes(p, p + b.size());
}

void fillHeader(veltra::Message* m, const Header& h) {
    if (h.exception != 0) {
        m->setException(static_cast<veltra::TypeException>(h.exception), h.reason);
        return;
    }
    if (h.date) m->setDate(veltra::FedTime(*h.date));
    if (h.label) m->setLabel(*h.label);
    if (h.tag) m->setTag(*h.tag);
}

void checkHeader(veltra::Message* m, const Header& h) {
    EXPECT_EQ(static_cast<int>(m->getExceptionType()), h.exception);
    if (h.exception != 0) {
        EXPECT_EQ(std::string(m->getExceptionReason()), h.reason);
        return;
    }
    EXPECT_EQ(m->isDated(), h.date.has_value());
    if (h.date) {
        EXPECT_EQ(m->getDate().getTime(), *h.date);
    }
    EXPECT_EQ(m->isLabelled(), h.label.has_value());
    if (h.label) {
        EXPECT_EQ(m->getLabel(), *h.label);
    }
    EXPECT_EQ(m->isTagged(), h.tag.has_value());
    if (h.tag) {
        EXPECT_EQ(m->getTag(), *h.tag);
    }
}

template <class V>
V asValue(const std::string& s) { return V(s.begin(), s.end()); }

template <class V>
std::string asString(const V& v) { return std::string(v.begin(), v.end()); }

veltra::EventRetraction asRetraction(const Retraction& r) {
    veltra::EventRetraction e;
    e.setSendingFederate(r.federate);
    e.setSN(r.serial);
    return e;
}

// A member pass over the test's catalogue: a function name(msg, s) that takes
// the message as its row's class (m) and runs the row's members through the
// pass's kind macros, T being the type number and i the member's position.
#define MEMBER_CASE_BEGIN(num, C) \
    case num: { \
        auto* m = dynamic_cast<veltra::M_##C*>(msg); \
        ASSERT_NE(m, nullptr) << "type " << num; \
        [[maybe_unused]] constexpr int T = num; \
        [[maybe_unused]] int i = 0;
#define MEMBER_CASE_END \
        break; \
    }
#define MEMBER_PASS(name) \
    void name(veltra::Message* msg, Seed s) { \
        switch (static_cast<int>(msg->getMessageType())) { \
            EXPECTED_LOCAL_MESSAGES(ROW) \
        default: \
            FAIL() << "no row for type " << static_cast<int>(msg->getMessageType()); \
        } \
    }

// Setter pass: fills a message of the row's class through its accessors.
#define SCALAR_SET(S, v) { using VT = std::decay_t<decltype(m->get##S())>; m->set##S(static_cast<VT>(v)); }
#define H(n, S) SCALAR_SET(S, handleFill(s, T, i)) ++i;
#define U8(n, S) SCALAR_SET(S, u8Fill(s, T, i)) ++i;
#define U16(n, S) SCALAR_SET(S, u16Fill(s, T, i)) ++i;
#define U32(n, S) SCALAR_SET(S, u32Fill(s, T, i)) ++i;
#define BOOL(n, S) SCALAR_SET(S, boolFill(s, T, i)) ++i;
#define DBL(n, S) SCALAR_SET(S, doubleFill(s, T, i)) ++i;
#define STR(n, S) m->set##S(stringFill(s, T, i)); ++i;
#define HL(n, S) { auto v = handlesFill(s, T, i); m->set##S##Size(static_cast<uint32_t>(v.size())); \
    for (uint32_t k = 0; k < v.size(); ++k) m->set##S(v[k], k); } ++i;
#define VL(n, S) { auto v = valuesFill(s, T, i); m->set##S##Size(static_cast<uint32_t>(v.size())); \
    for (uint32_t k = 0; k < v.size(); ++k) m->set##S(asValue<veltra::AttributeValue_t>(v[k]), k); } ++i;
#define OSTR(n, S) { auto v = optStringFill(s, T, i); if (v) m->set##S(*v); } ++i;
#define OER(n, S) { auto v = optRetractionFill(s, T, i); if (v) m->set##S(asRetraction(*v)); } ++i;
#define ER(n, S) m->set##S(asRetraction(retractionFill(s, T, i))); ++i;
#define EXT(n, S) m->set##S##Size(extentsFill(s, T, i)); ++i;
#define ROW(num, E, C, F) MEMBER_CASE_BEGIN(num, C) F MEMBER_CASE_END
MEMBER_PASS(fillMembers)
#undef ROW
#include "end_kinds.hh"
#undef SCALAR_SET

// Getter pass: checks every member of a received message.
#define H(n, S) EXPECT_EQ(static_cast<uint32_t>(m->get##S()), handleFill(s, T, i)) << #n; ++i;
#define U8(n, S) EXPECT_EQ(static_cast<uint32_t>(m->get##S()), u8Fill(s, T, i)) << #n; ++i;
#define U16(n, S) EXPECT_EQ(static_cast<int>(m->get##S()), u16Fill(s, T, i)) << #n; ++i;
#define U32(n, S) EXPECT_EQ(static_cast<uint32_t>(m->get##S()), u32Fill(s, T, i)) << #n; ++i;
#define BOOL(n, S) EXPECT_EQ(static_cast<bool>(m->get##S()), boolFill(s, T, i)) << #n; ++i;
#define DBL(n, S) EXPECT_EQ(static_cast<double>(m->get##S()), doubleFill(s, T, i)) << #n; ++i;
#define STR(n, S) EXPECT_EQ(std::string(m->get##S()), stringFill(s, T, i)) << #n; ++i;
#define HL(n, S) { auto v = handlesFill(s, T, i); const auto& got = m->get##S(); \
    EXPECT_EQ(m->get##S##Size(), v.size()) << #n; \
    EXPECT_EQ(std::vector<uint32_t>(got.begin(), got.end()), v) << #n; } ++i;
#define VL(n, S) { auto v = valuesFill(s, T, i); const auto& got = m->get##S(); \
    EXPECT_EQ(m->get##S##Size(), v.size()) << #n; \
    std::vector<std::string> gs; for (const auto& x : got) gs.push_back(asString(x)); \
    EXPECT_EQ(gs, v) << #n; } ++i;
#define OSTR(n, S) { auto v = optStringFill(s, T, i); EXPECT_EQ(std::string(m->get##S()), v.value_or("")) << #n; } ++i;
#define OER(n, S) { auto v = optRetractionFill(s, T, i).value_or(Retraction{0, 0}); \
    EXPECT_EQ(m->get##S().getSendingFederate(), v.federate) << #n; \
    EXPECT_EQ(m->get##S().getSN(), v.serial) << #n; } ++i;
#define ER(n, S) { auto v = retractionFill(s, T, i); \
    EXPECT_EQ(m->get##S().getSendingFederate(), v.federate) << #n; \
    EXPECT_EQ(m->get##S().getSN(), v.serial) << #n; } ++i;
#define EXT(n, S) EXPECT_EQ(m->get##S##Size(), extentsFill(s, T, i)) << #n; \
    EXPECT_EQ(m->get##S().size(), extentsFill(s, T, i)) << #n; ++i;
#define ROW(num, E, C, F) \
    MEMBER_CASE_BEGIN(num, C) \
    EXPECT_EQ(static_cast<int>(veltra::Message::E), num); \
    EXPECT_TRUE(typeid(*msg) == typeid(veltra::M_##C)) << "type " << num << " is " << typeid(*msg).name(); \
    EXPECT_STREQ(msg->getMessageName(), "M_" #C); \
    F MEMBER_CASE_END
MEMBER_PASS(checkMembers)
#undef ROW
#undef MEMBER_CASE_BEGIN
#undef MEMBER_CASE_END
#undef MEMBER_PASS
#include "end_kinds.hh"

void checkDisplay(veltra::Message* m, const Row& r);

struct Variant {
    Seed seed;
    HeaderMode header;
    bool bigEndian;
    const char* label;
};

const Variant kVariants[] = {
    {Seed::A, HeaderMode::Full, false, "A/date-label-tag"},
    {Seed::B, HeaderMode::Exception, false, "B/exception"},
    {Seed::A, HeaderMode::Empty, true, "A/big-endian"},
    {Seed::B, HeaderMode::Full, true, "B/big-endian"},
};

// The receiving side's check of one message: class, number, name, header,
// members, and identical bytes when written again.
void checkReceived(veltra::Message* got, const Row& r, const Variant& v) {
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(static_cast<int>(got->getMessageType()), r.number);
    checkHeader(got, headerFor(v.header, r.number));
    checkMembers(got, v.seed);
    checkDisplay(got, r);
    // Written again in the host's byte order (the tests run little-endian).
    EXPECT_EQ(wire::hex(serialized(*got)), wire::hex(frameFor(r, v.seed, v.header, false)));
}

// The display of every class: its begin and end lines, and one label per
// member in wire order.
void checkDisplay(veltra::Message* m, const Row& r) {
    std::ostringstream os;
    m->show(os);
    const std::string text = os.str();
    std::string frameName = r.className;
    if (r.number == 146 || r.number == 147) frameName = "M_Reserve_Object_Instance_Name";
    if (r.fields.empty()) {
        EXPECT_EQ(text.rfind("[Message -Begin]\n", 0), 0u) << text;
        EXPECT_EQ(text.find("[M_"), std::string::npos) << text;
        return;
    }
    const std::string begin = "[" + frameName + " -Begin]\n[Message -Begin]\n";
    const std::string end = "[Message -End]\n";
    EXPECT_EQ(text.rfind(begin, 0), 0u) << text;
    const std::string last = "[" + frameName + " -End]\n";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last) << text;
    size_t at = text.find(end);
    ASSERT_NE(at, std::string::npos);
    for (const auto& f : r.fields) {
        std::string label;
        switch (f.kind) {
        case Kind::HL: case Kind::VL: case Kind::EXT: label = "\n    " + std::string(f.name) + " [] =\n"; break;
        case Kind::OSTR: case Kind::OER: label = "\n(opt) " + std::string(f.name) + " ="; break;
        default: label = "\n " + std::string(f.name) + " = "; break;
        }
        size_t next = text.find(label, at);
        EXPECT_NE(next, std::string::npos) << f.name << " after offset " << at << " in\n" << text;
        if (next != std::string::npos) at = next + 1;
    }
}

}  // namespace

// The test's own table is consistent with the naming rule and the numbering.
TEST(CatalogueTable, OwnTableFollowsTheNamingRule) {
    ASSERT_TRUE(rurudu::MessageBuffer::HostIsLittleEndian()) << "the expected bytes are those of a little-endian host";
    const auto& t = rows();
    ASSERT_EQ(t.size(), 147u);
    int memberless = 0;
    for (size_t k = 0; k < t.size(); ++k) {
        EXPECT_EQ(t[k].number, static_cast<int>(k) + 1);
        std::string expected = "M_";
        bool start = true;
        for (const char* c = t[k].enumerator; *c; ++c) {
            if (*c == '_') { expected += '_'; start = true; continue; }
            expected += start ? *c : static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
            start = false;
        }
        EXPECT_EQ(expected, t[k].className);
        if (t[k].fields.empty()) ++memberless;
    }
    EXPECT_EQ(memberless, 48);
}

class Catalogue : public testlink::Watched {};

// Each row, in several header and byte-order variants, over a real link.
TEST_F(Catalogue, EveryTypeTravelsOverTheLinkAndComesBackIdentical) {
    auto link = testlink::makeLink();
    for (const auto& r : rows()) {
        for (const auto& v : kVariants) {
            SCOPED_TRACE(std::string(r.className) + " " + v.label);
            link.put(frameFor(r, v.seed, v.header, v.bigEndian));
            std::unique_ptr<veltra::Message> got(veltra::M_Factory::receive(link.near.get()));
            checkReceived(got.get(), r, v);
        }
    }
}

// The other direction: a message filled through its setters writes exactly
// the bytes of the table.
TEST(CatalogueWrite, EveryTypeFilledThroughItsSettersWritesTheTableBytes) {
    for (const auto& r : rows()) {
        for (const auto& v : kVariants) {
            if (v.bigEndian) continue;
            SCOPED_TRACE(std::string(r.className) + " " + v.label);
            std::unique_ptr<veltra::Message> m(veltra::M_Factory::create(static_cast<veltra::M_Type>(r.number)));
            ASSERT_NE(m, nullptr);
            EXPECT_STREQ(m->getMessageName(), r.className);
            fillHeader(m.get(), headerFor(v.header, r.number));
            fillMembers(m.get(), v.seed);
            EXPECT_EQ(wire::hex(serialized(*m)), wire::hex(frameFor(r, v.seed, v.header)));
            // Serialising twice gives the same bytes.
            EXPECT_EQ(serialized(*m), frameFor(r, v.seed, v.header));
        }
    }
}

// All 147 back to back on one link, written by a second process, then sent
// back by this one through Message::send and checked by the writer.
TEST_F(Catalogue, AllTypesBackToBackFromAnotherProcess) {
    auto link = testlink::makeLink();
    const auto& t = rows();
    auto variantOf = [](const Row& r) -> const Variant& { return kVariants[r.number % 4]; };

    pid_t child = testlink::runChild([&]() -> int {
        link.near.reset();
        wire::Bytes all;
        for (const auto& r : t) {
            auto& v = variantOf(r);
            auto f = frameFor(r, v.seed, v.header, v.bigEndian);
            all.insert(all.end(), f.begin(), f.end());
        }
        link.put(all);
        // Read back what the parent sends: every message in host order.
        for (const auto& r : t) {
            auto& v = variantOf(r);
            auto want = frameFor(r, v.seed, v.header, false);
            wire::Bytes got(want.size());
            link.far->receive(got.data(), got.size());
            if (got != want) return 10;
        }
        return 0;
    });
    ASSERT_GT(child, 0);
    link.far.reset();

    rurudu::MessageBuffer out;
    for (const auto& r : t) {
        SCOPED_TRACE(r.className);
        std::unique_ptr<veltra::Message> got(veltra::M_Factory::receive(link.near.get()));
        checkReceived(got.get(), r, variantOf(r));
        got->send(link.near.get(), out);
    }
    EXPECT_EQ(testlink::waitChild(child), 0);
}

// Receiving into an object of the expected class (the request/answer path).
TEST_F(Catalogue, TypedReceiveReadsEveryTypeIntoItsOwnClass) {
    auto link = testlink::makeLink();
    rurudu::MessageBuffer buffer;
    for (const auto& r : rows()) {
        SCOPED_TRACE(r.className);
        const Variant& v = kVariants[1];
        link.put(frameFor(r, v.seed, v.header, v.bigEndian));
        std::unique_ptr<veltra::Message> m(veltra::M_Factory::create(static_cast<veltra::M_Type>(r.number)));
        ASSERT_NE(m, nullptr);
        m->receive(link.near.get(), buffer);
        checkReceived(m.get(), r, v);
    }
}
