// One node of the object class tree: the class's attributes (inherited copies first), the
// instances registered in this very class, its direct subclasses, and what happens inside this
// one class when a federate publishes, subscribes, registers, updates or deletes an instance,
// leaves the federation, or moves attribute ownership.
//
// The class set (ObjectClassSet) finds the class concerned and walks the broadcast list a
// class returns up the superclass chain; a returned list belongs to the caller.
//
// On the federation server the class carries the security server: it checks access, builds
// the network messages and sends them. On the local RTI process it carries none: it checks no
// access and only keeps records; the operations reserved to the server run their argument
// checks and then raise RTIinternalError.
#ifndef VELTRA_OBJECTCLASS_HH_INCLUDED
#define VELTRA_OBJECTCLASS_HH_INCLUDED

#include <veltra.hh>
#include <veltra/BasicMessage.hh>
#include <veltra/FedTime.hh>
#include <veltra/HandleSet.hh>
#include <veltra/Named.hh>
#include <veltra/ObjectClassBroadcastList.hh>
#include <veltra/ValueList.hh>

#include <rurudu/MessageBuffer.hh>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace veltra {

class NetworkMessage;
class NM_Attribute_Ownership_Base;
class Object;
class ObjectAttribute;
class ObjectClassAttribute;
class ObjectClassSet;
class RTIRegion;
class SecurityServer;

class ObjectClass : public Named {
public:
    typedef std::map<AttributeHandle, ObjectClassAttribute*> HandleClassAttributeMap;  // owned
    typedef std::map<ObjectHandle, Object*> HandleObjectMap;                           // not owned
    typedef std::unique_ptr<ObjectClassBroadcastList> BroadcastListPtr;

    // One (federate, attribute) pair of a list that sendToOwners turns into one message per
    // federate.
    struct DiffusionPair {
        DiffusionPair(FederateHandle f, AttributeHandle a) : federate(f), attribute(a) {}
        FederateHandle federate;
        AttributeHandle attribute;
    };
    typedef std::vector<DiffusionPair> DiffusionPairList;

    // No security server, level 0, no attribute, instance, superclass or subclass.
    ObjectClass(const std::string& name, ObjectClassHandle handle);
    // Deletes the attributes and the subclass set (not the subclasses); traces on pdError when
    // instances remain.
    ~ObjectClass() override;
    ObjectClass(const ObjectClass&) = delete;
    ObjectClass& operator=(const ObjectClass&) = delete;

    // ---- the tree ----

    // Takes the attribute; its security server becomes the class's, and its level the
    // class's unless it is inherited. Raises RTIinternalError "Tried to add NULL attribute."
    // and "ObjectClass::addAttribute: Tried to add attribute with duplicate handle." (the
    // attribute is then deleted).
    AttributeHandle addAttribute(ObjectClassAttribute* attribute, bool inherited = false);
    // Attaches the child below this class: it gets a copy of each attribute of this class
    // (copies made while it has no security server, so they carry none), this class's
    // security server and level. Raises RTIinternalError from the subclass set.
    void addSubClass(ObjectClass* child);
    // Accepted when the level equals the current one or the current one is public (0); else
    // SecurityError "Attempt to lower object class level.", the level unchanged.
    void setSecurityLevelId(SecurityLevelID level);

    ObjectClassHandle getHandle() const { return handle; }
    ObjectClassHandle getSuperclass() const { return superClass; }
    ObjectClassSet* getSubClasses() const { return subClasses.get(); }
    SecurityLevelID getSecurityLevelId() const { return securityLevelId; }
    const HandleClassAttributeMap& getHandleClassAttributeMap() const { return _handleClassAttributeMap; }
    const HandleObjectMap& getClassInstances() const { return _handleObjectMap; }
    SecurityServer* getSecurityServer() const { return server; }

    // ---- look-ups ----

    // Without a security server every federate passes. Otherwise a federate that may not read
    // the class's level gets "Object Class <h> : SecurityError for federate <f>(<reason>)." on
    // standard output and SecurityError "Federate should not access Object Class.".
    void checkFederateAccess(FederateHandle federate, const std::string& reason);
    // Raises AttributeNotDefined "ObjectClass::getAttribute(AttributeHandle) Attribute <h>
    // unknown for ObjectClass <name>.".
    ObjectClassAttribute* getAttribute(AttributeHandle attribute) const;
    // The first attribute in handle order with exactly this name; NameNotFound(name) when none.
    AttributeHandle getAttributeHandle(const std::string& name) const;
    const std::string& getAttributeName(AttributeHandle attribute) const;
    bool hasAttribute(AttributeHandle attribute) const { return _handleClassAttributeMap.count(attribute) != 0; }
    bool isInstanceInClass(ObjectHandle object) const { return _handleObjectMap.count(object) != 0; }

