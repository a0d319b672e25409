#include <veltra/BasicMessage.hh>

#include <veltra/PrettyDebug.hh>

#include <rurudu/Exception.hh>

#include <cassert>
#include <ostream>

namespace veltra {

namespace {
PrettyDebug D("MESSAGE", __FILE__);

constexpr uint64_t maximumEmptyItems = 65536;

// Each char becomes one wide character; nothing is decoded.
std::wstring widen(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

// Refuses a count that the bytes left behind it cannot hold.
void checkCount(rurudu::MessageBuffer& buffer, int32_t at, unsigned width, uint64_t count, uint64_t itemBytes,
                const char* what)
{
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
    wTag = widen(t);
}

void BasicMessage::setLabel(const std::string& l)
{
    _isLabelled = true;
    label = l;
    wLabel = widen(l);
}

void BasicMessage::setExtents(const std::vector<Extent>& e)
{
    extents = e;
    assert(extents.size() == e.size());
}

void BasicMessage::setRegions(const BaseRegion** theRegions, int n)
{
    assert(n >= 0);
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
    _isDated = buffer.read_bool();
    if (_isDated) {
        date = buffer.read_double();
        D.Out(pdDebug, "Received Message date is  <%f>", date.getTime());
    }
    _isLabelled = buffer.read_bool();
    if (_isLabelled)
        setLabel(buffer.read_string());
    _isTagged = buffer.read_bool();
    if (_isTagged)
        setTag(buffer.read_string());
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

void BasicMessage::serializeExtent(rurudu::MessageBuffer& buffer) const
{
    const int32_t nbExtents = static_cast<int32_t>(extents.size());
    buffer.write_int32(nbExtents);
    if (std::ostream* s = D.getStream(pdDebug))
        *s << "Serialize " << nbExtents << " extent(s)" << std::endl;
    if (nbExtents != 0) {
        const int32_t nbRanges = static_cast<int32_t>(extents[0].size());
        buffer.write_int32(nbRanges);
        if (std::ostream* s = D.getStream(pdDebug))
            *s << "Extent with " << nbRanges << " range(s)" << std::endl;
        for (const Extent& e : extents)
            for (int32_t h = 1; h <= nbRanges; ++h) {
                buffer.write_int32(static_cast<int32_t>(e.getRangeLowerBound(h)));
                buffer.write_int32(static_cast<int32_t>(e.getRangeUpperBound(h)));
            }
    }
    buffer.write_int32(static_cast<int32_t>(regions.size()));
    for (unsigned int r : regions)
        buffer.write_int32(static_cast<int32_t>(r));
}

void BasicMessage::deserializeExtent(rurudu::MessageBuffer& buffer)
{
    int32_t nbExtents = 0;
    int32_t at = buffer.read_int32(&nbExtents);
    if (std::ostream* s = D.getStream(pdDebug))
        *s << "Deserialize " << nbExtents << " extent(s)" << std::endl;
    extents.clear();
    if (nbExtents > 0) {
        int32_t nbRanges = 0;
        at = buffer.read_int32(&nbRanges);
        const uint64_t ranges = nbRanges > 0 ? static_cast<uint64_t>(nbRanges) : 0;
        // Each extent takes 8 bytes per range; an extent without ranges takes none,
        // so its count is bounded like the extent count of the local messages.
        checkCount(buffer, at, 4, static_cast<uint64_t>(nbExtents), 8 * ranges, "deserializeExtent");
        extents.reserve(static_cast<size_t>(nbExtents));
        for (int32_t i = 0; i < nbExtents; ++i) {
            Extent e(static_cast<size_t>(ranges));
            for (uint32_t h = 1; h <= ranges; ++h) {
                e.setRangeLowerBound(h, static_cast<uint32_t>(buffer.read_int32()));
                e.setRangeUpperBound(h, static_cast<uint32_t>(buffer.read_int32()));
            }
            extents.push_back(e);
        }
    }
    int32_t nbRegions = 0;
    at = buffer.read_int32(&nbRegions);
    regions.clear();
    if (nbRegions > 0) {
        checkCount(buffer, at, 4, static_cast<uint64_t>(nbRegions), 4, "deserializeExtent");
        regions.reserve(static_cast<size_t>(nbRegions));
        for (int32_t i = 0; i < nbRegions; ++i)
            regions.push_back(static_cast<unsigned int>(buffer.read_int32()));
    }
}

void BasicMessage::writeExtents(rurudu::MessageBuffer& buffer) const
{
    const int64_t nbExtents = static_cast<int64_t>(extents.size());
    buffer.write_int64(nbExtents);
    if (std::ostream* s = D.getStream(pdDebug))
        *s << "Write " << nbExtents << " extent(s)" << std::endl;
    if (nbExtents != 0) {
        const int64_t nbRanges = static_cast<int64_t>(extents[0].size());
        buffer.write_int64(nbRanges);
        for (const Extent& e : extents)
            for (int64_t h = 1; h <= nbRanges; ++h) {
                buffer.write_int64(e.getRangeLowerBound(static_cast<DimensionHandle>(h)));
                buffer.write_int64(e.getRangeUpperBound(static_cast<DimensionHandle>(h)));
            }
    }
}

void BasicMessage::readExtents(rurudu::MessageBuffer& buffer)
{
    int64_t nbExtents = 0;
    int32_t at = buffer.read_int64(&nbExtents);
    if (std::ostream* s = D.getStream(pdDebug))
        *s << "Read " << nbExtents << " extent(s)" << std::endl;
    extents.clear();
    if (nbExtents > 0) {
        int64_t nbRanges = 0;
        at = buffer.read_int64(&nbRanges);
        const uint64_t ranges = nbRanges > 0 ? static_cast<uint64_t>(nbRanges) : 0;
        const uint64_t count = static_cast<uint64_t>(nbExtents);
        checkCount(buffer, at, 8, ranges, 16, "readExtents");
        checkCount(buffer, at, 8, count, 16 * ranges, "readExtents");
        extents.reserve(static_cast<size_t>(count));
        for (uint64_t i = 0; i < count; ++i) {
            Extent e(static_cast<size_t>(ranges));
            for (uint64_t h = 1; h <= ranges; ++h) {
                e.setRangeLowerBound(static_cast<DimensionHandle>(h), static_cast<uint32_t>(buffer.read_int64()));
                e.setRangeUpperBound(static_cast<DimensionHandle>(h), static_cast<uint32_t>(buffer.read_int64()));
            }
            extents.push_back(e);
        }
    }
}

void BasicMessage::writeRegions(rurudu::MessageBuffer& buffer) const
{
    buffer.write_int64(static_cast<int64_t>(regions.size()));
    for (unsigned int r : regions)
        buffer.write_int64(r);
}

void BasicMessage::readRegions(rurudu::MessageBuffer& buffer)
{
    int64_t nbRegions = 0;
    const int32_t at = buffer.read_int64(&nbRegions);
    regions.clear();
    if (nbRegions > 0) {
        checkCount(buffer, at, 8, static_cast<uint64_t>(nbRegions), 8, "readRegions");
        regions.reserve(static_cast<size_t>(nbRegions));
        for (int64_t i = 0; i < nbRegions; ++i)
            regions.push_back(static_cast<unsigned int>(buffer.read_int64()));
    }
}

} // namespace veltra
