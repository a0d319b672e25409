// One object instance: its name and handle, the class it was registered in, the federate that
// holds the privilege to delete it, and its attributes.
#ifndef VELTRA_OBJECT_HH_INCLUDED
#define VELTRA_OBJECT_HH_INCLUDED

#include <veltra.hh>
#include <veltra/Handle.hh>
#include <veltra/Named.hh>
#include <veltra/ObjectAttribute.hh>

#include <map>
#include <memory>

namespace veltra {

class RTIRegion;

class Object : public Named, public Handled<unsigned int> {
public:
    typedef std::map<AttributeHandle, std::unique_ptr<ObjectAttribute>> AttributeMap;

    // Empty name, handle 0 and class 0 until the object set sets them.
    explicit Object(FederateHandle owner);
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The holder of the privilege to delete.
    FederateHandle getOwner() const { return Owner; }
    void setOwner(FederateHandle federate) { Owner = federate; }
    ObjectClassHandle getClass() const { return classHandle; }
    void setClass(ObjectClassHandle h) { classHandle = h; }

    // Takes the attribute in every case: stored under its handle, or deleted when its handle
    // is already present, which raises RTIinternalError "Attribute already defined".
    void addAttribute(ObjectAttribute* attribute);
    // Raises AttributeNotDefined "Object::getAttribute(AttributeHandle) Unknown attribute
    // handle <h>".
    ObjectAttribute* getAttribute(AttributeHandle h) const;
    // The attribute's owner is the federate; an unknown attribute raises as getAttribute.
    bool isAttributeOwnedByFederate(FederateHandle federate, AttributeHandle h) const;
    // Drops the association with the region from every attribute associated with it.
    void unassociate(RTIRegion* region);

    // The attributes in handle order.
    const AttributeMap& getAttributes() const { return _attributeMap; }

    // " Instance: handle =<h>, name=\"<name>\"" or ", (No name)." on standard output.
    void display() const;

private:
    FederateHandle Owner;
    AttributeMap _attributeMap;
    ObjectClassHandle classHandle;
};

} // namespace veltra

#endif // VELTRA_OBJECT_HH_INCLUDED
