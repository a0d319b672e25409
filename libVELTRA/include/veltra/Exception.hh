// Core failure family: one abstract base and one class per failure code.
// The code and the reason are what travel between processes; the class tells
// the kind inside one process.
#ifndef VELTRA_EXCEPTION_HH_INCLUDED
#define VELTRA_EXCEPTION_HH_INCLUDED

#include <cstdint>
#include <string>

namespace veltra {

// Failure codes carried by local and network messages. 0 means no failure;
// every other code names the class of the same name without the "e_" prefix,
// except e_RTICannotRestore, which is a code only.
enum TypeException : int32_t {
    e_NO_EXCEPTION = 0,
#define VELTRA_EXCEPTION(code, Name) e_##Name = code,
#define VELTRA_EXCEPTION_CODE_ONLY(code, Name) e_##Name = code,
#include <veltra/Exception.def>
};

class Exception {
public:
    const std::string _reason;
    // Unqualified class name of the concrete kind; a program literal, never freed.
    const char* _name;

    // Stores the reason; the concrete constructor sets _name and logs.
    explicit Exception(const std::string& reason);
    Exception(const Exception& other) = default;  // copies do not log
    virtual ~Exception();

    virtual long getType() const = 0;

    // "VELTRA::Exception [<name> - reason=<reason>\n", also written on the
    // exception channel at level pdExcept when that level is on.
    const std::string displayMe() const;
};

#define VELTRA_EXCEPTION(code, Name)                                  \
    class Name : public Exception {                                   \
    public:                                                           \
        static constexpr long _type = code;                           \
        explicit Name(const std::string& reason);                     \
        Name(const Name& other) = default;                            \
        ~Name() override;                                             \
        long getType() const override { return _type; }               \
    };
#include <veltra/Exception.def>

} // namespace veltra

#endif // VELTRA_EXCEPTION_HH_INCLUDED
