// Object models described once and written both as a FED file and as the model of a join
// answer, so the FED reader and the rebuild from a join answer face the same cases: the models
// a hostile or careless source can send, and a large realistic one.
#pragma once

#include <veltra/NM_Classes.hh>

#include <cstddef>
#include <string>
#include <vector>

namespace modelshapes {

// A class, its parent an earlier class of the same tree (-1: none), declaring `elements`
// attributes or parameters named "e<i>", padded with 'x' to at least elementNameLength.
struct ClassSpec {
    int parent;
    std::string name;
    int elements = 0;
    std::size_t elementNameLength = 0;
};

struct ModelSpec {
    std::vector<ClassSpec> objects;
    std::vector<ClassSpec> interactions;
};

inline std::string elementName(int i, std::size_t length)
{
    std::string name = "e" + std::to_string(i);
    if (name.size() < length)
        name.append(length - name.size(), 'x');
    return name;
}

// One class per line, after a header of 5 lines (the objects section opens on line 5): object
// class i is on line 6 + i; interaction class i on line 7 + (number of object classes) + i. A
// class's closing parentheses end its last descendant's line.
inline std::string fedText(const ModelSpec& model)
{
    std::string fed = "(FED\n(Federation F)\n(FEDversion v)\n(spaces)\n(objects";
    const auto tree = [&fed](const std::vector<ClassSpec>& classes, bool interactions) {
        std::vector<int> open;
        for (std::size_t i = 0; i < classes.size(); ++i) {
            const ClassSpec& c = classes[i];
            while (!open.empty() && open.back() != c.parent) {
                fed += ")";
                open.pop_back();
            }
            fed += "\n(class " + c.name + (interactions ? " reliable receive" : "");
            for (int e = 0; e < c.elements; ++e)
                fed += interactions ? " (parameter " + elementName(e, c.elementNameLength) + ")"
                                    : " (attribute " + elementName(e, c.elementNameLength) + " reliable receive)";
            open.push_back(static_cast<int>(i));
        }
        fed += std::string(open.size(), ')');
    };
    tree(model.objects, false);
    fed += ")\n(interactions";
    tree(model.interactions, true);
    return fed + "))\n";
}

inline int objectLine(std::size_t i) { return 6 + static_cast<int>(i); }
inline int interactionLine(const ModelSpec& model, std::size_t i)
{
    return 7 + static_cast<int>(model.objects.size() + i);
}

// The model as the federation server writes it into a join answer: handles in list order from 1,
// each class's own elements numbered after the ones it inherits.
inline void fillAnswer(const ModelSpec& model, veltra::NM_Join_Federation_Execution& answer)
{
    std::vector<std::size_t> count(model.objects.size());
    answer.setObjectClassesSize(static_cast<uint32_t>(model.objects.size()));
    for (std::size_t i = 0; i < model.objects.size(); ++i) {
        const ClassSpec& c = model.objects[i];
        veltra::NM_FOM_Object_Class& r = answer.getObjectClasses(static_cast<uint32_t>(i));
        r.setHandle(static_cast<uint32_t>(i + 1));
        r.setSuperClass(static_cast<uint32_t>(c.parent + 1));
        r.setName(c.name);
        const std::size_t inherited = c.parent >= 0 ? count[c.parent] : 0;
        r.setAttributesSize(static_cast<uint32_t>(c.elements));
        for (int e = 0; e < c.elements; ++e) {
            r.getAttributes(e).setHandle(static_cast<uint32_t>(inherited + e + 1));
            r.getAttributes(e).setName(elementName(e, c.elementNameLength));
            r.getAttributes(e).setOrder(veltra::RECEIVE);
            r.getAttributes(e).setTransport(veltra::RELIABLE);
        }
        count[i] = inherited + c.elements;
    }
    count.assign(model.interactions.size(), 0);
    answer.setInteractionClassesSize(static_cast<uint32_t>(model.interactions.size()));
    for (std::size_t i = 0; i < model.interactions.size(); ++i) {
        const ClassSpec& c = model.interactions[i];
        veltra::NM_FOM_Interaction_Class& r = answer.getInteractionClasses(static_cast<uint32_t>(i));
        r.setInteractionClass(static_cast<uint32_t>(i + 1));
        r.setSuperClass(static_cast<uint32_t>(c.parent + 1));
        r.setName(c.name);
        r.setOrder(veltra::RECEIVE);
        r.setTransport(veltra::RELIABLE);
        const std::size_t inherited = c.parent >= 0 ? count[c.parent] : 0;
        r.setParametersSize(static_cast<uint32_t>(c.elements));
        for (int e = 0; e < c.elements; ++e) {
            r.getParameters(e).setHandle(static_cast<uint32_t>(inherited + e + 1));
            r.getParameters(e).setName(elementName(e, c.elementNameLength));
        }
        count[i] = inherited + c.elements;
    }
}

// Builders of the shapes.
inline void chain(std::vector<ClassSpec>& classes, int depth, std::size_t nameLength = 0, int elements = 0)
{
    for (int d = 0; d < depth; ++d) {
        std::string name = "C" + std::to_string(d);
        if (name.size() < nameLength)
            name.append(nameLength - name.size(), 'n');
        classes.push_back({d == 0 ? -1 : static_cast<int>(classes.size()) - 1, name, elements});
    }
}

// One class of `elements` elements (names padded to elementNameLength) and `siblings` subclasses.
inline void siblings(std::vector<ClassSpec>& classes, int elements, int siblings, std::size_t elementNameLength = 0)
{
    const int top = static_cast<int>(classes.size());
    classes.push_back({-1, "T", elements, elementNameLength});
    for (int s = 0; s < siblings; ++s)
        classes.push_back({top, "S" + std::to_string(s)});
}

// A large model real federations could use: 5,000 object classes of 10 attributes (100 trees
// of 50 classes: a chain 20 deep and 30 leaves under the top) and 500 interaction classes of
// 5 parameters (25 trees of 20: a chain 10 deep and 10 leaves under the top).
inline ModelSpec realistic()
{
    ModelSpec model;
    for (int t = 0; t < 100; ++t) {
        const int top = static_cast<int>(model.objects.size());
        for (int d = 0; d < 20; ++d)
            model.objects.push_back({d == 0 ? -1 : top + d - 1, "T" + std::to_string(t) + "D" + std::to_string(d), 10});
        for (int l = 0; l < 30; ++l)
            model.objects.push_back({top, "T" + std::to_string(t) + "L" + std::to_string(l), 10});
    }
    for (int t = 0; t < 25; ++t) {
        const int top = static_cast<int>(model.interactions.size());
        for (int d = 0; d < 10; ++d)
            model.interactions.push_back(
                {d == 0 ? -1 : top + d - 1, "I" + std::to_string(t) + "D" + std::to_string(d), 5});
        for (int l = 0; l < 10; ++l)
            model.interactions.push_back({top, "I" + std::to_string(t) + "L" + std::to_string(l), 5});
    }
    return model;
}

// A model above a limit, with what it is refused for and the class where that shows.
struct Oversized {
    const char* name;
    ModelSpec model;
    std::string reason;        // the words after "object model too large: "; empty: too deep
    std::size_t refusedClass;  // index of the class (object, or interaction when inInteractions)
    bool inInteractions = false;
};

inline std::vector<Oversized> oversized()
{
    std::vector<Oversized> cases;
    const auto add = [&](const char* name, const std::string& reason, std::size_t at, bool inInteractions,
                         auto build) {
        Oversized c{name, {}, reason, at, inInteractions};
        build(c.model);
        cases.push_back(std::move(c));
    };
    const std::string copies = "more than 2000000 attributes and parameters, inherited copies included";
    add("a chain of 8,000 nested classes", "", 256, false, [](ModelSpec& m) { chain(m.objects, 8000); });
    add("a chain of 300 nested interaction classes", "", 256, true,
        [](ModelSpec& m) { chain(m.interactions, 300, 0, 1); });
    // Each subclass copies every attribute of its parent: the top's 3,000 and 666 subclasses'
    // copies are the first total above two million.
    add("3,000 attributes and 3,000 sibling subclasses", copies, 666, false,
        [](ModelSpec& m) { siblings(m.objects, 3000, 3000); });
    add("4,000 attributes and 4,000 sibling subclasses", copies, 500, false,
        [](ModelSpec& m) { siblings(m.objects, 4000, 4000); });
    add("2,000 attributes and 2,000 sibling subclasses", copies, 1000, false,
        [](ModelSpec& m) { siblings(m.objects, 2000, 2000); });
    add("2,500 parameters and 1,000 sibling subclasses", copies, 800, true,
        [](ModelSpec& m) { siblings(m.interactions, 2500, 1000); });
    add("255 nested levels with names of 5,000 bytes", "a class name of 5000 bytes, longer than 4096", 0, false,
        [](ModelSpec& m) { chain(m.objects, 255, 5000); });
    // Level 41 is the first whose qualified name (41 names of 100 and 40 dots) passes 4,096.
    add("255 nested levels with names of 100 bytes", "a class name of 4140 bytes, longer than 4096", 40, false,
        [](ModelSpec& m) { chain(m.objects, 255, 100); });
    add("an attribute name of 5,000 bytes", "an attribute or parameter name of 5000 bytes, longer than 4096", 0,
        false, [](ModelSpec& m) { m.objects.push_back({-1, "T", 1, 5000}); });
    // 1,000 names of 4,000 bytes: the top class and 15 copies of them fit in 64 MiB, not 16.
    add("inherited names above 64 MiB", "more than 67108864 bytes of names", 16, false,
        [](ModelSpec& m) { siblings(m.objects, 1000, 20, 4000); });
    // Classes are counted whole, object and interaction classes together.
    add("100,001 empty classes", "more than 100000 classes", 1, true, [](ModelSpec& m) {
        for (int i = 0; i < 99'999; ++i)
            m.objects.push_back({-1, "K" + std::to_string(i)});
        m.interactions.push_back({-1, "I0"});
        m.interactions.push_back({-1, "I1"});
    });
    return cases;
}

} // namespace modelshapes
