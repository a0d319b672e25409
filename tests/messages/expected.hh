// Expected wire form of every local message, computed from the test's own
// catalogue (expected_catalogue.hh) and a set of known fill values per kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "expected_catalogue.hh"
#include "wire.hh"

namespace expect {

// There is one enumerator per kind macro in the catalogue. Adding a kind needs a case in
// encodeBody, a macro in rows() and an #undef in end_kinds.hh.
enum class Kind { H, U8, U16, U32, BOOL, DBL, STR, HL, VL, OSTR, OER, ER, EXT };

// The name is the stringised member name; the accessor suffix, the catalogue's second argument, is
// dropped.
struct Field {
    Kind kind;
    const char* name;
};

struct Row {
    int number;
    const char* enumerator;
    const char* className;  // with the M_ prefix
    std::vector<Field> fields;
};

// Rows built from the test's own table.
inline const std::vector<Row>& rows() {
    // Each kind macro expands to a Field followed by a comma, so the space-separated members
    // become an initialiser list with a trailing comma, which C++ allows. For example, entry 6
    // becomes Row{6, "RESIGN_FEDERATION_EXECUTION", "M_Resign_Federation_Execution",
    // {Field{Kind::U16, "resignAction"},}}. The table is built once, on the first call.
    static const std::vector<Row> table = {
#define H(n, S) Field{Kind::H, #n},
#define U8(n, S) Field{Kind::U8, #n},
#define U16(n, S) Field{Kind::U16, #n},
#define U32(n, S) Field{Kind::U32, #n},
#define BOOL(n, S) Field{Kind::BOOL, #n},
#define DBL(n, S) Field{Kind::DBL, #n},
#define STR(n, S) Field{Kind::STR, #n},
#define HL(n, S) Field{Kind::HL, #n},
#define VL(n, S) Field{Kind::VL, #n},
#define OSTR(n, S) Field{Kind::OSTR, #n},
#define OER(n, S) Field{Kind::OER, #n},
#define ER(n, S) Field{Kind::ER, #n},
#define EXT(n, S) Field{Kind::EXT, #n},
#define ROW(num, E, C, F) Row{num, #E, "M_" #C, {F}},
        EXPECTED_LOCAL_MESSAGES(ROW)
#undef ROW
#include "end_kinds.hh"
    };
    return table;
}

// Two sets of member values: A fills every list and optional member and sets
// booleans to true, B leaves lists short or empty, optionals absent and
// booleans false, so a member that is not read or written shows in one of them.
enum class Seed { A, B };

struct Retraction {
    uint32_t federate;
    uint64_t serial;
};

// Each seed, type and member index gives its own handle. Seed A, type 5, member 0 gives 0x0A000000
// + 0x500 + 1 = 0x0A000501.
inline uint32_t handleFill(Seed s, int t, int i) {
    return (s == Seed::A ? 0x0A000000u : 0x50000000u) + static_cast<uint32_t>(t) * 0x100u + static_cast<uint32_t>(i) + 1;
}
// Seed A truncates t + 3i + 1 to a byte, so type 50 gives 51 for member 0 and 54 for member 1.
// Seed B counts down from 255, the top of the byte.
inline uint8_t u8Fill(Seed s, int t, int i) {
    return s == Seed::A ? static_cast<uint8_t>(t + 3 * i + 1) : static_cast<uint8_t>(255 - i);
}
inline uint16_t u16Fill(Seed s, int, int) { return s == Seed::A ? 3 : 1; }
// Seed A, type 1, member 1 gives 0x01020304 + 17 = 0x01020315. Seed B stays next to the top of the
// range: 0xFFFFFFFE, then 0xFFFFFFFD.
inline uint32_t u32Fill(Seed s, int t, int i) {
    return s == Seed::A ? 0x01020304u + static_cast<uint32_t>(t * 16 + i) : 0xFFFFFFFEu - static_cast<uint32_t>(i);
}
inline bool boolFill(Seed s, int, int) { return s == Seed::A; }
// Seed A, type 81, member 0 gives 81.1. Seed B gives -1.0, then -1.25.
inline double doubleFill(Seed s, int t, int i) { return s == Seed::A ? 0.1 + t + i : -1.0 - 0.25 * i; }
// Under seed B, member 0 is the empty string. Under seed A, odd members hold a blank, for example
// "s3_1 with blank".
inline std::string stringFill(Seed s, int t, int i) {
    if (s == Seed::B) return i == 0 ? std::string() : std::string("b") + std::to_string(i);
    return "s" + std::to_string(t) + "_" + std::to_string(i) + (i % 2 ? " with blank" : "");
}
// Seed A gives five handles: the type number first, a repeated 7 and the largest u32. Seed B gives
// an empty list, so only a zero count is written.
inline std::vector<uint32_t> handlesFill(Seed s, int t, int) {
    if (s == Seed::B) return {};
    return {static_cast<uint32_t>(t), 7u, 3u, 7u, 0xFFFFFFFFu};
}
inline std::vector<std::string> valuesFill(Seed s, int t, int) {
    if (s == Seed::B) return {std::string("x")};
    // The third value is built with an explicit length of 3, so its embedded zero byte stays in
    // the value.
    return {std::string("ab"), std::string(), std::string("\0\xff\x10", 3), "value of type " + std::to_string(t)};
}
inline std::optional<std::string> optStringFill(Seed s, int t, int) {
    if (s == Seed::B) return std::nullopt;
    return "opt" + std::to_string(t);
}
inline std::optional<Retraction> optRetractionFill(Seed s, int t, int) {
    if (s == Seed::B) return std::nullopt;
    // The serial's upper 32 bits are set. For type 42 the serial is 0x100000000 + 42 * 0x101 =
    // 0x100002A2A.
    return Retraction{0x0B000000u + static_cast<uint32_t>(t), (uint64_t{1} << 32) + static_cast<uint64_t>(t) * 0x0101};
}
inline Retraction retractionFill(Seed s, int t, int) {
    // This is a present retraction that holds the extremes: federate 0 and a serial with every bit
    // set.
    if (s == Seed::B) return Retraction{0, ~uint64_t{0}};
    return Retraction{0x0C000000u + static_cast<uint32_t>(t), 0x0102030405060708ull};
}
inline uint32_t extentsFill(Seed s, int, int) { return s == Seed::A ? 3 : 0; }

// The message header: either the date, label and tag (each optional) or an
// exception code and its reason.
struct Header {
    // A nonzero code selects the exception form in encodeHeader, and then date, label and tag are
    // ignored.
    int32_t exception = 0;
    std::string reason;
    std::optional<double> date;
    std::optional<std::string> label;
    std::optional<std::string> tag;
};

enum class HeaderMode { Empty, Full, Exception };

inline Header headerFor(HeaderMode m, int t) {
    Header h;
    if (m == HeaderMode::Full) {
        h.date = 12.5 + t;
        h.label = "label" + std::to_string(t);
        // The tag holds a zero byte at its fourth position; t = 2 gives a five-byte tag.
        h.tag = std::string("tag\0", 4) + std::to_string(t);
    } else if (m == HeaderMode::Exception) {
        // The code lies in 1..119 and is never 0, so Exception mode always takes the exception
        // form. t = 118 gives 119, and t = 119 gives 1.
        h.exception = t % 119 + 1;
        h.reason = "reason of " + std::to_string(t);
    }
    return h;
}

// The type and the exception code come first. A nonzero code is followed only by its reason.
// Otherwise three presence flags follow, and each is followed by its value only when it is set.
inline void encodeHeader(wire::Encoder& e, int type, const Header& h) {
    e.i32(type).i32(h.exception);
    if (h.exception != 0) {
        e.str(h.reason);
        return;
    }
    e.boolean(h.date.has_value());
    if (h.date) e.f64(*h.date);
    e.boolean(h.label.has_value());
    if (h.label) e.str(*h.label);
    e.boolean(h.tag.has_value());
    if (h.tag) e.str(*h.tag);
}

// Member k passes its position as i to its fill function, so two members of the same kind in one
// row get different values.
inline void encodeBody(wire::Encoder& e, const Row& r, Seed s) {
    const int t = r.number;
    for (size_t k = 0; k < r.fields.size(); ++k) {
        const int i = static_cast<int>(k);
        switch (r.fields[k].kind) {
        case Kind::H: e.u32(handleFill(s, t, i)); break;
        case Kind::U8: e.u8(u8Fill(s, t, i)); break;
        case Kind::U16: e.u16(u16Fill(s, t, i)); break;
        case Kind::U32: e.u32(u32Fill(s, t, i)); break;
        case Kind::BOOL: e.boolean(boolFill(s, t, i)); break;
        case Kind::DBL: e.f64(doubleFill(s, t, i)); break;
        case Kind::STR: e.str(stringFill(s, t, i)); break;
        // The handle count is written first, then each handle as a u32.
        case Kind::HL: {
            auto v = handlesFill(s, t, i);
            e.u32(static_cast<uint32_t>(v.size()));
            for (auto h : v) e.u32(h);
            break;
        }
        case Kind::VL: {
            auto v = valuesFill(s, t, i);
            e.u32(static_cast<uint32_t>(v.size()));
            for (auto& x : v) e.value(x);
            break;
        }
        case Kind::OSTR: {
            auto v = optStringFill(s, t, i);
            e.boolean(v.has_value());
            if (v) e.str(*v);
            break;
        }
        // A presence flag comes first; the federate (u32) and the serial (u64) follow only when
        // the retraction is present.
        case Kind::OER: {
            auto v = optRetractionFill(s, t, i);
            e.boolean(v.has_value());
            if (v) e.u32(v->federate).u64(v->serial);
            break;
        }
        // An ER member is always present, so no flag precedes it.
        case Kind::ER: {
            auto v = retractionFill(s, t, i);
            e.u32(v.federate).u64(v.serial);
            break;
        }
        case Kind::EXT: e.u32(extentsFill(s, t, i)); break;
        }
    }
}

// The Encoder is built with the requested byte order, the header and body are encoded, and frame()
// returns those bytes behind the frame header.
inline wire::Bytes frameFor(const Row& r, Seed s, HeaderMode m, bool bigEndian = false) {
    wire::Encoder e(bigEndian);
    encodeHeader(e, r.number, headerFor(m, r.number));
    encodeBody(e, r, s);
    return e.frame();
}

}  // namespace expect
