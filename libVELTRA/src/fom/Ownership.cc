// Attribute ownership inside one object class: negotiated and unconditional divestiture,
// acquisition (plain and if available), the owner's release response, the cancellation of an
// acquisition, with the notifications each step owes to the federates concerned.
//
// Every request is checked whole before anything changes, and acts on each attribute once
// however often it names it; only the federation server moves ownership, the local RTI
// process refusing once the arguments have passed.
#include <veltra/ObjectClass.hh>

#include "DistinctHandles.hh"

#include <veltra/Exception.hh>
#include <veltra/NM_Classes.hh>
#include <veltra/Object.hh>
#include <veltra/ObjectAttribute.hh>
#include <veltra/ObjectClassAttribute.hh>
#include <veltra/ObjectClassBroadcastList.hh>
#include <veltra/PrettyDebug.hh>
#include <veltra/SecurityServer.hh>
#include <veltra/basic_stringize.hh>

namespace veltra {

namespace {
PrettyDebug D("OBJECTCLASS", __FILE__);
PrettyDebug G("GENDOC", __FILE__);

// Name of the attribute that carries the object itself. Whoever takes it also becomes the object's
// owner, and every federate counts as publishing it.
const char* const privilegeToDelete = "privilegeToDelete";

// The refusal of a state-changing request on the local RTI process.
struct LocalRefusal {
    // Logged through the debug channel when the request is refused.
    const char* trace;
    // Text of the RTIinternalError thrown to the caller.
    const char* reason;
};
constexpr LocalRefusal negotiatedRefusal{"NegotiatedAttributeOwnershipDivestiture should not be called on the RTIA.",
                                         "NegotiatedAttributeOwnershipDivestiture called on the RTIA."};
constexpr LocalRefusal ifAvailableRefusal{"AttributeOwnershipAcquisitionIfAvailable should not be called on the RTIA.",
                                          "AttributeOwnershipAcquisitionIfAvailable called on the RTIA."};
constexpr LocalRefusal unconditionalRefusal{
    "UnconditionalAttributeOwnershipDivestiture should not be called on the RTIA.",
    "UnconditionalAttributeOwnershipDivestiture called on the RTIA."};
constexpr LocalRefusal acquisitionRefusal{"AttributeOwnershipAcquisition should not be called on the RTIA.",
                                          "AttributeOwnershipAcquisition called on the RTIA"};
constexpr LocalRefusal releaseRefusal{"AttributeOwnershipReleaseResponse should not be called on the RTIA.",
                                      "AttributeOwnershipReleaseResponse called on the RTIA."};
constexpr LocalRefusal cancelRefusal{"CancelAttributeOwnershipAcquisition should not be called on the RTIA.",
                                     "CancelAttributeOwnershipAcquisition called on the RTIA."};

// Does nothing on the server. On the local RTI process it logs the trace and throws. Each request
// calls it only after at least the definition check, so those argument errors still surface
// locally.
void refuseWithoutServer(const SecurityServer* server, const LocalRefusal& refusal)
{
    if (server != nullptr)
        return;
    D.Out(pdExcept, "%s", refusal.trace);
    throw RTIinternalError(refusal.reason);
}

} // namespace

// ---- shared steps ----

void ObjectClass::checkAttributesDefined(const std::vector<AttributeHandle>& attributes) const
{
    // Only the lookup's failure matters; the returned pointer is discarded. Running it over the
    // whole list first means an undefined handle anywhere stops the request before any ownership
    // is read or changed.
    for (AttributeHandle a : attributes)
        getAttribute(a);
}

bool ObjectClass::isPublishedBy(FederateHandle federate, AttributeHandle attribute) const
{
    const ObjectClassAttribute* source = getAttribute(attribute);
    // The privilege to delete counts as published for every federate, whatever its publications.
    return source->isPublishing(federate) || source->getName() == privilegeToDelete;
}

void ObjectClass::take(Object* object, ObjectAttribute& attribute, FederateHandle federate)
{
    attribute.setOwner(federate);
    // Taking ownership ends any divestiture in progress, so the new owner starts with a clean
    // attribute.
    attribute.setDivesting(false);
    // Owning this attribute is what makes a federate the object's owner.
    if (getAttribute(attribute.getHandle())->getName() == privilegeToDelete)
        object->setOwner(federate);
}

// Precondition: the attribute has at least one candidate, which callers check with hasCandidates
// or have already validated. The candidate leaves the queue before it takes ownership, and the
// pair records who must be told.
void ObjectClass::giveToFirstCandidate(Object* object, ObjectAttribute& attribute, DiffusionPairList& pairs)
{
    const FederateHandle candidate = attribute.getFirstCandidate();
    attribute.removeCandidate(candidate);
    take(object, attribute, candidate);
    pairs.emplace_back(candidate, attribute.getHandle());
}

void ObjectClass::fillOwnership(NM_Attribute_Ownership_Base& message, const Object* object, FederateHandle federate,
                                const std::vector<AttributeHandle>& attributes) const
{
    stamp(message, federate);
    message.setObject(object->getHandle());
    // The size is set before the indexed writes, which fill slots 0 to size - 1 in list order.
    message.setAttributesSize(static_cast<uint32_t>(attributes.size()));
    for (uint32_t i = 0; i < attributes.size(); ++i)
        message.setAttributes(attributes[i], i);
}

void ObjectClass::sendOwnership(NM_Attribute_Ownership_Base& message, Object* object, FederateHandle federate,
                                const std::vector<AttributeHandle>& attributes, FederateHandle to)
{
    fillOwnership(message, object, federate, attributes);
    D.Out(pdDebug, "Envoi message type %s ", message.getMessageName());
    sendToFederate(message, to);
}

// Sends one message per distinct federate, listing all of that federate's attributes. Each pair
// reached with a nonzero federate starts a group; every later pair with the same federate joins it
// and is zeroed so the outer loop skips it. Example: (5,a),(7,b),(5,c) gives federate 5 the list
// [a,c] and federate 7 the list [b]. Pairs with federate 0 are never sent, and the list is
// consumed. The one message object is reused, with its label and attributes rewritten for each
// group.
void ObjectClass::sendToOwners(DiffusionPairList& pairs, Object* object, FederateHandle federate,
                               const std::string& tag, NM_Attribute_Ownership_Base& message)
{
    std::vector<AttributeHandle> attributes;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const FederateHandle to = pairs[i].federate;
        if (to == 0)
            continue;
        attributes.clear();
        for (size_t j = i; j < pairs.size(); ++j)
            if (pairs[j].federate == to) {
                attributes.push_back(pairs[j].attribute);
                D.Out(pdDebug, "handle : %u", pairs[j].attribute);
                pairs[j].federate = 0;
            }
        message.setLabel(tag);
        sendOwnership(message, object, federate, attributes, to);
    }
}

