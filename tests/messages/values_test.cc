// The value storage of the messages: a list checked against a plain model
// under every kind of change, its wire form in both byte orders, refusals of
// lists that run past the data, and the allocations a decode costs.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <rurudu/MessageBuffer.hh>
#include <veltra/M_Classes.hh>
#include <veltra/ValueList.hh>

#include "libVELTRA/src/messages/FieldCodec.hh"

#include "alloc_watch.hh"
#include "wire.hh"

namespace {

using Model = std::vector<std::string>;

void expectSame(const veltra::ValueList& list, const Model& model, const std::string& where) {
    ASSERT_EQ(list.size(), model.size()) << where;
    uint64_t bytes = 0;
    for (uint32_t i = 0; i < model.size(); ++i) {
        EXPECT_EQ(list[i].toString(), model[i]) << where << " value " << i;
        bytes += model[i].size();
    }
    EXPECT_EQ(list.byteCount(), bytes) << where;
}

// The list's wire form, written by hand: u32 count, then length and bytes.
wire::Bytes encode(const Model& model, bool big) {
    wire::Encoder e(big);
    e.u32(static_cast<uint32_t>(model.size()));
    for (const auto& v : model) e.value(v);
    return e.body();
}

// Writes the list into a buffer of the given byte order and returns the bytes after the header.
wire::Bytes written(const veltra::ValueList& list, bool big) {
    rurudu::MessageBuffer b;
    b.reset();
    if (big) b.assumeBufferIsBigEndian();
    veltra::field::writeValueList(b, list);
    const auto* p = static_cast<const uint8_t*>(b(5));
    return wire::Bytes(p, p + (b.size() - 5));
}

// A buffer holding the given body, as a receiver sees it.
void load(rurudu::MessageBuffer& b, const wire::Bytes& body, bool big) {
    wire::Encoder e(big);
    e.raw(body);
    const wire::Bytes f = e.frame();
    b.reset();
    b.resize(static_cast<uint32_t>(f.size()));
    std::memcpy(b(0), f.data(), f.size());
    b.assumeSizeFromReservedBytes();
}

std::string randomValue(std::mt19937& rng) {
    // Mostly short values, some empty, a few long ones.
    const int kind = static_cast<int>(rng() % 8);
    const size_t n = kind == 0 ? 0 : kind == 7 ? 200 + rng() % 300 : rng() % 12;
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

}  // namespace

// Every change the accessors allow, in random order, against a vector of
// strings; after each step the list reads back as the model, writes exactly
// the model's wire form in both byte orders, and reads back from it.
TEST(ValueList, FollowsAModelThroughRandomChanges) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 rng(seed);
        veltra::ValueList list;
        Model model;
        for (int step = 0; step < 400; ++step) {
            const int op = static_cast<int>(rng() % 10);
            std::string what;
            if (op < 5 && !model.empty()) {
                const uint32_t i = rng() % model.size();
                const std::string v = randomValue(rng);
                list.set(i, v.data(), v.size());
                model[i] = v;
                what = "set " + std::to_string(i);
            } else if (op == 5 && !model.empty()) {
                // A value of the list itself as the source.
                const uint32_t from = rng() % model.size(), to = rng() % model.size();
                list.set(to, list[from]);
                model[to] = model[from];
                what = "copy " + std::to_string(from) + " to " + std::to_string(to);
            } else if (op == 6 && !model.empty()) {
                const uint32_t i = rng() % model.size();
                list.remove(i);
                model.erase(model.begin() + i);
                what = "remove " + std::to_string(i);
            } else if (op == 7) {
                const uint32_t n = rng() % 40;
                list.resize(n);
                model.resize(n);
                what = "resize " + std::to_string(n);
            } else if (op == 8) {
                // Fill in index order, as a sender does.
                const uint32_t n = rng() % 40;
                list.resize(n);
                model.assign(n, "");
                for (uint32_t i = 0; i < n; ++i) {
                    model[i] = randomValue(rng);
                    list.set(i, veltra::ValueView(model[i].data(), model[i].size()));
                }
                what = "fill " + std::to_string(n);
            } else if (!model.empty()) {
                const uint32_t i = rng() % model.size();
                auto m = list.mutableAt(i);
                for (char& c : m) c = static_cast<char>(c + 1);
                for (char& c : model[i]) c = static_cast<char>(c + 1);
                what = "modify " + std::to_string(i);
            }
            const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " " + what;
            expectSame(list, model, where);
            for (bool big : {false, true}) {
                ASSERT_EQ(wire::hex(written(list, big)), wire::hex(encode(model, big))) << where << " big " << big;
            }
            veltra::ValueList copy(list);
            expectSame(copy, model, where + " (copy)");
            EXPECT_TRUE(copy == list) << where;
        }
    }
}

