// The RTI:: failure family: the base class's members, the class data of every
// failure class and the channel that logs each one built.
#include <RTI.hh>

#include <veltra/Exception.hh>
#include <veltra/PrettyDebug.hh>

#include <cassert>
#include <cstring>
#include <ostream>
#include <sstream>

namespace {

PrettyDebug exceptionChannel("RTI_EXCEPTION", __FILE__);

char* copyOf(const char* text)
{
    if (text == nullptr)
        return nullptr;
    size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}

// Each class's code must be the core code of the same name: that is how an
// answer's failure code finds its class.
#define RTI_EXCEPTION(code, Name) \
    static_assert(code == veltra::e_##Name, #Name " has the core code of its name");
#include <RTIexceptions.def>

constexpr int familySize = 0
#define RTI_EXCEPTION(code, Name) +1
#include <RTIexceptions.def>
    ;
static_assert(familySize == 79, "the HLA 1.3 family has 79 classes");

} // namespace

RTI::Exception::Exception(const char* reason) : _serial(0), _reason(copyOf(reason)), _name(nullptr) {}

RTI::Exception::Exception(ULong serial, const char* reason) : _serial(serial), _reason(copyOf(reason)), _name(nullptr)
{
}

RTI::Exception::Exception(const Exception& toCopy)
    : _serial(toCopy._serial), _reason(copyOf(toCopy._reason)), _name(toCopy._name)
{
}

RTI::Exception::~Exception()
{
    delete[] _reason;
}

RTI::Exception& RTI::Exception::operator=(const Exception& toCopy)
{
    if (this != &toCopy) {
        char* reason = copyOf(toCopy._reason);
        delete[] _reason;
        _reason = reason;
        _serial = toCopy._serial;
        _name = toCopy._name;
    }
    return *this;
}

std::string RTI::Exception::displayMe() const
{
    std::ostringstream text;
    text << "RTI::Exception [" << (_name != nullptr ? _name : "<noname>") << ",0x" << std::hex << std::nouppercase
         << _serial << "] - reason=" << (_reason != nullptr ? _reason : "<noreason>") << '\n';
    std::string result = text.str();
    if (std::ostream* out = exceptionChannel.getStream(pdExcept))
        *out << result << std::flush;
    return result;
}

#define RTI_EXCEPTION(code, Name)                 \
    const char* const RTI::Name::_ex = #Name;     \
    const long RTI::Name::type = code;
#include <RTIexceptions.def>

std::ostream& operator<<(std::ostream& stream, const RTI::Exception& e)
{
    return stream << e.displayMe();
}

std::ostream& operator<<(std::ostream& stream, RTI::Exception* ex)
{
    assert(ex);
    return stream << ex->displayMe();
}
