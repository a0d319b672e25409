/*
 * Holds the optional date, label and tag that messages share, plus lists of extents and regions,
 * and writes and reads them through a rurudu::MessageBuffer. serialize puts a presence flag before
 * each optional field, and deserialize reads the fields back in the same order, so the two must
 * change together. The wide copies of the label and tag are built only when first asked for, and
 * rebuilt after each set or read that clears their made flag. Extent and region lists come in a
 * 32-bit form (serializeExtent, deserializeExtent) and a 64-bit form (writeExtents, writeRegions
 * and their readers). Every count read from the buffer is checked against the bytes still left
 * before a list is sized to it.
 */
#include <veltra/BasicMessage.hh>

#include <veltra/PrettyDebug.hh>

#include <rurudu/Exception.hh>

#include <cassert>
#include <ostream>

namespace veltra {

namespace {
// Channel for all the debug output in this file.
PrettyDebug D("MESSAGE", __FILE__);

// The buffer's size cannot bound a count of items that take no bytes, so this limit does.
constexpr uint64_t maximumEmptyItems = 65536;

// The wide copy of a text, made when first asked for after the text changed:
// each char becomes one wide character; nothing is decoded.
const std::wstring& widened(const std::string& s, std::wstring& wide, bool& made)
{
    // wide and made are the caller's cache: setTag, setLabel and deserialize clear made so that
    // the next call rebuilds the copy. Example: a text of 5 chars gives 5 wide characters,
    // whatever its encoding.
    if (!made) {
        wide.assign(s.begin(), s.end());
        made = true;
    }
    return wide;
}

// Refuses a count that the bytes left behind it cannot hold.
void checkCount(rurudu::MessageBuffer& buffer, int32_t at, unsigned width, uint64_t count, uint64_t itemBytes,
                const char* what)
{
    // at is the position the count was read from, so remaining counts only the bytes after the
    // count. Example: in a 100-byte buffer, a count read at 10 with width 4 leaves 86 bytes; with
    // 8-byte items a count of 10 passes and 11 is refused.
    const uint64_t remaining =
        static_cast<uint64_t>(buffer.size()) - (static_cast<uint64_t>(static_cast<uint32_t>(at)) + width);
    // Items that take no bytes (extents without ranges) are bounded by a fixed limit.
    const bool refused = itemBytes != 0 ? count > remaining / itemBytes : count > maximumEmptyItems;
    if (refused)
        throw rurudu::MessageBuffer::MessageBufferError(rurudu::basic_stringize<char>()
                                                        << what << "::invalid count <" << count
                                                        << "> for the remaining <" << remaining << "> bytes");
}
} // namespace

// ---- EventRetraction

EventRetraction::EventRetraction() : sendingFederate(0), SN(0) {}

EventRetraction::~EventRetraction() = default;

void EventRetraction::serialize(rurudu::MessageBuffer& buffer) const
{
    // The field order is the wire layout that deserialize reads back: 4 bytes of sending federate,
    // then 8 of SN.
    buffer.write_uint32(sendingFederate);
    buffer.write_uint64(SN);
}

void EventRetraction::deserialize(rurudu::MessageBuffer& buffer)
{
    sendingFederate = buffer.read_uint32();
    SN = buffer.read_uint64();
}

std::ostream& EventRetraction::show(std::ostream& out) const
{
    out << "[EventRetraction -Begin]" << std::endl
        << " sendingFederate = " << sendingFederate << " " << std::endl
        << " SN = " << SN << " " << std::endl
        << "[EventRetraction -End]" << std::endl;
    return out;
}

// ---- BasicMessage

BasicMessage::BasicMessage() : _isDated(false), _isTagged(false), _isLabelled(false) {}

BasicMessage::~BasicMessage() = default;

void BasicMessage::setDate(FedTime d)
{
    _isDated = true;
    date = d;
}

void BasicMessage::setTag(const std::string& t)
{
    _isTagged = true;
    tag = t;
    // Clearing the flag makes the next getTagW rebuild the wide copy from the new tag.
    wTagMade = false;
}

const std::wstring& BasicMessage::getTagW() const
{
    return widened(tag, wTag, wTagMade);
}

void BasicMessage::setLabel(const std::string& l)
{
    _isLabelled = true;
    label = l;
    wLabelMade = false;
}

const std::wstring& BasicMessage::getLabelW() const
{
    return widened(label, wLabel, wLabelMade);
}

void BasicMessage::setExtents(const std::vector<Extent>& e)
{
    extents = e;
    assert(extents.size() == e.size());
}

void BasicMessage::setRegions(const BaseRegion** theRegions, int n)
{
    assert(n >= 0);
    // theRegions must point to at least n regions; regions ends up with exactly n handles, in the
    // given order.
    regions.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        regions[i] = theRegions[i]->getHandle();
}

void BasicMessage::setRegions(const std::vector<unsigned int>& r)
{
    regions = r;
}

uint64_t BasicMessage::basicSize() const
{
    // Counts the three presence flags as one byte each, 8 bytes for a date, and a 4-byte length
    // plus the bytes for each text present. Example: dated, label "abc", no tag gives 3 + 8 + 4 +
    // 3 = 18.
    uint64_t n = 3;
    if (_isDated)
        n += 8;
    if (_isLabelled)
        n += 4 + static_cast<uint64_t>(label.size());
    if (_isTagged)
        n += 4 + static_cast<uint64_t>(tag.size());
    return n;
}

void BasicMessage::serialize(rurudu::MessageBuffer& buffer)
{
    D.Out(pdDebug, "Serialize <%s>", "BasicMessage");
    // Each optional field follows its flag, in the order date, label, tag, which deserialize
    // depends on.
    buffer.write_bool(_isDated);
    if (_isDated) {
        buffer.write_double(date.getTime());
        D.Out(pdDebug, "Sent Message date is  <%f>", date.getTime());
    }
    buffer.write_bool(_isLabelled);
    if (_isLabelled)
        buffer.write_string(label);
    buffer.write_bool(_isTagged);
    if (_isTagged)
        buffer.write_string(tag);
}

void BasicMessage::deserialize(rurudu::MessageBuffer& buffer)
{
    if (std::ostream* s = D.getStream(pdDebug))
        *s << "Deserialize <" << "BasicMessage" << ">" << std::endl;
    // A field whose flag reads false keeps its previous member value; only the flag changes.
    _isDated = buffer.read_bool();
    if (_isDated) {
        date = buffer.read_double();
        D.Out(pdDebug, "Received Message date is  <%f>", date.getTime());
    }
    // Read in place: a large text from the peer is held once.
    _isLabelled = buffer.read_bool();
    if (_isLabelled) {
        buffer.read_string(label);
        // The next getLabelW then rebuilds the wide label from the text just read.
        wLabelMade = false;
    }
    _isTagged = buffer.read_bool();
    if (_isTagged) {
        buffer.read_string(tag);
        wTagMade = false;
    }
}

std::ostream& BasicMessage::show(std::ostream& out) const
{
    out << "[BasicMessage -Begin]" << std::endl;
    if (_isDated)
        out << "(opt) Date = " << date << std::endl;
    else
        out << "(opt) Date = <not provided>" << std::endl;
    if (_isTagged)
        out << "(opt) Tag = " << tag << std::endl;
    else
        out << "(opt) Tag = <not provided>" << std::endl;
    if (_isLabelled)
        out << "(opt) Label = " << label << std::endl;
    else
        out << "(opt) label = <not provided>" << std::endl;
    out << "[BasicMessage -End]" << std::endl;
    return out;
}

// ---- extents and regions (no message calls these; the reads still check
// every count against the bytes left, as for any bytes from outside)

namespace {
// The overloads choose the 32- or 64-bit buffer call from the type of v, so one template serves
// both widths. The int32_t returned is the position the value was read from, which checkCount
// expects.
int32_t readInt(rurudu::MessageBuffer& b, int32_t& v) { return b.read_int32(&v); }
int32_t readInt(rurudu::MessageBuffer& b, int64_t& v) { return b.read_int64(&v); }
void writeInt(rurudu::MessageBuffer& b, int32_t v) { b.write_int32(v); }
void writeInt(rurudu::MessageBuffer& b, int64_t v) { b.write_int64(v); }

// The number of extents E; when E is not 0, the number of ranges R of the first
// extent, then R bound pairs per extent. Every count and bound has the width of Int.
template <typename Int>
void writeExtentList(rurudu::MessageBuffer& buffer, const std::vector<Extent>& extents, const char* verb,
                     bool logRanges)
{
    const Int nbExtents = static_cast<Int>(extents.size());
    writeInt(buffer, nbExtents);
    if (std::ostream* s = D.getStream(pdDebug))
        *s << verb << " " << nbExtents << " extent(s)" << std::endl;
    if (nbExtents == 0)
        return;
    // Only the first extent's range count is written, and every extent is written with that many
    // ranges. The reader rebuilds all extents with that same count.
    const Int nbRanges = static_cast<Int>(extents[0].size());
    writeInt(buffer, nbRanges);
    if (logRanges)
        if (std::ostream* s = D.getStream(pdDebug))
            *s << "Extent with " << nbRanges << " range(s)" << std::endl;
    for (const Extent& e : extents)
        for (Int h = 1; h <= nbRanges; ++h) {
            writeInt(buffer, static_cast<Int>(e.getRangeLowerBound(static_cast<DimensionHandle>(h))));
            writeInt(buffer, static_cast<Int>(e.getRangeUpperBound(static_cast<DimensionHandle>(h))));
        }
}

template <typename Int>
void readExtentList(rurudu::MessageBuffer& buffer, std::vector<Extent>& extents, const char* verb,
                    const char* what)
{
    Int nbExtents = 0;
    int32_t at = readInt(buffer, nbExtents);
    if (std::ostream* s = D.getStream(pdDebug))
        *s << verb << " " << nbExtents << " extent(s)" << std::endl;
    extents.clear();
    // A zero or negative count means no extents, and the range count is then not read.
    if (nbExtents <= 0)
        return;
    Int nbRanges = 0;
    at = readInt(buffer, nbRanges);
    // A negative range count becomes 0. Each extent is then read with no bounds, and the extent
    // count falls under the maximumEmptyItems limit.
    const uint64_t ranges = nbRanges > 0 ? static_cast<uint64_t>(nbRanges) : 0;
    const uint64_t count = static_cast<uint64_t>(nbExtents);
    constexpr unsigned width = sizeof(Int);
    // The ranges first, so that the bytes per extent below cannot overflow.
    checkCount(buffer, at, width, ranges, 2 * width, what);
    // at now points at the range count. Example with int32_t and 2 ranges: each extent needs 16
    // bytes, so 20 bytes left allow one extent and refuse two.
    checkCount(buffer, at, width, count, 2 * width * ranges, what);
    extents.reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        Extent e(static_cast<size_t>(ranges));
        for (uint64_t h = 1; h <= ranges; ++h) {
            Int lower = 0, upper = 0;
            readInt(buffer, lower);
            readInt(buffer, upper);
            // The bounds are narrowed to uint32_t at either wire width.
            e.setRangeLowerBound(static_cast<DimensionHandle>(h), static_cast<uint32_t>(lower));
            e.setRangeUpperBound(static_cast<DimensionHandle>(h), static_cast<uint32_t>(upper));
        }
        extents.push_back(e);
    }
}

// The number of regions, then one handle per region, each of the width of Int.
template <typename Int>
void writeRegionList(rurudu::MessageBuffer& buffer, const std::vector<unsigned int>& regions)
{
    writeInt(buffer, static_cast<Int>(regions.size()));
    for (unsigned int r : regions)
        writeInt(buffer, static_cast<Int>(r));
}

template <typename Int>
void readRegionList(rurudu::MessageBuffer& buffer, std::vector<unsigned int>& regions, const char* what)
{
    Int nbRegions = 0;
    const int32_t at = readInt(buffer, nbRegions);
    regions.clear();
    // A count of zero or below leaves the list empty.
    if (nbRegions <= 0)
        return;
    // Each handle takes sizeof(Int) bytes, so the count is refused before anything is reserved if
    // the remaining bytes cannot hold it.
    checkCount(buffer, at, sizeof(Int), static_cast<uint64_t>(nbRegions), sizeof(Int), what);
    regions.reserve(static_cast<size_t>(nbRegions));
    for (Int i = 0; i < nbRegions; ++i) {
        Int handle = 0;
        readInt(buffer, handle);
        regions.push_back(static_cast<unsigned int>(handle));
    }
}
} // namespace

