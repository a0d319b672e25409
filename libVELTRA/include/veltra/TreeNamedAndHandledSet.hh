// A tree of classes (object classes or interaction classes) found by handle and by name.
//
// The root set of a model owns its classes; each class keeps a non-owning set of its direct
// subclasses. A class directly under a root class (or without parent) keeps its own name;
// every other class is named by its parent's qualified name, '.', and its own name.
//
// ObjectType must offer setName/getName, getHandle, addSubClass(ObjectType*) and a virtual
// destructor. NotDefined is the exception raised for an unknown handle.
#ifndef VELTRA_TREENAMEDANDHANDLEDSET_HH_INCLUDED
#define VELTRA_TREENAMEDANDHANDLEDSET_HH_INCLUDED

#include <veltra.hh>
#include <veltra/Exception.hh>
#include <veltra/Named.hh>
#include <veltra/basic_stringize.hh>

#include <cstddef>
#include <map>
#include <string>

namespace veltra {

template <typename ObjectType, typename NotDefined>
class TreeNamedAndHandledSet {
public:
    typedef std::map<Handle, ObjectType*> Handle2ObjectMap;
    typedef std::map<std::string, ObjectType*> Name2ObjectMap;
    typedef typename Name2ObjectMap::const_iterator const_iterator;
    typedef typename Handle2ObjectMap::const_iterator handled_iterator;

    TreeNamedAndHandledSet(const std::string& theSetName, bool isRootSet = false)
        : isRootSet(isRootSet), setName(theSetName)
    {
    }

    // A root set deletes its classes once each, in handle order.
    ~TreeNamedAndHandledSet()
    {
        fromName.clear();
        if (isRootSet) {
            while (!fromHandle.empty()) {
                ObjectType* element = fromHandle.begin()->second;
                fromHandle.erase(fromHandle.begin());
                delete element;
            }
        }
        fromHandle.clear();
    }

    TreeNamedAndHandledSet(const TreeNamedAndHandledSet&) = delete;
    TreeNamedAndHandledSet& operator=(const TreeNamedAndHandledSet&) = delete;

    // Adds the class under the parent (null for none), qualifying its name. A qualified name or
    // handle already in the set raises RTIinternalError and changes nothing: neither the
    // class's name, nor the parent, nor the set. Raises what the parent's addSubClass raises,
    // the class keeping its name.
    void add(ObjectType* element, ObjectType* parent)
    {
        std::string qualified = element->getName();
        if (parent != nullptr && !isRootName(parent->getName()))
            qualified = parent->getName() + "." + element->getName();

        const auto sameName = fromName.find(qualified);
        if (sameName != fromName.end())
            throw RTIinternalError(basic_stringize<char>()
                                   << "Name collision another object class named <" << qualified << "> with handle <"
                                   << sameName->second->getHandle()
                                   << "> was found when trying to add identically named object class with handle <"
                                   << element->getHandle());
        // Overwriting would leave the other class named in fromName but unreachable by handle,
        // and a root set would never delete it.
        const auto sameHandle = fromHandle.find(element->getHandle());
        if (sameHandle != fromHandle.end())
            throw RTIinternalError(basic_stringize<char>()
                                   << "Handle collision another object class with handle <" << element->getHandle()
                                   << "> named <" << sameHandle->second->getName()
                                   << "> was found when trying to add object class named <" << qualified << ">");

        if (parent != nullptr) {
            const std::string ownName = element->getName();
            element->setName(qualified);
            try {
                parent->addSubClass(element);
            }
            catch (...) {
                element->setName(ownName);
                throw;
            }
        }
        fromHandle[element->getHandle()] = element;
        fromName[qualified] = element;
    }

    // Raises NotDefined "Unknown Object Handle <h>".
    ObjectType* getObjectFromHandle(Handle handle) const
    {
        const auto found = fromHandle.find(handle);
        if (found == fromHandle.end())
            throw NotDefined(basic_stringize<char>() << "Unknown Object Handle <" << handle << ">");
        return found->second;
    }

    const std::string& getNameFromHandle(Handle handle) const { return getObjectFromHandle(handle)->getName(); }

    // Accepts the qualified name with or without a leading root name; a plain name without
    // '.' also resolves by leaf (the smallest qualified name with that leaf wins).
    // Raises NameNotFound whose reason is the name asked for.
    Handle getHandleFromName(const std::string& name) const
    {
        std::string rest = name;
        const std::string first = Named::getNextClassName(rest);
        const std::string& searched = isRootName(first) ? rest : name;

        const auto found = fromName.find(searched);
        if (found != fromName.end())
            return found->second->getHandle();
        if (!Named::isQualifiedClassName(searched))
            for (const auto& entry : fromName)
                if (Named::getLeafClassName(entry.first) == searched)
                    return entry.second->getHandle();
        throw NameNotFound(name);
    }

    size_t size() const { return fromName.size(); }

    // In name order.
    const_iterator begin() const { return fromName.begin(); }
    const_iterator end() const { return fromName.end(); }
    // In handle order, the order that follows the tree.
    handled_iterator handled_begin() const { return fromHandle.begin(); }
    handled_iterator handled_end() const { return fromHandle.end(); }

    const std::string& getSetName() const { return setName; }

    static bool isRootName(const std::string& name)
    {
        return name == "ObjectRoot" || name == "InteractionRoot" || name == "HLAobjectRoot"
               || name == "HLAinteractionRoot";
    }

protected:
    Handle2ObjectMap fromHandle;
    Name2ObjectMap fromName;
    bool isRootSet;
    std::string setName;
};

} // namespace veltra

#endif // VELTRA_TREENAMEDANDHANDLEDSET_HH_INCLUDED
