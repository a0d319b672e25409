// The interaction classes of a federation (the root set, which owns them) or the direct
// subclasses of one class. Finds the class concerned by handle and forwards publication,
// subscription, readiness, sending and the removal of a federate to it.
#ifndef VELTRA_INTERACTIONSET_HH_INCLUDED
#define VELTRA_INTERACTIONSET_HH_INCLUDED

#include <veltra.hh>
#include <veltra/Exception.hh>
#include <veltra/FedTime.hh>
#include <veltra/Interaction.hh>
#include <veltra/TreeNamedAndHandledSet.hh>

#include <cstdint>
#include <string>
#include <vector>

namespace veltra {

class RTIRegion;
class SecurityServer;
class ValueList;

class InteractionSet : public TreeNamedAndHandledSet<Interaction, InteractionClassNotDefined> {
public:
    // server may be null (local RTI process); it is not owned.
    InteractionSet(SecurityServer* server, bool isRootSet = false);
    ~InteractionSet();

    // Gives the class the set's server and adds it under the parent (null for none); the
    // failures of TreeNamedAndHandledSet::add.
    void addClass(Interaction* newClass, Interaction* parentClass);

    InteractionClassHandle getInteractionClassHandle(const std::string& name) const;
    const std::string& getInteractionClassName(InteractionClassHandle handle) const;
    ParameterHandle getParameterHandle(const std::string& name, InteractionClassHandle handle) const;
    const std::string& getParameterName(ParameterHandle parameter, InteractionClassHandle handle) const;

    void isReady(FederateHandle federate, InteractionClassHandle handle, const std::vector<ParameterHandle>& parameters,
                 uint16_t count) const;
    // Publishes when the flag is set, else unpublishes.
    void publish(FederateHandle federate, InteractionClassHandle handle, bool publish);
    // Subscribes the (federate, region) pair when the flag is set, else withdraws exactly it.
    void subscribe(FederateHandle federate, InteractionClassHandle handle, const RTIRegion* region, bool subscribe);

    // Sends through the class (see Interaction::sendInteraction); the message is released after.
    void broadcastInteraction(FederateHandle federate, InteractionClassHandle handle,
                              const std::vector<ParameterHandle>& parameters, const ValueList& values, uint16_t count,
                              const FedTime& time, const RTIRegion* region, const std::string& tag);
    void broadcastInteraction(FederateHandle federate, InteractionClassHandle handle,
                              const std::vector<ParameterHandle>& parameters, const ValueList& values, uint16_t count,
                              const RTIRegion* region, const std::string& tag);

    // Every class, in handle order. Never raises.
    void killFederate(FederateHandle federate) noexcept;

    SecurityServer* getSecurityServer() const { return server; }

private:
    SecurityServer* server;
};

} // namespace veltra

#endif // VELTRA_INTERACTIONSET_HH_INCLUDED
