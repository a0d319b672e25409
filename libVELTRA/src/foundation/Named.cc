/*
 * Holds a name and offers helpers on dot-qualified class names. getNextClassName pops the first
 * segment, turning "A.B.C" into "A" and leaving "B.C", and returns an undotted name whole without
 * changing it; getLeafClassName returns the last segment, "C".
 */
#include <veltra/Named.hh>

namespace veltra {

Named::Named() = default;

Named::Named(const std::string& newName) : name(newName) {}

Named::~Named() = default;

void Named::setName(const std::string& newName)
{
    name = newName;
}

const std::string& Named::getName() const
{
    return name;
}

bool Named::isNamed(const std::string& other) const
{
    return name == other;
}

bool Named::validateHLAName(const std::string&)
{
    return true;
}

// A single dot anywhere makes a name qualified.
bool Named::isQualifiedClassName(const std::string& qualifiedName)
{
    return qualifiedName.find('.') != std::string::npos;
}

std::string Named::getNextClassName(std::string& qualifiedName)
{
    const std::string::size_type dot = qualifiedName.find('.');
    if (dot == std::string::npos)
        return qualifiedName;
    std::string first = qualifiedName.substr(0, dot);
    qualifiedName.erase(0, dot + 1);
    return first;
}

std::string Named::getLeafClassName(const std::string& qualifiedName)
{
    const std::string::size_type dot = qualifiedName.rfind('.');
    if (dot == std::string::npos)
        return qualifiedName;
    return qualifiedName.substr(dot + 1);
}

} // namespace veltra
