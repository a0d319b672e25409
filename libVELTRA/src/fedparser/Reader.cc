// The FED reader: build() and the grammar actions that turn a FED file into the object model.
#include "Reader.hh"
#include "syntax.hh"

#include <veltra/Exception.hh>
#include <veltra/FedParser.hh>
#include <veltra/Interaction.hh>
#include <veltra/ObjectClass.hh>
#include <veltra/ObjectClassAttribute.hh>
#include <veltra/Parameter.hh>
#include <veltra/PrettyDebug.hh>
#include <veltra/RootObject.hh>

#include "platform/file.hh"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

namespace veltra::fedparser {

State state;

namespace {

PrettyDebug D("FEDPARSER", __FILE__);

// A fatal scanner error, raised out of the scanner and the parser to build().
struct ScannerFailure {
    std::string message;
};

// The parser's stack blocks still allocated; at most two at a time (old and new while it grows).
std::vector<void*> stackBlocks;

void freeStackBlocks()
{
    for (void* block : stackBlocks)
        std::free(block);
    stackBlocks.clear();
}

// A line end and 4 blanks per level: every echoed element starts so.
std::ostream& echo()
{
    return std::cout << '\n' << std::string(static_cast<size_t>(state.indentation) * 4, ' ');
}

// Adds the class under the innermost open one (none: a top-level class) and opens it. The
// model takes the class; one it refuses is freed here.
template <class Class, class Add>
Class* openClass(std::vector<Class*>& open, std::unique_ptr<Class> newClass, Add add)
{
    add(newClass.get(), open.empty() ? nullptr : open.back());
    open.push_back(newClass.release());
    return open.back();
}

// A model above a limit: the reason is kept for build, which reports it after the first pass;
// a second pass (the file changed in between) reports it at once. "memory exhausted", the
// nesting bound's, is reported by the parser itself.
int refuseModel(const std::string& reason, int result)
{
    state.refusal = reason;
    if (result == 1)
        reportError(reason.c_str());
    return result;
}

// A name as the scanner read it: the text held and the whole length.
struct ReadName {
    std::string text;
    std::size_t length = 0;
};

ReadName lastName() { return {state.arg, state.argLength}; }

// Tallies a new class of the tree under the innermost open one (none: a top-level class) and
// opens its shape.
int tallyClass(modelLimits::Tree tree, std::vector<modelLimits::ClassShape>& open, const ReadName& name)
{
    if (open.size() >= maxClassNesting)
        return refuseModel("memory exhausted", 2);
    modelLimits::ClassShape shape;
    const std::string reason =
        state.tally.addClass(tree, open.empty() ? nullptr : &open.back(), name.text, name.length, shape);
    if (!reason.empty())
        return refuseModel("object model too large: " + reason, 1);
    open.push_back(shape);
    return 0;
}

int tallyElement(std::vector<modelLimits::ClassShape>& open, std::size_t nameLength)
{
    const std::string reason = state.tally.addElement(open.back(), nameLength);
    return reason.empty() ? 0 : refuseModel("object model too large: " + reason, 1);
}

// A routing space, or a dimension of the last one: their records travel in the join answer.
int tallySpace(bool dimension, std::size_t nameLength)
{
    const std::string reason = dimension ? state.tally.addDimension(nameLength) : state.tally.addSpace(nameLength);
    return reason.empty() ? 0 : refuseModel("object model too large: " + reason, 1);
}

// Any other name, which the model does not tally: one longer than the reader keeps is refused.
int checkName(std::size_t length)
{
    const std::string reason = modelLimits::Tally::nameTooLong(length);
    return reason.empty() ? 0 : refuseModel("object model too large: " + reason, 1);
}

// The last identifier or quoted string, for an action of the second pass to use. The first pass
// refused any name longer than the reader keeps, wherever the grammar takes one; should one
// reach this pass all the same (the file changed in between), it is refused here, never used
// in part.
const std::string& wholeArg()
{
    if (state.argLength > modelLimits::maxNameLength)
        throw ScannerFailure{"object model too large: " + modelLimits::Tally::nameTooLong(state.argLength)};
    return state.arg;
}

const char* transportWord(TransportType t) { return t == BEST_EFFORT ? " best_effort" : " reliable"; }
const char* orderWord(OrderType o) { return o == TIMESTAMP ? " timestamp" : " receive"; }

} // namespace

namespace {

// The file as the scanner reads it. The last 64 KiB given to the scanner stay held, so that
// going back over a run that was no comment or quoted name after all, when the scanner's own
// buffer no longer has it, reads nothing again: only a longer run makes the file move back and
// be read again.
class HeldInput {
public:
    // The file, at its start.
    void start(FILE* f)
    {
        file = f;
        first = next = end = 0;
    }

