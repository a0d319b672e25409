// Supply of fresh handles.
#ifndef VELTRA_HANDLEMANAGER_HH_INCLUDED
#define VELTRA_HANDLEMANAGER_HH_INCLUDED

#include <veltra/Exception.hh>

#include <cstdint>
#include <limits>
#include <list>

namespace veltra {

template <typename T>
class HandleManager {
public:
    explicit HandleManager(T first)
        : maximum(std::numeric_limits<uint32_t>::max()), highest(first)
    {
    }

    // Throws RTIinternalError "Maximum handle reached" once the supply is spent.
    T provide()
    {
        if (!available.empty()) {
            T h = available.front();
            available.pop_front();
            return h;
        }
        if (highest < maximum)
            return highest++;
        throw RTIinternalError("Maximum handle reached");
    }

    // A freed handle is never handed out again: reusing it would let a second
    // free of the same handle give it to two owners. Never throws.
    void free(T) noexcept {}

private:
    uint32_t maximum;
    T highest;
    std::list<T> available;
};

} // namespace veltra

#endif // VELTRA_HANDLEMANAGER_HH_INCLUDED
