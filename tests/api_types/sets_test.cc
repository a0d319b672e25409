// The library's sets and region behind the API interfaces, reached the way a
// federate reaches them: through the factories and the interfaces.
#include <RTI.hh>
#include <fedtime.hh>

#include "duzAZA/src/types/RTItypesImp.hh"
#include "foreign_types.hh"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs call and returns the reason of the exception of class X it raises; fails
// the test when it raises nothing or another class.
template <class X, class Call>
std::string reasonOf(Call call)
{
    // Exceptions that are neither X nor an RTI::Exception are not caught here and propagate to the
    // test framework.
    try {
        call();
    }
    catch (const X& e) {
        // A null reason becomes "<null>", so a test that expects "" can tell an empty reason apart
        // from a missing one.
        return e._reason != nullptr ? e._reason : "<null>";
    }
    catch (const RTI::Exception& e) {
        // An RTI exception of another class fails the test and returns "<other>", which compares
        // unequal to any real reason.
        ADD_FAILURE() << "raised " << e._name;
        return "<other>";
    }
    ADD_FAILURE() << "raised nothing";
    return "<none>";
}

// Builds the string from the pointer and an explicit length, so embedded zero bytes are kept; the
// two overloads exist because the attribute and parameter set interfaces share no base.
std::string valueAt(const RTI::AttributeHandleValuePairSet& set, RTI::ULong i)
{
    RTI::ULong length = 0;
    const char* pointer = set.getValuePointer(i, length);
    return std::string(pointer, length);
}

std::string valueAt(const RTI::ParameterHandleValuePairSet& set, RTI::ULong i)
{
    RTI::ULong length = 0;
    const char* pointer = set.getValuePointer(i, length);
    return std::string(pointer, length);
}

// The pair sets' shared behaviour, run on both forms.
template <class Set>
void checkPairSet(Set& set)
{
    // The template works on either interface because both offer add, remove, getHandle and the
    // value accessors under the same names.
    EXPECT_EQ(0u, set.size());
    set.add(3, "a", 1);
    set.add(7, "bb", 2);
    // A second pair with handle 7 is added on purpose: both stay, at positions 1 ("bb") and 2
    // ("ccc").
    set.add(7, "ccc", 3);
    set.add(9, "dddd", 4);
    // ASSERT rather than EXPECT, because the index checks below read up to position 3 and would go
    // out of range on a shorter set.
    ASSERT_EQ(4u, set.size());

    // Positions in insertion order, duplicates kept.
    EXPECT_EQ(3u, set.getHandle(0));
    // Position 3 holds the last pair added, handle 9 with "dddd".
    EXPECT_EQ(9u, set.getHandle(3));
    EXPECT_EQ(2u, set.getValueLength(1));
    char buffer[8] = {0};
    // Seeded with 99 so that the check below proves getValue overwrote the length with 3.
    RTI::ULong length = 99;
    set.getValue(2, buffer, length);
    EXPECT_EQ(3u, length);
    EXPECT_EQ(0, std::memcmp(buffer, "ccc", 3));
    EXPECT_EQ("dddd", valueAt(set, 3));

    // Index checks: at size raises with an empty reason, size - 1 is the last one added.
    EXPECT_EQ("", reasonOf<RTI::ArrayIndexOutOfBounds>([&] { set.getHandle(4); }));
    // Position 4 equals the size, the first index past the end.
    EXPECT_EQ("", reasonOf<RTI::ArrayIndexOutOfBounds>([&] { set.getValueLength(4); }));
    EXPECT_EQ("", reasonOf<RTI::ArrayIndexOutOfBounds>([&] { set.getValue(4, buffer, length); }));
    // ~0UL is the largest index possible and must be refused, not wrapped round.
    EXPECT_EQ("", reasonOf<RTI::ArrayIndexOutOfBounds>([&] { set.getValuePointer(~0UL, length); }));

    // remove erases the first match only; the rest move up in order.
    set.remove(7);
    ASSERT_EQ(3u, set.size());
    EXPECT_EQ(3u, set.getHandle(0));
    EXPECT_EQ(7u, set.getHandle(1));
    EXPECT_EQ("ccc", valueAt(set, 1));
    EXPECT_EQ(9u, set.getHandle(2));

    // Removing an absent handle raises and changes nothing.
    EXPECT_EQ("", reasonOf<RTI::ArrayIndexOutOfBounds>([&] { set.remove(42); }));
    EXPECT_EQ(3u, set.size());

    // Zero-length values.
    set.add(11, "", 0);
    EXPECT_EQ(0u, set.getValueLength(3));
    buffer[0] = 'x';
    length = 99;
    set.getValue(3, buffer, length);
    EXPECT_EQ(0u, length);
    // With a length of 0, getValue writes nothing, so the marker 'x' survives.
    EXPECT_EQ('x', buffer[0]);

    // Iteration helpers are inert; iteration is by index.
    EXPECT_EQ(0u, set.start());
    // valid, start and next all return 0 whatever their input, so callers must walk the set by
    // index from 0 to size() - 1.
    EXPECT_EQ(0u, set.valid(set.start()));
    EXPECT_EQ(0u, set.next(0));

    RTI::ULong index = 0;
    // moveFrom always raises here, even with the set as its own source, and the next check shows
    // it moved nothing.
    EXPECT_EQ("unimplemented function moveFrom()", reasonOf<RTI::RTIinternalError>([&] { set.moveFrom(set, index); }));
    EXPECT_EQ(4u, set.size());

    // empty clears every pair and leaves the set usable with size 0.
    set.empty();
    EXPECT_EQ(0u, set.size());
}