    // ---- publication, subscription, discovery ----

    // Replaces the federate's publications in this class with the listed attributes (flag
    // set) or withdraws them all (flag clear). Unknown handles raise AttributeNotDefined and
    // a refused access SecurityError before anything changes; an attribute-level
    // SecurityError stops the loop, the earlier attributes staying published.
    void publish(FederateHandle federate, const std::vector<AttributeHandle>& attributes, bool pubOrUnpub);
    // Replaces the federate's subscriptions under this region (null: none) with the listed
    // attributes. True when the list is not empty and the federate had no subscription in
    // this class before: it has just become a subscriber and must discover the instances.
    bool subscribe(FederateHandle federate, const std::vector<AttributeHandle>& attributes,
                   const RTIRegion* region);
    // Drops the federate's subscriptions under exactly this region from every attribute.
    void unsubscribe(FederateHandle federate, const RTIRegion* region);
    // Drops every subscription of the federate, any region.
    void unsubscribe(FederateHandle federate);
    // Announces to the federate, with Discover messages naming the subscribed class, the
    // instances of this class and of its subclasses that it does not own, leaving out the
    // subtree of every subclass to which it subscribes itself.
    void recursiveDiscovering(FederateHandle federate, ObjectClassHandle subscribedClass);

    // ---- instances (the list returned, if any, is to be walked up the superclasses) ----

    // Enters the object with one attribute per class attribute: owned by the federate when it
    // publishes it (always for "privilegeToDelete"), else unowned. Raises
    // ObjectAlreadyRegistered (the object's name) and, on the server, ObjectClassNotPublished.
    // On the server returns the Discover broadcast list; a failed broadcast takes the object
    // out of the class again.
    BroadcastListPtr registerObjectInstance(FederateHandle federate, Object* object, ObjectClassHandle classHandle);
    // Refuses with RTIinternalError when the attribute and value lists differ in length or
    // count exceeds them; then AttributeNotDefined or AttributeNotOwned (reason "Federate <f>
    // is not owner of attribute <a>" with time, empty without) before anything is sent;
    // RTIinternalError "UpdateAttributeValues called on the RTIA." on the local process.
    BroadcastListPtr updateAttributeValues(FederateHandle federate, Object* object,
                                           const std::vector<AttributeHandle>& attributes,
                                           const ValueList& values, uint32_t count,
                                           const FedTime& time, const std::string& tag);
    BroadcastListPtr updateAttributeValues(FederateHandle federate, Object* object,
                                           const std::vector<AttributeHandle>& attributes,
                                           const ValueList& values, uint32_t count,
                                           const std::string& tag);
    // Takes the object out of this class (it is not destroyed). On the server a federate
    // without the privilege to delete gets DeletePrivilegeNotHeld and the Remove broadcast
    // list is returned; the local process checks nothing and returns none.
    BroadcastListPtr deleteInstance(FederateHandle federate, Object* object, const FedTime& time,
                                    const std::string& tag);
    BroadcastListPtr deleteInstance(FederateHandle federate, Object* object, const std::string& tag);
    // Withdraws the federate's publications and subscriptions here (no access check) and
    // deletes the first instance it owns, returning that deletion's list (none without a
    // security server or without such an instance).
    BroadcastListPtr killFederate(FederateHandle federate);
    // Marks the federates this class adds for the list's message (relabelled with this
    // class, a reflect cut to this class's attributes), then lets the list send. Raises
    // RTIinternalError "BroadcastClassMsg: Unexpected message type." for other messages.
    void broadcastClassMessage(ObjectClassBroadcastList& list, const Object* source = nullptr);

    // ---- attribute ownership ----

