// The set of interaction classes: look-ups by handle and name, and the operations it forwards to
// the class concerned.
#include <veltra/InteractionSet.hh>

#include <veltra/InteractionBroadcastList.hh>
#include <veltra/PrettyDebug.hh>

namespace veltra {

namespace {
PrettyDebug D("INTERACTIONSET", "(InterSet) - ");
PrettyDebug G("GENDOC", __FILE__);
} // namespace

// The server given here is the one addClass hands to every class put into this set, and isRootSet
// goes to the base set together with the set's label.
InteractionSet::InteractionSet(SecurityServer* theServer, bool isRootSet)
    : TreeNamedAndHandledSet<Interaction, InteractionClassNotDefined>("Interaction Classes", isRootSet),
      server(theServer)
{
}

InteractionSet::~InteractionSet() = default;

// The class takes this set's server before add is tried, and if add throws, the server the class
// had before is restored and the same exception is rethrown, so a failed add leaves the class's
// server unchanged.
void InteractionSet::addClass(Interaction* newClass, Interaction* parentClass)
{
    D.Out(pdInit, "Adding new interaction class %u, ", newClass->getHandle());
    SecurityServer* const before = newClass->getServer();
    newClass->setServer(server);
    try {
        add(newClass, parentClass);
    }
    catch (...) {
        newClass->setServer(before);
        throw;
    }
}

InteractionClassHandle InteractionSet::getInteractionClassHandle(const std::string& name) const
{
    return getHandleFromName(name);
}

const std::string& InteractionSet::getInteractionClassName(InteractionClassHandle handle) const
{
    return getNameFromHandle(handle);
}

// The class is resolved from its handle first, so an unknown class handle fails before the
// parameter name is looked at.
ParameterHandle InteractionSet::getParameterHandle(const std::string& name, InteractionClassHandle handle) const
{
    return getObjectFromHandle(handle)->getParameterHandle(name);
}

const std::string& InteractionSet::getParameterName(ParameterHandle parameter, InteractionClassHandle handle) const
{
    return getObjectFromHandle(handle)->getParameterName(parameter);
}

// Nothing is returned: the class's own isReady decides the outcome, and this method only adds the
// look-up of the class by handle.
void InteractionSet::isReady(FederateHandle federate, InteractionClassHandle handle,
                             const std::vector<ParameterHandle>& parameters, uint16_t count) const
{
    getObjectFromHandle(handle)->isReady(federate, parameters, count);
}

// The flag chooses the call: true publishes the federate on the class, false unpublishes it.
void InteractionSet::publish(FederateHandle federate, InteractionClassHandle handle, bool publish)
{
    Interaction* theClass = getObjectFromHandle(handle);
    if (publish)
        theClass->publish(federate);
    else
        theClass->unpublish(federate);
}

// The qualified calls pick Subscribable's subscribe and unsubscribe and bypass any member of the
// same name that Interaction declares, so the region-based subscription of the base is the one
// changed.
void InteractionSet::subscribe(FederateHandle federate, InteractionClassHandle handle, const RTIRegion* region,
                               bool subscribe)
{
    Interaction* theClass = getObjectFromHandle(handle);
    if (subscribe)
        theClass->Subscribable::subscribe(federate, region);
    else
        theClass->Subscribable::unsubscribe(federate, region);
}

// The timed overload passes the date on to sendInteraction; the untimed one below does not. If
// sendInteraction throws, the exit trace is not written.
void InteractionSet::broadcastInteraction(FederateHandle federate, InteractionClassHandle handle,
                                          const std::vector<ParameterHandle>& parameters, const ValueList& values,
                                          uint16_t count, const FedTime& time, const RTIRegion* region,
                                          const std::string& tag)
{
    G.Out(pdGendoc, "enter InteractionSet::broadcastInteraction with time");
    getObjectFromHandle(handle)->sendInteraction(federate, parameters, values, count, time, region, tag);
    G.Out(pdGendoc, "exit InteractionSet::broadcastInteraction with time");
}

void InteractionSet::broadcastInteraction(FederateHandle federate, InteractionClassHandle handle,
                                          const std::vector<ParameterHandle>& parameters, const ValueList& values,
                                          uint16_t count, const RTIRegion* region, const std::string& tag)
{
    G.Out(pdGendoc, "enter InteractionSet::broadcastInteraction without time");
    getObjectFromHandle(handle)->sendInteraction(federate, parameters, values, count, region, tag);
    G.Out(pdGendoc, "exit InteractionSet::broadcastInteraction without time");
}

// Every class of the set drops the federate. The method is noexcept, so an exception from any
// class's killFederate ends the program through std::terminate instead of reaching the caller.
void InteractionSet::killFederate(FederateHandle federate) noexcept
{
    for (auto it = handled_begin(); it != handled_end(); ++it)
        it->second->killFederate(federate);
}

} // namespace veltra
