#include "FieldCodec.hh"

#include <rurudu/Exception.hh>

#include <cstring>
#include <limits>

namespace veltra::field {

void refuseRead(rurudu::MessageBuffer& buffer, const char* operation, uint64_t size, uint64_t offset)
{
    throw rurudu::MessageBuffer::MessageBufferError(rurudu::basic_stringize<char>()
                                                    << operation << "::invalid read of size <" << size
                                                    << "> inside a buffer of readable size <"
                                                    << buffer.size() - offset << "> (writeOffset=" << buffer.size()
                                                    << ",readOffset=" << offset << ").");
}

void refuseExtentCount(const char* member, uint32_t count)
{
    throw rurudu::MessageBuffer::MessageBufferError(rurudu::basic_stringize<char>()
                                                    << member << "::invalid extent count <" << count
                                                    << "> above the limit of " << maximumExtentCount << ".");
}

namespace {
// True when the buffer's content is in the host's byte order: its header's
// flag (kept by reset and by the assume operations) names big-endian content
// with 1 and little-endian content with anything else.
bool holdsHostOrder(rurudu::MessageBuffer& b)
{
    const bool bigEndianContent = *static_cast<const uint8_t*>(b(0)) == 1;
    return bigEndianContent == rurudu::MessageBuffer::HostIsBigEndian();
}

uint32_t load32(const unsigned char* p, bool swap)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return swap ? __builtin_bswap32(v) : v;
}

// Reads a list's u32 count and refuses it when the bytes left cannot hold that
// many items of 4 bytes (a handle, or the length in front of a value).
uint32_t readListCount(rurudu::MessageBuffer& b, uint64_t& offset)
{
    const uint32_t n = readCount(b, offset);
    const uint64_t bytes = 4 * static_cast<uint64_t>(n);
    if (bytes > b.size() - offset)
        refuseRead(b, "read_uint32s", bytes, offset);
    return n;
}
} // namespace

void ValueListCodec::write(rurudu::MessageBuffer& b, const ValueList& v)
{
    const uint32_t n = v.size();
    const uint64_t start = b.size();
    const uint64_t need = valueListSize(v);
    if (holdsHostOrder(b) && start + need < std::numeric_limits<uint32_t>::max()) {
        // The list's block already holds the values as they travel: copy it
        // whole when it is in index order, else value by value, into a buffer
        // sized once.
        b.resize(static_cast<uint32_t>(start + need + 1));
        auto* p = static_cast<char*>(b(static_cast<uint32_t>(start)));
        std::memcpy(p, &n, 4);
        p += 4;
        if (v.inOrder()) {
            if (v.used != 0)
                std::memcpy(p, v.image.get(), v.used);
            p += v.used;
            // The values after the ordered ones are empty.
            std::memset(p, 0, 4 * static_cast<size_t>(n - v.ordered));
        } else {
            for (const ValueView value : v) {
                const uint32_t length = static_cast<uint32_t>(value.size());
                std::memcpy(p, &length, 4);
                p += 4;
                if (length != 0)
                    std::memcpy(p, value.data(), length);
                p += length;
            }
        }
        b.assumeSize(static_cast<uint32_t>(start + need));
        return;
    }
    b.write_uint32(n);
    for (const ValueView value : v) {
        const uint32_t length = static_cast<uint32_t>(value.size());
        b.write_uint32(length);
        if (length != 0)
            b.write_chars(value.data(), length);
    }
}