    BroadcastListPtr negotiatedAttributeOwnershipDivestiture(FederateHandle federate, Object* object,
                                                             const std::vector<AttributeHandle>& attributes,
                                                             const std::string& tag);
    void attributeOwnershipAcquisitionIfAvailable(FederateHandle federate, Object* object,
                                                  const std::vector<AttributeHandle>& attributes);
    BroadcastListPtr unconditionalAttributeOwnershipDivestiture(FederateHandle federate, Object* object,
                                                                const std::vector<AttributeHandle>& attributes);
    void attributeOwnershipAcquisition(FederateHandle federate, Object* object,
                                       const std::vector<AttributeHandle>& attributes, const std::string& tag);
    // The attributes released, owned by the caller.
    std::unique_ptr<AttributeHandleSet> attributeOwnershipReleaseResponse(
        FederateHandle federate, Object* object, const std::vector<AttributeHandle>& attributes);
    void cancelAttributeOwnershipAcquisition(FederateHandle federate, Object* object,
                                             const std::vector<AttributeHandle>& attributes);
    // One message per distinct federate of the pairs, in the order of its first pair, listing
    // its attributes in pair order; consumes the list (served federates become 0).
    void sendToOwners(DiffusionPairList& pairs, Object* object, FederateHandle federate, const std::string& tag,
                      NM_Attribute_Ownership_Base& message);

    // " ObjectClass #<h> \"<name>\":" and the rest of the class on standard output.
    void display() const;

private:
    friend class ObjectClassSet;

    void addInheritedClassAttributes(ObjectClass* child);
    bool isFederatePublisher(FederateHandle federate) const;
    bool isSubscribed(FederateHandle federate) const;
    bool sendDiscoverMessages(FederateHandle federate, ObjectClassHandle subscribedClass);
    void sendToFederate(NetworkMessage& message, FederateHandle federate);

    // Deletes the first instance after `after` (handle order) whose privilege to delete the
    // federate holds; false when there is none. `after` becomes the deleted instance.
    bool killNextInstance(FederateHandle federate, ObjectHandle& after, BroadcastListPtr& list);
    void withdrawFederate(FederateHandle federate);
    BroadcastListPtr updateAttributeValues(FederateHandle federate, Object* object,
                                           const std::vector<AttributeHandle>& attributes,
                                           const ValueList& values, uint32_t count,
                                           const FedTime* time, const std::string& tag);
    BroadcastListPtr deleteInstance(FederateHandle federate, Object* object, const FedTime* time,
                                    const std::string& tag);
    void checkAttributesDefined(const std::vector<AttributeHandle>& attributes) const;
    bool isPublishedBy(FederateHandle federate, AttributeHandle attribute) const;
    void giveToFirstCandidate(Object* object, ObjectAttribute& attribute, DiffusionPairList& pairs);
    void take(Object* object, ObjectAttribute& attribute, FederateHandle federate);
    // A list for the message (taken in every case) sized by the highest attribute handle
    // given, or of this class.
    static BroadcastListPtr makeList(std::unique_ptr<NetworkMessage> message, AttributeHandle highest);
    AttributeHandle highestAttribute() const;
    // Federation of the security server, the federate, no exception.
    void stamp(NetworkMessage& message, FederateHandle federate) const;
    // An ownership message about the object from the federate, listing the attributes.
    void fillOwnership(NM_Attribute_Ownership_Base& message, const Object* object, FederateHandle federate,
                       const std::vector<AttributeHandle>& attributes) const;
    void sendOwnership(NM_Attribute_Ownership_Base& message, Object* object, FederateHandle federate,
                       const std::vector<AttributeHandle>& attributes, FederateHandle to);
    // The announcement is walked up the superclasses (walkUp) before the candidates are told.
    BroadcastListPtr unconditionalAttributeOwnershipDivestiture(
        FederateHandle federate, Object* object, const std::vector<AttributeHandle>& attributes,
        const std::function<void(ObjectClassBroadcastList&)>& walkUp);

    SecurityServer* server;
    const ObjectClassHandle handle;
    FederateHandle maxSubscriberHandle;
    SecurityLevelID securityLevelId;
    HandleClassAttributeMap _handleClassAttributeMap;
    HandleObjectMap _handleObjectMap;
    ObjectClassHandle superClass;
    std::unique_ptr<ObjectClassSet> subClasses;
    rurudu::MessageBuffer NM_msgBufSend;
};

} // namespace veltra

#endif // VELTRA_OBJECTCLASS_HH_INCLUDED