TEST(ValueList, ViewsCompareWithByteVectors) {
    veltra::ValueList list;
    list.resize(3);
    list.set(0, veltra::AttributeValue_t{'a', 'b', 'c'});
    list.set(2, "\0x", 2);
    EXPECT_EQ(list[0], (veltra::AttributeValue_t{'a', 'b', 'c'}));
    EXPECT_EQ(list[1], veltra::AttributeValue_t{});
    EXPECT_TRUE(list[1].empty());
    EXPECT_EQ(list[2], (veltra::AttributeValue_t{'\0', 'x'}));
    EXPECT_FALSE(list[0] == (veltra::AttributeValue_t{'a', 'b'}));
    EXPECT_EQ(list[0].toVector(), (veltra::AttributeValue_t{'a', 'b', 'c'}));
}

// Lengths 0 and 3 and a long value, in both byte orders, uniform lists
// included (they take the fast path), read into a fresh and into a used list.
TEST(ValueList, ReadsTheWireFormInBothByteOrders) {
    const std::vector<Model> cases = {
        {""}, {"abc"}, {"", "abc", ""}, {"abc", "def", "ghi"}, {"", "", "", ""},
        {std::string(1000, 'L'), "", "xyz"}, {"12345678", "12345678", "1234567", "12345678"},
    };
    veltra::ValueList used;
    used.resize(5);
    used.set(4, "old", 3);
    for (const Model& model : cases)
        for (bool big : {false, true}) {
            rurudu::MessageBuffer b;
            load(b, encode(model, big), big);
            veltra::ValueList fresh;
            veltra::field::readValueList(b, fresh, "values");
            expectSame(fresh, model, "fresh");
            load(b, encode(model, big), big);
            veltra::field::readValueList(b, used, "values");
            expectSame(used, model, "used");
            // Written back in the host's order, byte for byte.
            EXPECT_EQ(wire::hex(written(fresh, false)), wire::hex(encode(model, false)));
        }
}

// A list whose values run past the data is refused with the buffer's error,
// and the list is left empty, never half-made.
TEST(ValueList, ListRunningPastTheDataIsRefused) {
    struct Case {
        const char* name;
        wire::Bytes body;
    };
    auto body = [](auto build) {
        wire::Encoder e;
        build(e);
        return e.body();
    };
    const std::vector<Case> cases = {
        {"count above the data", body([](wire::Encoder& e) { e.u32(3).u32(0).u32(0); })},
        {"length above the data", body([](wire::Encoder& e) { e.u32(2).value("ab").u32(100).raw({1, 2, 3, 4}); })},
        {"huge length", body([](wire::Encoder& e) { e.u32(2).value("ab").u32(0xFFFFFFFF).raw({1, 2, 3, 4}); })},
        {"uniform until the last", body([](wire::Encoder& e) { e.u32(3).value("ab").value("cd").u32(2).raw({1}); })},
    };
    for (const Case& c : cases) {
        rurudu::MessageBuffer b;
        load(b, c.body, false);
        veltra::ValueList list;
        list.resize(2);
        list.set(0, "keep", 4);
        EXPECT_THROW(veltra::field::readValueList(b, list, "values"), rurudu::MessageBuffer::MessageBufferError)
            << c.name;
        EXPECT_EQ(list.size(), 0u) << c.name;
    }
}

// Decoding costs two allocations whatever the number of values (none into a
// list whose storage is large enough), and a whole message from the factory's
// create four: the object, its handle list and the two of its values.
TEST(ValueList, DecodingCostsAConstantNumberOfAllocations) {
    for (uint32_t count : {1u, 16u, 256u, 4096u}) {
        veltra::M_Update_Attribute_Values sent;
        sent.setObjectClass(3);
        sent.setObject(4);
        sent.setTag("a tag longer than the small-string room");
        sent.setAttributesSize(count);
        sent.setValuesSize(count);
        for (uint32_t i = 0; i < count; ++i) {
            sent.setAttributes(i, i);
            const std::string v = i % 3 == 0 ? "" : std::string(8, static_cast<char>('a' + i % 26));
            sent.setValues(v.data(), static_cast<uint32_t>(v.size()), i);
        }
        rurudu::MessageBuffer b;
        b.reset();
        sent.serialize(b);
        b.updateReservedBytes();
        b.assumeSizeFromReservedBytes();

        veltra::M_Update_Attribute_Values fresh;
        size_t allocations = 0;
        {
            allocwatch::Scope watch;
            fresh.deserialize(b);
            allocations = allocwatch::count();
        }
        // Handle list, value block and offsets, tag: the wide tag is not made.
        EXPECT_EQ(allocations, 4u) << count;
        ASSERT_EQ(fresh.getValuesSize(), count);
        for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(fresh.getValues(i), sent.getValues(i)) << i;

        b.assumeSizeFromReservedBytes();
        {
            allocwatch::Scope watch;
            fresh.deserialize(b);
            allocations = allocwatch::count();
        }
        EXPECT_EQ(allocations, 0u) << "into a used message, " << count;
    }
}