void ValueListCodec::read(rurudu::MessageBuffer& b, ValueList& v)
{
    // Whatever happens, the values held before are gone.
    v.forget();
    uint64_t offset = 0;
    const uint32_t n = readListCount(b, offset);
    if (n == 0)
        return;

    // Find each value in place from the lengths, then take the whole list in
    // one copy: the block keeps the wire layout (lengths in host order).
    const bool swap = !holdsHostOrder(b);
    const auto* data = static_cast<const unsigned char*>(b(static_cast<uint32_t>(offset)));
    const uint64_t remaining = b.size() - offset;
    // Storage too small for this list is let go before the new is taken, so
    // a large list never costs its old storage and its new at once.
    if (n > v.offsets.capacity())
        std::vector<uint32_t>().swap(v.offsets);
    v.offsets.resize(n);
    uint32_t* places = v.offsets.data();

    // Values of one length (the common case) are found without walking the
    // lengths one after the other: each length is checked where it must be.
    uint64_t total = 0;
    const uint32_t first = load32(data, swap);
    const uint64_t stride = 4 + static_cast<uint64_t>(first);
    if (stride * n <= remaining) {
        const uint32_t firstRaw = load32(data, false);
        uint32_t differ = 0;
        for (uint32_t i = 0; i < n; ++i) {
            differ |= load32(data + i * stride, false) ^ firstRaw;
            places[i] = static_cast<uint32_t>(i * stride + 4);
        }
        if (differ == 0)
            total = stride * n;
    }
    if (total == 0) {
        uint64_t at = 0;
        for (uint32_t i = 0; i < n; ++i) {
            if (remaining - at < 4) {
                v.forget();
                refuseRead(b, "read_uint32", 4, offset + at);
            }
            const uint32_t length = load32(data + at, swap);
            at += 4;
            if (length > remaining - at) {
                v.forget();
                refuseRead(b, "read_uint8s", length, offset + at);
            }
            places[i] = static_cast<uint32_t>(at);
            at += length;
        }
        total = at;
    }

    if (total > v.capacity) {
        v.image.reset();
        v.capacity = 0;
        try {
            v.image.reset(new char[total]);
        } catch (...) {
            v.forget();
            throw;
        }
        v.capacity = static_cast<uint32_t>(total);
    }
    b.read_uint8s(reinterpret_cast<uint8_t*>(v.image.get()), static_cast<uint32_t>(total));
    if (swap)
        for (uint32_t i = 0; i < n; ++i) {
            char* at = v.image.get() + places[i] - 4;
            const uint32_t length = load32(reinterpret_cast<const unsigned char*>(at), true);
            std::memcpy(at, &length, 4);
        }
    v.used = static_cast<uint32_t>(total);
    v.garbage = 0;
    v.ordered = n;
    v.payload = total - 4 * static_cast<uint64_t>(n);
}

void readHandleList(rurudu::MessageBuffer& b, std::vector<uint32_t>& v, const char*)
{
    uint64_t offset = 0;
    const uint32_t n = readListCount(b, offset);
    v.resize(n);
    if (n != 0)
        b.read_uint32s(v.data(), n);
}

void readExtentCount(rurudu::MessageBuffer& b, std::vector<Extent>& v, const char* member)
{
    uint64_t offset = 0;
    const uint32_t n = readCount(b, offset);
    if (n > maximumExtentCount)
        refuseExtentCount(member, n);
    // Entries already held up to the count stay as they are.
    v.resize(n);
}

void showHandleList(std::ostream& out, const char* member, const std::vector<uint32_t>& v)
{
    out << "    " << member << " [] =" << std::endl;
    for (uint32_t h : v)
        out << h << " ";
    out << std::endl;
}

void showValueList(std::ostream& out, const char* member, const char* typeName, size_t count)
{
    out << "    " << member << " [] =" << std::endl;
    for (size_t i = 0; i < count; ++i)
        out << "         //FIXME FIXME don't know how to serialize native field <" << member << "> of type <"
            << typeName << ">";
    out << std::endl;
}

void showOptionalString(std::ostream& out, const char* member, const std::string& v)
{
    out << "(opt) " << member << " =" << v << " " << std::endl;
}

void showRetraction(std::ostream& out, const char* member, const EventRetraction& v, bool optional)
{
    if (optional)
        out << "(opt) " << member << " =";
    else
        out << " " << member << " = ";
    v.show(out);
    out << std::endl;
}

} // namespace veltra::field
