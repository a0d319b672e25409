// Named elements, the rules for dotted qualified class names, and the search
// predicate that finds an element by name.
#ifndef VELTRA_NAMED_HH_INCLUDED
#define VELTRA_NAMED_HH_INCLUDED

#include <string>

namespace veltra {

class Named {
public:
    Named();
    explicit Named(const std::string& name);
    Named(const Named&) = default;
    Named& operator=(const Named&) = default;
    virtual ~Named();

    virtual void setName(const std::string& newName);
    virtual const std::string& getName() const;

    // Exact, case-sensitive comparison.
    bool isNamed(const std::string& other) const;

    // Every name is accepted.
    static bool validateHLAName(const std::string& name);
    // True when the name holds at least one '.'.
    static bool isQualifiedClassName(const std::string& name);
    // Removes the first component and its '.' from qualifiedName and returns
    // it. A name without '.' is returned whole and left unchanged, so a caller
    // walking the components stops by itself.
    static std::string getNextClassName(std::string& qualifiedName);
    // Text after the last '.', or the whole name; a trailing '.' gives "".
    static std::string getLeafClassName(const std::string& qualifiedName);

protected:
    std::string name;
};

// Predicate for searches over containers of T or of pointers to T.
template <typename T>
class NameComparator {
public:
    explicit NameComparator(const std::string& n) : name(n) {}
    bool operator()(const T& element) const { return element.getName() == name; }
    bool operator()(const T* element) const { return element->getName() == name; }

private:
    std::string name;
};

} // namespace veltra

#endif // VELTRA_NAMED_HH_INCLUDED