// ---- negotiated divestiture ----

ObjectClass::BroadcastListPtr ObjectClass::negotiatedAttributeOwnershipDivestiture(
    FederateHandle federate, Object* object, const std::vector<AttributeHandle>& requested, const std::string& tag)
{
    // storage gives the list returned by withoutRepeats somewhere to live, so it must outlive
    // every use of attributes below.
    std::vector<AttributeHandle> storage;
    const std::vector<AttributeHandle>& attributes = fom::withoutRepeats(requested, storage);
    checkAttributesDefined(attributes);
    // Every attribute must be owned by the caller and not already under divestiture; nothing
    // changes until all pass.
    for (AttributeHandle a : attributes) {
        const ObjectAttribute* attribute = object->getAttribute(a);
        if (attribute->getOwner() != federate)
            throw AttributeNotOwned("");
        if (attribute->beingDivested())
            throw AttributeAlreadyBeingDivested("");
    }
    refuseWithoutServer(server, negotiatedRefusal);

    DiffusionPairList pairs;
    std::vector<AttributeHandle> passed, offered;
    for (AttributeHandle a : attributes) {
        ObjectAttribute& attribute = *object->getAttribute(a);
        D.Out(pdDebug, "Attribute %u of federate %u: %s", a, federate, getAttributeName(a).c_str());
        // A waiting candidate gets the attribute at once, so no offer is needed. Otherwise the
        // attribute is marked as divesting and offered to the class.
        if (attribute.hasCandidates()) {
            giveToFirstCandidate(object, attribute, pairs);
            passed.push_back(a);
        }
        else {
            attribute.setDivesting(true);
            offered.push_back(a);
        }
    }

    // New owners hear of their acquisition, grouped per federate with the caller's tag. Then the
    // divesting federate is told, with an empty label, which attributes left it.
    if (!passed.empty()) {
        NM_Attribute_Ownership_Acquisition_Notification notification;
        sendToOwners(pairs, object, federate, tag, notification);
        NM_Attribute_Ownership_Divestiture_Notification divested;
        divested.setLabel("");
        sendOwnership(divested, object, federate, passed, federate);
    }
    // Null means nothing is left on offer, because every attribute already went to a candidate.
    if (offered.empty())
        return nullptr;

    auto request = std::make_unique<NM_Request_Attribute_Ownership_Assumption>();
    fillOwnership(*request, object, federate, offered);
    request->setLabel(tag);
    D.Out(pdProtocol, "Object %u divestiture in class %u, now broadcasting...", object->getHandle(), handle);
    // The assumption request is built into a list with highestAttribute(), broadcast to the class,
    // and the same list is handed back to the caller.
    BroadcastListPtr list = makeList(std::move(request), highestAttribute());
    broadcastClassMessage(*list);
    return list;
}

