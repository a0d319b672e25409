// Object classes and their attributes: building the tree, security levels and access checks,
// look-ups, publication, subscription and the discovery of existing instances.
#include <veltra/ObjectClass.hh>

#include "DistinctHandles.hh"
#include "FederateSend.hh"

#include <veltra/Exception.hh>
#include <veltra/NM_Classes.hh>
#include <veltra/Object.hh>
#include <veltra/ObjectClassAttribute.hh>
#include <veltra/ObjectClassBroadcastList.hh>
#include <veltra/ObjectClassSet.hh>
#include <veltra/PrettyDebug.hh>
#include <veltra/RTIRegion.hh>
#include <veltra/SecurityServer.hh>
#include <veltra/basic_stringize.hh>

#include <cassert>
#include <iostream>
#include <ostream>

namespace veltra {

namespace {
PrettyDebug D("OBJECTCLASS", __FILE__);
PrettyDebug G("GENDOC", __FILE__);
PrettyDebug DA("OBJECTCLASSATTRIBUTE", "(Obj.Cl.Attr) ");

// This is used only in trace output, where 0 stands for no region.
Handle handleOf(const RTIRegion* region) { return region != nullptr ? region->getHandle() : 0; }

// The access rule of the security levels, which needs no state of a security server and so
// holds in both roles: a level may only be replaced by itself, or set from public.
bool mayChangeLevel(SecurityLevelID current, SecurityLevelID wanted) { return wanted == current || current == 0; }

// These are the two texts that sendDiscoverMessages passes to fom::sendToFederate with each DO
// message, one for a killed federate and one for a network error.
constexpr fom::UnreachableTexts
    discovering{"Reference to a killed Federate while sending DO msg.", "Network error while sending DO msg, ignoring."};
} // namespace

// ---- ObjectClassAttribute ----

ObjectClassAttribute::ObjectClassAttribute(const std::string& name, AttributeHandle h)
    : Subscribable(name), level(0), order(0), transport(0), server(nullptr), handle(h), space(0)
{
}

// Level, order, transport, server, handle and space are copied, but the base is built from the
// name alone and not copied from source. The copy therefore starts with whatever state
// Subscribable(name) gives it. addInheritedClassAttributes relies on this to give a child the same
// handles and levels.
ObjectClassAttribute::ObjectClassAttribute(const ObjectClassAttribute& source)
    : Subscribable(source.getName()), level(source.level), order(source.order), transport(source.transport),
      server(source.server), handle(source.handle), space(source.space)
{
}

ObjectClassAttribute::~ObjectClassAttribute() = default;

// When there is no server, no check is made. Otherwise the server judges the federate against this
// attribute's level, and a refusal is printed to stdout and then thrown as SecurityError.
void ObjectClassAttribute::checkFederateAccess(FederateHandle federate, const std::string& reason)
{
    if (server == nullptr || server->canFederateAccessData(federate, level))
        return;
    std::cout << "Attribute " << handle << " : SecurityError for federate " << federate << "(" << reason << ")."
              << std::endl;
    throw SecurityError("Federate should not access ObjectClassAttribute.");
}

void ObjectClassAttribute::display() const
{
    std::cout << " Attribute " << handle << ":";
    if (getName().empty())
        std::cout << "(no name)";
    else
        std::cout << "\"" << getName() << "\"";
    std::cout << "[Level " << level << "]" << std::endl;
}

void ObjectClassAttribute::publish(FederateHandle federate)
{
    // A repeated publish is logged and ignored before any access check, so it never throws
    // SecurityError.
    if (isPublishing(federate)) {
        if (std::ostream* out = DA.getStream(pdError))
            *out << "Attribute " << handle << ": Inconsistent publish request from Federate " << federate << std::endl;
        return;
    }
    // The check comes before the insert, so a refused federate is never added to publishers.
    checkFederateAccess(federate, "Publish");
    if (std::ostream* out = DA.getStream(pdInit))
        *out << "Attribute " << handle << ": Added Federate " << federate << " to publishers list." << std::endl;
    publishers.insert(federate);
}

// Unpublishing is never access-checked. A federate that is not publishing is logged, with the same
// "publish request" wording, and ignored.
void ObjectClassAttribute::unpublish(FederateHandle federate)
{
    if (!isPublishing(federate)) {
        if (std::ostream* out = DA.getStream(pdError))
            *out << "Attribute " << handle << ": Inconsistent publish request from Federate " << federate << std::endl;
        return;
    }
    if (std::ostream* out = DA.getStream(pdTerm))
        *out << "Attribute " << handle << ": Removed Federate " << federate << " from publishers list." << std::endl;
    deletePublisher(federate);
}

// The message kind decides who is added. With a RAV message, federates are added through
// addFederatesIfOverlap against the region. With RAOA or UAOD, every publisher of this attribute
// is added. With any other kind, nothing is added.
void ObjectClassAttribute::updateBroadcastList(ObjectClassBroadcastList& list, const RTIRegion* region)
{
    if (list.getMsgRAV() != nullptr) {
        addFederatesIfOverlap(list, region, handle);
    }
    else if (list.getMsgRAOA() != nullptr || list.getMsgUAOD() != nullptr) {
        for (FederateHandle publisher : publishers)
            list.addFederate(publisher, handle);
    }
}

// ---- ObjectClass: the tree ----

ObjectClass::ObjectClass(const std::string& name, ObjectClassHandle h)
    : Named(name), server(nullptr), handle(h), maxSubscriberHandle(0), securityLevelId(0), superClass(0),
      subClasses(std::make_unique<ObjectClassSet>(nullptr, false))
{
}

// The class owns its attributes and deletes them. Remaining instances are only reported and are
// not deleted here.
ObjectClass::~ObjectClass()
{
    if (!_handleObjectMap.empty())
        D.Out(pdError, "ObjectClass %d : Instances remaining while exiting...", handle);
    for (auto& entry : _handleClassAttributeMap)
        delete entry.second;
    _handleClassAttributeMap.clear();
    subClasses.reset();
}

// A null attribute throws before ownership is taken. After that the unique_ptr owns it, so on a
// duplicate handle the attribute is deleted as the exception leaves. An inherited attribute keeps
// the level it was copied with; an attribute of the class's own takes the class's level.
AttributeHandle ObjectClass::addAttribute(ObjectClassAttribute* attribute, bool inherited)
{
    if (attribute == nullptr)
        throw RTIinternalError("Tried to add NULL attribute.");
    std::unique_ptr<ObjectClassAttribute> taken(attribute);
    const AttributeHandle h = attribute->getHandle();
    if (_handleClassAttributeMap.count(h) != 0)
        throw RTIinternalError("ObjectClass::addAttribute: Tried to add attribute with duplicate handle.");
    attribute->server = server;
    if (!inherited)
        attribute->level = securityLevelId;
    _handleClassAttributeMap.emplace(h, taken.release());
    D.Out(pdProtocol, "ObjectClass %u has a new attribute %u.", handle, h);
    return h;
}

// The child is first put into the subclass set, then linked to this class and given copies of its
// attributes. Last, it takes this class's level. mayChangeLevel lets that pass only when the child
// is still public (0) or already at this level. Otherwise SecurityError is thrown after the child
// has been added and given its attributes.
void ObjectClass::addSubClass(ObjectClass* child)
{
    subClasses->addClass(child, nullptr);
    child->superClass = handle;
    addInheritedClassAttributes(child);
    child->server = server;
    child->setSecurityLevelId(securityLevelId);
}

// Each copy keeps the parent's handle and is marked inherited, so its level is the parent
// attribute's level and not the child's class level. A child that already holds one of those
// handles makes addAttribute throw RTIinternalError.
void ObjectClass::addInheritedClassAttributes(ObjectClass* child)
{
    for (const auto& entry : _handleClassAttributeMap) {
        assert(entry.second != nullptr);
        D.Out(pdProtocol, "ObjectClass %u adding new attribute %d to child class %u.", handle, entry.first,
              child->handle);
        child->addAttribute(new ObjectClassAttribute(*entry.second), true);
    }
}

// For example, a class at level 0 may take any level, but a class at level 3 may only be set to 3
// again; setting it to 5 throws even though the level would be raised.
void ObjectClass::setSecurityLevelId(SecurityLevelID level)
{
    if (!mayChangeLevel(securityLevelId, level))
        throw SecurityError("Attempt to lower object class level.");
    securityLevelId = level;
}

// ---- look-ups ----

void ObjectClass::checkFederateAccess(FederateHandle federate, const std::string& reason)
{
    D.Out(pdInit, "Beginning of CheckFederateAccess for the federate %d", federate);
    // This is the same rule as the attribute check, but judged against the class's level.
    if (server == nullptr || server->canFederateAccessData(federate, securityLevelId))
        return;
    std::cout << "Object Class " << handle << " : SecurityError for federate " << federate << "(" << reason << ")."
              << std::endl;
    throw SecurityError("Federate should not access Object Class.");
}

// The result is never null for a missing handle: that case throws AttributeNotDefined. The pointer
// returned stays owned by the class.
ObjectClassAttribute* ObjectClass::getAttribute(AttributeHandle attribute) const
{
    const auto it = _handleClassAttributeMap.find(attribute);
    if (it == _handleClassAttributeMap.end()) {
        D.Out(pdExcept, "ObjectClass %d: Attribute %d not defined.", handle, attribute);
        throw AttributeNotDefined(basic_stringize<char>()
                                  << "ObjectClass::getAttribute(AttributeHandle) Attribute <" << attribute
                                  << "> unknown for ObjectClass <" << getName() << ">.");
    }
    return it->second;
}

AttributeHandle ObjectClass::getAttributeHandle(const std::string& name) const
{
    G.Out(pdGendoc, "enter ObjectClass::getAttributeHandle");
    // The lookup is a linear scan by name, and the first match in the map's iteration order wins.
    // No match throws NameNotFound carrying the name.
    for (const auto& entry : _handleClassAttributeMap)
        if (entry.second->getName() == name) {
            G.Out(pdGendoc, "exit  ObjectClass::getAttributeHandle");
            return entry.first;
        }
    if (std::ostream* out = D.getStream(pdExcept))
        *out << "ObjectClass " << handle << ": Attribute \"" << name << "\" not defined." << std::endl;
    G.Out(pdGendoc, "exit  ObjectClass::getAttributeHandle on NameNotFound");
    throw NameNotFound(name);
}

const std::string& ObjectClass::getAttributeName(AttributeHandle attribute) const
{
    return getAttribute(attribute)->getName();
}

// ---- publication and subscription ----

bool ObjectClass::isFederatePublisher(FederateHandle federate) const
{
    D.Out(pdRegister, "_handleClassAttributeMap.size() = %d.", static_cast<int>(_handleClassAttributeMap.size()));
    // A federate counts as a publisher of the class if it publishes any single attribute.
    for (const auto& entry : _handleClassAttributeMap)
        if (entry.second->isPublishing(federate))
            return true;
    return false;
}

bool ObjectClass::isSubscribed(FederateHandle federate) const
{
    for (const auto& entry : _handleClassAttributeMap)
        if (entry.second->isSubscribed(federate))
            return true;
    return false;
}

void ObjectClass::publish(FederateHandle federate, const std::vector<AttributeHandle>& requested, bool pubOrUnpub)
{
    std::vector<AttributeHandle> storage;
    // Repeated handles are dropped, and storage keeps the filtered copy alive for as long as
    // attributes refers to it.
    const std::vector<AttributeHandle>& attributes = fom::withoutRepeats(requested, storage);
    G.Out(pdGendoc, "enter ObjectClass::publish");
    D.Out(pdInit, "Beginning of Publish for the federate %d", federate);
    // All handles are checked before anything changes, so an unknown one throws
    // AttributeNotDefined with no publication touched. Note that the handles are checked before
    // the access check here, which is the reverse of subscribe.
    for (AttributeHandle a : attributes)
        getAttribute(a);
    checkFederateAccess(federate, "Publish");

    D.Out(pdInit, "ObjectClass %d: Reset publish info of Federate %d.", handle, federate);
    // Publishing replaces the federate's set. For example, after publish {1,2} followed by publish
    // {2,3}, the federate publishes 2 and 3 only. With pubOrUnpub false, the reset already
    // unpublished everything, so each listed attribute is merely logged as inconsistent.
    for (const auto& entry : _handleClassAttributeMap)
        if (entry.second->isPublishing(federate))
            entry.second->unpublish(federate);

    for (AttributeHandle a : attributes) {
        D.Out(pdInit, "ObjectClass %d: Federate %d publishes attribute %d.", handle, federate, a);
        // at() cannot throw here because every handle was checked above.
        ObjectClassAttribute* attribute = _handleClassAttributeMap.at(a);
        if (pubOrUnpub)
            attribute->publish(federate);
        else
            attribute->unpublish(federate);
    }
    G.Out(pdGendoc, "exit  ObjectClass::publish");
}

bool ObjectClass::subscribe(FederateHandle federate, const std::vector<AttributeHandle>& requested,
                            const RTIRegion* region)
{
    std::vector<AttributeHandle> storage;
    const std::vector<AttributeHandle>& attributes = fom::withoutRepeats(requested, storage);
    // Access is checked before the handles are, the reverse of publish.
    checkFederateAccess(federate, "Subscribe");
    for (AttributeHandle a : attributes)
        getAttribute(a);
    // An empty list never raises maxSubscriberHandle.
    if (!attributes.empty() && federate > maxSubscriberHandle)
        maxSubscriberHandle = federate;

    // This is taken before unsubscribe clears the federate's subscriptions with this region on
    // every attribute. The listed attributes are then subscribed again, so a call replaces the
    // federate's set for this region.
    const bool wasSubscriber = isSubscribed(federate);
    unsubscribe(federate, region);

    if (std::ostream* out = D.getStream(pdTrace))
        *out << "ObjectClass::subscribe" << " : fed " << federate << ", class " << handle << ", "
             << attributes.size() << " attributes, region " << handleOf(region) << std::endl;

    for (AttributeHandle a : attributes)
        _handleClassAttributeMap.at(a)->subscribe(federate, region);

    // The result is true only when the federate had no subscribed attribute before and has at
    // least one now. For example, an empty list just unsubscribes the region and returns false.
    return !attributes.empty() && !wasSubscriber;
}

// This removes the federate's subscription with the given region from every attribute, and the
// overload below removes it without naming a region, both as the Subscribable overloads called do.
void ObjectClass::unsubscribe(FederateHandle federate, const RTIRegion* region)
{
    if (std::ostream* out = D.getStream(pdTrace))
        *out << "ObjectClass::unsubscribe: fed " << federate << ", region " << handleOf(region) << std::endl;
    for (const auto& entry : _handleClassAttributeMap)
        entry.second->unsubscribe(federate, region);
}

void ObjectClass::unsubscribe(FederateHandle federate)
{
    for (const auto& entry : _handleClassAttributeMap)
        entry.second->unsubscribe(federate);
}

// ---- discovery of existing instances ----

void ObjectClass::recursiveDiscovering(FederateHandle federate, ObjectClassHandle subscribedClass)
{
    if (std::ostream* out = D.getStream(pdInit))
        *out << "Recursive Discovering on class " << handle << " for Federate " << federate << "." << std::endl;
    // The walk is depth first. It stops at a subclass the federate subscribes to itself, where
    // sendDiscoverMessages returns false, so that subclass's whole subtree is left out.
    if (!sendDiscoverMessages(federate, subscribedClass))
        return;
    for (const auto& entry : *subClasses)
        entry.second->recursiveDiscovering(federate, subscribedClass);
}

bool ObjectClass::sendDiscoverMessages(FederateHandle federate, ObjectClassHandle subscribedClass)
{
    // The subscribed class itself is always served, even though the federate subscribes to it.
    if (handle != subscribedClass && isSubscribed(federate))
        return false;
    // Without a server nothing is sent, but the walk still goes on into the subclasses.
    if (server == nullptr)
        return true;

    NM_Discover_Object message;
    stamp(message, federate);
    // Labelled with the class the federate subscribed to, as the registration broadcast
    // labels it: the federate knows the instance as that class.
    message.setObjectClass(subscribedClass);
    // One message is reused for every instance, and only its object and label change. Instances
    // the federate owns are skipped.
    for (const auto& entry : _handleObjectMap) {
        const Object& object = *entry.second;
        if (object.getOwner() == federate)
            continue;
        D.Out(pdInit, "Sending DiscoverObj to Federate %d for Object %u in class %u ", federate, entry.first, handle);
        message.setObject(entry.first);
        message.setLabel(object.getName());
        fom::sendToFederate(*server, federate, message, NM_msgBufSend, D, discovering);
    }
    return true;
}

// ---- display ----

void ObjectClass::display() const
{
    std::cout << " ObjectClass #" << handle << " \"" << getName() << "\":" << std::endl;
    std::cout << " Parent Class Handle: " << superClass << std::endl;
    std::cout << " Security Level: " << securityLevelId << std::endl;
    std::cout << " " << subClasses->size() << " Child(s):" << std::endl;
    std::cout << " Subclasses handles:";
    for (const auto& entry : *subClasses)
        std::cout << " " << entry.second->getHandle() << std::endl;
    std::cout << " " << _handleClassAttributeMap.size() << " Attribute(s):" << std::endl;
    for (const auto& entry : _handleClassAttributeMap)
        entry.second->display();
    std::cout << " " << _handleObjectMap.size() << " Instances(s):" << std::endl;
    for (const auto& entry : _handleObjectMap)
        entry.second->display();
}

} // namespace veltra
