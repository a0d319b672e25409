// What one object class does with its instances: registration, attribute updates, deletion,
// the removal of a federate that left, and the fan-out of the resulting message to the
// federates this class concerns.
#include <veltra/ObjectClass.hh>

#include "FederateSend.hh"

#include <veltra/Exception.hh>
#include <veltra/NM_Classes.hh>
#include <veltra/Object.hh>
#include <veltra/ObjectAttribute.hh>
#include <veltra/ObjectClassAttribute.hh>
#include <veltra/ObjectClassBroadcastList.hh>
#include <veltra/PrettyDebug.hh>
#include <veltra/RTIRegion.hh>
#include <veltra/SecurityServer.hh>
#include <veltra/basic_stringize.hh>

#include <algorithm>
#include <cassert>
#include <ostream>

namespace veltra {

namespace {
PrettyDebug D("OBJECTCLASS", __FILE__);
PrettyDebug G("GENDOC", __FILE__);

// An attribute with this name is owned by the registering federate even when that federate does
// not publish it.
const char* const privilegeToDelete = "privilegeToDelete";
} // namespace

// Discover and remove lists get 0 as highest, while reflect lists get highestAttribute(). The list
// takes the raw message pointer.
ObjectClass::BroadcastListPtr ObjectClass::makeList(std::unique_ptr<NetworkMessage> message, AttributeHandle highest)
{
    // The list is allocated before it takes the message: a failed allocation frees it here.
    return BroadcastListPtr(new ObjectClassBroadcastList(message.release(), highest));
}

AttributeHandle ObjectClass::highestAttribute() const
{
    // The map's last key in iteration order is returned, or 0 for a class without attributes.
    return _handleClassAttributeMap.empty() ? 0 : _handleClassAttributeMap.rbegin()->first;
}

// The federation id comes from the server, so callers call this only after checking that server is
// set.
void ObjectClass::stamp(NetworkMessage& message, FederateHandle federate) const
{
    message.setFederation(server->federation());
    message.setFederate(federate);
    message.setException(e_NO_EXCEPTION);
}

// ---- registration ----

ObjectClass::BroadcastListPtr ObjectClass::registerObjectInstance(FederateHandle federate, Object* object,
                                                                  ObjectClassHandle)
{
    const ObjectHandle h = object->getHandle();
    // The same handle is rejected before the object gets any attribute, so a refused registration
    // leaves the object unchanged.
    if (isInstanceInClass(h)) {
        D.Out(pdExcept, "exception : ObjectAlreadyRegistered.");
        throw ObjectAlreadyRegistered(object->getName());
    }
    // The publisher check is made only when a server is set; without one, any federate may
    // register.
    if (server != nullptr && !isFederatePublisher(federate)) {
        D.Out(pdExcept, "exception : ObjectClassNotPublished.");
        throw ObjectClassNotPublished("");
    }

    for (const auto& entry : _handleClassAttributeMap) {
        ObjectClassAttribute* source = entry.second;
        // The federate owns each attribute it publishes here, plus the privilegeToDelete
        // attribute. The others get owner 0.
        const bool owned = source->isPublishing(federate) || source->getName() == privilegeToDelete;
        // The object takes ownership of the new attribute. A handle the object already has makes
        // addAttribute throw, after the object has received the attributes that come before it.
        object->addAttribute(new ObjectAttribute(entry.first, owned ? federate : 0, source));
    }

    // The instance enters the map before broadcasting, so a broadcast failure has to erase it
    // again, which the catch below does.
    _handleObjectMap[h] = object;
    if (std::ostream* out = D.getStream(pdTrace))
        *out << "Added object " << h << "/" << _handleObjectMap.size() << " to class " << handle << std::endl;

    if (server == nullptr) {
        D.Out(pdRegister, "Object %u registered in class %u, no broadcast to do.", h, handle);
        // Without a server, the instance stays registered and the caller gets no list to walk.
        return nullptr;
    }
    D.Out(pdRegister, "Object %u registered in class %u, now broadcasting...", h, handle);
    try {
        auto message = std::make_unique<NM_Discover_Object>();
        stamp(*message, federate);
        message->setObjectClass(handle);
        message->setObject(h);
        message->setLabel(object->getName());
        // Discover lists are filled from this class's subscribers, and the caller then adds the
        // superclasses' subscribers.
        BroadcastListPtr list = makeList(std::move(message), 0);
        broadcastClassMessage(*list);
        return list;
    }
    catch (...) {
        // Nothing may point at an object the caller is about to destroy.
        _handleObjectMap.erase(h);
        throw;
    }
}

// ---- update ----

ObjectClass::BroadcastListPtr ObjectClass::updateAttributeValues(FederateHandle federate, Object* object,
                                                                 const std::vector<AttributeHandle>& attributes,
                                                                 const ValueList& values,
                                                                 uint32_t count, const FedTime& time,
                                                                 const std::string& tag)
{
    return updateAttributeValues(federate, object, attributes, values, count, &time, tag);
}

ObjectClass::BroadcastListPtr ObjectClass::updateAttributeValues(FederateHandle federate, Object* object,
                                                                 const std::vector<AttributeHandle>& attributes,
                                                                 const ValueList& values,
                                                                 uint32_t count, const std::string& tag)
{
    return updateAttributeValues(federate, object, attributes, values, count, nullptr, tag);
}

ObjectClass::BroadcastListPtr ObjectClass::updateAttributeValues(FederateHandle federate, Object* object,
                                                                 const std::vector<AttributeHandle>& attributes,
                                                                 const ValueList& values,
                                                                 uint32_t count, const FedTime* time,
                                                                 const std::string& tag)
{
    // The lists come from a federate's message: a value must belong to each attribute.
    if (attributes.size() != values.size() || count > attributes.size())
        throw RTIinternalError(basic_stringize<char>()
                               << "UpdateAttributeValues: " << attributes.size() << " attributes, " << values.size()
                               << " values, count " << count << ".");

    // Only the first count pairs are checked and sent. With three attributes and a count of 2, the
    // third pair is neither checked for ownership nor copied into the message.
    for (uint32_t i = 0; i < count; ++i) {
        // An attribute handle the object lacks throws AttributeNotDefined from getAttribute.
        const ObjectAttribute* attribute = object->getAttribute(attributes[i]);
        if (attribute->getOwner() != federate) {
            // Only the message text differs: a timed update names the federate and the attribute,
            // and an untimed one carries an empty reason.
            if (time == nullptr)
                throw AttributeNotOwned("");
            throw AttributeNotOwned(basic_stringize<char>() << "Federate <" << federate
                                                            << "> is not owner of attribute <" << attributes[i] << ">");
        }
    }

    // Ownership is checked before this test, so a call without a server reports a missing
    // ownership first.
    if (server == nullptr) {
        D.Out(pdExcept, "UpdateAttributeValues should not be called on the RTIA.");
        throw RTIinternalError("UpdateAttributeValues called on the RTIA.");
    }

    auto message = std::make_unique<NM_Reflect_Attribute_Values>();
    stamp(*message, federate);
    message->setObject(object->getHandle());
    if (time != nullptr)
        message->setDate(*time);
    message->setLabel(tag);
    message->setAttributesSize(count);
    message->setValuesSize(count);
    for (uint32_t i = 0; i < count; ++i) {
        message->setAttributes(attributes[i], i);
        message->setValues(values[i], i);
    }
    // The list is built with the class's highest attribute handle as its bound.
    BroadcastListPtr list = makeList(std::move(message), highestAttribute());
    D.Out(pdProtocol, "Object %u updated in class %u, now broadcasting...", object->getHandle(), handle);
    // The object is passed so the fan-out can use each attribute's region.
    broadcastClassMessage(*list, object);
    return list;
}

// ---- deletion ----

ObjectClass::BroadcastListPtr ObjectClass::deleteInstance(FederateHandle federate, Object* object,
                                                          const FedTime& time, const std::string& tag)
{
    return deleteInstance(federate, object, &time, tag);
}

ObjectClass::BroadcastListPtr ObjectClass::deleteInstance(FederateHandle federate, Object* object,
                                                          const std::string& tag)
{
    return deleteInstance(federate, object, nullptr, tag);
}

ObjectClass::BroadcastListPtr ObjectClass::deleteInstance(FederateHandle federate, Object* object,
                                                          const FedTime* time, const std::string& tag)
{
    const ObjectHandle h = object->getHandle();
    // The check is on the object's owner and is skipped when there is no server.
    if (server != nullptr && object->getOwner() != federate) {
        D.Out(pdExcept, "Delete Object %d: Federate %d not owner.", h, federate);
        throw DeletePrivilegeNotHeld("");
    }
    // The instance leaves the map before the message is built, so a failure while building or
    // broadcasting does not put it back.
    _handleObjectMap.erase(h);

    if (server == nullptr) {
        D.Out(pdRegister, "Object %u deleted in class %u, no broadcast to do.", h, handle);
        return nullptr;
    }
    D.Out(pdRegister, "Object %u deleted in class %u, now broadcasting...", h, handle);
    auto message = std::make_unique<NM_Remove_Object>();
    stamp(*message, federate);
    message->setObjectClass(handle);
    message->setObject(h);
    if (time != nullptr)
        message->setDate(*time);
    message->setLabel(tag);
    BroadcastListPtr list = makeList(std::move(message), 0);
    broadcastClassMessage(*list);
    return list;
}

// ---- a federate that left ----

void ObjectClass::withdrawFederate(FederateHandle federate)
{
    // Only the federate's own records go: no access check can stop the withdrawal half-way.
    for (const auto& entry : _handleClassAttributeMap) {
        entry.second->deletePublisher(federate);
        entry.second->unsubscribe(federate);
    }
}

bool ObjectClass::killNextInstance(FederateHandle federate, ObjectHandle& after, BroadcastListPtr& list)
{
    // upper_bound starts strictly after the cursor, so a cursor of 0 begins at the first handle
    // above 0. The chosen handle is never revisited.
    for (auto it = _handleObjectMap.upper_bound(after); it != _handleObjectMap.end(); ++it) {
        if (it->second->getOwner() != federate)
            continue;
        // The cursor moves before the deletion, so a deletion that throws still advances the
        // caller past this instance.
        after = it->first;
        // The deletion erases this entry, and the immediate return keeps the erased iterator from
        // being advanced.
        list = deleteInstance(federate, it->second, nullptr, "Killed");
        return true;
    }
    return false;
}

// This removes at most one instance per call: with owned instances 3 and 8, only 3 is deleted and
// its list returned. A null list means none was found.
ObjectClass::BroadcastListPtr ObjectClass::killFederate(FederateHandle federate)
{
    D.Out(pdRegister, "Object Class %d: Killing Federate %d.", handle, federate);
    withdrawFederate(federate);
    ObjectHandle after = 0;
    BroadcastListPtr list;
    if (!killNextInstance(federate, after, list))
        D.Out(pdRegister, "Object Class %d:Federate %d killed.", handle, federate);
    return list;
}

// ---- fan-out for one class ----

void ObjectClass::broadcastClassMessage(ObjectClassBroadcastList& list, const Object* source)
{
    G.Out(pdGendoc, "enter ObjectClass::broadcastClassMessage");
    assert(server != nullptr && "only the federation server broadcasts");
    // The message is upcast to this class first, so the subscribers added below receive it as an
    // instance of this class.
    list.upcastTo(handle);

    // Walking the indices downward keeps a removal from shifting entries not yet visited. For
    // attributes [1, 4, 9] in a class that has 1 and 9, index 2 stays, index 1 goes, and [1, 9]
    // remains. A value is removed only when its index exists.
    if (NM_Reflect_Attribute_Values* reflect = list.getMsgRAV()) {
        // Cut to this class's attributes, each value leaving with its attribute.
        for (uint32_t i = reflect->getAttributesSize(); i-- > 0;)
            if (!hasAttribute(reflect->getAttributes(i))) {
                reflect->removeAttributes(i);
                if (i < reflect->getValuesSize())
                    reflect->removeValues(i);
            }
        // Each remaining attribute exists in this class, so at() finds it. The region comes from
        // the source object's attribute, or is null without a source.
        for (AttributeHandle a : reflect->getAttributes()) {
            const RTIRegion* region = nullptr;
            if (source != nullptr) {
                const auto found = source->getAttributes().find(a);
                if (found != source->getAttributes().end())
                    region = found->second->getRegion();
            }
            if (std::ostream* out = D.getStream(pdTrace))
                *out << "RAV: attr " << a << " / region " << (region != nullptr ? region->getHandle() : 0) << std::endl;
            _handleClassAttributeMap.at(a)->updateBroadcastList(list, region);
        }
    }
    else if (list.getMsgRO() != nullptr || list.getMsgDO() != nullptr) {
        // The federates subscribing to some attribute here, in increasing handle order.
        const FederateHandle sender = list.getMsg()->getFederate();
        // Subscribers to every attribute are gathered, leaving out the sender. For attribute
        // subscribers {3, 5} and {5, 7} with sender 3, this gives 5 and 7, each added once.
        std::vector<FederateHandle> federates;
        for (const auto& entry : _handleClassAttributeMap)
            for (const Subscriber& subscriber : entry.second->getSubscribers())
                if (subscriber.getHandle() != sender)
                    federates.push_back(subscriber.getHandle());
        std::sort(federates.begin(), federates.end());
        federates.erase(std::unique(federates.begin(), federates.end()), federates.end());
        for (FederateHandle federate : federates)
            list.addFederate(federate, 0);
    }
    else if (list.getMsgRAOA() != nullptr || list.getMsgUAOD() != nullptr) {
        // Only attributes this class has update the list; the rest are skipped.
        const std::vector<AttributeHandle>& attributes =
            list.getMsgRAOA() != nullptr ? list.getMsgRAOA()->getAttributes() : list.getMsgUAOD()->getAttributes();
        for (AttributeHandle a : attributes) {
            const auto found = _handleClassAttributeMap.find(a);
            if (found != _handleClassAttributeMap.end())
                found->second->updateBroadcastList(list);
        }
    }
    else {
        // Any other message type throws before anything is sent.
        throw RTIinternalError("BroadcastClassMsg: Unexpected message type.");
    }

    // Only the message owed to the receivers this class added is sent.
    list.sendPendingMessage(server);
    G.Out(pdGendoc, "exit  ObjectClass::broadcastClassMessage");
}

void ObjectClass::sendToFederate(NetworkMessage& message, FederateHandle federate)
{
    assert(server != nullptr && "only the federation server sends");
    fom::sendToFederate(*server, federate, message, NM_msgBufSend, D);
}

} // namespace veltra
