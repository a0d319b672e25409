// The ownership requests the object set answers itself: the ownership query and test, and the
// cancellation of a negotiated divestiture. The others are the object classes' work.
#include <veltra/ObjectSet.hh>

#include <veltra/Exception.hh>
#include <veltra/NM_Classes.hh>
#include <veltra/PrettyDebug.hh>
#include <veltra/SecurityServer.hh>

#include <algorithm>

namespace veltra {

namespace {
// Debug channel for this file; the traces below go through it.
PrettyDebug D("OBJECTSET", "(ObjectSet) - ");
} // namespace

// Answers only in the server role. The object lookup happens before the role check, and a missing
// server raises an internal error instead of a false answer.
bool ObjectSet::isAttributeOwnedByFederate(FederateHandle federate, ObjectHandle object,
                                           AttributeHandle attribute) const
{
    const Object* instance = getObject(object);
    if (server == nullptr)
        throw RTIinternalError("isAttributeOwnedByFederate not called by RTIG");
    return instance->isAttributeOwnedByFederate(federate, attribute);
}

// The reply goes to the federate that asked, not to the owner. It carries the owner's handle, or,
// when the owner is 0, the not-owned message. On the local RTI process the call only traces and
// returns, sending nothing.
void ObjectSet::queryAttributeOwnership(FederateHandle federate, ObjectHandle object, AttributeHandle attribute)
{
    const Object* instance = getObject(object);
    if (server == nullptr) {
        D.Out(pdDebug, "Should only be called by RTIG");
        return;
    }
    const FederateHandle owner = instance->getAttribute(attribute)->getOwner();
    // Both reply types are filled the same way. A generic lambda takes each one by value and sends
    // its address, so the message lives only for the call.
    auto answer = [&](auto message) {
        message.setFederation(server->federation());
        message.setException(e_NO_EXCEPTION);
        message.setFederate(owner);
        message.setObject(object);
        message.setAttribute(attribute);
        sendToFederate(&message, federate);
    };
    // Owner 0 is the unowned state.
    if (owner != 0)
        answer(NM_Inform_Attribute_Ownership());
    else
        answer(NM_Attribute_Is_Not_Owned());
}

// Every listed attribute is checked before any is touched, so a failure leaves all divestitures in
// place. Each attribute must exist, be owned by the caller and be under divestiture. Only then is
// the local RTI process refused, so it still reports argument errors. A repeated handle passes the
// checks twice and is cleared twice, which changes nothing.
void ObjectSet::cancelNegotiatedAttributeOwnershipDivestiture(FederateHandle federate, ObjectHandle object,
                                                              const std::vector<AttributeHandle>& attributes,
                                                              uint16_t size)
{
    const Object* instance = getObject(object);
    // Only the first size handles count, bounded by the vector's length: size 5 with three handles
    // processes three.
    const size_t count = std::min<size_t>(size, attributes.size());
    for (size_t i = 0; i < count; ++i) {
        const ObjectAttribute* attribute;
        try {
            attribute = instance->getAttribute(attributes[i]);
        }
        catch (const AttributeNotDefined&) {
            // The lookup's error is replaced by one with an empty message, like the other refusals
            // here.
            throw AttributeNotDefined("");
        }
        if (attribute->getOwner() != federate)
            throw AttributeNotOwned("");
        if (!attribute->beingDivested())
            throw AttributeDivestitureWasNotRequested("");
    }
    if (server == nullptr) {
        D.Out(pdExcept, "CancelNegotiatedAttributeOwnershipDivestiture should not be called on the RTIA.");
        throw RTIinternalError("CancelNegotiatedAttributeOwnershipDivestiture called on the RTIA.");
    }
    // Every handle was found in the first pass, so these lookups repeat known handles.
    for (size_t i = 0; i < count; ++i)
        instance->getAttribute(attributes[i])->setDivesting(false);
}

void ObjectSet::negotiatedAttributeOwnershipDivestiture(FederateHandle, ObjectHandle, AttributeHandle*, uint16_t,
                                                        const std::string&)
{
}

void ObjectSet::attributeOwnershipAcquisition(FederateHandle, ObjectHandle, AttributeHandle*, uint16_t,
                                              const std::string&)
{
}

void ObjectSet::attributeOwnershipAcquisitionIfAvailable(FederateHandle, ObjectHandle, AttributeHandle*, uint16_t) {}

void ObjectSet::unconditionalAttributeOwnershipDivestiture(FederateHandle, ObjectHandle, AttributeHandle*, uint16_t)
{
}

void ObjectSet::cancelAttributeOwnershipAcquisition(FederateHandle, ObjectHandle, const std::vector<AttributeHandle>&,
                                                    uint16_t)
{
}

AttributeHandleSet* ObjectSet::attributeOwnershipReleaseResponse(FederateHandle, ObjectHandle,
                                                                 const std::vector<AttributeHandle>&, uint16_t)
{
    return nullptr;
}

} // namespace veltra