// ---- acquisition if available ----

void ObjectClass::attributeOwnershipAcquisitionIfAvailable(FederateHandle federate, Object* object,
                                                           const std::vector<AttributeHandle>& requested)
{
    std::vector<AttributeHandle> storage;
    const std::vector<AttributeHandle>& attributes = fom::withoutRepeats(requested, storage);
    checkAttributesDefined(attributes);
    // The local refusal comes right after the definition check here, so publication and ownership
    // errors are reported only by the server.
    refuseWithoutServer(server, ifAvailableRefusal);
    // The federate must publish the class and each named attribute, must not already own the
    // attribute, and must not already be waiting for it.
    if (!isFederatePublisher(federate)) {
        D.Out(pdExcept, "exception : ObjectClassNotPublished.");
        throw ObjectClassNotPublished("");
    }
    for (AttributeHandle a : attributes) {
        const ObjectAttribute* attribute = object->getAttribute(a);
        if (!isPublishedBy(federate, a))
            throw AttributeNotPublished("");
        if (attribute->getOwner() == federate)
            throw FederateOwnsAttributes("");
        if (attribute->isCandidate(federate))
            throw AttributeAlreadyBeingAcquired("");
    }

    DiffusionPairList previousOwners;
    std::vector<AttributeHandle> acquired, unavailable;
    for (AttributeHandle a : attributes) {
        ObjectAttribute& attribute = *object->getAttribute(a);
        // An attribute is available when it is unowned or under divestiture. A divesting owner is
        // recorded so it hears of the loss; an unowned attribute with a divesting flag would carry
        // owner 0, which sendToOwners skips.
        if (attribute.getOwner() == 0 || attribute.beingDivested()) {
            if (attribute.beingDivested())
                previousOwners.emplace_back(attribute.getOwner(), a);
            take(object, attribute, federate);
            acquired.push_back(a);
        }
        else {
            // If the attribute is not available, the federate joins its candidates and is told it
            // is unavailable.
            unavailable.push_back(a);
            attribute.addCandidate(federate);
        }
    }

    // The replies go in this order: the acquirer's notification, then the divestiture notices
    // grouped per previous owner, then the unavailable list to the acquirer.
    if (!acquired.empty()) {
        NM_Attribute_Ownership_Acquisition_Notification notification;
        sendOwnership(notification, object, federate, acquired, federate);
    }
    D.Out(pdDebug, "Debut traitement : send divestiture notification message");
    if (!previousOwners.empty()) {
        NM_Attribute_Ownership_Divestiture_Notification divested;
        sendToOwners(previousOwners, object, federate, "", divested);
    }
    if (!unavailable.empty()) {
        NM_Attribute_Ownership_Unavailable answer;
        sendOwnership(answer, object, federate, unavailable, federate);
    }
}

