// rurudu::Exception, the base of the buffer library's failures, and the text
// builder used to compose their reasons.
#ifndef RURUDU_EXCEPTION_HH
#define RURUDU_EXCEPTION_HH

#include <sstream>
#include <string>

namespace rurudu {

/// Base of every exception the buffer library throws. Thrown by value.
/// The fields are public so that callers can pass the reason on (the message
/// layers wrap it into their own network error).
class Exception {
public:
    const std::string _reason; ///< text of the failure
    const char* _name;         ///< name of the concrete exception class

    explicit Exception(const std::string& reason);
    virtual ~Exception();
};

/// Text builder: appends streamable values with the default formatting
/// (decimal numbers) and converts to the text built so far.
template <typename C>
class basic_stringize {
public:
    basic_stringize() : m_s(std::ios_base::in | std::ios_base::out) {}

    template <typename T>
    basic_stringize<C>& operator<<(const T& t)
    {
        m_s << t;
        return *this;
    }

    operator const std::basic_string<C>() const { return m_s.str(); }

private:
    std::basic_stringstream<C> m_s;
};

} // namespace rurudu

#endif
