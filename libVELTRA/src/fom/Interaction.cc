// Interaction classes and their parameters: building the tree with inherited parameters,
// publication, readiness, and the fan-out of one interaction to the matching subscribers.
#include <veltra/Interaction.hh>

#include <veltra/Exception.hh>
#include <veltra/InteractionBroadcastList.hh>
#include <veltra/InteractionSet.hh>
#include <veltra/NM_Classes.hh>
#include <veltra/PrettyDebug.hh>
#include <veltra/SecurityServer.hh>
#include <veltra/ValueList.hh>

#include <cassert>
#include <iostream>

namespace veltra {

namespace {
// D carries this file's trace messages; G traces entry into and exit from the sending paths.
PrettyDebug D("INTERACTION", "(Interact) - ");
PrettyDebug G("GENDOC", __FILE__);
} // namespace

Parameter::~Parameter() = default;

void Parameter::display() const
{
    // An empty name is shown as "(no name)" so the line still reads clearly.
    std::cout << " Parameter " << handle << ": " << (name.empty() ? std::string("(no name)") : name) << " [Level "
              << LevelID << "]" << std::endl;
}

// Each interaction class owns its own set of subclasses, created empty here.
Interaction::Interaction(const std::string& theName, InteractionClassHandle theHandle, TransportType theTransport,
                         OrderType theOrder)
    : Subscribable(theName), transport(theTransport), order(theOrder), handle(theHandle),
      subClasses(std::make_unique<InteractionSet>(nullptr, false))
{
}

Interaction::~Interaction()
{
    // The map owns its Parameter pointers, taken over in addParameter, so they are deleted here. A
    // non-empty publishers list is only reported, not cleared.
    for (auto& entry : _handleParameterMap)
        delete entry.second;
    _handleParameterMap.clear();
    if (!publishers.empty())
        D.Out(pdError, "Interaction %u: publishers list not empty at termination.", handle);
}

void Interaction::checkFederateAccess(FederateHandle federate, const std::string& reason)
{
    // Without a server, access is never checked. With one, the security server decides by federate
    // and by this class's level id; a refusal is printed and then thrown.
    if (server == nullptr || server->canFederateAccessData(federate, id))
        return;
    std::cout << "Interaction " << handle << " : SecurityError for federate " << federate << "(" << reason << ")."
              << std::endl;
    throw SecurityError("Federate should not access Interaction.");
}

ParameterHandle Interaction::addParameter(Parameter* parameter, bool inherited)
{
    if (parameter == nullptr)
        throw RTIinternalError("Tried to add NULL parameter.");
    // Ownership is taken before the duplicate check, so the unique_ptr frees the parameter if the
    // throw below happens.
    std::unique_ptr<Parameter> owned(parameter);
    const ParameterHandle parameterHandle = parameter->getHandle();
    if (hasParameter(parameterHandle))
        throw RTIinternalError("Interaction::addParameter: Tried to add parameter with duplicate handle.");
    // Own parameters take the class's level. Inherited copies keep the LevelID copied from the
    // parent's parameter.
    if (!inherited)
        parameter->LevelID = id;
    _handleParameterMap.emplace(parameterHandle, owned.release());
    D.Out(pdRegister, "Interaction %u[%s] has a new parameter %u[%s]", handle, name.c_str(), parameterHandle,
          parameter->getName().c_str());
    return parameterHandle;
}

void Interaction::addSubClass(Interaction* child)
{
    // The child is registered first, then given its superclass handle, the parent's parameters,
    // the server and the security level, in that order.
    subClasses->addClass(child, nullptr);
    child->superClass = handle;
    addInheritedClassParameter(child);
    child->server = server;
    child->setSecurityLevelId(id);
}

void Interaction::addInheritedClassParameter(Interaction* child)
{
    for (const auto& entry : _handleParameterMap) {
        assert(entry.second != nullptr);
        D.Out(pdProtocol, "ObjectClass %u adding new parameter %u to child class %u.", handle, entry.first,
              child->handle);
        // Each copy keeps the parent's handle and level (inherited = true). The child's
        // addParameter throws if the child already holds that handle.
        child->addParameter(new Parameter(*entry.second), true);
    }
}

// For example, a class at level 0 accepts level 3; after that, 3 passes again but 4 throws.
void Interaction::setSecurityLevelId(SecurityLevelID level)
{
    // A public class may take any level once; a non-public one only keeps its own.
    if (level != id && id != 0)
        throw SecurityError("Attempt to lower interaction class level.");
    id = level;
}

Parameter* Interaction::getParameterByHandle(ParameterHandle parameter) const
{
    const auto found = _handleParameterMap.find(parameter);
    // A missing handle throws instead of returning null, so callers may dereference the result.
    if (found == _handleParameterMap.end())
        throw InteractionParameterNotDefined("");
    return found->second;
}

ParameterHandle Interaction::getParameterHandle(const std::string& parameterName) const
{
    // The lookup is a linear scan over the parameters comparing names; an unknown name throws
    // NameNotFound.
    for (const auto& entry : _handleParameterMap)
        if (entry.second->getName() == parameterName)
            return entry.first;
    throw NameNotFound(parameterName);
}

const std::string& Interaction::getParameterName(ParameterHandle parameter) const
{
    return getParameterByHandle(parameter)->getName();
}

void Interaction::publish(FederateHandle federate)
{
    checkFederateAccess(federate, "Publish");
    // insert reports false for a federate that already publishes. That case is logged as an error
    // but does not throw.
    if (publishers.insert(federate).second)
        D.Out(pdInit, "Interaction %u: Added Federate %u to publishers list.", handle, federate);
    else
        D.Out(pdError, "Interaction %u: Inconsistent publish request from Federate %u.", handle, federate);
}

void Interaction::unpublish(FederateHandle federate)
{
    // erase returns 0 when the federate was not a publisher, which is reported as
    // FederateNotPublishing.
    if (publishers.erase(federate) == 0)
        throw FederateNotPublishing("");
    D.Out(pdTerm, "Interaction %u: Removed Federate %u from publishers list.", handle, federate);
}

void Interaction::changeTransportationType(TransportType type, FederateHandle federate)
{
    if (!isPublishing(federate))
        throw FederateNotPublishing("Change Interaction Transport Type.");
    if (type != RELIABLE && type != BEST_EFFORT)
        throw InvalidTransportationHandle("");
    // The change applies to the class as a whole, for every federate, not only the caller.
    transport = type;
    D.Out(pdInit, "Interaction %u: New Transport type is %u.", handle, type);
}

void Interaction::changeOrderType(OrderType type, FederateHandle federate)
{
    if (!isPublishing(federate))
        throw FederateNotPublishing("Change Interaction Order Type.");
    if (type != RECEIVE && type != TIMESTAMP)
        throw InvalidOrderingHandle("");
    order = type;
    D.Out(pdInit, "Interaction %u: New Order type is %u.", handle, type);
}

// Returns nothing: readiness is shown by not throwing. Only the first count handles are checked,
// so count 2 with three handles ignores the third.
void Interaction::isReady(FederateHandle federate, const std::vector<ParameterHandle>& parameters,
                          uint16_t count) const
{
    if (!isPublishing(federate))
        throw FederateNotPublishing("");
    if (count > parameters.size())
        throw RTIinternalError("Interaction::isReady: more parameters counted than given.");
    for (uint16_t i = 0; i < count; ++i)
        getParameterByHandle(parameters[i]);
}

std::unique_ptr<InteractionBroadcastList> Interaction::sendInteraction(
    FederateHandle federate, const std::vector<ParameterHandle>& parameters, const ValueList& values, uint16_t count,
    const FedTime& time, const RTIRegion* region, const std::string& tag)
{
    G.Out(pdGendoc, "enter Interaction::sendInteraction with time");
    // Passing the address of time gives the message a date; the other overload passes null and
    // leaves it undated.
    auto list = send(federate, parameters, values, count, &time, region, tag);
    G.Out(pdGendoc, "exit Interaction::sendInteraction with time");
    return list;
}

std::unique_ptr<InteractionBroadcastList> Interaction::sendInteraction(
    FederateHandle federate, const std::vector<ParameterHandle>& parameters, const ValueList& values, uint16_t count,
    const RTIRegion* region, const std::string& tag)
{
    G.Out(pdGendoc, "enter Interaction::sendInteraction without time");
    auto list = send(federate, parameters, values, count, nullptr, region, tag);
    G.Out(pdGendoc, "exit Interaction::sendInteraction without time");
    return list;
}

std::unique_ptr<InteractionBroadcastList> Interaction::send(FederateHandle federate,
                                                            const std::vector<ParameterHandle>& parameters,
                                                            const ValueList& values, uint16_t count,
                                                            const FedTime* time, const RTIRegion* region,
                                                            const std::string& tag)
{
    if (!isPublishing(federate))
        throw FederateNotPublishing("");
    if (server == nullptr)
        throw RTIinternalError("SendInteraction called by RTIA.");
    // Both lists come from a federate's message: a value must never be paired with another
    // parameter's handle, nor a count read past either list.
    if (parameters.size() != values.size() || count > parameters.size())
        throw RTIinternalError("Interaction: parameter and value counts differ.");

    auto message = std::make_unique<NM_Receive_Interaction>();
    message->setException(e_NO_EXCEPTION);
    message->setFederation(server->federation());
    message->setFederate(federate);
    message->setInteractionClass(handle);
    if (time != nullptr)
        message->setDate(*time);
    message->setLabel(tag);
    message->setParametersSize(count);
    message->setValuesSize(count);
    // Index i pairs parameter i with value i, so the two lists keep one order.
    for (uint16_t i = 0; i < count; ++i) {
        message->setParameters(parameters[i], i);
        message->setValues(values[i], i);
    }

    D.Out(pdProtocol, "Preparing broadcast list.");
    // The list takes over the message and, when constructed, marks the sender as already served.
    auto list = std::make_unique<InteractionBroadcastList>(message.release());
    broadcastInteractionMessage(*list, region);
    return list;
}

void Interaction::broadcastInteractionMessage(InteractionBroadcastList& list, const RTIRegion* region)
{
    G.Out(pdGendoc, "enter Interaction::broadcastInteractionMessage");
    NM_Receive_Interaction& message = *list.getMessage();
    message.setInteractionClass(handle);
    // Parameters this class lacks leave the message with their values; the others keep order.
    for (uint32_t i = message.getParametersSize(); i-- > 0;) {
        if (!hasParameter(message.getParameters(i))) {
            message.removeParameters(i);
            if (i < message.getValuesSize())
                message.removeValues(i);
        }
    }
    // Federates are added to the list first, then every line still waiting is sent the message.
    addFederatesIfOverlap(list, region);
    D.Out(pdDebug, "Calling SendPendingMessage...");
    list.sendPendingMessage(server);
    G.Out(pdGendoc, "exit Interaction::broadcastInteractionMessage");
}

void Interaction::killFederate(FederateHandle federate) noexcept
{
    if (publishers.erase(federate) != 0)
        D.Out(pdTerm, "Interaction %u: Removed Federate %u from publishers list.", handle, federate);
    // Unsubscribing only a subscribed federate keeps this noexcept path from calling unsubscribe
    // on a non-subscriber.
    if (isSubscribed(federate))
        unsubscribe(federate);
}

void Interaction::display() const
{
    std::cout << " Interaction " << handle << " \"" << name << "\" :" << std::endl;
    std::cout << " Parent Class Handle: " << superClass << std::endl;
    std::cout << " Security Level: " << id << std::endl;
    std::cout << " " << subClasses->size() << " Child(s):" << std::endl;
    std::cout << " " << _handleParameterMap.size() << " Parameters:" << std::endl;
    for (const auto& entry : _handleParameterMap)
        entry.second->display();
}

} // namespace veltra
