// Handle sets and handle/value pair sets: front insertion, index order, copies of values,
// removal rules and texts.
#include <veltra/BasicMessage.hh>
#include <veltra/Exception.hh>
#include <veltra/HandleSet.hh>
#include <veltra/HandleValuePairSet.hh>
#include <veltra/ValueList.hh>

#include <gtest/gtest.h>

#include "tests/fom_base/reason_of.hh"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Lists the handles by index, from 0 to size() - 1.
template <class Set>
std::vector<veltra::Handle> handles(const Set& s)
{
    std::vector<veltra::Handle> out;
    for (uint32_t i = 0; i < s.size(); ++i)
        out.push_back(s.getHandle(i));
    return out;
}

template <class Set>
std::string value(const Set& s, uint32_t i)
{
    // The length is set to 99 beforehand so that a getter which failed to write it would show.
    uint32_t length = 99;
    const char* p = s.getValuePointer(i, length);
    return std::string(p, length);
}

// The same script on both pair sets.
template <class Set>
void pairSetScript()
{
    Set set(10);
    EXPECT_EQ(set.size(), 0u);
    // On an empty set, index 0 is already out of range; the reason is empty.
    EXPECT_EQ(reasonOf<veltra::ArrayIndexOutOfBounds>([&] { set.getHandle(0); }), "");

    char caller[4] = {'a', 'b', 'c', 0};
    // Each add inserts at index 0. After these four adds the order is 4 ("yy"), 4 ("x"), 9, 7.
    set.add(7, caller, 3);
    // A zero-length value is accepted and reports length 0.
    set.add(9, caller, 0);
    set.add(4, "x", 1);
    set.add(4, "yy", 2);
    caller[0] = 'Z';  // the set holds its own copy
    EXPECT_EQ(handles(set), (std::vector<veltra::Handle>{4, 4, 9, 7}));
    EXPECT_EQ(set.getValueLength(2), 0u);
    EXPECT_EQ(set.getValueLength(3), 3u);
    EXPECT_EQ(value(set, 3), "abc");
    EXPECT_EQ(value(set, 0), "yy");
    char out[8] = {};
    uint32_t length = 0;
    set.getValue(3, out, length);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(std::string(out, 3), "abc");
    // Index 4 equals the size, and every accessor raises ArrayIndexOutOfBounds with an empty
    // reason.
    for (auto read : std::vector<std::function<void()>>{
             [&] { set.getHandle(4); }, [&] { set.getValueLength(4); }, [&] { set.getValue(4, out, length); },
             [&] { set.getValuePointer(4, length); }})
        EXPECT_EQ(reasonOf<veltra::ArrayIndexOutOfBounds>(read), "");

    // A pointer to a value stays valid while other pairs come and go.
    const char* kept = set.getValuePointer(3, length);
    // remove(handle) drops only the first match by index. With two pairs for handle 4, that is the
    // newer one, "yy", so "x" moves to the front.
    set.remove(4);  // the newer of the two
    EXPECT_EQ(handles(set), (std::vector<veltra::Handle>{4, 9, 7}));
    EXPECT_EQ(value(set, 0), "x");
    // 100 fillers are pushed in front. The pointer to "abc" must still read correctly after this
    // growth and the removal that follows.
    for (int i = 0; i < 100; ++i)
        set.add(100 + i, "filler", 6);
    set.remove(9);
    EXPECT_EQ(std::string(kept, 3), "abc");
    set.remove(4);
    // After the second remove(4) no pair with handle 4 is left, so a third remove raises.
    EXPECT_EQ(reasonOf<veltra::ArrayIndexOutOfBounds>([&] { set.remove(4); }), "");
    // 101 pairs remain: the 100 fillers plus handle 7.
    EXPECT_EQ(set.size(), 101u);

    // Iteration does not iterate; moveFrom is not provided and changes nothing.
    EXPECT_EQ(set.start(), 0u);
    EXPECT_FALSE(set.valid(0));
    EXPECT_EQ(set.next(0), 0u);
    Set other;
    other.add(1, "q", 1);
    uint32_t index = 0;
    // moveFrom raises and leaves both sets as they were: 101 pairs and 1 pair.
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { set.moveFrom(other, index); }), "Unimplemented service");
    EXPECT_EQ(set.size(), 101u);
    EXPECT_EQ(other.size(), 1u);

    set.empty();
    EXPECT_EQ(set.size(), 0u);
    // Emptying an already empty set is allowed.
    set.empty();
    EXPECT_EQ(set.size(), 0u);
}

} // namespace