    size_t read(char* buffer, size_t size)
    {
        if (next < end) {
            const size_t n = std::min(size, end - next);
            copyOut(buffer, n);
            next += n;
            return n;
        }
        const size_t n = readFile(buffer, std::min(size, held));
        keep(buffer, n);
        return n;
    }

    void backTo(size_t offset)
    {
        if (offset >= first && offset <= end) {
            next = offset;
            return;
        }
        if (::fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0)
            scannerFatal((std::string("input in scanner failed: ") + std::strerror(errno)).c_str());
        first = next = end = offset;
    }

private:
    static constexpr size_t held = size_t{64} << 10;

    size_t readFile(char* buffer, size_t size)
    {
        size_t n;
        errno = 0;
        while ((n = std::fread(buffer, 1, size, file)) == 0 && std::ferror(file)) {
            if (errno != EINTR)
                scannerFatal((std::string("input in scanner failed: ") + std::strerror(errno)).c_str());
            errno = 0;
            std::clearerr(file);
        }
        return n;
    }

    // The bytes just read from the file, which follow those held; the oldest make room.
    void keep(const char* bytes, size_t n)
    {
        const size_t at = end % held;
        const size_t part = std::min(n, held - at);
        std::memcpy(ring.data() + at, bytes, part);
        std::memcpy(ring.data(), bytes + part, n - part);
        end += n;
        next = end;
        if (end - first > held)
            first = end - held;
    }

    void copyOut(char* buffer, size_t n) const
    {
        const size_t at = next % held;
        const size_t part = std::min(n, held - at);
        std::memcpy(buffer, ring.data() + at, part);
        std::memcpy(buffer + part, ring.data(), n - part);
    }