TEST(AttributeHandleValuePairSet, TableOfBehaviour)
{
    // The factory returns a new object the caller owns; the count passed in does not set the size,
    // which starts at 0.
    std::unique_ptr<RTI::AttributeHandleValuePairSet> set(RTI::AttributeSetFactory::create(4));
    checkPairSet(*set);
}

TEST(ParameterHandleValuePairSet, TableOfBehaviour)
{
    std::unique_ptr<RTI::ParameterHandleValuePairSet> set(RTI::ParameterSetFactory::create(4));
    checkPairSet(*set);
}

TEST(AttributeHandleValuePairSet, TransportOrderAndRegion)
{
    std::unique_ptr<RTI::AttributeHandleValuePairSet> set(RTI::AttributeSetFactory::create(0));
    // Index 1000 is far past the size of 0, yet the transport and order types answer 1 with no
    // index check.
    EXPECT_EQ(1u, set->getTransportType(1000));
    EXPECT_EQ(1u, set->getOrderType(1000));
    EXPECT_EQ("unimplemented function getRegion()", reasonOf<RTI::RTIinternalError>([&] { set->getRegion(0); }));
}

TEST(ParameterHandleValuePairSet, TransportOrderAndRegion)
{
    std::unique_ptr<RTI::ParameterHandleValuePairSet> set(RTI::ParameterSetFactory::create(0));
    EXPECT_EQ(1u, set->getTransportType());
    EXPECT_EQ(1u, set->getOrderType());
    EXPECT_EQ("unimplemented function getRegion()", reasonOf<RTI::RTIinternalError>([&] { set->getRegion(); }));
}

// remove erases the earlier of two pairs with the same handle, so "second" is what remains at
// position 0.
TEST(AttributeHandleValuePairSet, DuplicateHandleThenRemoveKeepsTheLaterPair)
{
    std::unique_ptr<RTI::AttributeHandleValuePairSet> set(RTI::AttributeSetFactory::create(2));
    set->add(5, "first", 5);
    set->add(5, "second", 6);
    EXPECT_EQ(2u, set->size());
    set->remove(5);
    ASSERT_EQ(1u, set->size());
    EXPECT_EQ("second", valueAt(*set, 0));
}

TEST(AttributeHandleValuePairSet, ValuesAreCopiedAndHandlesKeptWhole)
{
    char value[] = {'a', '\0', 'b'};
    std::unique_ptr<RTI::AttributeHandleValuePairSet> set(RTI::AttributeSetFactory::create(1));
    // 2^32 + 5, that is 4294967301, which needs more than 32 bits.
    const RTI::ULong wide = (1UL << 32) + 5;
    set->add(wide, value, 3);
    // Changing the caller's buffer after add leaves the stored value as "a\0b", which shows add
    // copied the bytes.
    value[0] = 'z';
    EXPECT_EQ(std::string("a\0b", 3), valueAt(*set, 0));
    // A handle too wide for the wire is kept as given, so the request that would carry it can refuse it.
    EXPECT_EQ(wide, set->getHandle(0));
}