TEST(HandleValuePairSet, AttributeSet)
{
    pairSetScript<veltra::AttributeHandleValuePairSet>();
    veltra::AttributeHandleValuePairSet set(0);
    // Index 5 is past the end of the empty set, yet no exception is raised: the transport and
    // order getters give RELIABLE and RECEIVE.
    EXPECT_EQ(set.getTransportType(5), veltra::RELIABLE);
    EXPECT_EQ(set.getOrderType(5), veltra::RECEIVE);
}

TEST(HandleValuePairSet, ParameterSet)
{
    pairSetScript<veltra::ParameterHandleValuePairSet>();
    veltra::ParameterHandleValuePairSet set(0);
    // The parameter set's getters take no index and both return 1.
    EXPECT_EQ(set.getTransportType(), 1u);
    EXPECT_EQ(set.getOrderType(), 1u);
}

TEST(HandleSet, FrontInsertionAndRemovalOfEveryCopy)
{
    veltra::AttributeHandleSet attributes(4);
    veltra::FederateHandleSet federates;
    // Both kinds of set insert at the front and keep duplicate handles, giving 5, 5, 3, 2, 1.
    for (veltra::Handle h : {1u, 2u, 3u, 5u, 5u}) {
        attributes.add(h);
        federates.add(h);
    }
    EXPECT_EQ(handles(attributes), (std::vector<veltra::Handle>{5, 5, 3, 2, 1}));
    EXPECT_EQ(handles(federates), (std::vector<veltra::Handle>{5, 5, 3, 2, 1}));
    EXPECT_EQ(reasonOf<veltra::ArrayIndexOutOfBounds>([&] { attributes.getHandle(5); }), "");
    EXPECT_EQ(reasonOf<veltra::ArrayIndexOutOfBounds>([&] { federates.getHandle(5); }), "");
    EXPECT_TRUE(attributes.isMember(3));
    EXPECT_FALSE(federates.isMember(4));

    // remove drops every copy of the handle, so both 5s go.
    attributes.remove(5);
    federates.remove(5);
    EXPECT_EQ(handles(attributes), (std::vector<veltra::Handle>{3, 2, 1}));
    EXPECT_EQ(handles(federates), (std::vector<veltra::Handle>{3, 2, 1}));
    // Removing an absent handle raises a different exception type for each kind of set. Each text
    // names the class, the method and the handle.
    EXPECT_EQ(reasonOf<veltra::AttributeNotDefined>([&] { attributes.remove(5); }),
              "AttributeHandleSet::remove(AttributeHandle) Attribute <5> not member of the set");
    // The largest uint32_t handle is printed in full decimal.
    EXPECT_EQ(reasonOf<veltra::ArrayIndexOutOfBounds>([&] { federates.remove(4294967295u); }),
              "FederateHandleSet::remove(FederateHandle) Federate <4294967295> not member of the set");
    EXPECT_EQ(attributes.size(), 3u);
    EXPECT_EQ(federates.size(), 3u);

    EXPECT_FALSE(attributes.isEmpty());
    attributes.empty();
    federates.empty();
    EXPECT_TRUE(attributes.isEmpty());
    EXPECT_EQ(federates.size(), 0u);
    attributes.empty();
    EXPECT_TRUE(attributes.isEmpty());
}

// ValueList entry 1 is never set, so it goes into the set as an empty value.
TEST(HandleValuePairSet, TakesAndGivesMessageValues)
{
    veltra::ValueList values;
    values.resize(3);
    values.set(0, "first", 5);
    values.set(2, "third", 5);
    veltra::AttributeHandleValuePairSet set;
    for (uint32_t i = 0; i < values.size(); ++i)
        set.add(10 + i, values[i]);
    const veltra::AttributeValue_t bytes = {'v', '\0', 'w'};
    set.add(20, bytes);
    // Changing the source list after add leaves the set's value "first" unchanged.
    values.set(0, "changed", 7);  // the set keeps its own copies

    EXPECT_EQ(handles(set), (std::vector<veltra::Handle>{20, 12, 11, 10}));
    veltra::ValueList back;
    back.resize(set.size());
    for (uint32_t i = 0; i < set.size(); ++i)
        back.set(i, set.getValueView(i));
    EXPECT_EQ(back[0], bytes);
    EXPECT_EQ(back[1].toString(), "third");
    EXPECT_TRUE(back[2].empty());
    EXPECT_EQ(back[3].toString(), "first");
}
