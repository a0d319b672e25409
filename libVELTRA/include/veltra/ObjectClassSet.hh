// The object class tree of a federation as one object. The root set (held by the root object)
// owns every class; each class holds a non-root set of its direct subclasses.
//
// The set answers name and handle questions, finds the class a request concerns, hands the
// request to it, and carries the broadcast list the class returns up the superclass chain, so
// that every federate subscribing to the class or to an ancestor is served once: a Discover or
// Remove labelled with the most specific class on the chain it subscribes to, a reflect once
// per attribute and cut at each level to the attributes that level defines; the sender never.
//
// Instances are veltra::Object records of the object set; the set never creates or destroys
// them. A broadcast list lives only during the request that made it.
#ifndef VELTRA_OBJECTCLASSSET_HH_INCLUDED
#define VELTRA_OBJECTCLASSSET_HH_INCLUDED

#include <veltra.hh>
#include <veltra/BasicMessage.hh>
#include <veltra/Exception.hh>
#include <veltra/FedTime.hh>
#include <veltra/HandleSet.hh>
#include <veltra/ObjectClass.hh>
#include <veltra/PrettyDebug.hh>
#include <veltra/TreeNamedAndHandledSet.hh>

#include <memory>
#include <string>
#include <vector>

namespace veltra {

class Object;
class RTIRegion;
class SecurityServer;

class ObjectClassSet : public TreeNamedAndHandledSet<ObjectClass, ObjectClassNotDefined> {
public:
    // server may be null (local RTI process, and every subclass set); it is not owned.
    explicit ObjectClassSet(SecurityServer* server, bool isRootSet = false);
    ~ObjectClassSet();

    // Gives the class this set's security server, then adds it under the parent (null: none).
    void addClass(ObjectClass* newClass, ObjectClass* parentClass);

    ObjectClassHandle getObjectClassHandle(const std::string& name) const;
    const std::string& getObjectClassName(ObjectClassHandle handle) const;
    // An empty name raises RTIinternalError "provided Attribute name is null"; a name the
    // class lacks NameNotFound(name).
    AttributeHandle getAttributeHandle(const std::string& name, ObjectClassHandle classHandle) const;
    const std::string& getAttributeName(AttributeHandle attribute, ObjectClassHandle classHandle) const;

    void publish(FederateHandle federate, ObjectClassHandle classHandle, const std::vector<AttributeHandle>& attributes,
                 bool pubOrUnpub);
    // A federate that has just become a subscriber of the class discovers its instances and
    // those of its subclasses.
    void subscribe(FederateHandle federate, ObjectClassHandle classHandle,
                   const std::vector<AttributeHandle>& attributes, const RTIRegion* region);

    void registerObjectInstance(FederateHandle federate, Object* object, ObjectClassHandle classHandle);
    // The attribute and value lists must have the same length (RTIinternalError otherwise,
    // before any check or message).
    void updateAttributeValues(FederateHandle federate, Object* object, const std::vector<AttributeHandle>& attributes,
                               const ValueList& values, const FedTime& time,
                               const std::string& tag);
    void updateAttributeValues(FederateHandle federate, Object* object, const std::vector<AttributeHandle>& attributes,
                               const ValueList& values, const std::string& tag);
    // Takes the object out of its class; the object set keeps it (the root object removes it).
    void deleteObject(FederateHandle federate, Object* object, FedTime time, const std::string& tag);
    void deleteObject(FederateHandle federate, Object* object, const std::string& tag);
    // Withdraws the federate's publications and subscriptions in every class and deletes
    // every instance it owns, class by class in handle order and in increasing instance
    // handle order, each with its own Remove broadcast. Call it before the object set
    // destroys the federate's instances.
    void killFederate(FederateHandle federate) noexcept;

    // Ownership: the class of the instance carries out the request (see ObjectClass); the
    // divestitures' announcements are walked up the superclass chain.
    void negotiatedAttributeOwnershipDivestiture(FederateHandle federate, Object* object,
                                                 const std::vector<AttributeHandle>& attributes,
                                                 const std::string& tag);
    void attributeOwnershipAcquisitionIfAvailable(FederateHandle federate, Object* object,
                                                  const std::vector<AttributeHandle>& attributes);
    void unconditionalAttributeOwnershipDivestiture(FederateHandle federate, Object* object,
                                                    const std::vector<AttributeHandle>& attributes);
    void attributeOwnershipAcquisition(FederateHandle federate, Object* object,
                                       const std::vector<AttributeHandle>& attributes, const std::string& tag);
    std::unique_ptr<AttributeHandleSet> attributeOwnershipReleaseResponse(
        FederateHandle federate, Object* object, const std::vector<AttributeHandle>& attributes);
    void cancelAttributeOwnershipAcquisition(FederateHandle federate, Object* object,
                                             const std::vector<AttributeHandle>& attributes);

    SecurityServer* getSecurityServer() const { return server; }

private:
    // The class holding the instance, found from the instance's own class. Raises
    // ObjectNotKnown "ObjectHandle <h> not found in any object class.".
    ObjectClass* getInstanceClass(const Object& object) const;
    void updateAttributeValues(FederateHandle federate, Object* object, const std::vector<AttributeHandle>& attributes,
                               const ValueList& values, const FedTime* time,
                               const std::string& tag);
    void deleteObject(FederateHandle federate, Object* object, const FedTime* time, const std::string& tag);
    // Hands the list to each superclass of the class in turn, tracing each step.
    void walkUp(ObjectClass* from, ObjectClassBroadcastList& list, const Object* source, const char* trace,
                ObjectHandle object, pdDebugLevel level = pdProtocol);

    SecurityServer* server;
};

} // namespace veltra

#endif // VELTRA_OBJECTCLASSSET_HH_INCLUDED
