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
// True when the buffer reads and writes values in the host's byte order: its header's
// flag (kept by reset and by the assume operations) names little-endian
// content on a little-endian host.
bool holdsHostOrder(rurudu::MessageBuffer& b)
{
    return rurudu::MessageBuffer::HostIsLittleEndian() && *static_cast<const uint8_t*>(b(0)) != 1;
}
} // namespace

void writeValueList(rurudu::MessageBuffer& b, const std::vector<std::vector<char>>& v)
{
    const uint64_t start = b.size();
    const uint64_t need = valueListSize(v);
    if (holdsHostOrder(b) && start + need < std::numeric_limits<uint32_t>::max()) {
        // Many small values cost two buffer calls each: lay the whole list out
        // in one block instead, in the same bytes the element writes produce.
        b.resize(static_cast<uint32_t>(start + need + 1));
        auto* p = static_cast<unsigned char*>(b(static_cast<uint32_t>(start)));
        const uint32_t count = static_cast<uint32_t>(v.size());
        std::memcpy(p, &count, 4);
        p += 4;
        for (const auto& value : v) {
            const uint32_t n = static_cast<uint32_t>(value.size());
            std::memcpy(p, &n, 4);
            p += 4;
            if (n != 0)
                std::memcpy(p, value.data(), n);
            p += n;
        }
        b.assumeSize(static_cast<uint32_t>(start + need));
        return;
    }
    b.write_uint32(static_cast<uint32_t>(v.size()));
    for (const auto& value : v) {
        const uint32_t n = static_cast<uint32_t>(value.size());
        b.write_uint32(n);
        if (n != 0)
            b.write_chars(value.data(), n);
    }
}

namespace {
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

void readHandleList(rurudu::MessageBuffer& b, std::vector<uint32_t>& v, const char*)
{
    uint64_t offset = 0;
    const uint32_t n = readListCount(b, offset);
    v.resize(n);
    if (n != 0)
        b.read_uint32s(v.data(), n);
}

void readValueList(rurudu::MessageBuffer& b, std::vector<std::vector<char>>& v, const char*)
{
    uint64_t offset = 0;
    const uint32_t n = readListCount(b, offset);
    v.resize(n);
    if (n == 0)
        return;

    if (holdsHostOrder(b)) {
        // Many small values cost two buffer calls each: find the list's extent
        // from the lengths in place, take the whole list in one read, and cut
        // the values out of it. A list that runs past the data falls through to
        // the element reads, which raise the buffer's error at the right value.
        const auto* data = static_cast<const unsigned char*>(b(0));
        const uint64_t end = b.size();
        uint64_t at = offset;
        bool whole = true;
        for (uint32_t i = 0; i < n && whole; ++i) {
            uint32_t length = 0;
            if (end - at < 4) {
                whole = false;
                break;
            }
            std::memcpy(&length, data + at, 4);
            at += 4;
            if (length > end - at)
                whole = false;
            else
                at += length;
        }
        const uint64_t total = at - offset;
        // Values above about 128 bytes are cheaper to read one by one than to copy twice.
        if (whole && total <= 128 * static_cast<uint64_t>(n)) {
            std::vector<unsigned char> list(total);
            b.read_uint8s(list.data(), static_cast<uint32_t>(total));
            const unsigned char* p = list.data();
            for (auto& value : v) {
                uint32_t length = 0;
                std::memcpy(&length, p, 4);
                p += 4;
                value.assign(p, p + length);
                p += length;
            }
            return;
        }
    }

    for (auto& value : v) {
        const uint32_t length = readCount(b, offset);
        if (length > b.size() - offset)
            refuseRead(b, "read_uint8s", length, offset);
        value.resize(length);
        if (length != 0)
            b.read_chars(value.data(), length);
    }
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
