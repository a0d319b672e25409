// The tally both readers of an object model keep while they read it.
#include <veltra/ModelLimits.hh>

#include <veltra/ObjectClassSet.hh>

namespace veltra::modelLimits {

namespace {

std::string tooLong(const char* what, std::size_t length)
{
    return std::string(what) + " of " + std::to_string(length) + " bytes, longer than " + std::to_string(maxNameLength);
}

std::string tooManyElements()
{
    return "more than " + std::to_string(maxElements) + " attributes and parameters, inherited copies included";
}

} // namespace

std::string Tally::tooManyClasses(std::size_t classes)
{
    return classes > maxClasses ? "more than " + std::to_string(maxClasses) + " classes" : std::string();
}

std::string Tally::nameTooLong(std::size_t length)
{
    return length > maxNameLength ? tooLong("a name", length) : std::string();
}

std::string Tally::addClass(const ClassShape* parent, std::string_view name, std::size_t length, ClassShape& shape)
{
    if (classes == maxClasses)
        return tooManyClasses(classes + 1);
    ClassShape next;
    next.depth = parent != nullptr ? parent->depth + 1 : 1;
    if (next.depth > maxClassNesting)
        return "classes nested deeper than " + std::to_string(maxClassNesting) + " levels";
    // Named as the class sets name it: under a root-named parent (or none) by its own name.
    const bool qualified = parent != nullptr && !parent->rootNamed;
    if (length > maxNameLength || (qualified && parent->nameLength + 1 > maxNameLength - length))
        return tooLong("a class name", qualified ? parent->nameLength + 1 + length : length);
    next.nameLength = qualified ? parent->nameLength + 1 + length : length;
    next.rootNamed = !qualified && length == name.size() && ObjectClassSet::isRootName(std::string(name));
    if (parent != nullptr) {
        next.elements = parent->elements;
        next.elementNameBytes = parent->elementNameBytes;
    }
    if (next.elements > maxElements - copies)
        return tooManyElements();
    if (next.nameLength > maxNameBytes - nameBytes
        || next.elementNameBytes > maxNameBytes - nameBytes - next.nameLength)
        return "more than " + std::to_string(maxNameBytes) + " bytes of names";
    ++classes;
    copies += next.elements;
    nameBytes += next.nameLength + next.elementNameBytes;
    shape = next;
    return {};
}

std::string Tally::addElement(ClassShape& owner, std::size_t nameLength)
{
    if (nameLength > maxNameLength)
        return tooLong("an attribute or parameter name", nameLength);
    if (nameLength > maxNameBytes - nameBytes)
        return "more than " + std::to_string(maxNameBytes) + " bytes of names";
    if (copies == maxElements)
        return tooManyElements();
    nameBytes += nameLength;
    ++copies;
    ++owner.elements;
    owner.elementNameBytes += nameLength;
    return {};
}

} // namespace veltra::modelLimits
