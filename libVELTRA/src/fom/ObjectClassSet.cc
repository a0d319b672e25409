// The object class tree as one object: look-ups, the class each request concerns, and the walk
// of a class's broadcast list up the superclass chain.
#include <veltra/ObjectClassSet.hh>

#include <veltra/Exception.hh>
#include <veltra/Object.hh>
#include <veltra/ObjectClassBroadcastList.hh>
#include <veltra/PrettyDebug.hh>
#include <veltra/basic_stringize.hh>

namespace veltra {

namespace {
// D traces this set's requests, walks and kill steps, while G only marks entry and exit of
// getAttributeHandle.
PrettyDebug D("OBJECTCLASSSET", __FILE__);
PrettyDebug G("GENDOC", __FILE__);
} // namespace

// The server is kept so that addClass can hand it to every class added later. The base set
// receives the label and the isRootSet flag.
ObjectClassSet::ObjectClassSet(SecurityServer* s, bool isRootSet)
    : TreeNamedAndHandledSet<ObjectClass, ObjectClassNotDefined>("Object Classes", isRootSet), server(s)
{
}

ObjectClassSet::~ObjectClassSet() = default;

void ObjectClassSet::addClass(ObjectClass* newClass, ObjectClass* parentClass)
{
    D.Out(pdInit, "Adding new object class %d.", newClass->getHandle());
    // The class takes the set's server before it is linked into the tree. With a null server, the
    // class registers and deletes instances without building or sending any broadcast.
    newClass->server = server;
    add(newClass, parentClass);
}

// ---- look-ups ----

ObjectClassHandle ObjectClassSet::getObjectClassHandle(const std::string& name) const
{
    return getHandleFromName(name);
}

const std::string& ObjectClassSet::getObjectClassName(ObjectClassHandle handle) const
{
    D.Out(pdRequest, "Looking for class %u...", handle);
    return getNameFromHandle(handle);
}

AttributeHandle ObjectClassSet::getAttributeHandle(const std::string& name, ObjectClassHandle classHandle) const
{
    G.Out(pdGendoc, "enter ObjectClassSet::getAttributeHandle");
    // An empty name is rejected before any class look-up, so it never reaches the class's own
    // search.
    if (name.empty())
        throw RTIinternalError("provided Attribute name is null");
    D.Out(pdRequest, "Looking for attribute \"%s\" of class %u...", name.c_str(), classHandle);
    // An unknown class handle is left to the base set's look-up.
    const ObjectClass* objectClass = getObjectFromHandle(classHandle);
    try {
        const AttributeHandle h = objectClass->getAttributeHandle(name);
        G.Out(pdGendoc, "exit  ObjectClassSet::getAttributeHandle");
        return h;
    }
    catch (const NameNotFound&) {
        G.Out(pdGendoc, "exit  ObjectClassSet::getAttributeHandle on NameNotFound");
        throw NameNotFound(name);
    }
}

const std::string& ObjectClassSet::getAttributeName(AttributeHandle attribute, ObjectClassHandle classHandle) const
{
    D.Out(pdRequest, "Looking for attribute %u of class %u...", attribute, classHandle);
    return getObjectFromHandle(classHandle)->getAttributeName(attribute);
}

ObjectClass* ObjectClassSet::getInstanceClass(const Object& object) const
{
    // Only the class recorded on the object is searched, and it must hold the instance in its own
    // instance map. A known class that lacks the handle gives the same ObjectNotKnown as an
    // unknown class does.
    const auto found = fromHandle.find(object.getClass());
    if (found != fromHandle.end() && found->second->isInstanceInClass(object.getHandle()))
        return found->second;
    const std::string reason = basic_stringize<char>()
                               << "ObjectHandle <" << object.getHandle() << "> not found in any object class.";
    D.Out(pdExcept, "%s", reason.c_str());
    throw ObjectNotKnown(reason);
}

// ---- publication and subscription ----

void ObjectClassSet::publish(FederateHandle federate, ObjectClassHandle classHandle,
                             const std::vector<AttributeHandle>& attributes, bool pubOrUnpub)
{
    ObjectClass* objectClass = getObjectFromHandle(classHandle);
    // Both directions go through the same class call; the flag only picks the trace level here.
    if (pubOrUnpub)
        D.Out(pdInit, "Federate %d attempts to publish Object Class %d.", federate, classHandle);
    else
        D.Out(pdTerm, "Federate %d attempts to unpublish Object Class %d.", federate, classHandle);
    objectClass->publish(federate, attributes, pubOrUnpub);
}

void ObjectClassSet::subscribe(FederateHandle federate, ObjectClassHandle classHandle,
                               const std::vector<AttributeHandle>& attributes, const RTIRegion* region)
{
    ObjectClass* objectClass = getObjectFromHandle(classHandle);
    // Discovery for this federate runs only when the class's subscribe returns true.
    if (objectClass->subscribe(federate, attributes, region))
        objectClass->recursiveDiscovering(federate, classHandle);
}

// ---- the walk ----

void ObjectClassSet::walkUp(ObjectClass* from, ObjectClassBroadcastList& list, const Object* source,
                            const char* trace, ObjectHandle object, pdDebugLevel level)
{
    // The starting class is skipped, because its own operation has already broadcast the list. For
    // class 5 with parent 3, whose parent 1 has superclass 0, broadcastClassMessage runs on 3 and
    // then on 1. Each step upcasts the same list and adds that class's receivers.
    ObjectClass* current = from;
    while (current->getSuperclass() != 0) {
        current = getObjectFromHandle(current->getSuperclass());
        D.Out(level, "%s parent class %u for instance %u.", trace, current->getHandle(), object);
        // For updates, source is the updated object, so regions come from its attributes. The
        // other callers pass null.
        current->broadcastClassMessage(list, source);
    }
}

// ---- instances ----

void ObjectClassSet::registerObjectInstance(FederateHandle federate, Object* object, ObjectClassHandle classHandle)
{
    ObjectClass* objectClass = getObjectFromHandle(classHandle);
    // A null list means the class has no server, so there is nothing to walk.
    ObjectClass::BroadcastListPtr list = objectClass->registerObjectInstance(federate, object, classHandle);
    if (list != nullptr) {
        try {
            // If the walk throws, the instance is taken back out of the class map before the
            // exception continues to the caller.
            walkUp(objectClass, *list, nullptr, "Broadcasting Discover msg to", object->getHandle(), pdRegister);
        }
        catch (...) {
            // A registration that did not reach everyone is undone: the caller then destroys
            // the object, which nothing may still point at.
            objectClass->_handleObjectMap.erase(object->getHandle());
            throw;
        }
    }
    D.Out(pdRegister, "Instance %u registered in class %u.", object->getHandle(), classHandle);
}

void ObjectClassSet::updateAttributeValues(FederateHandle federate, Object* object,
                                           const std::vector<AttributeHandle>& attributes,
                                           const ValueList& values, const FedTime& time,
                                           const std::string& tag)
{
    // The caller's time is copied and the copy's address is passed on. The pointer only lives for
    // the duration of this call.
    const FedTime copy(time);
    updateAttributeValues(federate, object, attributes, values, &copy, tag);
}

void ObjectClassSet::updateAttributeValues(FederateHandle federate, Object* object,
                                           const std::vector<AttributeHandle>& attributes,
                                           const ValueList& values, const std::string& tag)
{
    // A null time pointer makes the reflect message go out without a date.
    updateAttributeValues(federate, object, attributes, values, nullptr, tag);
}

void ObjectClassSet::updateAttributeValues(FederateHandle federate, Object* object,
                                           const std::vector<AttributeHandle>& attributes,
                                           const ValueList& values, const FedTime* time,
                                           const std::string& tag)
{
    // The sizes are checked before the class look-up. The class then checks them again against the
    // count.
    if (attributes.size() != values.size())
        throw RTIinternalError(basic_stringize<char>() << "UpdateAttributeValues: " << attributes.size()
                                                       << " attributes, " << values.size() << " values.");
    // The class comes straight from the object's recorded class, without the membership check that
    // getInstanceClass makes.
    ObjectClass* objectClass = getObjectFromHandle(object->getClass());
    D.Out(pdProtocol, "Federate %d Updating object %d from class %d.", federate, object->getHandle(),
          objectClass->getHandle());
    // The count is the full list length, so every pair is checked for ownership and sent. The
    // class throws AttributeNotOwned before it builds any list.
    ObjectClass::BroadcastListPtr list = objectClass->updateAttributeValues(
        federate, object, attributes, values, static_cast<uint32_t>(attributes.size()), time, tag);
    // No null check is needed here: the class either throws when it has no server or returns a
    // list.
    walkUp(objectClass, *list, object, "Broadcasting RAV msg to", object->getHandle());
}

void ObjectClassSet::deleteObject(FederateHandle federate, Object* object, FedTime time, const std::string& tag)
{
    // The time parameter is a by-value copy, and its address stays valid for the nested call.
    deleteObject(federate, object, &time, tag);
}

void ObjectClassSet::deleteObject(FederateHandle federate, Object* object, const std::string& tag)
{
    deleteObject(federate, object, nullptr, tag);
}

void ObjectClassSet::deleteObject(FederateHandle federate, Object* object, const FedTime* time,
                                  const std::string& tag)
{
    // The instance must be in its recorded class. Ownership is then checked by deleteInstance when
    // a server is set.
    ObjectClass* objectClass = getInstanceClass(*object);
    D.Out(pdRegister, "Federate %d attempts to delete instance %d in class %d.", federate, object->getHandle(),
          objectClass->getHandle());
    ObjectClass::BroadcastListPtr list = objectClass->deleteInstance(federate, object, time, tag);
    if (list != nullptr)
        walkUp(objectClass, *list, nullptr, "Broadcasting Remove msg to", object->getHandle(), pdRegister);
}

// Every class is visited, and exceptions from the per-instance deletions and walks are caught and
// traced, not raised.
void ObjectClassSet::killFederate(FederateHandle federate) noexcept
{
    for (const auto& entry : fromHandle) {
        ObjectClass* objectClass = entry.second;
        D.Out(pdExcept, "Kill Federate Handle %d .", federate);
        // The departing federate's publisher and subscriber records go before its instances, so
        // the Remove broadcasts below do not reach that federate as a subscriber.
        objectClass->withdrawFederate(federate);
        // One pass over the class's instances in handle order. The cursor moves on before an
        // instance is deleted, so a failure (traced) never stops the removal of the others.
        ObjectHandle after = 0;
        for (bool more = true; more;) {
            try {
                ObjectClass::BroadcastListPtr list;
                // The class returns false once no instance owned by the federate has a handle
                // above after. Otherwise it sets after to the chosen handle before deleting it.
                // With owned instances 2, 4 and 7, where deleting 4 throws, after is already 4, so
                // the next call finds 7. A caught exception leaves more at true, so the loop goes
                // on.
                more = objectClass->killNextInstance(federate, after, list);
                if (!more)
                    break;
                D.Out(pdExcept, "Federate Handle %d Killed.", federate);
                if (list != nullptr) {
                    D.Out(pdExcept, "List not NULL");
                    // The object may already be out of the class map, so after is what identifies
                    // the deleted instance in the trace.
                    walkUp(objectClass, *list, nullptr, "Broadcasting Remove msg to", after, pdRegister);
                }
            }
            catch (const Exception& e) {
                D.Out(pdExcept, "Kill of federate %u: %s", federate, e._reason.c_str());
            }
            catch (...) {
                D.Out(pdExcept, "Kill of federate %u: Remove of instance %u failed.", federate, after);
            }
        }
    }
    D.Out(pdExcept, "End of the KillFederate Procedure.");
}

// ---- ownership ----

void ObjectClassSet::negotiatedAttributeOwnershipDivestiture(FederateHandle federate, Object* object,
                                                             const std::vector<AttributeHandle>& attributes,
                                                             const std::string& tag)
{
    ObjectClass* objectClass = getInstanceClass(*object);
    // The class may return no list, for example without a server, and then no superclass gets the
    // message.
    ObjectClass::BroadcastListPtr list =
        objectClass->negotiatedAttributeOwnershipDivestiture(federate, object, attributes, tag);
    if (list != nullptr)
        walkUp(objectClass, *list, nullptr, "Broadcasting NAOD msg to", object->getHandle());
}

void ObjectClassSet::attributeOwnershipAcquisitionIfAvailable(FederateHandle federate, Object* object,
                                                              const std::vector<AttributeHandle>& attributes)
{
    // Like the three forwards below, this checks that the object belongs to its recorded class and
    // then delegates the whole operation to that class.
    getInstanceClass(*object)->attributeOwnershipAcquisitionIfAvailable(federate, object, attributes);
}

void ObjectClassSet::unconditionalAttributeOwnershipDivestiture(FederateHandle federate, Object* object,
                                                                const std::vector<AttributeHandle>& attributes)
{
    ObjectClass* objectClass = getInstanceClass(*object);
    // The class receives the superclass walk as a callback instead of returning a list. The lambda
    // captures objectClass and object by reference, so it is only usable during this call.
    objectClass->unconditionalAttributeOwnershipDivestiture(
        federate, object, attributes, [&](ObjectClassBroadcastList& list) {
            walkUp(objectClass, list, nullptr, "Broadcasting UAOD msg to", object->getHandle());
        });
}

void ObjectClassSet::attributeOwnershipAcquisition(FederateHandle federate, Object* object,
                                                   const std::vector<AttributeHandle>& attributes,
                                                   const std::string& tag)
{
    getInstanceClass(*object)->attributeOwnershipAcquisition(federate, object, attributes, tag);
}

std::unique_ptr<AttributeHandleSet> ObjectClassSet::attributeOwnershipReleaseResponse(
    FederateHandle federate, Object* object, const std::vector<AttributeHandle>& attributes)
{
    // The released attribute set is passed through to the caller, who then owns it.
    return getInstanceClass(*object)->attributeOwnershipReleaseResponse(federate, object, attributes);
}

void ObjectClassSet::cancelAttributeOwnershipAcquisition(FederateHandle federate, Object* object,
                                                         const std::vector<AttributeHandle>& attributes)
{
    getInstanceClass(*object)->cancelAttributeOwnershipAcquisition(federate, object, attributes);
}

} // namespace veltra