TEST(AttributeHandleValuePairSet, BuiltFromPairsForCallbacks)
{
    // Pairs of the library's own type, the form in which the set is built for callbacks instead of
    // through add.
    std::vector<veltra::AttributeHandleValuePair> pairs;
    pairs.emplace_back(4, veltra::AttributeValue_t{'x'});
    pairs.emplace_back(8, veltra::AttributeValue_t{});
    veltra::AttributeHandleValuePairSetImp set(pairs);
    EXPECT_EQ(2u, set.size());
    EXPECT_EQ("x", valueAt(set, 0));
    EXPECT_EQ(0u, set.getValueLength(1));
    EXPECT_EQ(1u, set.getTransportType(0));
    // The same address on both calls shows the accessor returns the stored vector by reference
    // rather than building a new one.
    EXPECT_EQ(&set.getAttributeHandleValuePairs(), &set.getAttributeHandleValuePairs());
    EXPECT_EQ(pairs, set.getAttributeHandleValuePairs());

    // The parameter set takes the same pair type, so one vector can build both sets.
    veltra::ParameterHandleValuePairSetImp parameters(pairs);
    EXPECT_EQ(pairs, parameters.getParameterHandleValuePairs());
    EXPECT_EQ(1u, parameters.getOrderType());
}

TEST(AttributeHandleSet, TableOfBehaviour)
{
    // The count 3 is only a hint, and the set starts empty.
    std::unique_ptr<RTI::AttributeHandleSet> set(RTI::AttributeHandleSetFactory::create(3));
    EXPECT_EQ(RTI::RTI_TRUE, set->isEmpty());
    set->add(10);
    set->add(20);
    // The handle 10 is added twice, the set keeps both, and getHandle(2) returns the second one.
    set->add(10);
    EXPECT_EQ(3u, set->size());
    EXPECT_EQ(RTI::RTI_FALSE, set->isEmpty());
    EXPECT_EQ(10u, set->getHandle(2));
    EXPECT_EQ("", reasonOf<RTI::ArrayIndexOutOfBounds>([&] { set->getHandle(3); }));
    EXPECT_EQ(RTI::RTI_TRUE, set->isMember(20));
    EXPECT_EQ(RTI::RTI_FALSE, set->isMember(30));

    // Only the first 10 is erased, which leaves [20, 10] in that order.
    set->remove(10);
    ASSERT_EQ(2u, set->size());
    EXPECT_EQ(20u, set->getHandle(0));
    EXPECT_EQ(10u, set->getHandle(1));
    // Removing an absent handle raises and leaves both entries in place.
    EXPECT_EQ("", reasonOf<RTI::ArrayIndexOutOfBounds>([&] { set->remove(30); }));
    EXPECT_EQ(2u, set->size());

    set->empty();
    EXPECT_EQ(0u, set->size());
    EXPECT_EQ(RTI::RTI_TRUE, set->isEmpty());
}

TEST(AttributeHandleSet, BuiltFromHandleLists)
{
    // Built from API handles, with the duplicate 2 kept.
    veltra::AttributeHandleSetImp fromApi(std::vector<RTI::AttributeHandle>{1, 2, 2});
    EXPECT_EQ((std::vector<RTI::AttributeHandle>{1, 2, 2}), fromApi.getAttributeHandles());
    // The largest 32-bit handle, 4294967295, comes through widened to the API type without change.
    veltra::AttributeHandleSetImp fromCore(std::vector<veltra::AttributeHandle>{4294967295u, 0});
    EXPECT_EQ((std::vector<RTI::AttributeHandle>{4294967295UL, 0}), fromCore.getAttributeHandles());
}

TEST(FederateHandleSet, TableOfBehaviour)
{
    // Behaves like the attribute handle set: duplicates are kept, and remove takes out only the
    // first match.
    std::unique_ptr<RTI::FederateHandleSet> set(RTI::FederateHandleSetFactory::create(2));
    set->add(1);
    set->add(2);
    set->add(1);
    EXPECT_EQ(3u, set->size());
    EXPECT_EQ(2u, set->getHandle(1));
    // Index 3 equals the size of three entries, so it is the first index out of range.
    EXPECT_EQ("", reasonOf<RTI::ArrayIndexOutOfBounds>([&] { set->getHandle(3); }));
    EXPECT_EQ("", reasonOf<RTI::ArrayIndexOutOfBounds>([&] { set->remove(5); }));
    EXPECT_EQ(RTI::RTI_FALSE, set->isMember(5));
    set->remove(1);
    EXPECT_EQ(2u, set->getHandle(0));
    EXPECT_EQ(1u, set->getHandle(1));
    set->empty();
    EXPECT_EQ(0u, set->size());
}

