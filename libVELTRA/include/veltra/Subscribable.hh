// What a federate subscribes to (an object class attribute, an interaction class) keeps its
// subscriptions as a list of (federate, region) entries, and decides for one update or
// interaction which federates it concerns: an entry matches when either side has no region or
// the two regions overlap.
#ifndef VELTRA_SUBSCRIBABLE_HH_INCLUDED
#define VELTRA_SUBSCRIBABLE_HH_INCLUDED

#include <veltra.hh>
#include <veltra/Handle.hh>
#include <veltra/Named.hh>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace veltra {

class InteractionBroadcastList;
class ObjectClassBroadcastList;
class RTIRegion;

// One subscription: a federate and its region (null: no region). Regions are compared by
// identity, never by content, and are not owned.
class Subscriber {
public:
    explicit Subscriber(FederateHandle federate) : handle(federate), region(nullptr) {}
    Subscriber(FederateHandle federate, const RTIRegion* r) : handle(federate), region(r) {}
    ~Subscriber() {}

    FederateHandle getHandle() const { return handle; }
    const RTIRegion* getRegion() const { return region; }

    bool operator==(const Subscriber& other) const { return equals(other.handle, other.region); }
    bool equals(FederateHandle federate, const RTIRegion* r) const { return handle == federate && region == r; }

    // True when this subscription concerns an update or interaction with the given region
    // (null: none): either side without region, or the two regions overlap.
    bool match(const RTIRegion* r) const;

private:
    FederateHandle handle;
    const RTIRegion* region;
};

class Subscribable : public Named {
public:
    explicit Subscribable(const std::string& name);
    // Traces "Subscribers list not empty at termination." when entries remain; their regions
    // must still exist, as they get their uses back.
    ~Subscribable() override;
    // A copy of an element (an inherited attribute) starts without subscriptions: a derived
    // copy constructor builds this base from the name.
    Subscribable(const Subscribable&) = delete;
    Subscribable& operator=(const Subscribable&) = delete;

    // Raises SecurityError when the federate may not access the element.
    virtual void checkFederateAccess(FederateHandle federate, const std::string& reason) = 0;
    virtual Handle getHandle() const = 0;

    // An entry equal to (federate, region) exists.
    bool isSubscribed(FederateHandle federate, const RTIRegion* region) const;
    // Some entry of the federate exists, whatever its region. Constant time.
    bool isSubscribed(FederateHandle federate) const;

    // Appends (federate, region) after the access check ("Subscribe"); a SecurityError leaves
    // the list unchanged. An entry already present is only traced.
    void subscribe(FederateHandle federate, const RTIRegion* region);
    // Removes the entry equal to (federate, region); an absent one changes nothing.
    void unsubscribe(FederateHandle federate, const RTIRegion* region);
    // Removes every entry of the federate; the others keep their order.
    void unsubscribe(FederateHandle federate);

    // Marks in the list, for the attribute, every federate whose entry matches the update
    // region, in list order (a federate with several matching entries is marked once per
    // entry; the list serves it once).
    void addFederatesIfOverlap(ObjectClassBroadcastList& list, const RTIRegion* region,
                               AttributeHandle attribute) const;
    // Adds to the list every federate whose entry matches the sender's region, in list order.
    void addFederatesIfOverlap(InteractionBroadcastList& list, const RTIRegion* region) const;

    // The entries in the order they were added.
    const std::vector<Subscriber>& getSubscribers() const { return subscribers; }

private:
    // Each entry with a region holds one use of it (RTIRegion::getUseCount).
    static void addUse(const Subscriber& s);
    static void dropUse(const Subscriber& s);

    std::vector<Subscriber> subscribers;
    // Number of entries of each federate that has one.
    std::unordered_map<FederateHandle, uint32_t> entriesOf;
};

} // namespace veltra

#endif // VELTRA_SUBSCRIBABLE_HH_INCLUDED
