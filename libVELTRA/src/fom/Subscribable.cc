// Subscriptions of an object class attribute or an interaction class, and the region matching
// that decides which subscribers one update or interaction concerns.
#include <veltra/Subscribable.hh>

#include <veltra/InteractionBroadcastList.hh>
#include <veltra/ObjectClassBroadcastList.hh>
#include <veltra/PrettyDebug.hh>
#include <veltra/RTIRegion.hh>

#include <algorithm>
#include <ostream>

namespace veltra {

namespace {
PrettyDebug D("SUBSCRIBABLE", __FILE__);

Handle handleOf(const RTIRegion* region) { return region != nullptr ? region->getHandle() : 0; }
} // namespace

// A subscriber without a region, or an update or interaction sent without one, always matches;
// only when both carry a region does the overlap test decide.
bool Subscriber::match(const RTIRegion* r) const
{
    D.Out(pdTrace, "Match test: %u vs %u", handleOf(region), handleOf(r));
    return region == nullptr || r == nullptr || region->overlaps(*r);
}

Subscribable::Subscribable(const std::string& name) : Named(name) {}

// Regions still referenced are released here so their use counts stay balanced even when
// subscribers were never removed.
Subscribable::~Subscribable()
{
    if (!subscribers.empty())
        D.Out(pdError, "Subscribers list not empty at termination.");
    for (const Subscriber& s : subscribers)
        dropUse(s);
}

void Subscribable::addUse(const Subscriber& s)
{
    if (s.getRegion() != nullptr)
        s.getRegion()->addUse();
}

void Subscribable::dropUse(const Subscriber& s)
{
    if (s.getRegion() != nullptr)
        s.getRegion()->dropUse();
}

// The per-federate count is checked first, so a federate with no entries is answered without
// scanning the list.
bool Subscribable::isSubscribed(FederateHandle federate, const RTIRegion* region) const
{
    const auto it = entriesOf.find(federate);
    if (it == entriesOf.end())
        return false;
    return std::any_of(subscribers.begin(), subscribers.end(),
                       [&](const Subscriber& s) { return s.equals(federate, region); });
}

bool Subscribable::isSubscribed(FederateHandle federate) const { return entriesOf.count(federate) != 0; }

// A duplicate subscription of the same federate and region is logged and ignored. The access check
// runs before any change; if growing the per-federate count throws, the new entry is popped again,
// and the region's use is taken only once both containers agree.
void Subscribable::subscribe(FederateHandle federate, const RTIRegion* region)
{
    if (isSubscribed(federate, region)) {
        D.Out(pdError, "Inconsistency in subscribe request from federate %u", federate);
        return;
    }
    checkFederateAccess(federate, "Subscribe");
    subscribers.emplace_back(federate, region);
    try {
        ++entriesOf[federate];
    }
    catch (...) {
        subscribers.pop_back();
        throw;
    }
    addUse(subscribers.back());
}

// Unknown pairs are ignored. A found subscriber always has a count entry, which is erased when it
// reaches zero so that isSubscribed(federate) turns false.
void Subscribable::unsubscribe(FederateHandle federate, const RTIRegion* region)
{
    const auto it = std::find_if(subscribers.begin(), subscribers.end(),
                                 [&](const Subscriber& s) { return s.equals(federate, region); });
    if (it == subscribers.end())
        return;
    dropUse(*it);
    subscribers.erase(it);
    const auto count = entriesOf.find(federate);
    if (--count->second == 0)
        entriesOf.erase(count);
}

// Erasing the count first gives a quick exit for federates with no subscriptions; each region use
// is dropped while the entries can still be reached, before they are removed.
void Subscribable::unsubscribe(FederateHandle federate)
{
    if (entriesOf.erase(federate) == 0)
        return;
    const auto ofFederate = [&](const Subscriber& s) { return s.getHandle() == federate; };
    for (const Subscriber& s : subscribers)
        if (ofFederate(s))
            dropUse(s);
    subscribers.erase(std::remove_if(subscribers.begin(), subscribers.end(), ofFederate), subscribers.end());
}

// A federate with several matching subscriptions is passed to the list once per match.
void Subscribable::addFederatesIfOverlap(ObjectClassBroadcastList& list, const RTIRegion* region,
                                         AttributeHandle attribute) const
{
    for (const Subscriber& s : subscribers)
        if (s.match(region))
            list.addFederate(s.getHandle(), attribute);
}

void Subscribable::addFederatesIfOverlap(InteractionBroadcastList& list, const RTIRegion* region) const
{
    for (const Subscriber& s : subscribers)
        if (s.match(region))
            list.addFederate(s.getHandle());
}

} // namespace veltra
