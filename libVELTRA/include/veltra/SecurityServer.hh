// The security levels of one federation execution: names and numbers them, records the level
// of each federate name, decides who may see data of a level, and hands the object model the
// link that reaches a federate of the federation.
//
// Levels are not ordered: a level is readable by itself, and the public level (0) by everyone.
#ifndef VELTRA_SECURITYSERVER_HH_INCLUDED
#define VELTRA_SECURITYSERVER_HH_INCLUDED

#include <veltra.hh>
#include <veltra/FederateLevelList.hh>
#include <veltra/SecurityLevel.hh>

#include <list>
#include <string>
#include <unordered_map>

namespace veltra {

class AuditFile;
class Socket;
class SocketServer;

class SecurityServer {
public:
    // Federation 0 raises RTIinternalError with an empty reason. The level list starts empty.
    SecurityServer(SocketServer& links, AuditFile& audit, Handle federation);
    ~SecurityServer();
    SecurityServer(const SecurityServer&) = delete;
    SecurityServer& operator=(const SecurityServer&) = delete;

    Handle federation() const { return myFederation; }

    // The federate's reliable link for RELIABLE, its best-effort link otherwise; null for a
    // closed connection. Raises FederateNotExecutionMember for a federate without link record.
    Socket* getSocketLink(FederateHandle federate, TransportType type = RELIABLE) const;

    // The federation's model no longer holds the federate: the link table forgets its closed
    // connections now and its open ones when they close. Raises nothing.
    void federateRemoved(FederateHandle federate) noexcept;

    // True when a holder of level a may read data of level b: a == b or b is public.
    bool dominates(SecurityLevelID a, SecurityLevelID b) const;

    // A federate on a secure link has the level recorded for its peer's principal name; any
    // other federate (plain link, closed link, or a secure link whose principal name cannot be
    // obtained) is public. Raises what the link look-up raises, except RTIinternalError
    // (taken as public).
    bool canFederateAccessData(FederateHandle federate, SecurityLevelID level);

    // The identifier of the named level, numbering a new name with the next identifier
    // (the public level "Public" 0 is added first). Raises RTIinternalError "Security Level
    // Name empty." and, once every identifier is taken, "Too many security levels".
    SecurityLevelID getLevelIDWithName(const SecurityLevelName& name);

    // Puts the public level at the front; the counter of identifiers never goes back.
    void insertPublicLevel();

    void registerFederate(const std::string& name, SecurityLevelID level);
    // 0 for a name never registered.
    SecurityLevelID getLevel(const std::string& name) const;

private:
    std::list<SecurityLevel> levels;  // in order of creation
    std::unordered_map<std::string, SecurityLevelID> idOfName;  // the first of each name from the front
    // The federation server's audit log, given at construction; no operation here writes to it.
    [[maybe_unused]] AuditFile& audit;
    Handle myFederation;
    SocketServer& RTIG_SocketServer;
    SecurityLevelID LastLevelID;
    FederateLevelList FedLevelList;
};

} // namespace veltra

#endif // VELTRA_SECURITYSERVER_HH_INCLUDED