TEST(SetFactories, MakeEmptySetsOfTheLibrarysClasses)
{
    std::unique_ptr<RTI::AttributeHandleValuePairSet> a(RTI::AttributeSetFactory::create(1000));
    std::unique_ptr<RTI::AttributeHandleSet> h(RTI::AttributeHandleSetFactory::create(1000));
    std::unique_ptr<RTI::FederateHandleSet> f(RTI::FederateHandleSetFactory::create(0));
    std::unique_ptr<RTI::ParameterHandleValuePairSet> p(RTI::ParameterSetFactory::create(1000));
    EXPECT_EQ(0u, a->size() + h->size() + f->size() + p->size());
    // Each factory result must be the library's own class, since the conversion tested below
    // refuses any other class.
    EXPECT_NE(nullptr, dynamic_cast<veltra::AttributeHandleValuePairSetImp*>(a.get()));
    EXPECT_NE(nullptr, dynamic_cast<veltra::AttributeHandleSetImp*>(h.get()));
    EXPECT_NE(nullptr, dynamic_cast<veltra::FederateHandleSetImp*>(f.get()));
    EXPECT_NE(nullptr, dynamic_cast<veltra::ParameterHandleValuePairSetImp*>(p.get()));
}

TEST(SetFactories, ACountNoProcessCanHoldIsMemoryExhausted)
{
    // ~0UL entries cannot fit in any process, so each factory must raise MemoryExhausted. Any
    // other class fails through reasonOf, and the delete frees a set that was returned by mistake.
    const RTI::ULong absurd = ~0UL;
    EXPECT_NE("<none>", reasonOf<RTI::MemoryExhausted>([&] { delete RTI::AttributeSetFactory::create(absurd); }));
    EXPECT_NE("<none>", reasonOf<RTI::MemoryExhausted>([&] { delete RTI::AttributeHandleSetFactory::create(absurd); }));
    EXPECT_NE("<none>", reasonOf<RTI::MemoryExhausted>([&] { delete RTI::FederateHandleSetFactory::create(absurd); }));
    EXPECT_NE("<none>", reasonOf<RTI::MemoryExhausted>([&] { delete RTI::ParameterSetFactory::create(absurd); }));
}

// ----- region

// Two extents over two dimensions: extent k spans [10k + d, 100k + d] in dimension d.
std::vector<veltra::Extent> twoExtents()
{
    // Dimension handles start at 1, so each extent is built with 2 dimensions that are read back
    // as handles 1 and 2.
    std::vector<veltra::Extent> extents(2, veltra::Extent(2));
    for (uint32_t k = 0; k < 2; ++k)
        for (uint32_t d = 1; d <= 2; ++d) {
            // The lower bound is 10k + d: 1 and 2 for extent 0, 11 and 12 for extent 1.
            extents[k].setRangeLowerBound(d, 10 * k + d);
            // The upper bound is 100k + 50 + d: 51 and 52 for extent 0, 151 and 152 for extent 1.
            extents[k].setRangeUpperBound(d, 100 * k + 50 + d);
        }
    return extents;
}

TEST(Region, CreationReportsItsExtents)
{
    // Space handle -3 is accepted because SpaceHandle is a signed long.
    veltra::RegionImp region(12, -3, twoExtents());
    const RTI::Region& api = region;
    EXPECT_EQ(12u, region.getHandle());
    EXPECT_EQ(-3, api.getSpaceHandle());
    EXPECT_EQ(2u, api.getNumberOfExtents());
    EXPECT_EQ(2u, region.getExtents().size());
    // Extent 1, dimension 2: lower bound 10 + 2 = 12 and upper bound 100 + 50 + 2 = 152.
    EXPECT_EQ(12u, api.getRangeLowerBound(1, 2));
    EXPECT_EQ(152u, api.getRangeUpperBound(1, 2));
    // At creation the notification limits equal the bounds: 1 and 51 for extent 0, dimension 1.
    EXPECT_EQ(1u, api.getRangeLowerBoundNotificationLimit(0, 1));
    EXPECT_EQ(51u, api.getRangeUpperBoundNotificationLimit(0, 1));
}

