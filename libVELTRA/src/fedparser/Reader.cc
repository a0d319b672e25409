// The FED reader: build() and the grammar actions that turn a FED file into the object model.
#include "Reader.hh"

#include <veltra/Exception.hh>
#include <veltra/FedParser.hh>
#include <veltra/Interaction.hh>
#include <veltra/ObjectClass.hh>
#include <veltra/ObjectClassAttribute.hh>
#include <veltra/Parameter.hh>
#include <veltra/PrettyDebug.hh>
#include <veltra/RootObject.hh>

#include <cerrno>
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

const char* transportWord(TransportType t) { return t == BEST_EFFORT ? " best_effort" : " reliable"; }
const char* orderWord(OrderType o) { return o == TIMESTAMP ? " timestamp" : " receive"; }

} // namespace

size_t readInput(char* buffer, size_t size, FILE* file)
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

void scannerFatal(const char* message) { throw ScannerFailure{message}; }

void reportError(const char* message)
{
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
    if (state.verbose)
        echo() << "(Federation \"" << state.arg << "\")";
}

void versionName()
{
    if (state.verbose)
        echo() << "(FEDversion \"" << state.arg << "\")";
}

void federateName() { state.federate = state.arg; }

void federateLevel()
{
    const SecurityLevelID level = state.rootObject->getSecurityLevelID(state.arg);
    state.rootObject->registerFederate(state.federate, level);
    if (state.verbose)
        echo() << "(federate \"" << state.federate << "\" \"" << state.arg << "\")\n";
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

void openSpace()
{
    state.routingSpace = RoutingSpace();
    state.routingSpace.setHandle(state.spaceHandle++);
    state.routingSpace.setName(state.arg);
    state.dimensionHandle = 1;
    if (state.verbose)
        echo() << "(space \"" << state.arg << "\" (id " << state.routingSpace.getHandle() << ")";
    ++state.indentation;
}

void addDimension()
{
    Dimension dimension(state.dimensionHandle++);
    dimension.setName(state.arg);
    state.routingSpace.addDimension(dimension);
    if (state.verbose)
        echo() << "(dimension \"" << state.arg << "\" (id " << dimension.getHandle() << "))";
}

void closeSpace()
{
    state.rootObject->addRoutingSpace(state.routingSpace);
    closeElement();
}

bool openObjectClass()
{
    if (state.objects.size() >= maxClassNesting)
        return false;
    ObjectClass* added = openClass(state.objects, std::make_unique<ObjectClass>(state.arg, state.objectHandle++),
                                   [](ObjectClass* c, ObjectClass* parent) { state.rootObject->addObjectClass(c, parent); });
    if (state.verbose)
        echo() << "(class \"" << state.arg << "\" (id " << added->getHandle() << ")";
    ++state.indentation;
    return true;
}

void objectClassLevel()
{
    state.objects.back()->setSecurityLevelId(state.rootObject->getSecurityLevelID(state.arg));
    if (state.verbose)
        echo() << "(sec_level \"" << state.arg << "\")";
}

void attributeName(bool timestampForm) { state.attributeName = timestampForm ? state.timestampArg : state.arg; }

void spaceName()
{
    if (state.verbose)
        std::cout << state.arg;
}

void addAttribute()
{
    ObjectClass* owner = state.objects.back();
    const auto handle = static_cast<AttributeHandle>(owner->getHandleClassAttributeMap().size() + 1);
    auto* attribute = new ObjectClassAttribute(state.attributeName, handle);
    attribute->transport = state.transport;
    attribute->order = state.order;
    owner->addAttribute(attribute, false);
    if (state.verbose)
        echo() << "(attribute \"" << state.attributeName << "\" (id " << handle << ")" << transportWord(state.transport)
               << orderWord(state.order) << ")";
}

void closeObjectClass()
{
    state.objects.pop_back();
    closeElement();
}

void interactionName() { state.interactionName = state.arg; }

bool openInteraction()
{
    if (state.interactions.size() >= maxClassNesting)
        return false;
    Interaction* added = openClass(
        state.interactions,
        std::make_unique<Interaction>(state.interactionName, state.interactionHandle++, state.transport, state.order),
        [](Interaction* c, Interaction* parent) { state.rootObject->addInteractionClass(c, parent); });
    if (state.verbose)
        echo() << "(interaction \"" << state.interactionName << "\" (id " << added->getHandle() << ")"
               << transportWord(state.transport) << orderWord(state.order);
    ++state.indentation;
    return true;
}

void interactionLevel()
{
    state.interactions.back()->setSecurityLevelId(state.rootObject->getSecurityLevelID(state.arg));
    if (state.verbose)
        echo() << "(sec_level \"" << state.arg << "\")";
}

void addParameter(bool timestampForm)
{
    const std::string& name = timestampForm ? state.timestampArg : state.arg;
    const ParameterHandle handle = state.parameterHandle++;
    state.interactions.back()->addParameter(new Parameter(name, handle), false);
    if (state.verbose)
        echo() << "(parameter \"" << name << "\" (id " << handle << "))" << std::flush;
}

void closeInteraction()
{
    state.interactions.pop_back();
    // Each top-level class numbers the parameters of its whole subtree from 1.
    if (state.interactions.empty())
        state.parameterHandle = 1;
    closeElement();
}

void endFed()
{
    --state.indentation;
    if (state.verbose)
        echo() << ")" << std::endl;
}

int build(const char* filename, RootObject* root, bool verbose)
{
    state = State();
    state.fedFilename = filename;
    state.verbose = verbose;
    state.rootObject = root;

    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(filename, "r"), &std::fclose);
    if (file == nullptr)
        return 1;
    D.Out(pdInit, "Reading FED file %s", filename);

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
    fedset_in(file.get(), scanner);

    try {
        return fedparse(scanner);
    }
    catch (const ScannerFailure& failure) {
        reportError(failure.message.c_str());
        return 1;
    }
}

} // namespace veltra::fedparser
