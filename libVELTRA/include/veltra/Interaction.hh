// One interaction class of a federation: its parameters (inherited copies included), the
// federates that publish it and, through Subscribable, those that subscribe to it with their
// regions. On the federation server it turns a federate's interaction into one
// NM_Receive_Interaction and fans it out to the matching subscribers of this very class.
//
// With a security server (federation server) access is checked against security levels and
// messages are sent; without one (local RTI process) the class only keeps records, and sending
// is refused after the publication check.
#ifndef VELTRA_INTERACTION_HH_INCLUDED
#define VELTRA_INTERACTION_HH_INCLUDED

#include <veltra.hh>
#include <veltra/FedTime.hh>
#include <veltra/Parameter.hh>
#include <veltra/Subscribable.hh>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace veltra {

class InteractionBroadcastList;
class InteractionSet;
class RTIRegion;
class SecurityServer;
class ValueList;

class Interaction : public Subscribable {
public:
    typedef std::map<ParameterHandle, Parameter*> HandleParameterMap;

    // No parameter, publisher or subscriber; superclass 0, public level, space 0; the server is
    // given by the set the class is added to.
    Interaction(const std::string& name, InteractionClassHandle handle, TransportType transport, OrderType order);
    // Deletes the parameters and the subclass set (not the subclasses).
    ~Interaction() override;

    // Passes without a security server; otherwise prints the refusal on standard output and
    // raises SecurityError "Federate should not access Interaction." when the federate's level
    // does not dominate the class's.
    void checkFederateAccess(FederateHandle federate, const std::string& reason) override;
    Handle getHandle() const override { return handle; }

    InteractionClassHandle getSuperclass() const { return superClass; }
    const HandleParameterMap& getHandleParameterMap() const { return _handleParameterMap; }
    SpaceHandle getSpace() const { return space; }
    void setSpace(SpaceHandle s) { space = s; }
    TransportType getTransport() const { return transport; }
    OrderType getOrder() const { return order; }
    SecurityLevelID getSecurityLevelId() const { return id; }
    InteractionSet* getSubClasses() const { return subClasses.get(); }
    SecurityServer* getServer() const { return server; }
    void setServer(SecurityServer* s) { server = s; }
    const std::set<FederateHandle>& getPublishers() const { return publishers; }

    // Takes the parameter in every case (deleted when refused). A null parameter raises
    // RTIinternalError "Tried to add NULL parameter."; a handle already present
    // "Interaction::addParameter: Tried to add parameter with duplicate handle.". A parameter
    // of the class's own (not inherited) takes the class's level.
    ParameterHandle addParameter(Parameter* parameter, bool inherited);
    // Attaches a new child: lists it, becomes its superclass, copies every parameter into it
    // and gives it this class's server and level.
    void addSubClass(Interaction* child);
    // Copies of every parameter of this class, in handle order, added to the child as inherited.
    void addInheritedClassParameter(Interaction* child);
    // Accepted when equal to the current level or over a public class; otherwise SecurityError
    // "Attempt to lower interaction class level." and nothing changes. Holds in both roles.
    void setSecurityLevelId(SecurityLevelID level);

    // Raises InteractionParameterNotDefined (empty reason).
    Parameter* getParameterByHandle(ParameterHandle parameter) const;
    // The first parameter in handle order with that name; NameNotFound with the name otherwise.
    ParameterHandle getParameterHandle(const std::string& name) const;
    const std::string& getParameterName(ParameterHandle parameter) const;
    bool hasParameter(ParameterHandle parameter) const { return _handleParameterMap.count(parameter) != 0; }

    bool isPublishing(FederateHandle federate) const { return publishers.count(federate) != 0; }
    // Access check "Publish" first; a second publish is only traced.
    void publish(FederateHandle federate);
    // FederateNotPublishing (empty reason) for a federate that does not publish.
    void unpublish(FederateHandle federate);
    void deletePublisher(FederateHandle federate) { publishers.erase(federate); }

    // By a publisher only; types other than 1 and 2 are refused and change nothing.
    void changeTransportationType(TransportType type, FederateHandle federate);
    void changeOrderType(OrderType type, FederateHandle federate);

    // The federate publishes the class (FederateNotPublishing, empty reason) and the class has
    // the first count parameters of the list, checked in list order
    // (InteractionParameterNotDefined, empty reason). Changes nothing.
    void isReady(FederateHandle federate, const std::vector<ParameterHandle>& parameters, uint16_t count) const;

    // Builds one NM_Receive_Interaction from the sender (a publisher) with the first count
    // parameters and values, the time (first form only) and the tag as label, and sends it to
    // every subscriber of this class whose region matches the given one (null: none), once
    // each, never to the sender. Returns the list (which owns the message) to the caller.
    // Refused before anything is sent: a sender that does not publish (FederateNotPublishing,
    // empty reason, in both roles), no security server (RTIinternalError "SendInteraction
    // called by RTIA."), parameter and value counts that differ or a count beyond them
    // (RTIinternalError). A federate that cannot be reached is traced and skipped.
    std::unique_ptr<InteractionBroadcastList> sendInteraction(FederateHandle federate,
                                                              const std::vector<ParameterHandle>& parameters,
                                                              const ValueList& values, uint16_t count,
                                                              const FedTime& time, const RTIRegion* region,
                                                              const std::string& tag);
    std::unique_ptr<InteractionBroadcastList> sendInteraction(FederateHandle federate,
                                                              const std::vector<ParameterHandle>& parameters,
                                                              const ValueList& values, uint16_t count,
                                                              const RTIRegion* region, const std::string& tag);
    // Relabels the list's message with this class, drops the parameters the class lacks (each
    // with its value), adds the matching subscribers and sends.
    void broadcastInteractionMessage(InteractionBroadcastList& list, const RTIRegion* region);

    // Withdraws the federate's publication and every subscription to this class. Never raises.
    void killFederate(FederateHandle federate) noexcept;

    // The class and its parameters on standard output.
    void display() const;

private:
    std::unique_ptr<InteractionBroadcastList> send(FederateHandle federate,
                                                   const std::vector<ParameterHandle>& parameters,
                                                   const ValueList& values, uint16_t count, const FedTime* time,
                                                   const RTIRegion* region, const std::string& tag);

    SecurityServer* server = nullptr;
    TransportType transport;
    OrderType order;
    InteractionClassHandle handle;
    InteractionClassHandle superClass = 0;
    std::unique_ptr<InteractionSet> subClasses;
    SecurityLevelID id = 0;
    SpaceHandle space = 0;
    HandleParameterMap _handleParameterMap;
    std::set<FederateHandle> publishers;
};

} // namespace veltra

#endif // VELTRA_INTERACTION_HH_INCLUDED
