/*
 * Keeps a list of byte values in one growable block, each stored as a 4-byte length followed by
 * its bytes, with offsets[i] pointing just past value i's length and 0 meaning no value. used,
 * capacity, garbage (bytes of dead entries) and payload (the sum of value lengths) track the
 * block. ordered counts the leading values laid out in index order, or holds notOrdered. Writing
 * in index order keeps the block in wire order; any other change appends and leaves garbage, and
 * once garbage passes half of used the block is rebuilt by copying.
 */
#include <veltra/ValueList.hh>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace veltra {

namespace {
// Offsets are uint32_t, so no block may grow past this size.
constexpr uint64_t largestBlock = UINT32_MAX;

// Stores n in native byte order through memcpy, so the position need not be aligned.
void storeLength(char* at, uint32_t n)
{
    std::memcpy(at, &n, 4);
}
} // namespace

ValueList::ValueList(const ValueList& other)
{
    *this = other;
}

ValueList::ValueList(ValueList&& other) noexcept
{
    *this = std::move(other);
}

ValueList& ValueList::operator=(const ValueList& other)
{
    if (this == &other)
        return *this;
    // The copy is laid out in index order, every value with its place.
    const uint32_t n = other.size();
    // Example: the values "ab", no value and "xyz" need 3×4 + 5 = 17 bytes.
    const uint64_t need = 4 * static_cast<uint64_t>(n) + other.payload;
    if (need > largestBlock)
        throw std::length_error("ValueList: values above 4 GiB in one list");
    std::unique_ptr<char[]> block(need != 0 ? new char[need] : nullptr);
    std::vector<uint32_t> places(n);
    uint32_t at = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const ValueView v = other[i];
        storeLength(block.get() + at, static_cast<uint32_t>(v.size()));
        at += 4;
        // Every index gets a real place, even one with no value in the source, so the copy holds
        // no 0 offsets.
        places[i] = at;
        if (!v.empty())
            std::memcpy(block.get() + at, v.data(), v.size());
        at += static_cast<uint32_t>(v.size());
    }
    offsets = std::move(places);
    image = std::move(block);
    used = at;
    // The copy is sized exactly, with no spare room and no garbage.
    capacity = static_cast<uint32_t>(need);
    garbage = 0;
    ordered = n;
    payload = other.payload;
    return *this;
}

ValueList& ValueList::operator=(ValueList&& other) noexcept
{
    if (this == &other)
        return *this;
    offsets = std::move(other.offsets);
    image = std::move(other.image);
    used = std::exchange(other.used, 0);
    capacity = std::exchange(other.capacity, 0);
    garbage = std::exchange(other.garbage, 0);
    ordered = std::exchange(other.ordered, 0);
    payload = std::exchange(other.payload, 0);
    // A moved-from vector is left in an unspecified state, so it is cleared to leave other empty.
    other.offsets.clear();
    return *this;
}

ValueList::~ValueList() = default;

// Drops every value but keeps image and capacity for reuse.
void ValueList::forget()
{
    offsets.clear();
    used = 0;
    garbage = 0;
    ordered = 0;
    payload = 0;
}

void ValueList::resize(uint32_t n)
{
    const uint32_t old = size();
    if (n == 0) {
        forget();
        return;
    }
    if (n < old) {
        for (uint32_t j = n; j < old; ++j) {
            const uint32_t at = offsets[j];
            if (at != 0) {
                const uint32_t length = lengthBefore(at);
                payload -= length;
                garbage += 4 + length;
            }
        }
        // Example: with ordered 5 and n 3, used is cut back to where value 3's length began,
        // reclaiming the tail.
        if (inOrder() && n < ordered) {
            // The dropped values were the tail of the block.
            used = offsets[n] - 4;
            // The dropped tail has been cut off, so it is no longer counted as garbage.
            garbage = 0;
            ordered = n;
        }
    }
    // New indexes start at offset 0, meaning no value.
    offsets.resize(n, 0);
    // Example: used 100 and garbage 51 trigger a rebuild.
    if (garbage > used / 2)
        compact();
}

