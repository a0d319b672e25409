// The object model in the join answer: written by the federation server from its model, read
// back by a local RTI process into an empty one. Each class travels with its name relative to
// its parent and only what it declares itself; the receiving side copies the rest from the
// parent again, so the records must come parents first (handle order guarantees it).
#include <veltra/RootObject.hh>

#include <veltra/Exception.hh>
#include <veltra/Interaction.hh>
#include <veltra/InteractionSet.hh>
#include <veltra/ModelLimits.hh>
#include <veltra/NM_Classes.hh>
#include <veltra/ObjectClass.hh>
#include <veltra/ObjectClassAttribute.hh>
#include <veltra/ObjectClassSet.hh>
#include <veltra/basic_stringize.hh>

#include <memory>
#include <unordered_map>

namespace veltra {

namespace {

// The name a class travels with: its parent's prefix removed, but only under a parent that is
// not root-named (a class under a root-named parent was never prefixed, whatever its name).
template <class Set>
std::string relativeName(const std::string& name, const std::string* parentName)
{
    // A class with no parent, or whose parent is root-named, keeps its full name. Otherwise the
    // parent's name plus a dot is cut from the front: parent "A.B" and class "A.B.C" give "C". A
    // name that does not start with that prefix, such as "X.C", travels whole.
    if (parentName == nullptr || Set::isRootName(*parentName))
        return name;
    const std::string prefix = *parentName + ".";
    return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
}

// Always throws, so no caller goes on past a refusal. The fixed prefix marks every such error as
// coming from the join answer's model.
[[noreturn]] void refuse(const std::string& what)
{
    throw RTIinternalError("Malformed object model in the join answer: " + what);
}

// Tallies one class tree of the answer, records in list order. A record with handle 0, whose
// superclass was not sent before, or whose handle repeats, ends the tally (false): the rebuild
// stops at that record with its own error before anything after it is built.
template <class Record, class HandleOf, class ElementsOf>
bool tallyTree(modelLimits::Tally& tally, modelLimits::Tree tree, const std::vector<Record>& records,
               HandleOf handleOf, ElementsOf elementsOf)
{
    // Shapes are keyed by record handle and stored only after a record passes. A superclass lookup
    // therefore finds only records that came earlier in the list.
    std::unordered_map<Handle, modelLimits::ClassShape> shapes;
    for (const Record& record : records) {
        // Handle 0 is never a class; stopping here leaves the rebuild loop to refuse it with
        // "handle 0".
        if (handleOf(record) == 0)
            return false;
        const modelLimits::ClassShape* parent = nullptr;
        if (record.getSuperClass() != 0) {
            const auto found = shapes.find(record.getSuperClass());
            if (found == shapes.end())
                return false;
            parent = &found->second;
        }
        modelLimits::ClassShape shape;
        // The parent's shape is passed so the tally can account for what the child inherits. Each
        // element then adds its name length, and the loop stops at the first non-empty reason.
        std::string reason = tally.addClass(tree, parent, record.getName(), shape);
        for (const auto& element : elementsOf(record)) {
            if (!reason.empty())
                break;
            reason = tally.addElement(shape, element.getName().size());
        }
        // Unlike the structural faults, which return false, a limit overrun throws at once.
        if (!reason.empty())
            refuse("object model too large: " + reason);
        // emplace reports false when the handle is already present, which is how a repeated handle
        // is caught.
        if (!shapes.emplace(handleOf(record), shape).second)
            return false;
    }
    return true;
}

} // namespace

// The message is sized first and then filled by index, so every getXxx(i) below writes into a slot
// that already exists. Spaces go first because the class records name space handles.
void RootObject::convertToSerializedFOM(NM_Join_Federation_Execution& message) const
{
    message.setRoutingSpacesSize(static_cast<uint32_t>(spaces.size()));
    for (uint32_t i = 0; i < spaces.size(); ++i) {
        const RoutingSpace& space = spaces[i];
        NM_FOM_Routing_Space& record = message.getRoutingSpaces(i);
        record.setSpace(space.getHandle());
        record.setName(space.getName());
        const auto& dimensions = space.getDimensions();
        record.setDimensionsSize(static_cast<uint32_t>(dimensions.size()));
        for (uint32_t d = 0; d < dimensions.size(); ++d) {
            record.getDimensions(d).setHandle(dimensions[d].getHandle());
            record.getDimensions(d).setName(dimensions[d].getName());
        }
    }

    message.setObjectClassesSize(static_cast<uint32_t>(ObjectClasses->size()));
    uint32_t i = 0;
    // i counts the records alongside the iterator over the handle-ordered set, so the records come
    // out in handle order.
    for (auto it = ObjectClasses->handled_begin(); it != ObjectClasses->handled_end(); ++it, ++i) {
        const ObjectClass& c = *it->second;
        NM_FOM_Object_Class& record = message.getObjectClasses(i);
        record.setHandle(c.getHandle());
        record.setSuperClass(c.getSuperclass());
        // For a top-level class (superclass 0), parent stays null and relativeName keeps the full
        // name.
        const ObjectClass* parent = c.getSuperclass() != 0 ? getObjectClass(c.getSuperclass()) : nullptr;
        record.setName(relativeName<ObjectClassSet>(c.getName(), parent != nullptr ? &parent->getName() : nullptr));
        for (const auto& [handle, attribute] : c.getHandleClassAttributeMap()) {
            // Attributes the parent already has are skipped, because the receiver gets them again
            // by inheritance. Only the class's own attributes travel.
            if (parent != nullptr && parent->hasAttribute(handle))
                continue;
            const uint32_t n = record.getAttributesSize();
            // The attribute list grows by one per attribute sent, since the count of own
            // attributes is not known beforehand.
            record.setAttributesSize(n + 1);
            NM_FOM_Attribute& a = record.getAttributes(n);
            a.setHandle(handle);
            a.setName(attribute->getName());
            a.setSpaceHandle(attribute->getSpace());
            a.setOrder(attribute->order);
            a.setTransport(attribute->transport);
        }
    }

    message.setInteractionClassesSize(static_cast<uint32_t>(Interactions->size()));
    i = 0;
    for (auto it = Interactions->handled_begin(); it != Interactions->handled_end(); ++it, ++i) {
        const Interaction& c = *it->second;
        NM_FOM_Interaction_Class& record = message.getInteractionClasses(i);
        record.setInteractionClass(c.getHandle());
        record.setSuperClass(c.getSuperclass());
        // Space, order and transport go with the record because the receiver needs transport and
        // order to construct the Interaction.
        record.setSpace(c.getSpace());
        record.setOrder(c.getOrder());
        record.setTransport(c.getTransport());
        const Interaction* parent = c.getSuperclass() != 0 ? getInteractionClass(c.getSuperclass()) : nullptr;
        record.setName(relativeName<InteractionSet>(c.getName(), parent != nullptr ? &parent->getName() : nullptr));
        for (const auto& [handle, parameter] : c.getHandleParameterMap()) {
            // As with attributes, only parameters the parent lacks are sent.
            if (parent != nullptr && parent->hasParameter(handle))
                continue;
            const uint32_t n = record.getParametersSize();
            record.setParametersSize(n + 1);
            record.getParameters(n).setHandle(handle);
            record.getParameters(n).setName(parameter->getName());
        }
    }
}

void RootObject::rebuildFromSerializedFOM(const NM_Join_Federation_Execution& message)
{
    // The whole model is tallied first, in the answer's order: one above the limits is refused
    // before any of it, above all the inherited copies, is built.
    const std::string tooMany = modelLimits::Tally::tooManyClasses(
        message.getObjectClasses().size() + message.getInteractionClasses().size());
    // The total class count is checked before any per-record tally, so an oversized answer is
    // refused without walking its records.
    if (!tooMany.empty())
        refuse("object model too large: " + tooMany);
    modelLimits::Tally tally;
    for (const NM_FOM_Routing_Space& record : message.getRoutingSpaces()) {
        // Each space is tallied by its name length, then each of its dimensions by its name
        // length. Tallying stops at the first non-empty reason.
        std::string reason = tally.addSpace(record.getName().size());
        for (const NM_FOM_Dimension& d : record.getDimensions()) {
            if (!reason.empty())
                break;
            reason = tally.addDimension(d.getName().size());
        }
        if (!reason.empty())
            refuse("object model too large: " + reason);
    }
    // The interaction tree is tallied only if the object tree's tally ran to the end. After a
    // false return, the build loops below reach the bad record and refuse it there.
    if (tallyTree(tally, modelLimits::Tree::objects, message.getObjectClasses(),
                  [](const NM_FOM_Object_Class& r) { return r.getHandle(); },
                  [](const NM_FOM_Object_Class& r) -> const auto& { return r.getAttributes(); }))
        tallyTree(tally, modelLimits::Tree::interactions, message.getInteractionClasses(),
                  [](const NM_FOM_Interaction_Class& r) { return r.getInteractionClass(); },
                  [](const NM_FOM_Interaction_Class& r) -> const auto& { return r.getParameters(); });

    // Every record comes from the network: checked before the model uses it.
    const auto checkSpace = [&](SpaceHandle space, const std::string& owner) {
        // Spaces are all built before any class, so spaces.size() is the number sent. With 3
        // spaces, handle 4 is refused, while 0 and 1 to 3 pass.
        if (space > spaces.size())
            refuse(basic_stringize<char>() << owner << " names routing space " << space << " that was not sent");
    };

    for (const NM_FOM_Routing_Space& record : message.getRoutingSpaces()) {
        // Space handles must run 1, 2, 3… in list order, because each addRoutingSpace grows spaces
        // by one. A first record with handle 2 is refused.
        if (record.getSpace() != spaces.size() + 1)
            refuse(basic_stringize<char>() << "routing space handle " << record.getSpace() << " out of order");
        RoutingSpace space;
        space.setHandle(record.getSpace());
        space.setName(record.getName());
        // Dimension handles restart at 1 in every space and must also be consecutive.
        DimensionHandle expected = 1;
        for (const NM_FOM_Dimension& d : record.getDimensions()) {
            if (d.getHandle() != expected++)
                refuse(basic_stringize<char>() << "dimension handle " << d.getHandle() << " out of order in space "
                                               << record.getSpace());
            Dimension dimension(d.getHandle());
            dimension.setName(d.getName());
            space.addDimension(dimension);
        }
        addRoutingSpace(space);
    }

    for (const NM_FOM_Object_Class& record : message.getObjectClasses()) {
        if (record.getHandle() == 0)
            refuse("object class handle 0");
        ObjectClass* parent = record.getSuperClass() != 0 ? getObjectClass(record.getSuperClass()) : nullptr;
        // The unique_ptr keeps the new class until addObjectClass returns. If that call throws,
        // the class is freed; once it succeeds, the pointer is released and kept as added.
        auto newClass = std::make_unique<ObjectClass>(record.getName(), record.getHandle());
        addObjectClass(newClass.get(), parent);
        ObjectClass* added = newClass.release();
        for (const NM_FOM_Attribute& a : record.getAttributes()) {
            // Attribute handles run from 1 to the number of a class's attributes, inherited first.
            const auto next = static_cast<AttributeHandle>(added->getHandleClassAttributeMap().size() + 1);
            if (a.getHandle() != next)
                refuse(basic_stringize<char>() << "attribute handle " << a.getHandle() << " of object class "
                                               << record.getHandle() << " where " << next << " was due");
            // The space is checked before the attribute is allocated, so a refusal here allocates
            // nothing.
            checkSpace(a.getSpaceHandle(), "an attribute");
            auto* attribute = new ObjectClassAttribute(a.getName(), a.getHandle());
            attribute->order = a.getOrder();
            attribute->transport = a.getTransport();
            attribute->setSpace(a.getSpaceHandle());
            // false marks the attribute as the class's own, not inherited.
            added->addAttribute(attribute, false);
        }
    }

    for (const NM_FOM_Interaction_Class& record : message.getInteractionClasses()) {
        if (record.getInteractionClass() == 0)
            refuse("interaction class handle 0");
        // The interaction's space is checked before the class object is created.
        checkSpace(record.getSpace(), "an interaction class");
        Interaction* parent = record.getSuperClass() != 0 ? getInteractionClass(record.getSuperClass()) : nullptr;
        auto newClass = std::make_unique<Interaction>(record.getName(), record.getInteractionClass(),
                                                      record.getTransport(), record.getOrder());
        newClass->setSpace(record.getSpace());
        addInteractionClass(newClass.get(), parent);
        Interaction* added = newClass.release();
        for (const NM_FOM_Parameter& p : record.getParameters()) {
            // Only 0 is refused here. A repeated parameter handle, including one equal to an
            // inherited parameter, makes addParameter throw.
            if (p.getHandle() == 0)
                refuse(basic_stringize<char>() << "parameter handle 0 in interaction class "
                                               << record.getInteractionClass());
            // addParameter takes ownership of the new Parameter at once and frees it if it throws.
            added->addParameter(new Parameter(p.getName(), p.getHandle()), false);
        }
    }
}

} // namespace veltra