TEST(Region, EditsShowInTheBoundsAndReachTheLimitsOnlyAtCommit)
{
    veltra::RegionImp region(1, 1, twoExtents());
    region.setRangeUpperBound(0, 2, 777);
    region.setRangeLowerBound(1, 1, 5);
    EXPECT_EQ(777u, region.getRangeUpperBound(0, 2));
    EXPECT_EQ(5u, region.getRangeLowerBound(1, 1));
    // Before commit the limits still hold the original bounds, 52 and 11, even though the bounds
    // read back 777 and 5.
    EXPECT_EQ(52u, region.getRangeUpperBoundNotificationLimit(0, 2));
    EXPECT_EQ(11u, region.getRangeLowerBoundNotificationLimit(1, 1));
    // commit copies the edited bounds into the notification limits.
    region.commit();
    EXPECT_EQ(777u, region.getRangeUpperBoundNotificationLimit(0, 2));
    EXPECT_EQ(5u, region.getRangeLowerBoundNotificationLimit(1, 1));
    // The largest 32-bit value is a valid bound and reads back unchanged.
    region.setRangeUpperBound(0, 2, 4294967295UL);
    EXPECT_EQ(4294967295UL, region.getRangeUpperBound(0, 2));
}

TEST(Region, RefusalsLeaveTheRegionUnchanged)
{
    veltra::RegionImp region(1, 1, twoExtents());
    // Extent index 2 is one past the two extents, and dimensions 0 and 3 lie outside the handles 1
    // and 2.
    const char* extentText = "Extent index above limit";
    const char* dimensionText = "Invalid dimension handle";
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* reason;
    } cases[] = {
        {"get lower, extent 2", [&] { region.getRangeLowerBound(2, 1); }, extentText},
        {"get upper, extent 2", [&] { region.getRangeUpperBound(2, 1); }, extentText},
        {"set lower, extent 2", [&] { region.setRangeLowerBound(2, 1, 0); }, extentText},
        {"set upper, extent 2", [&] { region.setRangeUpperBound(2, 1, 0); }, extentText},
        {"lower limit, extent 2", [&] { region.getRangeLowerBoundNotificationLimit(2, 1); }, extentText},
        {"upper limit, extent 2", [&] { region.getRangeUpperBoundNotificationLimit(2, 1); }, extentText},
        {"get lower, dimension 0", [&] { region.getRangeLowerBound(0, 0); }, dimensionText},
        {"get upper, dimension 3", [&] { region.getRangeUpperBound(0, 3); }, dimensionText},
        {"set lower, dimension 0", [&] { region.setRangeLowerBound(0, 0, 0); }, dimensionText},
        {"set upper, dimension 3", [&] { region.setRangeUpperBound(1, 3, 0); }, dimensionText},
        {"limit, dimension 3", [&] { region.getRangeUpperBoundNotificationLimit(0, 3); }, dimensionText},
        // 2^32 + 1 must not wrap round to dimension 1.
        {"set lower, dimension 2^32+1", [&] { region.setRangeLowerBound(0, (1UL << 32) + 1, 0); }, dimensionText},
        {"get lower, dimension 2^32+1", [&] { region.getRangeLowerBound(0, (1UL << 32) + 1); }, dimensionText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each refused call must raise ArrayIndexOutOfBounds with exactly the text named for its
        // case.
        EXPECT_EQ(c.reason, reasonOf<RTI::ArrayIndexOutOfBounds>(c.call));
    }
    // A bound the axis cannot hold is refused, not cut to 32 bits.
    EXPECT_NE("<none>", reasonOf<RTI::RTIinternalError>([&] { region.setRangeLowerBound(0, 1, (1UL << 32) + 7); }));

    // The region was built from its own copy of twoExtents, so a fresh copy gives the values every
    // refusal must have left in place.
    const std::vector<veltra::Extent> original = twoExtents();
    for (RTI::ExtentIndex e = 0; e < 2; ++e)
        for (RTI::DimensionHandle d = 1; d <= 2; ++d) {
            EXPECT_EQ(original[e].getRangeLowerBound(d), region.getRangeLowerBound(e, d));
            EXPECT_EQ(original[e].getRangeUpperBound(d), region.getRangeUpperBound(e, d));
        }
}

