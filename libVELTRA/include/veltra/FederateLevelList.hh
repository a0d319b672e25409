// The security level of each federate name given in the federation description.
#ifndef VELTRA_FEDERATELEVELLIST_HH_INCLUDED
#define VELTRA_FEDERATELEVELLIST_HH_INCLUDED

#include <veltra.hh>

#include <map>
#include <string>

namespace veltra {

class FederateLevelList {
public:
    // Stores or replaces the level of the name.
    void addFederate(const std::string& name, SecurityLevelID level);
    // The recorded level, 0 (public) for a name never recorded.
    SecurityLevelID getLevel(const std::string& name) const;

    std::map<std::string, SecurityLevelID> tuple;
};

} // namespace veltra

#endif // VELTRA_FEDERATELEVELLIST_HH_INCLUDED