    FILE* file = nullptr;
    std::array<char, held> ring{};  // the byte at offset o of the file is at o % held
    size_t first = 0;  // offsets in the file: the first byte held,
    size_t next = 0;   // the next byte to give the scanner,
    size_t end = 0;    // the byte after the last one read from the file
};

HeldInput input;

} // namespace

size_t readInput(char* buffer, size_t size) { return input.read(buffer, size); }

void scannerFatal(const char* message) { throw ScannerFailure{message}; }

void startName(const char* text, size_t length)
{
    state.arg.assign(text, length);
    state.argLength = length;
}

void addToName(const char* text, size_t length)
{
    if (state.argLength < modelLimits::maxNameLength)
        state.arg.append(text, std::min(length, modelLimits::maxNameLength - state.argLength));
    state.argLength += length;
}

void readAgain(size_t offset)
{
    input.backTo(offset);
    state.offset = offset;
}

void reportError(const char* message)
{
    if (state.tallyOnly)
        return;
    std::cout << '\n' << state.fedFilename << ':' << state.lineNumber << ": " << message << std::endl;
}

void* stackAllocate(size_t size)
{
    stackBlocks.reserve(4);
    void* block = std::malloc(size);
    if (block != nullptr)
        stackBlocks.push_back(block);
    return block;
}

void stackFree(void* block)
{
    std::erase(stackBlocks, block);
    std::free(block);
}

void startFed()
{
    if (state.verbose)
        echo() << "(FED";
    ++state.indentation;
}

void federationName()
{
    const std::string& name = wholeArg();
    if (state.verbose)
        echo() << "(Federation \"" << name << "\")";
}

void versionName()
{
    const std::string& name = wholeArg();
    if (state.verbose)
        echo() << "(FEDversion \"" << name << "\")";
}

void federateName() { state.federate = wholeArg(); }

void federateLevel()
{
    const std::string& levelName = wholeArg();
    const SecurityLevelID level = state.rootObject->getSecurityLevelID(levelName);
    state.rootObject->registerFederate(state.federate, level);
    if (state.verbose)
        echo() << "(federate \"" << state.federate << "\" \"" << levelName << "\")\n";
}

void openSection(const char* keyword)
{
    if (state.verbose)
        echo() << keyword;
    ++state.indentation;
}

void closeElement()
{
    --state.indentation;
    if (state.verbose)
        echo() << ")";
}

int openSpace()
{
    const std::string& name = wholeArg();
    if (const int refused = tallySpace(false, name.size()))
        return refused;
    state.routingSpace = RoutingSpace();
    state.routingSpace.setHandle(state.spaceHandle++);
    state.routingSpace.setName(name);
    state.dimensionHandle = 1;
    if (state.verbose)
        echo() << "(space \"" << name << "\" (id " << state.routingSpace.getHandle() << ")";
    ++state.indentation;
    return 0;
}

int addDimension()
{
    const std::string& name = wholeArg();
    if (const int refused = tallySpace(true, name.size()))
        return refused;
    Dimension dimension(state.dimensionHandle++);
    dimension.setName(name);
    state.routingSpace.addDimension(dimension);
    if (state.verbose)
        echo() << "(dimension \"" << name << "\" (id " << dimension.getHandle() << "))";
    return 0;
}

void closeSpace()
{
    state.rootObject->addRoutingSpace(state.routingSpace);
    closeElement();
}

int openObjectClass()
{
    const std::string& name = wholeArg();
    if (const int refused = tallyClass(modelLimits::Tree::objects, state.objectShapes, {name, name.size()}))
        return refused;
    ObjectClass* added = openClass(state.objects, std::make_unique<ObjectClass>(name, state.objectHandle++),
                                   [](ObjectClass* c, ObjectClass* parent) { state.rootObject->addObjectClass(c, parent); });
    if (state.verbose)
        echo() << "(class \"" << name << "\" (id " << added->getHandle() << ")";
    ++state.indentation;
    return 0;
}

void objectClassLevel()
{
    const std::string& levelName = wholeArg();
    state.objects.back()->setSecurityLevelId(state.rootObject->getSecurityLevelID(levelName));
    if (state.verbose)
        echo() << "(sec_level \"" << levelName << "\")";
}

void attributeName(bool timestampForm) { state.attributeName = timestampForm ? state.timestampArg : wholeArg(); }

void spaceName()
{
    const std::string& name = wholeArg();
    if (state.verbose)
        std::cout << name;
}

int addAttribute()
{
    if (const int refused = tallyElement(state.objectShapes, state.attributeName.size()))
        return refused;
    ObjectClass* owner = state.objects.back();
    const auto handle = static_cast<AttributeHandle>(owner->getHandleClassAttributeMap().size() + 1);
    auto* attribute = new ObjectClassAttribute(state.attributeName, handle);
    attribute->transport = state.transport;
    attribute->order = state.order;
    owner->addAttribute(attribute, false);
    if (state.verbose)
        echo() << "(attribute \"" << state.attributeName << "\" (id " << handle << ")" << transportWord(state.transport)
               << orderWord(state.order) << ")";
    return 0;
}

void closeObjectClass()
{
    state.objectShapes.pop_back();
    state.objects.pop_back();
    closeElement();
}

void interactionName() { state.interactionName = wholeArg(); }

int openInteraction()
{
    if (const int refused = tallyClass(modelLimits::Tree::interactions, state.interactionShapes,
                                    {state.interactionName, state.interactionName.size()}))
        return refused;
    Interaction* added = openClass(
        state.interactions,
        std::make_unique<Interaction>(state.interactionName, state.interactionHandle++, state.transport, state.order),
        [](Interaction* c, Interaction* parent) { state.rootObject->addInteractionClass(c, parent); });
    if (state.verbose)
        echo() << "(interaction \"" << state.interactionName << "\" (id " << added->getHandle() << ")"
               << transportWord(state.transport) << orderWord(state.order);
    ++state.indentation;
    return 0;
}

void interactionLevel()
{
    const std::string& levelName = wholeArg();
    state.interactions.back()->setSecurityLevelId(state.rootObject->getSecurityLevelID(levelName));
    if (state.verbose)
        echo() << "(sec_level \"" << levelName << "\")";
}

int addParameter(bool timestampForm)
{
    const std::string& name = timestampForm ? state.timestampArg : wholeArg();
    if (const int refused = tallyElement(state.interactionShapes, name.size()))
        return refused;
    const ParameterHandle handle = state.parameterHandle++;
    state.interactions.back()->addParameter(new Parameter(name, handle), false);
    if (state.verbose)
        echo() << "(parameter \"" << name << "\" (id " << handle << "))" << std::flush;
    return 0;
}

void closeInteraction()
{
    state.interactionShapes.pop_back();
    state.interactions.pop_back();
    // Each top-level class numbers the parameters of its whole subtree from 1.
    if (state.interactionShapes.empty())
        state.parameterHandle = 1;
    closeElement();
}

void endFed()
{
    --state.indentation;
    if (state.verbose)
        echo() << ")" << std::endl;
}

namespace {

// A fresh reading of the file from its start: the first pass only tallies the model.
void startPass(const char* filename, RootObject* root, bool verbose, bool tallyOnly)
{
    state = State();
    state.fedFilename = filename;
    state.verbose = verbose;
    state.rootObject = root;
    state.tallyOnly = tallyOnly;
}

// Runs `read` on a fresh scanner over the file; a fatal scanner error is reported and gives 1.
template <class Read>
int withScanner(FILE* file, Read read)
{
    void* scanner = nullptr;
    if (fedlex_init(&scanner) != 0) {
        reportError("out of memory while starting the scanner");
        return 1;
    }
    struct ScannerGuard {
        void* scanner;
        ~ScannerGuard()
        {
            fedlex_destroy(scanner);
            freeStackBlocks();
            state.objects.clear();
            state.interactions.clear();
        }
    } guard{scanner};
    fedset_in(file, scanner);
    input.start(file);

    try {
        return read(scanner);
    }
    catch (const ScannerFailure& failure) {
        reportError(failure.message.c_str());
        return 1;
    }
}

// The first pass: the model tallied from the scanner's tokens alone, which is all a file that
// the grammar accepts needs (every clause is in parentheses); the parser's work is not done
// twice. Each element (routing spaces and dimensions included: they travel in the join answer)
// is tallied, and every other name the grammar takes is checked (the reader keeps no name longer
// than the model accepts), at the token where the grammar uses it, so a refusal names the line
// the second pass would. Returns the refusal's result, or 0 for a model within the limits and
// for anything the grammar would not accept, which is left to the second pass to report.
int tallyTokens(void* scanner)
{
    enum class Open { clause, objectClass, interactionClass, objects, interactions };
    // What the next token must be; after an order word, the optional routing space name.
    enum class Next { any, className, classTransport, classOrder, classSpace, name, transport, order, space,
                      parameter, clauseName, federateName, spaceName, dimensionName };
    std::vector<Open> open;
    std::vector<modelLimits::ClassShape> shapes;  // of the open classes
    Open section = Open::clause;
    Next next = Next::any;
    ReadName name;
    const auto isOrder = [](int t) { return t == FED_TOKEN_RECEIVE || t == FED_TOKEN_TIMESTAMP; };
    const auto elementName = [&name](int t) {
        if (t != FED_TOKEN_STRING && t != FED_TOKEN_TIMESTAMP)
            return false;
        name = t == FED_TOKEN_STRING ? lastName() : ReadName{state.timestampArg, state.timestampArg.size()};
        return true;
    };
    for (;;) {
        const int t = scan(scanner);
        if (t == 0)
            return 0;
        int refused = 0;
        switch (next) {
        case Next::any:
            break;
        case Next::className:
            if (t != FED_TOKEN_STRING)
                return 0;
            name = lastName();
            if (section == Open::interactions) {
                next = Next::classTransport;
                continue;
            }
            next = Next::any;
            if ((refused = tallyClass(modelLimits::Tree::objects, shapes, name)) != 0)
                return refused;
            continue;
        case Next::classTransport:
        case Next::transport:
            if (t != FED_TOKEN_TRANSPORT)
                return 0;
            next = next == Next::transport ? Next::order : Next::classOrder;
            continue;
        case Next::classOrder:
        case Next::order:
            if (!isOrder(t))
                return 0;
            next = next == Next::order ? Next::space : Next::classSpace;
            continue;
        case Next::classSpace:
        case Next::space:
            refused = next == Next::space ? tallyElement(shapes, name.length)
                                          : tallyClass(modelLimits::Tree::interactions, shapes, name);
            next = Next::any;
            if (refused != 0)
                return refused;
            if (t != FED_TOKEN_STRING)
                break;
            if ((refused = checkName(state.argLength)) != 0)
                return refused;
            continue;
        case Next::name:
            if (!elementName(t))
                return 0;
            next = Next::transport;
            continue;
        case Next::parameter:
            if (!elementName(t))
                return 0;
            next = Next::any;
            if ((refused = tallyElement(shapes, name.length)) != 0)
                return refused;
            continue;
        case Next::clauseName:
        case Next::federateName:
            if (t != FED_TOKEN_STRING) {
                next = Next::any;
                break;
            }
            next = next == Next::federateName ? Next::clauseName : Next::any;
            if ((refused = checkName(state.argLength)) != 0)
                return refused;
            continue;
        case Next::spaceName:
        case Next::dimensionName:
            if (t != FED_TOKEN_STRING) {
                next = Next::any;
                break;
            }
            refused = tallySpace(next == Next::dimensionName, state.argLength);
            next = Next::any;
            if (refused != 0)
                return refused;
            continue;
        }
        switch (t) {
        case FED_TOKEN_CLASS:
            if (section == Open::clause)
                return 0;
            open.push_back(section == Open::objects ? Open::objectClass : Open::interactionClass);
            next = Next::className;
            break;
        case FED_TOKEN_ATTRIBUTE:
        case FED_TOKEN_PARAMETER:
            if (open.empty() || open.back() != (t == FED_TOKEN_ATTRIBUTE ? Open::objectClass : Open::interactionClass))
                return 0;
            open.push_back(Open::clause);
            next = t == FED_TOKEN_ATTRIBUTE ? Next::name : Next::parameter;
            break;
        case FED_TOKEN_OBJECTS:
        case FED_TOKEN_INTERACTIONS:
            section = t == FED_TOKEN_OBJECTS ? Open::objects : Open::interactions;
            open.push_back(section);
            break;
        case FED_TOKEN_RPAR:
            if (open.empty())
                return 0;
            if (open.back() == Open::objectClass || open.back() == Open::interactionClass)
                shapes.pop_back();
            else if (open.back() == Open::objects || open.back() == Open::interactions)
                section = Open::clause;
            open.pop_back();
            break;
        case FED_TOKEN_LPAR:
            return 0;
        case FED_TOKEN_FEDERATION:
        case FED_TOKEN_FEDVERSION:
        case FED_TOKEN_SEC_LEVEL:
            open.push_back(Open::clause);
            next = Next::clauseName;
            break;
        case FED_TOKEN_SPACE:
        case FED_TOKEN_DIMENSION:
            open.push_back(Open::clause);
            next = t == FED_TOKEN_SPACE ? Next::spaceName : Next::dimensionName;
            break;
        case FED_TOKEN_FEDERATE:
            open.push_back(Open::clause);
            next = Next::federateName;
            break;
        case FED_TOKEN_STRING:
        case FED_TOKEN_TRANSPORT:
        case FED_TOKEN_RECEIVE:
        case FED_TOKEN_TIMESTAMP:
            break;
        default:
            open.push_back(Open::clause);
            break;
        }
    }
}

} // namespace

int build(const char* filename, RootObject* root, bool verbose)
{
    startPass(filename, root, verbose, true);
    bool notRegular = false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(platform::fileOpenRegular(filename, notRegular), &std::fclose);
    if (file == nullptr) {
        // A device or a FIFO could be read for ever: refused before any byte is.
        if (notRegular) {
            state.tallyOnly = false;
            reportError("not a regular file");
        }
        return 1;
    }
    D.Out(pdInit, "Reading FED file %s", filename);

    // The whole model is tallied first, so a model above the limits is refused before any of it
    // is built. Any other error is left to the second pass, which reports it where it always did.
    const int tallied = withScanner(file.get(), tallyTokens);
    if (!state.refusal.empty()) {
        state.tallyOnly = false;
        reportError(state.refusal.c_str());
        return tallied;
    }
    std::rewind(file.get());
    startPass(filename, root, verbose, false);
    return withScanner(file.get(), fedparse);
}

} // namespace veltra::fedparser
