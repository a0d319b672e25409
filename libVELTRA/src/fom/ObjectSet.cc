// Object instances: their attributes with owners and candidates, and the set that holds them
// by handle and by name.
#include <veltra/ObjectSet.hh>

#include "FederateSend.hh"

#include <veltra/Exception.hh>
#include <veltra/NetworkMessage.hh>
#include <veltra/PrettyDebug.hh>
#include <veltra/RTIRegion.hh>
#include <veltra/basic_stringize.hh>

#include <cassert>
#include <iostream>

namespace veltra {

namespace {
PrettyDebug D("OBJECTSET", "(ObjectSet) - ");
PrettyDebug G("GENDOC", __FILE__);
PrettyDebug attributeChannel("OBJECTATTRIBUTE", "(Obj_Attr) - ");

// For handle 12, the default name is HLAobject_12.
std::string defaultName(ObjectHandle object) { return "HLAobject_" + std::to_string(object); }

ObjectNotKnown notInSet(ObjectHandle object)
{
    return ObjectNotKnown(basic_stringize<char>() << "Object <" << object << ">not found in map set.");
}

// Names beginning with "HLA" are kept for the default names.
bool reservedForDefaults(const std::string& name) { return name.compare(0, 3, "HLA") == 0; }
} // namespace

// ---- ObjectAttribute ----

ObjectAttribute::ObjectAttribute(AttributeHandle h, FederateHandle o, ObjectClassAttribute* s)
    : handle(h), owner(o), divesting(false), space(0), source(s), region(nullptr)
{
}

// A deleted attribute gives back its use of its region.
ObjectAttribute::~ObjectAttribute() { associate(nullptr); }

void ObjectAttribute::setOwner(FederateHandle federate)
{
    // A new owner drops the region association; setting the same owner again keeps it.
    if (federate != owner)
        associate(nullptr);
    owner = federate;
}

void ObjectAttribute::associate(RTIRegion* r)
{
    // Re-associating the current region is a no-op, so its use count does not move.
    if (r == region)
        return;
    // The use of the new region is added before the old one is dropped.
    if (r != nullptr)
        r->addUse();
    if (region != nullptr)
        region->dropUse();
    region = r;
}

void ObjectAttribute::unassociate(RTIRegion* r)
{
    // Nothing changes unless the attribute currently uses exactly this region.
    if (region == r)
        associate(nullptr);
}

FederateHandle ObjectAttribute::getFirstCandidate() const
{
    // An empty candidate set throws and never returns a default federate.
    if (ownerCandidates.empty())
        throw RTIinternalError("");
    return *ownerCandidates.begin();
}

void ObjectAttribute::display() const
{
    // An attribute whose handle is 0 prints nothing.
    if (handle != 0)
        std::cout << "Attribute " << handle << " ; Owner " << owner << std::endl;
}

// ---- Object ----

Object::Object(FederateHandle owner) : Owner(owner), classHandle(0) {}

Object::~Object() = default;

void Object::addAttribute(ObjectAttribute* attribute)
{
    // The attribute is owned at once, so it is freed when a duplicate handle makes this throw.
    std::unique_ptr<ObjectAttribute> taken(attribute);
    const auto [it, added] = _attributeMap.try_emplace(attribute->getHandle());
    if (!added)
        throw RTIinternalError("Attribute already defined");
    it->second = std::move(taken);
}

ObjectAttribute* Object::getAttribute(AttributeHandle h) const
{
    const auto it = _attributeMap.find(h);
    if (it == _attributeMap.end())
        throw AttributeNotDefined(basic_stringize<char>()
                                  << "Object::getAttribute(AttributeHandle) Unknown attribute handle <" << h << ">");
    return it->second.get();
}

bool Object::isAttributeOwnedByFederate(FederateHandle federate, AttributeHandle h) const
{
    return getAttribute(h)->getOwner() == federate;
}

void Object::unassociate(RTIRegion* region)
{
    for (auto& entry : _attributeMap)
        entry.second->unassociate(region);
}

void Object::display() const
{
    std::cout << " Instance: handle =" << handle;
    if (name.empty())
        std::cout << ", (No name)." << std::endl;
    else
        std::cout << ", name=\"" << name << "\"" << std::endl;
}

// ---- ObjectSet ----

ObjectSet::ObjectSet(SecurityServer* s) : server(s) {}

ObjectSet::~ObjectSet()
{
    // byName holds raw pointers into objects, so it is emptied first.
    byName.clear();
    objects.clear();
}

Object* ObjectSet::registerObjectInstance(FederateHandle federate, ObjectClassHandle classHandle,
                                          ObjectHandle object, const std::string& name)
{
    if (objects.count(object) != 0)
        throw ObjectAlreadyRegistered("Object already in ObjectSet map.");
    // For handle 12: an empty name becomes HLAobject_12, HLAobject_12 itself is accepted, and
    // HLAfoo or a name already in byName is refused.
    if (!name.empty() &&
        (byName.count(name) != 0 || (reservedForDefaults(name) && name != defaultName(object))))
        throw ObjectAlreadyRegistered("Object name already defined.");

    auto instance = std::make_unique<Object>(federate);
    instance->setHandle(object);
    instance->setClass(classHandle);
    instance->setName(name.empty() ? defaultName(object) : name);
    Object* result = instance.get();
    // The name entry goes in first and is removed again if inserting the object throws, so the two
    // maps stay in step.
    byName.emplace(result->getName(), result);
    try {
        objects.emplace(object, std::move(instance));
    }
    catch (...) {
        byName.erase(result->getName());
        throw;
    }
    return result;
}

void ObjectSet::deleteObjectInstance(FederateHandle, ObjectHandle object, const std::string&)
{
    const auto it = objects.find(object);
    if (it == objects.end())
        throw notInSet(object);
    // The name is erased while the object still exists to supply it.
    byName.erase(it->second->getName());
    objects.erase(it);
}

void ObjectSet::killFederate(FederateHandle federate)
{
    for (auto it = objects.begin(); it != objects.end();) {
        Object& object = *it->second;
        // A departed owner's objects leave both maps. erase returns the next iterator, so the loop
        // skips its own increment.
        if (object.getOwner() == federate) {
            byName.erase(object.getName());
            it = objects.erase(it);
            continue;
        }
        for (auto& attribute : object.getAttributes()) {
            ObjectAttribute& a = *attribute.second;
            // In objects that stay, the federate stops being a candidate for any attribute.
            a.removeCandidate(federate);
            // It keeps a departed owner, but no region of a federate that has gone.
            if (a.getOwner() == federate)
                a.associate(nullptr);
        }
        ++it;
    }
}

Object* ObjectSet::getObject(ObjectHandle object) const
{
    const auto it = objects.find(object);
    if (it == objects.end())
        throw notInSet(object);
    return it->second.get();
}

Object* ObjectSet::getObjectByName(const std::string& name) const
{
    const auto it = byName.find(name);
    // An unknown name gives null here, while getObjectInstanceHandle turns that into
    // ObjectNotKnown.
    return it == byName.end() ? nullptr : it->second;
}

ObjectHandle ObjectSet::getObjectInstanceHandle(const std::string& name) const
{
    const Object* object = getObjectByName(name);
    if (object == nullptr)
        throw ObjectNotKnown("No object instance with name <" + name);
    return object->getHandle();
}

const std::string& ObjectSet::getObjectInstanceName(ObjectHandle object) const { return getObject(object)->getName(); }

ObjectClassHandle ObjectSet::getObjectClass(ObjectHandle object) const { return getObject(object)->getClass(); }

void ObjectSet::getAllObjectInstancesFromFederate(FederateHandle federate, std::vector<ObjectHandle>& handles) const
{
    // The output vector is cleared, so it holds only this federate's handles, in the map's order.
    handles.clear();
    for (const auto& entry : objects)
        if (entry.second->getOwner() == federate)
            handles.push_back(entry.first);
}

FederateHandle ObjectSet::requestObjectOwner(FederateHandle, ObjectHandle object) const
{
    G.Out(pdGendoc, "enter ObjectSet::requestObjectOwner");
    const auto it = objects.find(object);
    // The requesting federate is ignored, and only the object's owner is returned.
    if (it == objects.end())
        throw ObjectNotKnown("Object not found in ObjectSet map.");
    G.Out(pdGendoc, "exit  ObjectSet::requestObjectOwner");
    return it->second->getOwner();
}

void ObjectSet::sendToFederate(NetworkMessage* message, FederateHandle federate)
{
    assert(server != nullptr && "only the federation server sends network messages");
    // The shared helper sends the message through the server to the one federate.
    fom::sendToFederate(*server, federate, *message, NM_msgBufSend, D);
}

void ObjectSet::changeAttributeTransportationType(ObjectHandle, AttributeHandle*, uint16_t, TransportType) {}

void ObjectSet::changeAttributeOrderType(ObjectHandle, AttributeHandle*, uint16_t, OrderType) {}

} // namespace veltra
