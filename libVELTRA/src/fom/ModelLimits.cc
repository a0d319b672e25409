// The tally both readers of an object model keep while they read it.
#include <veltra/ModelLimits.hh>

#include <veltra/NM_Classes.hh>
#include <veltra/NM_FOM.hh>
#include <veltra/ObjectClassSet.hh>

#include <rurudu/MessageBuffer.hh>

namespace veltra::modelLimits {

static_assert(maxAnswerBytes == rurudu::MessageBuffer::maxFrameSize, "the join answer is one frame");

namespace {

std::string tooLong(const char* what, std::size_t length)
{
    return std::string(what) + " of " + std::to_string(length) + " bytes, longer than " + std::to_string(maxNameLength);
}

std::string tooManyElements()
{
    return "more than " + std::to_string(maxElements) + " attributes and parameters, inherited copies included";
}

// The join answer's bytes besides the model's records: a frame of an answer without a model
// and with empty names, and the two names at their longest. Framed once, when first asked for
// (never during static initialisation: the reader's state holds a tally).
std::uint64_t fixedAnswerBytes()
{
    static const std::uint64_t bytes = [] {
        NM_Join_Federation_Execution empty;
        rurudu::MessageBuffer frame;
        empty.send(nullptr, frame);
        return static_cast<std::uint64_t>(frame.size()) + 2 * std::uint64_t{maxNameLength};
    }();
    return bytes;
}

// The bytes of a record in the answer: its fields with an empty name, then the name.
template <class Record>
std::uint64_t bytesOf(std::size_t nameLength)
{
    return nmMinimumWireSize<Record> + static_cast<std::uint64_t>(nameLength);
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

std::string Tally::addToAnswer(std::uint64_t bytes)
{
    if (bytes > maxAnswerBytes - fixedAnswerBytes() - recordBytes)
        return "a join answer of more than " + std::to_string(maxAnswerBytes) + " bytes";
    recordBytes += bytes;
    return {};
}

std::string Tally::addClass(Tree tree, const ClassShape* parent, std::string_view name, std::size_t length,
                            ClassShape& shape)
{
    if (classes == maxClasses)
        return tooManyClasses(classes + 1);
    ClassShape next;
    next.tree = tree;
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
    // The record carries the class's own name, whatever its parent.
    const std::uint64_t record = tree == Tree::objects ? bytesOf<NM_FOM_Object_Class>(length)
                                                       : bytesOf<NM_FOM_Interaction_Class>(length);
    if (std::string reason = addToAnswer(record); !reason.empty())
        return reason;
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
    const std::uint64_t record = owner.tree == Tree::objects ? bytesOf<NM_FOM_Attribute>(nameLength)
                                                             : bytesOf<NM_FOM_Parameter>(nameLength);
    if (std::string reason = addToAnswer(record); !reason.empty())
        return reason;
    nameBytes += nameLength;
    ++copies;
    ++owner.elements;
    owner.elementNameBytes += nameLength;
    return {};
}

std::string Tally::addNamedRecord(std::size_t nameLength, std::uint64_t bytes)
{
    std::string reason = nameTooLong(nameLength);
    return reason.empty() ? addToAnswer(bytes) : reason;
}

std::string Tally::addSpace(std::size_t nameLength)
{
    return addNamedRecord(nameLength, bytesOf<NM_FOM_Routing_Space>(nameLength));
}

std::string Tally::addDimension(std::size_t nameLength)
{
    return addNamedRecord(nameLength, bytesOf<NM_FOM_Dimension>(nameLength));
}

} // namespace veltra::modelLimits
