// Class trees found by handle and by qualified name.
#include <veltra/Exception.hh>
#include <veltra/Handle.hh>
#include <veltra/Named.hh>
#include <veltra/TreeNamedAndHandledSet.hh>

#include <gtest/gtest.h>

#include "tests/fom_base/reason_of.hh"

#include <map>
#include <string>
#include <vector>

namespace {

// Counts deletions by handle, so a test sees each class deleted once (or not at all).
std::map<veltra::Handle, int> deletions;

// A class of a tree: what the set needs of its elements, and a subclass set of its own.
class Cls : public veltra::Named, public veltra::Handled<veltra::Handle> {
public:
    // The set type for every level of the tree. Its second template argument is the exception
    // raised for an unknown handle; UnknownHandlesRaiseTheSetsOwnException checks that it is
    // ObjectClassNotDefined here.
    typedef veltra::TreeNamedAndHandledSet<Cls, veltra::ObjectClassNotDefined> Set;
    Cls(const std::string& n, veltra::Handle h) : veltra::Named(n), veltra::Handled<veltra::Handle>(h) {}
    // Every destruction is counted under the class's handle.
    // RootSetDeletesEachClassOnceAndSubclassSetsNone reads these counts to see which set deleted
    // what.
    virtual ~Cls() { ++deletions[getHandle()]; }
    // Links one class under another: the child goes into this class's subclass set with no parent
    // of its own, and the child's back pointer is set. QualifiesNamesBelowNonRootParents finds
    // both filled in after Tree adds a class to the root set with a parent.
    void addSubClass(Cls* c)
    {
        subclasses.add(c, nullptr);
        c->superclass = this;
    }
    // The second argument is false here and true for the root set in Tree. The last test shows
    // that only the set built with true deletes its classes when it is destroyed.
    Set subclasses{"Object Classes", false};
    // This stays null for the roots. CollisionsChangeNothing also checks that it stays null on a
    // class whose add was refused.
    Cls* superclass = nullptr;
};

// ObjectRoot(1) > A(2) > B(3) > D(4); ObjectRoot > X(7) and A > X(8), i.e. X and A.X;
// HLAobjectRoot(5) > C(6); ObjectRoot > E(9) > X(10) gives E.X.
struct Tree {
    // This root set holds all nine classes at every depth and deletes them when the Tree is
    // destroyed.
    Cls::Set set{"Object Classes", true};
    // Maps each handle to its class so add() can find the parent. It also lets tests reach classes
    // directly, without the set under test.
    std::map<veltra::Handle, Cls*> byHandle;
    Tree()
    {
        // The counter is global and every test builds a fresh Tree, so counts from an earlier test
        // must not leak in.
        deletions.clear();
        // Parent 0 makes a root, so a class named here is added to the set with no parent.
        add("ObjectRoot", 1, 0);
        add("A", 2, 1);
        add("B", 3, 2);
        add("D", 4, 3);
        add("HLAobjectRoot", 5, 0);
        add("C", 6, 5);
        // Two classes share the leaf name X: handle 8 under A and handle 10 under E. They become
        // A.X and E.X, which ResolvesNames uses to test ambiguous leaves.
        add("X", 8, 2);
        add("E", 9, 1);
        add("X", 10, 9);
    }
    Cls* add(const std::string& name, veltra::Handle h, veltra::Handle parent)
    {
        Cls* c = new Cls(name, h);
        // at() throws for a parent that has not been added yet, so a parent must be added before
        // its children. Parent 0 means no parent.
        set.add(c, parent ? byHandle.at(parent) : nullptr);
        byHandle[h] = c;
        return c;
    }
};

} // namespace

// A class directly under a root keeps its bare name. Below any other class, the names are joined
// with dots: D under B under A becomes "A.B.D".
TEST(TreeNamedAndHandledSet, QualifiesNamesBelowNonRootParents)
{
    Tree t;
    const std::map<veltra::Handle, std::string> names = {
        {1, "ObjectRoot"}, {2, "A"}, {3, "A.B"}, {4, "A.B.D"}, {5, "HLAobjectRoot"},
        {6, "C"},          {8, "A.X"}, {9, "E"}, {10, "E.X"},
    };
    for (const auto& [h, name] : names) {
        EXPECT_EQ(t.set.getNameFromHandle(h), name);
        EXPECT_EQ(t.set.getObjectFromHandle(h)->getName(), name);
    }
    // The size counts every class at every depth: nine here.
    EXPECT_EQ(t.set.size(), names.size());
    // Each parent holds its direct subclasses under the same names.
    EXPECT_EQ(t.byHandle[2]->subclasses.size(), 2u);
    // A's own subclass set files B under the qualified name "A.B", not under "B".
    EXPECT_EQ(t.byHandle[2]->subclasses.getHandleFromName("A.B"), 3u);
    EXPECT_EQ(t.byHandle[4]->superclass, t.byHandle[3]);
    // Name order and handle order.
    std::vector<std::string> byName;
    for (auto it = t.set.begin(); it != t.set.end(); ++it)
        byName.push_back(it->first);
    // begin() walks the classes in byte order of their qualified names. Upper case sorts first, so
    // "HLAobjectRoot" comes before "ObjectRoot" and "E.X" before it.
    EXPECT_EQ(byName, (std::vector<std::string>{"A", "A.B", "A.B.D", "A.X", "C", "E", "E.X", "HLAobjectRoot",
                                                "ObjectRoot"}));
    std::vector<veltra::Handle> byHandle;
    // handled_begin() walks the classes in ascending handle order.
    for (auto it = t.set.handled_begin(); it != t.set.handled_end(); ++it)
        byHandle.push_back(it->first);
    EXPECT_EQ(byHandle, (std::vector<veltra::Handle>{1, 2, 3, 4, 5, 6, 8, 9, 10}));
}