MutableValueView ValueList::mutableAt(uint32_t i)
{
    const uint32_t at = offsets[i];
    if (at == 0)
        return MutableValueView(nullptr, 0);
    // The view points into image and becomes invalid when any later growth replaces the block.
    return MutableValueView(image.get() + at, lengthBefore(at));
}

uint32_t ValueList::reserveTail(uint64_t k)
{
    const uint64_t need = used + k;
    if (need > largestBlock)
        throw std::length_error("ValueList: values above 4 GiB in one list");
    if (need > capacity) {
        // Growth at least doubles, with a 64-byte minimum, capped at the block limit. Example:
        // capacity 100 and need 130 give 200.
        const uint64_t grown = std::min(largestBlock, std::max<uint64_t>({need, 2 * uint64_t{capacity}, 64}));
        std::unique_ptr<char[]> block(new char[grown]);
        if (used != 0)
            std::memcpy(block.get(), image.get(), used);
        image = std::move(block);
        capacity = static_cast<uint32_t>(grown);
    }
    // Returns the new end of the used bytes and leaves used for the caller to advance.
    return static_cast<uint32_t>(need);
}

void ValueList::set(uint32_t i, ValueView value)
{
    const uint64_t length = value.size();
    if (length > largestBlock)
        throw std::length_error("ValueList: a value above 4 GiB");
    const uint32_t at = offsets[i];
    const uint32_t current = at != 0 ? lengthBefore(at) : 0;
    // Same length: the value is overwritten in place, with memmove because the source may overlap
    // the target.
    if (at != 0 && current == length) {
        if (length != 0)
            std::memmove(image.get() + at, value.data(), length);
        return;
    }
    // An empty value written to an index with no value stores nothing, and the index still has no
    // value.
    if (at == 0 && length == 0)
        return;

    // The new bytes go to the end of the block. A value of this same list
    // moves with the block when it grows.
    const char* source = value.data();
    const bool inside = image && source >= image.get() && source < image.get() + used;
    // The source is kept as an offset because reserveTail may replace the block and leave source
    // dangling.
    const size_t sourceAt = inside ? static_cast<size_t>(source - image.get()) : 0;

    // Filling in index order keeps the block in wire order: skipped values
    // get an empty place of their own.
    const bool append = inOrder() && i >= ordered;
    // Example: with ordered 2 and i 5, empty entries are placed for indexes 2, 3 and 4 first,
    // reserving 3×4 + 4 + length bytes.
    const uint32_t skipped = append ? i - ordered : 0;
    const uint32_t end = reserveTail(4 * uint64_t{skipped} + 4 + length);
    char* block = image.get();
    for (uint32_t j = ordered; append && j < i; ++j) {
        storeLength(block + used, 0);
        used += 4;
        offsets[j] = used;
    }
    storeLength(block + used, static_cast<uint32_t>(length));
    if (length != 0)
        std::memcpy(block + used + 4, inside ? block + sourceAt : source, length);
    offsets[i] = used + 4;
    used = end;
    payload = payload - current + length;
    if (append) {
        ordered = i + 1;
        return;
    }
    // The old entry stays in the block as dead bytes.
    if (at != 0)
        garbage += 4 + current;
    // An out-of-order write ends the ordered layout until the next rebuild.
    ordered = notOrdered;
    if (garbage > used / 2)
        compact();
}

void ValueList::remove(uint32_t i)
{
    const uint32_t at = offsets[i];
    if (at != 0) {
        const uint32_t length = lengthBefore(at);
        payload -= length;
        if (inOrder() && i + 1 == ordered) {
            // The last placed value: its place was the end of the block.
            used = at - 4;
            --ordered;
        } else {
            garbage += 4 + length;
            ordered = notOrdered;
        }
    }
    // Later indexes shift down by one.
    offsets.erase(offsets.begin() + i);
    if (garbage > used / 2)
        compact();
}

void ValueList::compact()
{
    // Copy assignment lays the values out in index order, so moving the copy back leaves this list
    // compact and ordered.
    ValueList copy(*this);
    *this = std::move(copy);
}

bool operator==(const ValueList& a, const ValueList& b)
{
    // Compares the values index by index, so block layout and garbage do not matter.
    if (a.size() != b.size())
        return false;
    for (uint32_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

} // namespace veltra