// ---- unconditional divestiture ----

ObjectClass::BroadcastListPtr ObjectClass::unconditionalAttributeOwnershipDivestiture(
    FederateHandle federate, Object* object, const std::vector<AttributeHandle>& attributes)
{
    // Same request with no extra step after the class broadcast.
    return unconditionalAttributeOwnershipDivestiture(federate, object, attributes, nullptr);
}

ObjectClass::BroadcastListPtr ObjectClass::unconditionalAttributeOwnershipDivestiture(
    FederateHandle federate, Object* object, const std::vector<AttributeHandle>& requested,
    const std::function<void(ObjectClassBroadcastList&)>& walkUp)
{
    std::vector<AttributeHandle> storage;
    const std::vector<AttributeHandle>& attributes = fom::withoutRepeats(requested, storage);
    checkAttributesDefined(attributes);
    // Every attribute must be owned by the caller. The error names the federate, the attribute and
    // the actual owner, e.g. federate <3> not owner of attribute <7>, it is=<5>.
    for (AttributeHandle a : attributes) {
        const FederateHandle owner = object->getAttribute(a)->getOwner();
        if (owner != federate)
            throw AttributeNotOwned(basic_stringize<char>() << "federate <" << federate << "> not owner of attribute <"
                                                            << a << ">, it is=<" << owner << ">.");
    }
    refuseWithoutServer(server, unconditionalRefusal);

    DiffusionPairList pairs;
    std::vector<AttributeHandle> released;
    for (AttributeHandle a : attributes) {
        ObjectAttribute& attribute = *object->getAttribute(a);
        // A waiting candidate takes the attribute directly. With no candidate, the attribute
        // becomes unowned (0) and stops divesting, and only these released attributes are
        // announced.
        if (attribute.hasCandidates()) {
            giveToFirstCandidate(object, attribute, pairs);
        }
        else {
            attribute.setOwner(0);
            attribute.setDivesting(false);
            released.push_back(a);
        }
    }

    // The announcement goes first, all the way up, then the candidates hear they own.
    BroadcastListPtr list;
    if (!released.empty()) {
        auto announcement = std::make_unique<NM_Unconditional_Attribute_Ownership_Divestiture>();
        fillOwnership(*announcement, object, federate, released);
        announcement->setLabel("");
        D.Out(pdProtocol, "Object %u updated in class %u, now broadcasting...", object->getHandle(), handle);
        list = makeList(std::move(announcement), highestAttribute());
        broadcastClassMessage(*list);
        // walkUp runs on the same list after this class's own broadcast. This lets the caller
        // carry the announcement further before any candidate is notified.
        if (walkUp)
            walkUp(*list);
    }
    if (!pairs.empty()) {
        NM_Attribute_Ownership_Acquisition_Notification notification;
        sendToOwners(pairs, object, federate, "", notification);
    }
    // Null when every attribute went to a candidate.
    return list;
}

// ---- acquisition ----

