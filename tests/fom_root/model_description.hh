// A built object model described as text, from the model's own look-ups: two models that
// agree in every name, handle, transport, order and space have the same description. Used to
// compare a model read from a FED file with the one rebuilt from the join answer.
#pragma once

#include <veltra/Dimension.hh>
#include <veltra/Exception.hh>
#include <veltra/Interaction.hh>
#include <veltra/InteractionSet.hh>
#include <veltra/ObjectClass.hh>
#include <veltra/ObjectClassAttribute.hh>
#include <veltra/ObjectClassSet.hh>
#include <veltra/RootObject.hh>
#include <veltra/RoutingSpace.hh>

#include <functional>
#include <sstream>
#include <string>

namespace modeldescription {

// The handle a name resolves to, or "none" (a class literally named "ObjectRoot.X" resolves
// as "X" after the root is removed, and is found by handle only).
template <class Set>
std::string byName(const Set& set, const std::string& name)
{
    try {
        return std::to_string(set.getHandleFromName(name));
    }
    catch (const veltra::NameNotFound&) {
        return "none";
    }
}

using NamePrinter = std::function<std::string(const std::string&)>;

// Everything that travels, one line per element; attribute and parameter names as
// `elementName` prints them (whole by default).
inline std::string describe(const veltra::RootObject& root,
                            const NamePrinter& elementName = [](const std::string& name) { return name; })
{
    std::ostringstream out;
    for (const veltra::RoutingSpace& s : root.getRoutingSpaces()) {
        out << "space " << s.getHandle() << " " << s.getName() << ":";
        for (const veltra::Dimension& d : s.getDimensions())
            out << " " << d.getHandle() << "=" << d.getName();
        out << "\n";
    }
    for (auto it = root.ObjectClasses->handled_begin(); it != root.ObjectClasses->handled_end(); ++it) {
        const veltra::ObjectClass& c = *it->second;
        out << "class " << c.getHandle() << " " << c.getName() << " super " << c.getSuperclass() << " by name "
            << byName(*root.ObjectClasses, c.getName()) << ":";
        for (const auto& [h, a] : c.getHandleClassAttributeMap())
            out << " " << h << "=" << elementName(a->getName()) << "/" << a->transport << a->order << a->getSpace();
        out << "\n";
    }
    for (auto it = root.Interactions->handled_begin(); it != root.Interactions->handled_end(); ++it) {
        const veltra::Interaction& c = *it->second;
        out << "interaction " << c.getHandle() << " " << c.getName() << " super " << c.getSuperclass() << " by name "
            << byName(*root.Interactions, c.getName()) << " " << c.getTransport() << c.getOrder()
            << c.getSpace() << ":";
        for (const auto& [h, p] : c.getHandleParameterMap())
            out << " " << h << "=" << elementName(p->getName());
        out << "\n";
    }
    return out.str();
}

} // namespace modeldescription
