// The common base of the local and network messages: an optional date, label
// and tag that travel right after each message's header, and the extents and
// region handles the region services keep in the object (they never travel).
// Also the identity of a dated event for retraction.
#ifndef VELTRA_BASICMESSAGE_HH_INCLUDED
#define VELTRA_BASICMESSAGE_HH_INCLUDED

#include <veltra.hh>
#include <veltra/BaseRegion.hh>
#include <veltra/Extent.hh>
#include <veltra/FedTime.hh>

#include <rurudu/MessageBuffer.hh>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace veltra {

// One attribute or parameter value: raw bytes. A message keeps its values in
// a ValueList (ValueList.hh), which takes and gives them as bytes.
typedef std::vector<char> AttributeValue_t;
typedef std::vector<char> ParameterValue_t;

// Sending federate and serial number of a dated event. Travels as u32, u64.
class EventRetraction {
public:
    EventRetraction();
    ~EventRetraction();

    void serialize(rurudu::MessageBuffer& buffer) const;
    // Raises the buffer's read error when fewer than 12 bytes remain.
    void deserialize(rurudu::MessageBuffer& buffer);

    const FederateHandle& getSendingFederate() const { return sendingFederate; }
    const uint64_t& getSN() const { return SN; }
    void setSendingFederate(const FederateHandle& federate) { sendingFederate = federate; }
    void setSN(const uint64_t& serialNumber) { SN = serialNumber; }

    std::ostream& show(std::ostream& out) const;

private:
    FederateHandle sendingFederate;
    uint64_t SN;
};

class BasicMessage {
public:
    virtual std::ostream& show(std::ostream& out) const;

    bool isDated() const { return _isDated; }
    void setDate(FedTime d);
    const FederationTime getDate() const { return date; }

    bool isTagged() const { return _isTagged; }
    void setTag(const std::string& t);
    const std::string& getTag() const { return tag; }
    // The tag widened character by character, made on the first call after
    // the tag changes: a received tag is not copied unless it is asked for.
    const std::wstring& getTagW() const;

    bool isLabelled() const { return _isLabelled; }
    void setLabel(const std::string& l);
    const std::string& getLabel() const { return label; }
    // The label widened, made when asked for, as the tag's.
    const std::wstring& getLabelW() const;

    void setExtents(const std::vector<Extent>& e);
    const std::vector<Extent>& getExtents() const { return extents; }

    // Stores the handles of the n regions (n valid pointers).
    void setRegions(const BaseRegion** theRegions, int n);
    void setRegions(const std::vector<unsigned int>& r);
    const std::vector<unsigned int>& getRegions() const { return regions; }

protected:
    BasicMessage();
    virtual ~BasicMessage();

    // Date, label and tag, each behind its presence flag. A flag read as 0
    // clears only the flag: the value held before stays.
    virtual void serialize(rurudu::MessageBuffer& buffer);
    virtual void deserialize(rurudu::MessageBuffer& buffer);

    // Extents and regions; no message calls these, so neither list travels.
    virtual void serializeExtent(rurudu::MessageBuffer& buffer) const;
    virtual void deserializeExtent(rurudu::MessageBuffer& buffer);
    void writeExtents(rurudu::MessageBuffer& buffer) const;
    void readExtents(rurudu::MessageBuffer& buffer);
    void writeRegions(rurudu::MessageBuffer& buffer) const;
    void readRegions(rurudu::MessageBuffer& buffer);

    // Wire size of what serialize writes.
    uint64_t basicSize() const;

    FederationTime date;
    bool _isDated;
    std::string tag;
    mutable std::wstring wTag;
    bool _isTagged;
    std::string label;
    mutable std::wstring wLabel;
    bool _isLabelled;
    std::vector<Extent> extents;
    std::vector<unsigned int> regions;

private:
    // The wide copies follow their texts.
    mutable bool wTagMade = true;
    mutable bool wLabelMade = true;
};

} // namespace veltra

#endif // VELTRA_BASICMESSAGE_HH_INCLUDED
