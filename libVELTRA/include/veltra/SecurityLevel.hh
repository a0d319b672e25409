// A named security level of a federation. Level 0 is the public level "Public".
#ifndef VELTRA_SECURITYLEVEL_HH_INCLUDED
#define VELTRA_SECURITYLEVEL_HH_INCLUDED

#include <veltra.hh>

#include <string>

namespace veltra {

typedef std::string SecurityLevelName;

class SecurityLevel {
public:
    // An empty name raises RTIinternalError "Bad Security Level Name.".
    SecurityLevel(const SecurityLevelName& name, SecurityLevelID id);

    SecurityLevelName Name;  // never empty
    SecurityLevelID LevelID;
};

} // namespace veltra

#endif // VELTRA_SECURITYLEVEL_HH_INCLUDED
