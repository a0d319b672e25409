// Set-ups that the runs of a benchmark program share (a joined link table, a federation):
// each is built the first time its key is asked for and kept until clear().
#pragma once

#include <map>
#include <memory>
#include <utility>

namespace benchutil {

template <class Key, class T>
class Kept {
public:
    template <class... Args>
    T& of(const Key& key, Args&&... args)
    {
        std::unique_ptr<T>& slot = items_[key];
        if (!slot)
            slot = std::make_unique<T>(std::forward<Args>(args)...);
        return *slot;
    }
    void clear() { items_.clear(); }

private:
    std::map<Key, std::unique_ptr<T>> items_;
};

} // namespace benchutil
