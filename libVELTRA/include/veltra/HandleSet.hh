// The core library's handle sets: attribute or federate handles, newest first; indexes count
// from the front. Duplicates are kept; removing a handle removes every copy of it.
#ifndef VELTRA_HANDLESET_HH_INCLUDED
#define VELTRA_HANDLESET_HH_INCLUDED

#include <veltra.hh>
#include <veltra/Exception.hh>
#include <veltra/basic_stringize.hh>

#include <algorithm>
#include <cstdint>
#include <deque>

namespace veltra {

template <typename HandleType>
class HandleSet {
public:
    virtual ~HandleSet() { empty(); }

    virtual uint32_t size() const { return static_cast<uint32_t>(_set.size()); }
    // i >= size(): ArrayIndexOutOfBounds with an empty reason.
    virtual HandleType getHandle(uint32_t i) const
    {
        if (i >= _set.size())
            throw ArrayIndexOutOfBounds("");
        return _set[i];
    }
    virtual void add(HandleType h) { _set.push_front(h); }
    virtual void remove(HandleType h) = 0;
    virtual void empty() { _set.clear(); }
    virtual bool isMember(HandleType h) const { return std::find(_set.begin(), _set.end(), h) != _set.end(); }

protected:
    // Removes every copy; false when h is no member.
    bool removeAll(HandleType h)
    {
        const auto kept = std::remove(_set.begin(), _set.end(), h);
        if (kept == _set.end())
            return false;
        _set.erase(kept, _set.end());
        return true;
    }

    std::deque<HandleType> _set;  // newest first
};

class AttributeHandleSet : public HandleSet<AttributeHandle> {
public:
    // The expected size is not used.
    explicit AttributeHandleSet(uint32_t = 0) {}

    // A non-member raises AttributeNotDefined
    // "AttributeHandleSet::remove(AttributeHandle) Attribute <h> not member of the set".
    void remove(AttributeHandle h) override
    {
        if (!removeAll(h))
            throw AttributeNotDefined(basic_stringize<char>() << "AttributeHandleSet::remove(AttributeHandle) Attribute <"
                                                              << h << "> not member of the set");
    }
    virtual bool isEmpty() const { return _set.empty(); }
};

class FederateHandleSet : public HandleSet<FederateHandle> {
public:
    // A non-member raises ArrayIndexOutOfBounds
    // "FederateHandleSet::remove(FederateHandle) Federate <h> not member of the set".
    void remove(FederateHandle h) override
    {
        if (!removeAll(h))
            throw ArrayIndexOutOfBounds(basic_stringize<char>() << "FederateHandleSet::remove(FederateHandle) Federate <"
                                                                << h << "> not member of the set");
    }
};

} // namespace veltra

#endif // VELTRA_HANDLESET_HH_INCLUDED