void ObjectClass::attributeOwnershipAcquisition(FederateHandle federate, Object* object,
                                                const std::vector<AttributeHandle>& requested, const std::string& tag)
{
    std::vector<AttributeHandle> storage;
    const std::vector<AttributeHandle>& attributes = fom::withoutRepeats(requested, storage);
    // The definition, ownership and publication checks run in one pass per attribute. The class
    // publication check comes after the local refusal, so only the server reports it.
    for (AttributeHandle a : attributes) {
        getAttribute(a);
        if (object->getAttribute(a)->getOwner() == federate)
            throw FederateOwnsAttributes("");
        if (!isPublishedBy(federate, a))
            throw AttributeNotPublished("");
    }
    refuseWithoutServer(server, acquisitionRefusal);
    if (!isFederatePublisher(federate)) {
        D.Out(pdExcept, "exception : ObjectClassNotPublished.");
        throw ObjectClassNotPublished("");
    }

    DiffusionPairList previousOwners, owners;
    std::vector<AttributeHandle> acquired;
    for (AttributeHandle a : attributes) {
        ObjectAttribute& attribute = *object->getAttribute(a);
        // An unowned or divesting attribute goes to the caller now. removeCandidate clears any
        // earlier queued request from this federate, so it does not stay waiting for what it now
        // owns.
        if (attribute.getOwner() == 0 || attribute.beingDivested()) {
            if (attribute.beingDivested())
                previousOwners.emplace_back(attribute.getOwner(), a);
            attribute.removeCandidate(federate);
            take(object, attribute, federate);
            acquired.push_back(a);
        }
        else {
            // Otherwise the owner is nonzero and not divesting. The caller queues as a candidate,
            // and the owner is asked to release the attribute with the caller's tag, in one
            // request per owner.
            owners.emplace_back(attribute.getOwner(), a);
            attribute.addCandidate(federate);
        }
    }

    if (!acquired.empty()) {
        NM_Attribute_Ownership_Acquisition_Notification notification;
        sendOwnership(notification, object, federate, acquired, federate);
    }
    if (!previousOwners.empty()) {
        NM_Attribute_Ownership_Divestiture_Notification divested;
        sendToOwners(previousOwners, object, federate, "", divested);
    }
    if (!owners.empty()) {
        NM_Request_Attribute_Ownership_Release release;
        sendToOwners(owners, object, federate, tag, release);
    }
}

// ---- release response ----

std::unique_ptr<AttributeHandleSet> ObjectClass::attributeOwnershipReleaseResponse(
    FederateHandle federate, Object* object, const std::vector<AttributeHandle>& requested)
{
    std::vector<AttributeHandle> storage;
    const std::vector<AttributeHandle>& attributes = fom::withoutRepeats(requested, storage);
    checkAttributesDefined(attributes);
    // An owner may release only attributes it owns and that someone is waiting for. If any named
    // attribute fails, none moves.
    for (AttributeHandle a : attributes) {
        const ObjectAttribute* attribute = object->getAttribute(a);
        if (attribute->getOwner() != federate)
            throw AttributeNotOwned("");
        if (!attribute->hasCandidates())
            throw FederateWasNotAskedToReleaseAttribute("");
    }
    refuseWithoutServer(server, releaseRefusal);

    // The set is sized by the deduplicated list. Every attribute in that list is released, so the
    // returned set equals it.
    auto released = std::make_unique<AttributeHandleSet>(static_cast<uint32_t>(attributes.size()));
    DiffusionPairList pairs;
    for (AttributeHandle a : attributes) {
        // The first candidate in each queue wins.
        giveToFirstCandidate(object, *object->getAttribute(a), pairs);
        released->add(a);
    }
    // Each new owner is told of its acquisition, grouped per federate. An empty request sends
    // nothing, since the pair list is then empty.
    NM_Attribute_Ownership_Acquisition_Notification notification;
    sendToOwners(pairs, object, federate, "", notification);
    return released;
}

// ---- cancellation of an acquisition ----

void ObjectClass::cancelAttributeOwnershipAcquisition(FederateHandle federate, Object* object,
                                                      const std::vector<AttributeHandle>& requested)
{
    std::vector<AttributeHandle> storage;
    const std::vector<AttributeHandle>& attributes = fom::withoutRepeats(requested, storage);
    checkAttributesDefined(attributes);
    // Here the local refusal comes before the per-attribute checks.
    refuseWithoutServer(server, cancelRefusal);
    // The caller must not already own the attribute and must be waiting for it.
    for (AttributeHandle a : attributes) {
        const ObjectAttribute* attribute = object->getAttribute(a);
        if (attribute->getOwner() == federate)
            throw AttributeAlreadyOwned("");
        if (!attribute->isCandidate(federate))
            throw AttributeAcquisitionWasNotRequested("");
    }

    for (AttributeHandle a : attributes)
        object->getAttribute(a)->removeCandidate(federate);
    // The confirmation lists the cancelled attributes; an empty request gets none.
    if (!attributes.empty()) {
        NM_Confirm_Attribute_Ownership_Acquisition_Cancellation confirmation;
        sendOwnership(confirmation, object, federate, attributes, federate);
    }
}

} // namespace veltra