// Names are looked up as given. A leading ObjectRoot, HLAobjectRoot, InteractionRoot or
// HLAinteractionRoot is passed over; a bare leaf is found anywhere. Matching is case-sensitive,
// and the empty name fails.
TEST(TreeNamedAndHandledSet, ResolvesNames)
{
    Tree t;
    struct Case {
        const char* name;
        veltra::Handle handle;  // 0: NameNotFound with the name as reason
    } cases[] = {
        {"ObjectRoot", 1},          {"HLAobjectRoot", 5},    {"ObjectRoot.A.B", 3}, {"A.B", 3},
        {"B", 3},                   {"ObjectRoot.B", 3},     {"HLAobjectRoot.A.B.D", 4},
        {"InteractionRoot.A", 2},   {"HLAinteractionRoot.C", 6}, {"D", 4},
        {"X", 8},  // A.X and E.X share the leaf: the smallest qualified name wins
        {"E.X", 10},                {"D.X", 0},              {"Nope", 0},           {"A.Nope", 0},
        {"objectroot", 0},          {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Handle 0 belongs to no class in the tree, so it marks the cases that must fail.
        if (c.handle != 0)
            EXPECT_EQ(t.set.getHandleFromName(c.name), c.handle);
        else
            EXPECT_EQ(reasonOf<veltra::NameNotFound>([&] { t.set.getHandleFromName(c.name); }), c.name);
    }
}

// Lookups by an unknown handle raise the set's own exception type. The text names the handle in
// angle brackets.
TEST(TreeNamedAndHandledSet, UnknownHandlesRaiseTheSetsOwnException)
{
    Tree t;
    EXPECT_EQ(reasonOf<veltra::ObjectClassNotDefined>([&] { t.set.getObjectFromHandle(0); }),
              "Unknown Object Handle <0>");
    EXPECT_EQ(reasonOf<veltra::ObjectClassNotDefined>([&] { t.set.getNameFromHandle(77); }),
              "Unknown Object Handle <77>");
    // The interaction set is built with only a name and holds no classes. Its unknown-handle text
    // is the same as the object set's.
    veltra::TreeNamedAndHandledSet<Cls, veltra::InteractionClassNotDefined> interactions("Interaction Classes");
    EXPECT_EQ(interactions.getSetName(), "Interaction Classes");
    EXPECT_EQ(reasonOf<veltra::InteractionClassNotDefined>([&] { interactions.getObjectFromHandle(3); }),
              "Unknown Object Handle <3>");
}

// Each case gets a fresh Tree. A refused add must raise RTIinternalError and leave the new class's
// bare name, its superclass, the parent's subclass set and the root set all as they were.
TEST(TreeNamedAndHandledSet, CollisionsChangeNothing)
{
    struct Case {
        const char* what;
        const char* name;
        veltra::Handle handle, parent;
        const char* reason;
    } cases[] = {
        {"same name under the same parent", "A", 11, 1,
         "Name collision another object class named <A> with handle <2> was found when trying to add identically "
         "named object class with handle <11"},
        {"same name under another root", "A", 12, 5,
         "Name collision another object class named <A> with handle <2> was found when trying to add identically "
         "named object class with handle <12"},
        {"same qualified name", "B", 13, 2,
         "Name collision another object class named <A.B> with handle <3> was found when trying to add identically "
         "named object class with handle <13"},
        {"same handle", "Z", 3, 2,
         "Handle collision another object class with handle <3> named <A.B> was found when trying to add object "
         "class named <A.Z>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree t;
        // For "same name under another root", A under HLAobjectRoot keeps the bare name "A" and so
        // collides with the existing A (2).
        Cls* parent = t.byHandle[c.parent];
        const size_t parentSubclasses = parent->subclasses.size();
        Cls* extra = new Cls(c.name, c.handle);
        EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { t.set.add(extra, parent); }), c.reason);
        EXPECT_EQ(extra->getName(), c.name);
        EXPECT_EQ(extra->superclass, nullptr);
        EXPECT_EQ(parent->subclasses.size(), parentSubclasses);
        EXPECT_EQ(t.set.size(), 9u);
        // The class that was already there must still be found. That is handle 3 (A.B) for the
        // handle collision, and handle 2 (A) for every other case.
        EXPECT_EQ(t.set.getObjectFromHandle(c.handle == 3 ? 3 : 2)->getName(), c.handle == 3 ? "A.B" : "A");
        // The refused class was not taken in by the set, so the test must delete it itself.
        delete extra;
    }
}

// A set built with false that holds A and an orphan deletes neither of them. A is deleted later,
// by the Tree's root set.
TEST(TreeNamedAndHandledSet, RootSetDeletesEachClassOnceAndSubclassSetsNone)
{
    {
        Tree t;
        {
            Cls::Set subclasses("Object Classes", false);
            Cls* orphan = new Cls("Orphan", 40);
            subclasses.add(t.byHandle[2], nullptr);
            subclasses.add(orphan, nullptr);
            EXPECT_EQ(subclasses.size(), 2u);
            // The orphan is deleted by hand, which gives exactly one count for handle 40.
            delete orphan;
        }
        EXPECT_EQ(deletions[2], 0);
        EXPECT_EQ(deletions[40], 1);
    }
    // Tree t is destroyed at the closing brace above. Each of the nine handles must then have been
    // deleted exactly once: A (2) was not deleted a second time by the subclass set, and its own
    // subclasses did not delete their members.
    for (veltra::Handle h : {1u, 2u, 3u, 4u, 5u, 6u, 8u, 9u, 10u})
        EXPECT_EQ(deletions[h], 1) << h;
}
