// The attribute or parameter values of one message, kept without a heap block
// per value.
//
// A message's values live in one byte block, in the form they take on the
// wire (each value's u32 length, in host order, then its bytes), with one
// 32-bit offset per value beside it. Decoding a list therefore costs two
// allocations whatever the number of values, and an empty value costs 8 bytes
// (its length in the block and its offset) for the 4 it takes on the wire.
// A list decoded from the wire, or filled in index order, is written back with
// a single copy.
//
// A value is read as a ValueView: a pointer and a length into the list, which
// stays valid until the list is next changed. A view compares equal to a byte
// vector holding the same bytes.
#ifndef VELTRA_VALUELIST_HH_INCLUDED
#define VELTRA_VALUELIST_HH_INCLUDED

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace veltra {

namespace field {
struct ValueListCodec;
}

// The bytes of one value, borrowed: never owns them and never allocates.
class ValueView {
public:
    ValueView() : p(""), n(0) {}
    ValueView(const char* data, size_t size) : p(size != 0 ? data : ""), n(size) {}
    // A byte vector is a value: setters taking a view also take a vector.
    ValueView(const std::vector<char>& bytes) : ValueView(bytes.data(), bytes.size()) {}
    ValueView(const std::string& bytes) : ValueView(bytes.data(), bytes.size()) {}

    const char* data() const { return p; }
    size_t size() const { return n; }
    bool empty() const { return n == 0; }
    const char* begin() const { return p; }
    const char* end() const { return p + n; }
    char operator[](size_t i) const { return p[i]; }

    // An owned copy of the bytes.
    std::vector<char> toVector() const { return std::vector<char>(p, p + n); }
    std::string toString() const { return std::string(p, n); }

    friend bool operator==(ValueView a, ValueView b)
    {
        return a.n == b.n && (a.n == 0 || std::memcmp(a.p, b.p, a.n) == 0);
    }

private:
    const char* p;
    size_t n;
};

// Writable bytes of one value held by a list; its length cannot change.
class MutableValueView {
public:
    MutableValueView(char* data, size_t size) : p(data), n(size) {}
    char* data() const { return p; }
    size_t size() const { return n; }
    char* begin() const { return p; }
    char* end() const { return p + n; }
    operator ValueView() const { return ValueView(p, n); }

private:
    char* p;
    size_t n;
};

class ValueList {
public:
    ValueList() = default;
    ValueList(const ValueList& other);
    ValueList(ValueList&& other) noexcept;
    ValueList& operator=(const ValueList& other);
    ValueList& operator=(ValueList&& other) noexcept;
    ~ValueList();

    uint32_t size() const { return static_cast<uint32_t>(offsets.size()); }
    bool empty() const { return offsets.empty(); }
    // Sum of the values' lengths.
    uint64_t byteCount() const { return payload; }

    // n values: those below n stay, new ones are empty.
    void resize(uint32_t n);
    void clear() { resize(0); }

    // Value i (below size()); valid until the list next changes.
    ValueView operator[](uint32_t i) const
    {
        const uint32_t at = offsets[i];
        if (at == 0)
            return ValueView();
        return ValueView(image.get() + at, lengthBefore(at));
    }
    MutableValueView mutableAt(uint32_t i);

    // Value i becomes a copy of the bytes (which may be another value of this
    // same list). Raises std::length_error when the list would outgrow the
    // 32-bit offsets (4 GiB), far above the largest frame.
    void set(uint32_t i, ValueView value);
    void set(uint32_t i, const char* data, size_t size) { set(i, ValueView(data, size)); }
    // Removes value i; the later values move up by one.
    void remove(uint32_t i);

    // Walks the values in order as ValueView.
    class const_iterator {
    public:
        const_iterator(const ValueList* l, uint32_t i) : list(l), index(i) {}
        ValueView operator*() const { return (*list)[index]; }
        const_iterator& operator++()
        {
            ++index;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return index == o.index; }
        bool operator!=(const const_iterator& o) const { return index != o.index; }

    private:
        const ValueList* list;
        uint32_t index;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    friend bool operator==(const ValueList& a, const ValueList& b);

private:
    friend struct field::ValueListCodec;

    uint32_t lengthBefore(uint32_t at) const
    {
        uint32_t n;
        std::memcpy(&n, image.get() + at - 4, 4);
        return n;
    }
    // Room for k more bytes at the end of the block; returns the block's new
    // used size after them.
    uint32_t reserveTail(uint64_t k);
    // Lays the values out again in index order, dropping the space of
    // replaced values.
    void compact();
    // Empty, keeping the block for the next fill.
    void forget();
    // True when the block holds exactly values 0 to ordered - 1 in order and
    // every later value is empty without a place in the block.
    bool inOrder() const { return ordered != notOrdered; }

    static constexpr uint32_t notOrdered = UINT32_MAX;

    // offsets[i]: where value i's bytes start in the block (its length sits
    // in the 4 bytes before); 0 for an empty value without a place.
    std::vector<uint32_t> offsets;
    std::unique_ptr<char[]> image;
    uint32_t used = 0;
    uint32_t capacity = 0;
    // Bytes of the block no value uses any more.
    uint32_t garbage = 0;
    uint32_t ordered = 0;
    uint64_t payload = 0;
};

} // namespace veltra

#endif // VELTRA_VALUELIST_HH_INCLUDED
