// Handles of model elements: the aliases, the handle mix-in and the search
// predicate that finds an element by handle.
#ifndef VELTRA_HANDLE_HH_INCLUDED
#define VELTRA_HANDLE_HH_INCLUDED

#include <veltra.hh>

namespace veltra {

template <typename T>
class Handled {
public:
    Handled() : handle(0) {}
    explicit Handled(T h) : handle(h) {}

    void setHandle(T h) { handle = h; }
    T getHandle() const { return handle; }

protected:
    T handle;
};

// Predicate for searches over containers of T or of pointers to T.
template <typename T>
class HandleComparator {
public:
    explicit HandleComparator(Handle h) : handle(h) {}
    bool operator()(const T& element) const { return element.getHandle() == handle; }
    bool operator()(const T* element) const { return element->getHandle() == handle; }

private:
    Handle handle;
};

} // namespace veltra

#endif // VELTRA_HANDLE_HH_INCLUDED
