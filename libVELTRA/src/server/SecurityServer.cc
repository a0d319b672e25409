// Security levels of a federation execution.
#include <veltra/SecurityServer.hh>

#include <veltra/Exception.hh>
#include <veltra/PrettyDebug.hh>
#include <veltra/SecureTCPSocket.hh>
#include <veltra/SocketServer.hh>

#include <limits>

namespace veltra {

namespace {

// The debug channel used below to trace how levels are added and which federates are read as
// public.
PrettyDebug D("SECURITY_SERVER", __FILE__);
PrettyDebug G("GENDOC", __FILE__);

// Level 0 under this name is the public level: dominates lets any federate read data at it, and
// FederateLevelList::getLevel answers it for every name never registered.
const char* const PublicLevelName = "Public";
const SecurityLevelID PublicLevelID = 0;

} // namespace

// An empty name is refused, so each level has a name to be found by.
SecurityLevel::SecurityLevel(const SecurityLevelName& name, SecurityLevelID id) : Name(name), LevelID(id)
{
    if (name.empty())
        throw RTIinternalError("Bad Security Level Name.");
}

// A name registered again keeps only its last level, since the map entry is overwritten.
void FederateLevelList::addFederate(const std::string& name, SecurityLevelID level)
{
    tuple[name] = level;
}

SecurityLevelID FederateLevelList::getLevel(const std::string& name) const
{
    const auto found = tuple.find(name);
    return found == tuple.end() ? PublicLevelID : found->second;
}

SecurityServer::SecurityServer(SocketServer& links, AuditFile& auditFile, Handle federation)
    : audit(auditFile), myFederation(federation), RTIG_SocketServer(links), LastLevelID(PublicLevelID)
{
    if (federation == 0)
        throw RTIinternalError("");
}

SecurityServer::~SecurityServer() = default;

Socket* SecurityServer::getSocketLink(FederateHandle federate, TransportType type) const
{
    return RTIG_SocketServer.getSocketLink(myFederation, federate, type);
}

void SecurityServer::federateRemoved(FederateHandle federate) noexcept
{
    RTIG_SocketServer.federateRemoved(myFederation, federate);
}

// Levels have no order except through the public one: dominates(3, 0) is true, dominates(0, 3) and
// dominates(3, 2) are both false.
bool SecurityServer::dominates(SecurityLevelID a, SecurityLevelID b) const
{
    return a == b || b == PublicLevelID;
}

// A federate whose link lookup throws RTIinternalError is read as public. A federate on a plain
// link is public too. Only one on a secure link takes the level registered for its peer name, and
// that is public when the name was never registered.
bool SecurityServer::canFederateAccessData(FederateHandle federate, SecurityLevelID level)
{
    Socket* link = nullptr;
    try {
        link = getSocketLink(federate, RELIABLE);
    }
    catch (const RTIinternalError&) {
        return dominates(PublicLevelID, level);
    }
    SecurityLevelID federateLevel = PublicLevelID;
    if (SecureTCPSocket* secure = dynamic_cast<SecureTCPSocket*>(link)) {
        // Without a principal name the federate is public, like one on a plain link; refusing
        // it everything would hide even public data from it.
        try {
            federateLevel = getLevel(secure->getPeerName());
        }
        catch (const RTIinternalError&) {
            D.Out(pdDebug, "No principal name for federate %u: public level", federate);
        }
    }
    return dominates(federateLevel, level);
}

// The public level is added on the first call, even one that then throws for an empty name.
// Example on a new server: "Secret" gets 1, "Secret" again gets 1, "Other" gets 2, and "Public"
// gets 0.
SecurityLevelID SecurityServer::getLevelIDWithName(const SecurityLevelName& name)
{
    if (levels.empty()) {
        D.Out(pdDebug, "Empty list: added default (public) level");
        insertPublicLevel();
    }
    if (name.empty()) {
        D.Out(pdDebug, "Security Level Name empty.");
        throw RTIinternalError("Security Level Name empty.");
    }
    if (const auto known = idOfName.find(name); known != idOfName.end())
        return known->second;
    D.Out(pdDebug, "Level %s not found. Adding it to the list.", name.c_str());
    // Wrapping would hand out 0, the public level, to a secret one.
    if (LastLevelID == std::numeric_limits<SecurityLevelID>::max())
        throw RTIinternalError("Too many security levels");
    ++LastLevelID;
    levels.emplace_back(name, LastLevelID);
    idOfName.emplace(name, LastLevelID);
    return LastLevelID;
}

// levels keeps the public level at its front, and idOfName maps its name to 0.
void SecurityServer::insertPublicLevel()
{
    // The counter stays: lowering it would number a new name like an existing level.
    levels.emplace_front(PublicLevelName, PublicLevelID);
    idOfName[PublicLevelName] = PublicLevelID;
}

void SecurityServer::registerFederate(const std::string& name, SecurityLevelID level)
{
    FedLevelList.addFederate(name, level);
}

SecurityLevelID SecurityServer::getLevel(const std::string& name) const
{
    return FedLevelList.getLevel(name);
}

} // namespace veltra