// ----- veltra_cast

struct FederatesOwnTime : RTIfedTime {
    // A subclass of RTIfedTime, defined by the federate and not by the library, holding 4.0.
    FederatesOwnTime() : RTIfedTime(4.0) {}
};

TEST(VeltraCast, AcceptsTheLibrarysClassesAndKeepsConstness)
{
    std::unique_ptr<RTI::AttributeHandleSet> set(RTI::AttributeHandleSetFactory::create(1));
    set->add(6);
    const RTI::AttributeHandleSet& constSet = *set;
    // veltra_cast<T>() is a function object; applied to a const interface reference it yields a
    // const reference to the same object, as the address check shows.
    const veltra::AttributeHandleSetImp& imp = veltra::veltra_cast<veltra::AttributeHandleSetImp>()(constSet);
    EXPECT_EQ(set.get(), &imp);
    EXPECT_EQ(6u, imp.getAttributeHandles().at(0));
    // Given a non-const reference it yields a mutable one, and an add through it shows in the set,
    // whose size becomes 2.
    veltra::AttributeHandleSetImp& mutableImp = veltra::veltra_cast<veltra::AttributeHandleSetImp>()(*set);
    mutableImp.add(7);
    EXPECT_EQ(2u, set->size());

    std::unique_ptr<RTI::AttributeHandleValuePairSet> pairs(RTI::AttributeSetFactory::create(1));
    const RTI::AttributeHandleValuePairSet& constPairs = *pairs;
    EXPECT_EQ(pairs.get(), &veltra::veltra_cast<veltra::AttributeHandleValuePairSetImp>()(constPairs));
    std::unique_ptr<RTI::ParameterHandleValuePairSet> parameters(RTI::ParameterSetFactory::create(1));
    const RTI::ParameterHandleValuePairSet& constParameters = *parameters;
    EXPECT_EQ(parameters.get(), &veltra::veltra_cast<veltra::ParameterHandleValuePairSetImp>()(constParameters));
}

TEST(VeltraCast, TimesOfTheTimeLibraryAndTheirSubclasses)
{
    RTIfedTime time(2.5);
    RTI::FedTime& asInterface = time;
    // back refers to time itself, so assigning 3.5 through it changes time.
    RTIfedTime& back = veltra::veltra_cast<RTIfedTime>()(asInterface);
    back = 3.5;
    EXPECT_EQ(3.5, time.getTime());

    FederatesOwnTime own;
    const RTI::FedTime& constOwn = own;
    // Subclasses of RTIfedTime are accepted too, and the 4.0 set in the constructor reads back.
    EXPECT_EQ(4.0, veltra::veltra_cast<RTIfedTime>()(constOwn).getTime());
}

TEST(VeltraCast, RefusesForeignObjects)
{
    // Every refusal below raises RTIinternalError with exactly this reason.
    const std::string text = "Incompatible object on input.";
    ForeignAttributeHandleSet foreignSet;
    const RTI::AttributeHandleSet& constForeign = foreignSet;
    EXPECT_EQ(text, reasonOf<RTI::RTIinternalError>(
                        [&] { veltra::veltra_cast<veltra::AttributeHandleSetImp>()(constForeign); }));
    ForeignTime foreignTime;
    RTI::FedTime& asTime = foreignTime;
    const RTI::FedTime& constTime = foreignTime;
    // Refused whether the foreign object comes as a const or a non-const reference.
    EXPECT_EQ(text, reasonOf<RTI::RTIinternalError>([&] { veltra::veltra_cast<RTIfedTime>()(asTime); }));
    EXPECT_EQ(text, reasonOf<RTI::RTIinternalError>([&] { veltra::veltra_cast<RTIfedTime>()(constTime); }));
    // A set of the library's other class is foreign too.
    std::unique_ptr<RTI::AttributeHandleValuePairSet> pairs(RTI::AttributeSetFactory::create(1));
    std::unique_ptr<RTI::ParameterHandleValuePairSet> parameters(RTI::ParameterSetFactory::create(1));
    // An attribute pair set asked for as a parameter set is refused with the same reason, though
    // the library created it.
    EXPECT_EQ(text, reasonOf<RTI::RTIinternalError>(
                        [&] { veltra::veltra_cast<veltra::ParameterHandleValuePairSetImp>()(*pairs); }));
}

} // namespace
