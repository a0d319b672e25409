/*
 * Defines the exception classes listed in Exception.def: each generated constructor stores its own
 * class name and logs itself at once through displayMe. Compile-time checks hold the list to 119
 * codes numbered 1 to 119 in order, of which 118 have a class, so exactly one row is code-only.
 */
#include <veltra/Exception.hh>
#include <veltra/PrettyDebug.hh>

#include <ostream>
#include <sstream>

namespace {
// Built right after the debug log's own statics: exceptions may be raised while
// other units of the library are still being built.
__attribute__((init_priority(103))) PrettyDebug exceptionChannel("VELTRA_EXCEPTION", __FILE__);

// The enumeration must stay gapless: rows in order, one per code from 1.
constexpr long tableCodes[] = {
#define VELTRA_EXCEPTION(code, Name) code,
#define VELTRA_EXCEPTION_CODE_ONLY(code, Name) code,
#include <veltra/Exception.def>
};
constexpr bool codesAreGapless()
{
    for (unsigned i = 0; i < sizeof tableCodes / sizeof tableCodes[0]; ++i)
        if (tableCodes[i] != static_cast<long>(i) + 1)
            return false;
    return true;
}
static_assert(sizeof tableCodes / sizeof tableCodes[0] == 119, "codes 1 to 119");
static_assert(codesAreGapless(), "exception rows out of order or with gaps");

// Counts only VELTRA_EXCEPTION rows, each expanding to +1.
constexpr int classCount = 0
#define VELTRA_EXCEPTION(code, Name) +1
#include <veltra/Exception.def>
    ;
static_assert(classCount == 118, "118 exception classes");
} // namespace

namespace veltra {

Exception::Exception(const std::string& reason)
    : _reason(reason), _name(nullptr)
{
}

Exception::~Exception() = default;

// Builds the text even when exception logging is off and returns it; an Exception whose _name was
// never set shows <noname>, and an empty reason shows <noreason>.
const std::string Exception::displayMe() const
{
    std::stringstream text;
    text << "VELTRA::Exception [" << (_name != nullptr ? _name : "<noname>") << " - reason="
         << (_reason.empty() ? std::string("<noreason>") : _reason) << '\n';
    std::string result = text.str();
    if (std::ostream* out = exceptionChannel.getStream(pdExcept))
        *out << result;
    return result;
}

// Setting _name before displayMe is what makes the log show the class name.
#define VELTRA_EXCEPTION(code, Name)                                  \
    Name::Name(const std::string& reason) : Exception(reason)         \
    {                                                                 \
        _name = #Name;                                                \
        displayMe();                                                  \
    }                                                                 \
    Name::~Name() = default;
#include <veltra/Exception.def>

} // namespace veltra
