// The core library's handle/value pair sets: attribute or parameter handles, each with its
// own copy of a value. New pairs go to the front, and indexes count from the front, so index
// 0 is the pair added last. Duplicates are kept. The iteration operations do not iterate
// (valid is always false): a set is read by index, from 0 to size() - 1.
#ifndef VELTRA_HANDLEVALUEPAIRSET_HH_INCLUDED
#define VELTRA_HANDLEVALUEPAIRSET_HH_INCLUDED

#include <veltra.hh>
#include <veltra/Exception.hh>
#include <veltra/ValueList.hh>

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

namespace veltra {

// A handle and its own copy of a value.
template <typename Kind>
class HandleValuePair {
public:
    HandleValuePair(Handle handle, const char* value, uint32_t length)
        : _handle(handle), _value(value, value + (value != nullptr ? length : 0))
    {
    }
    HandleValuePair(Handle handle, ValueView value) : _handle(handle), _value(value.begin(), value.end()) {}

    Handle getHandle() const { return _handle; }
    uint32_t getValueLength() const { return static_cast<uint32_t>(_value.size()); }
    // The pair's own bytes; the heap block never moves while the pair lives, even when the
    // pair itself is moved inside its set.
    const char* getValuePointer() const { return _value.data(); }

private:
    Handle _handle;
    std::vector<char> _value;  // an AttributeValue_t or ParameterValue_t
};

struct AttributeKind;
struct ParameterKind;
typedef HandleValuePair<AttributeKind> AttributeHandleValuePair;
typedef HandleValuePair<ParameterKind> ParameterHandleValuePair;

template <typename Pair>
class HandleValuePairSet {
public:
    // The expected size is not used.
    explicit HandleValuePairSet(uint32_t = 0) : _order(RECEIVE), _transport(RELIABLE) {}
    virtual ~HandleValuePairSet() { empty(); }

    virtual uint32_t size() const { return static_cast<uint32_t>(_set.size()); }
    // Reads by index raise ArrayIndexOutOfBounds with an empty reason for i >= size().
    virtual Handle getHandle(uint32_t i) const { return at(i).getHandle(); }
    virtual uint32_t getValueLength(uint32_t i) const { return at(i).getValueLength(); }
    // Sets length and copies that many bytes into buffer, which must hold them.
    virtual void getValue(uint32_t i, char* buffer, uint32_t& length) const
    {
        const Pair& pair = at(i);
        length = pair.getValueLength();
        if (length > 0)
            std::memcpy(buffer, pair.getValuePointer(), length);
    }
    // The set's own copy; valid until that pair is removed or the set emptied or destroyed.
    virtual const char* getValuePointer(uint32_t i, uint32_t& length) const
    {
        const Pair& pair = at(i);
        length = pair.getValueLength();
        return pair.getValuePointer();
    }
    // Value i as a message value (a message's ValueList takes it with set()); same validity.
    ValueView getValueView(uint32_t i) const
    {
        const Pair& pair = at(i);
        return ValueView(pair.getValuePointer(), pair.getValueLength());
    }

    // Copies the bytes into a new pair at the front.
    virtual void add(Handle handle, const char* value, uint32_t length) { _set.emplace_front(handle, value, length); }
    // A value of a message (or an AttributeValue_t / ParameterValue_t), copied.
    void add(Handle handle, ValueView value) { _set.emplace_front(handle, value); }
    // Deletes the first pair from the front with the handle; none: ArrayIndexOutOfBounds, empty reason.
    virtual void remove(Handle handle)
    {
        for (auto it = _set.begin(); it != _set.end(); ++it)
            if (it->getHandle() == handle) {
                _set.erase(it);
                return;
            }
        throw ArrayIndexOutOfBounds("");
    }
    // Not provided: RTIinternalError "Unimplemented service", neither set changes.
    virtual void moveFrom(const HandleValuePairSet&, uint32_t&) { throw RTIinternalError("Unimplemented service"); }
    virtual void empty() { _set.clear(); }
    virtual uint32_t start() const { return 0; }
    virtual bool valid(uint32_t) const { return false; }
    virtual uint32_t next(uint32_t) const { return 0; }

protected:
    const Pair& at(uint32_t i) const
    {
        if (i >= _set.size())
            throw ArrayIndexOutOfBounds("");
        return _set[i];
    }

    OrderType _order;
    TransportType _transport;
    std::deque<Pair> _set;  // newest first
};

class AttributeHandleValuePairSet : public HandleValuePairSet<AttributeHandleValuePair> {
public:
    using HandleValuePairSet::HandleValuePairSet;
    // The index is not used: the types belong to the whole set.
    virtual TransportType getTransportType(uint32_t) const { return _transport; }
    virtual OrderType getOrderType(uint32_t) const { return _order; }
};

class ParameterHandleValuePairSet : public HandleValuePairSet<ParameterHandleValuePair> {
public:
    using HandleValuePairSet::HandleValuePairSet;
    virtual TransportType getTransportType() const { return _transport; }
    virtual OrderType getOrderType() const { return _order; }
};

} // namespace veltra

#endif // VELTRA_HANDLEVALUEPAIRSET_HH_INCLUDED
