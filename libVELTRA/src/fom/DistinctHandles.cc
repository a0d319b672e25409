#include "DistinctHandles.hh"

#include <algorithm>

namespace veltra::fom {

namespace {

// Up to this length comparing every pair costs less than a sorted copy and allocates nothing.
constexpr size_t pairwiseLimit = 16;

bool repeatsInShortList(const std::vector<AttributeHandle>& list)
{
    for (size_t i = 1; i < list.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (list[i] == list[j])
                return true;
    return false;
}

} // namespace

const std::vector<AttributeHandle>& withoutRepeats(const std::vector<AttributeHandle>& list,
                                                   std::vector<AttributeHandle>& storage)
{
    storage.clear();
    if (list.size() <= pairwiseLimit) {
        if (!repeatsInShortList(list))
            return list;
        for (AttributeHandle h : list)
            if (std::find(storage.begin(), storage.end(), h) == storage.end())
                storage.push_back(h);
        return storage;
    }

    // A long list: its distinct handles, sorted, find the repeats in n log n and tell for each
    // occurrence whether its handle was already kept.
    std::vector<AttributeHandle> distinct(list);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (distinct.size() == list.size())
        return list;
    std::vector<bool> kept(distinct.size());
    storage.reserve(distinct.size());
    for (AttributeHandle h : list) {
        const size_t at = static_cast<size_t>(std::lower_bound(distinct.begin(), distinct.end(), h) - distinct.begin());
        if (!kept[at]) {
            kept[at] = true;
            storage.push_back(h);
        }
    }
    return storage;
}

} // namespace veltra::fom