void BasicMessage::serializeExtent(rurudu::MessageBuffer& buffer) const
{
    // Writes the extents, then the regions, with 32-bit counts and values; deserializeExtent reads
    // them in this same order.
    writeExtentList<int32_t>(buffer, extents, "Serialize", true);
    writeRegionList<int32_t>(buffer, regions);
}

void BasicMessage::deserializeExtent(rurudu::MessageBuffer& buffer)
{
    readExtentList<int32_t>(buffer, extents, "Deserialize", "deserializeExtent");
    readRegionList<int32_t>(buffer, regions, "deserializeExtent");
}

void BasicMessage::writeExtents(rurudu::MessageBuffer& buffer) const
{
    // The 64-bit form, which does not log the range count; readExtents is its reader.
    writeExtentList<int64_t>(buffer, extents, "Write", false);
}

void BasicMessage::readExtents(rurudu::MessageBuffer& buffer)
{
    readExtentList<int64_t>(buffer, extents, "Read", "readExtents");
}

void BasicMessage::writeRegions(rurudu::MessageBuffer& buffer) const
{
    // Handles are written as 64-bit values; readRegions reads them back.
    writeRegionList<int64_t>(buffer, regions);
}

void BasicMessage::readRegions(rurudu::MessageBuffer& buffer)
{
    readRegionList<int64_t>(buffer, regions, "readRegions");
}

} // namespace veltra
