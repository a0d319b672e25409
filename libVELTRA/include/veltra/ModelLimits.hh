// How large an object model built from outside bytes (a FED file, the model in a join answer)
// may grow. A subclass holds a copy of every attribute or parameter of its parent and a name
// qualified by all its ancestors', so a small input can ask for a huge model: both readers
// tally the model as it is described, parents first, and refuse it before the copies are made.
// The limits are far above any real model and keep the worst accepted one to some hundreds of
// MiB (one inherited copy costs about 256 bytes). The model must also travel: the join answer
// that carries it to a joining federate is one network frame, so the tally counts its bytes too.
#ifndef VELTRA_MODELLIMITS_HH_INCLUDED
#define VELTRA_MODELLIMITS_HH_INCLUDED

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace veltra::modelLimits {

// Classes nested in one another; a top-level class is at level 1.
inline constexpr unsigned maxClassNesting = 256;
// Bytes of a class's qualified name, of an attribute's or a parameter's name, and of any other
// name a FED file gives (the reader keeps no longer name).
inline constexpr std::size_t maxNameLength = 4096;
// Object and interaction classes together.
inline constexpr std::size_t maxClasses = 100'000;
// Attributes and parameters the model holds, the copies subclasses inherit included.
inline constexpr std::size_t maxElements = 2'000'000;
// Bytes of the names the model holds: every qualified class name and every attribute and
// parameter name, inherited copies included.
inline constexpr std::size_t maxNameBytes = std::size_t{64} << 20;
// Bytes of the join answer that carries the model: the largest network frame. Counted are the
// model's records (routing spaces and dimensions, classes with what they declare themselves),
// the answer's other fields, and a federation name and a federate name of up to maxNameLength.
inline constexpr std::uint64_t maxAnswerBytes = std::uint64_t{64} << 20;

// The two class trees: their records and elements take different room in the join answer.
enum class Tree { objects, interactions };

// What a class brings to the model, known before it is built.
struct ClassShape {
    Tree tree = Tree::objects;
    unsigned depth = 0;                 // 1 for a top-level class
    std::size_t nameLength = 0;         // of its qualified name
    bool rootNamed = false;             // a root name: its subclasses keep their own names
    std::size_t elements = 0;           // attributes or parameters, inherited ones included
    std::size_t elementNameBytes = 0;   // the length of all their names
};

// The tally of one model. Each step says whether the model stays within the limits once the
// step is made: an empty text when it does, otherwise why not (and the tally is then spent).
// A name is given as the text a reader holds and its length: a reader keeps at most
// maxNameLength bytes of a longer name, whose length alone then counts.
class Tally {
public:
    // A class of the tree with the given own name under the parent (null: none); on success
    // `shape` is the new class's, holding copies of the parent's elements.
    std::string addClass(Tree tree, const ClassShape* parent, std::string_view name, std::size_t length,
                         ClassShape& shape);
    std::string addClass(Tree tree, const ClassShape* parent, std::string_view name, ClassShape& shape)
    {
        return addClass(tree, parent, name, name.size(), shape);
    }
    // An attribute or parameter the class declares itself.
    std::string addElement(ClassShape& owner, std::size_t nameLength);
    // A routing space, and a dimension of the last one.
    std::string addSpace(std::size_t nameLength);
    std::string addDimension(std::size_t nameLength);

    // Why a model of `classes` classes is refused before any is tallied (empty: it is not).
    static std::string tooManyClasses(std::size_t classes);
    // Why a name that is none of the model's tallied names is refused (empty: it is not).
    static std::string nameTooLong(std::size_t length);

private:
    std::string addToAnswer(std::uint64_t bytes);
    // A record of the answer whose only variable part is one name.
    std::string addNamedRecord(std::size_t nameLength, std::uint64_t bytes);

    std::size_t classes = 0;
    std::size_t copies = 0;
    std::size_t nameBytes = 0;
    std::uint64_t recordBytes = 0;  // of the model's records in the join answer
};

} // namespace veltra::modelLimits

#endif // VELTRA_MODELLIMITS_HH_INCLUDED
