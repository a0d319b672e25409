// Federate handle to element, in constant time, for the per-federate records of a fan-out. A
// federation numbers its federates from 1, so handles are small and dense: they index a table
// directly; any other handle goes to a hash map.
#ifndef VELTRA_FEDERATEINDEX_HH_INCLUDED
#define VELTRA_FEDERATEINDEX_HH_INCLUDED

#include <veltra.hh>

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace veltra {

template <class T>
class FederateIndex {
public:
    // The element of the federate, or null.
    T* find(FederateHandle federate) const
    {
        if (federate < direct.size())
            return direct[federate];
        if (federate < directLimit)
            return nullptr;
        const auto it = others.find(federate);
        return it == others.end() ? nullptr : it->second;
    }

    // Records (or replaces) the element of the federate.
    void insert(FederateHandle federate, T* element)
    {
        if (federate >= directLimit) {
            others[federate] = element;
            return;
        }
        if (federate >= direct.size())
            direct.resize(std::min<size_t>(directLimit, std::max<size_t>(federate + 1, 2 * direct.size())), nullptr);
        direct[federate] = element;
    }

    void clear()
    {
        direct.clear();
        others.clear();
    }

private:
    static constexpr FederateHandle directLimit = 1u << 16;
    std::vector<T*> direct;
    std::unordered_map<FederateHandle, T*> others;
};

} // namespace veltra

#endif // VELTRA_FEDERATEINDEX_HH_INCLUDED
