// The object instances of one federation, by handle, owned by the set. The federation server
// gives it its security server and sends network messages to single federates through it; the
// local RTI process gives none and keeps the same records.
//
// Names are unique: an explicit name is refused when an instance carries it, and a name that
// begins with "HLA" is kept for the default names "HLAobject_<handle>" (an explicit name equal
// to the instance's own default name is accepted, as the local process registers discovered
// instances under the names the server gave them). Look-ups by name use an index.
#ifndef VELTRA_OBJECTSET_HH_INCLUDED
#define VELTRA_OBJECTSET_HH_INCLUDED

#include <veltra.hh>
#include <veltra/Object.hh>

#include <rurudu/MessageBuffer.hh>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace veltra {

class AttributeHandleSet;
class NetworkMessage;
class SecurityServer;

class ObjectSet {
public:
    typedef std::map<ObjectHandle, std::unique_ptr<Object>> ObjectMap;

    // server may be null (local RTI process); it is not owned.
    explicit ObjectSet(SecurityServer* server);
    ~ObjectSet();
    ObjectSet(const ObjectSet&) = delete;
    ObjectSet& operator=(const ObjectSet&) = delete;

    // A new instance owned by the federate (privilege to delete), named as given or, for an
    // empty name, "HLAobject_<handle>". Raises ObjectAlreadyRegistered "Object already in
    // ObjectSet map." (handle taken, checked first) or "Object name already defined." (name
    // carried by an instance, or reserved for default names); the set is then unchanged.
    Object* registerObjectInstance(FederateHandle federate, ObjectClassHandle classHandle, ObjectHandle object,
                                   const std::string& name);
    // Destroys the instance; checks no privilege. Unknown: ObjectNotKnown as getObject.
    void deleteObjectInstance(FederateHandle federate, ObjectHandle object, const std::string& tag);
    // Destroys every instance whose privilege to delete the federate holds, in increasing
    // handle order, and removes the federate from every candidate set, so ownership never
    // passes to a federate that has gone. Attributes it owns elsewhere keep it as owner, and
    // lose their update regions.
    void killFederate(FederateHandle federate);

    // Raises ObjectNotKnown "Object <h>not found in map set.".
    Object* getObject(ObjectHandle object) const;
    // The instance carrying the name, or null.
    Object* getObjectByName(const std::string& name) const;
    // Raises ObjectNotKnown "No object instance with name <" followed by the name.
    ObjectHandle getObjectInstanceHandle(const std::string& name) const;
    // Unknown handles raise as getObject.
    const std::string& getObjectInstanceName(ObjectHandle object) const;
    ObjectClassHandle getObjectClass(ObjectHandle object) const;
    // Clears the vector, then the handles of the federate's instances in ascending order.
    void getAllObjectInstancesFromFederate(FederateHandle federate, std::vector<ObjectHandle>& handles) const;
    // The holder of the privilege to delete. Raises ObjectNotKnown "Object not found in
    // ObjectSet map.".
    FederateHandle requestObjectOwner(FederateHandle federate, ObjectHandle object) const;

    // Sends the message (it stays the caller's) over the federate's reliable link. A federate
    // that cannot be reached is traced on "OBJECTSET" and skipped; nothing is raised.
    void sendToFederate(NetworkMessage* message, FederateHandle federate);

    // ---- Ownership ----
    // Whether the federate owns the attribute. Raises ObjectNotKnown, then, without a security
    // server, RTIinternalError "isAttributeOwnedByFederate not called by RTIG", then
    // AttributeNotDefined.
    bool isAttributeOwnedByFederate(FederateHandle federate, ObjectHandle object, AttributeHandle attribute) const;
    // Tells the asking federate who owns the attribute: NM_Inform_Attribute_Ownership from the
    // owner, or NM_Attribute_Is_Not_Owned from federate 0. Raises ObjectNotKnown, then
    // AttributeNotDefined; without a security server it only traces "Should only be called by
    // RTIG".
    void queryAttributeOwnership(FederateHandle federate, ObjectHandle object, AttributeHandle attribute);
    // The first size attributes (at most all of them), offered by the federate, return to
    // owned. Raises ObjectNotKnown, then per attribute in order AttributeNotDefined,
    // AttributeNotOwned or AttributeDivestitureWasNotRequested (empty reasons) before anything
    // changes; without a security server then RTIinternalError "CancelNegotiatedAttribute
    // OwnershipDivestiture called on the RTIA.".
    void cancelNegotiatedAttributeOwnershipDivestiture(FederateHandle federate, ObjectHandle object,
                                                       const std::vector<AttributeHandle>& attributes, uint16_t size);
    // Carried out by the object classes: accepted and ignored here.
    void negotiatedAttributeOwnershipDivestiture(FederateHandle federate, ObjectHandle object,
                                                 AttributeHandle* attributes, uint16_t size, const std::string& tag);
    void attributeOwnershipAcquisition(FederateHandle federate, ObjectHandle object, AttributeHandle* attributes,
                                       uint16_t size, const std::string& tag);
    void attributeOwnershipAcquisitionIfAvailable(FederateHandle federate, ObjectHandle object,
                                                  AttributeHandle* attributes, uint16_t size);
    void unconditionalAttributeOwnershipDivestiture(FederateHandle federate, ObjectHandle object,
                                                    AttributeHandle* attributes, uint16_t size);
    void cancelAttributeOwnershipAcquisition(FederateHandle federate, ObjectHandle object,
                                             const std::vector<AttributeHandle>& attributes, uint16_t size);
    // Returns no set (null).
    AttributeHandleSet* attributeOwnershipReleaseResponse(FederateHandle federate, ObjectHandle object,
                                                          const std::vector<AttributeHandle>& attributes,
                                                          uint16_t size);

    // Accepted and ignored.
    void changeAttributeTransportationType(ObjectHandle object, AttributeHandle* attributes, uint16_t size,
                                           TransportType transport);
    void changeAttributeOrderType(ObjectHandle object, AttributeHandle* attributes, uint16_t size, OrderType order);

    // The instances in ascending handle order.
    ObjectMap::const_iterator begin() const { return objects.begin(); }
    ObjectMap::const_iterator end() const { return objects.end(); }
    size_t size() const { return objects.size(); }
    SecurityServer* getSecurityServer() const { return server; }

private:
    ObjectMap objects;
    std::unordered_map<std::string, Object*> byName;
    SecurityServer* server;
    rurudu::MessageBuffer NM_msgBufSend;
};

} // namespace veltra

#endif // VELTRA_OBJECTSET_HH_INCLUDED
