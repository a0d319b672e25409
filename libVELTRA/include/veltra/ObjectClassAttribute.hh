// One attribute of an object class: its security level, order and transport from the object
// model, its routing space, the federates that publish it and (as a Subscribable) those that
// subscribe to it.
//
// On the federation server the attribute carries the security server and checks a federate's
// access against its level; on the local RTI process it carries none and checks nothing.
#ifndef VELTRA_OBJECTCLASSATTRIBUTE_HH_INCLUDED
#define VELTRA_OBJECTCLASSATTRIBUTE_HH_INCLUDED

#include <veltra.hh>
#include <veltra/Subscribable.hh>

#include <set>
#include <string>

namespace veltra {

class ObjectClassBroadcastList;
class RTIRegion;
class SecurityServer;

class ObjectClassAttribute : public Subscribable {
public:
    // Level, order, transport and space 0, no security server, no subscriber, no publisher.
    ObjectClassAttribute(const std::string& name, AttributeHandle handle);
    // The inherited copy a subclass gets: name, level, order, transport, security server,
    // handle and space of the source, without its subscribers and publishers.
    ObjectClassAttribute(const ObjectClassAttribute& source);
    ObjectClassAttribute& operator=(const ObjectClassAttribute&) = delete;
    ~ObjectClassAttribute() override;

    // Without a security server every federate passes. Otherwise a federate that may not read
    // the attribute's level gets "Attribute <h> : SecurityError for federate <f>(<reason>)."
    // on standard output and SecurityError "Federate should not access ObjectClassAttribute.".
    void checkFederateAccess(FederateHandle federate, const std::string& reason) override;
    Handle getHandle() const override { return handle; }

    // " Attribute <h>:\"<name>\"[Level <l>]" (or "(no name)") on standard output.
    void display() const;

    void setSpace(SpaceHandle s) { space = s; }
    SpaceHandle getSpace() const { return space; }

    bool isPublishing(FederateHandle federate) const { return publishers.count(federate) != 0; }
    // A new publisher passes the access check ("Publish") first; a repeated one is traced only.
    void publish(FederateHandle federate);
    // A non-publisher is traced only. Raises nothing.
    void unpublish(FederateHandle federate);
    // Publishers in increasing handle order.
    const std::set<FederateHandle>& getPublishers() const { return publishers; }

    // Marks in the list the federates this attribute concerns for the list's message: for a
    // reflect, the subscribers whose subscription matches the update region (null: none); for
    // an ownership-assumption request or an unconditional divestiture, every publisher in
    // increasing handle order. Other messages concern nobody. Raises what the list raises.
    void updateBroadcastList(ObjectClassBroadcastList& list, const RTIRegion* region = nullptr);

    SecurityLevelID level;    // 0: public
    OrderType order;          // RECEIVE or TIMESTAMP; 0 until set
    TransportType transport;  // RELIABLE or BEST_EFFORT; 0 until set
    SecurityServer* server;   // not owned; null: no access check

private:
    friend class ObjectClass;
    // Removes the federate from the publishers when present, without any check or trace.
    void deletePublisher(FederateHandle federate) { publishers.erase(federate); }

    const AttributeHandle handle;
    SpaceHandle space;
    std::set<FederateHandle> publishers;
};

} // namespace veltra

#endif // VELTRA_OBJECTCLASSATTRIBUTE_HH_INCLUDED
