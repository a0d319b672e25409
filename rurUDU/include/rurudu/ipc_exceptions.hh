// Pattern of the exceptions nested in the segment and semaphore classes: each carries the
// reason given and its own unqualified class name. The destructor is defined out of line in the
// library so that the class's type information lives in one place for every program.
#ifndef RURUDU_IPC_EXCEPTIONS_HH_INCLUDED
#define RURUDU_IPC_EXCEPTIONS_HH_INCLUDED

#include <rurudu/Exception.hh>

#include <string>

#define RURUDU_IPC_DECLARE_EXCEPTION(Name)                      \
    class Name : public ::rurudu::Exception {                   \
    public:                                                     \
        explicit Name(const std::string& reason);               \
        virtual ~Name();                                        \
    };

#define RURUDU_IPC_DEFINE_EXCEPTION_IN(Owner, Name)                                     \
    Owner::Name::Name(const std::string& reason) : ::rurudu::Exception(reason)          \
    {                                                                                   \
        _name = #Name;                                                                  \
    }                                                                                   \
    Owner::Name::~Name() = default;

#endif // RURUDU_IPC_EXCEPTIONS_HH_INCLUDED
