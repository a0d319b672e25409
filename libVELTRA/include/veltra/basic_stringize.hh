// Text builder for composing reasons and log texts in one expression:
//   throw veltra::RTIinternalError(veltra::basic_stringize<char>() << "Federate <" << h << "> not found.");
#ifndef VELTRA_BASIC_STRINGIZE_HH_INCLUDED
#define VELTRA_BASIC_STRINGIZE_HH_INCLUDED

#include <sstream>
#include <string>

namespace veltra {

template <typename C>
struct basic_stringize {
    template <typename T>
    basic_stringize& operator<<(const T& value)
    {
        m_s << value;
        return *this;
    }

    operator const std::basic_string<C>() const { return m_s.str(); }

private:
    std::basic_stringstream<C> m_s;
};

} // namespace veltra

#endif // VELTRA_BASIC_STRINGIZE_HH_INCLUDED
