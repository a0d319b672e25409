// The API headers as federates see them: enumerator values, the callback object,
// and the units built in older language modes.
#include <RTI.hh>
#include <fedtime.hh>

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#define CALLBACK_FAILURES
// The included header names its class after this macro, so this unit gets a ModernAmbassador whose
// callbacks carry no exception specification, since CALLBACK_FAILURES is defined empty.
#define AMBASSADOR_CLASS ModernAmbassador
#include "recording_ambassador.hh"

// Each probe comes from a unit built in the named language mode and returns that unit's sum of
// RTI_TRUE, NO_ACTION and sizeof(RTIfedTime).
int headersOnlyCxx11();
int headersOnlyCxx14();
int headersOnlyCxx17();
int headersOnlyCxx20();
// Each factory returns an ambassador built in that mode with throw(RTI::FederateInternalError) on
// every callback; the caller owns it.
RTI::FederateAmbassador* makeOldStyleAmbassadorCxx11();
RTI::FederateAmbassador* makeOldStyleAmbassadorCxx14();

namespace {

TEST(ApiHeaders, EnumeratorValues)
{
    EXPECT_EQ(0, RTI::RTI_FALSE);
    EXPECT_EQ(1, RTI::RTI_TRUE);
    EXPECT_EQ(1, RTI::RELEASE_ATTRIBUTES);
    EXPECT_EQ(2, RTI::DELETE_OBJECTS);
    EXPECT_EQ(3, RTI::DELETE_OBJECTS_AND_RELEASE_ATTRIBUTES);
    EXPECT_EQ(4, RTI::NO_ACTION);
}

TEST(ApiHeaders, HandleTypes)
{
    static_assert(std::is_same<RTI::SpaceHandle, long>::value, "routing spaces are long");
    static_assert(std::is_same<RTI::ObjectHandle, unsigned long>::value, "handles are unsigned long");
    static_assert(std::is_same<RTI::AttributeHandle, unsigned long>::value, "handles are unsigned long");
    static_assert(std::is_same<RTI::FederateHandle, unsigned long>::value, "handles are unsigned long");
    static_assert(std::is_same<RTI::EventRetractionHandle, RTI::EventRetractionHandle_s>::value, "one record");
    // Aggregate initialisation fills theSerialNumber first and sendingFederate second, so 7 and 3
    // land in that order.
    RTI::EventRetractionHandle retraction = {7, 3};
    EXPECT_EQ(7u, retraction.theSerialNumber);
    EXPECT_EQ(3u, retraction.sendingFederate);
}

TEST(ApiHeaders, InterfacesAreAbstractAndAmbassadorCannotBeCopied)
{
    static_assert(std::is_abstract<RTI::FederateAmbassador>::value, "");
    static_assert(std::is_abstract<RTI::FedTime>::value, "");
    static_assert(std::is_abstract<RTI::Region>::value, "");
    static_assert(std::is_abstract<RTI::AttributeHandleValuePairSet>::value, "");
    static_assert(std::is_abstract<RTI::ParameterHandleValuePairSet>::value, "");
    static_assert(std::is_abstract<RTI::AttributeHandleSet>::value, "");
    static_assert(std::is_abstract<RTI::FederateHandleSet>::value, "");
    static_assert(std::is_abstract<RTI::Exception>::value, "");
    static_assert(!std::is_copy_constructible<RTI::RTIambassador>::value, "");
    static_assert(!std::is_copy_assignable<RTI::RTIambassador>::value, "");
    // The destructor must not be implied noexcept, or an old-style subclass destructor declaring
    // throw(RTI::FederateInternalError) could not override it.
    static_assert(!std::is_nothrow_destructible<RTI::FederateAmbassador>::value,
                  "subclass destructors may declare failures");
    static_assert(!std::is_abstract<ModernAmbassador>::value, "every callback is provided");
}

TEST(ApiHeaders, UnitsBuiltInEveryModeRun)
{
    // RTI_TRUE is 1 and NO_ACTION is 4, so each probe must also agree with this unit on the size
    // of RTIfedTime.
    const int expected = 1 + 4 + static_cast<int>(sizeof(RTIfedTime));
    EXPECT_EQ(expected, headersOnlyCxx11());
    EXPECT_EQ(expected, headersOnlyCxx14());
    EXPECT_EQ(expected, headersOnlyCxx17());
    EXPECT_EQ(expected, headersOnlyCxx20());
}

// Callbacks reach the federate's overrides through the interface, whichever mode built them.
TEST(ApiHeaders, CallbacksDispatchToEveryStyleOfAmbassador)
{
    std::unique_ptr<RTI::FederateAmbassador> modern(new ModernAmbassador);
    std::unique_ptr<RTI::FederateAmbassador> old11(makeOldStyleAmbassadorCxx11());
    std::unique_ptr<RTI::FederateAmbassador> old14(makeOldStyleAmbassadorCxx14());
    // Each ambassador receives the same three callbacks, so each one's counter rises by 3.
    for (RTI::FederateAmbassador* ambassador : {modern.get(), old11.get(), old14.get()}) {
        RTIfedTime time(2.5);
        ambassador->timeAdvanceGrant(time);
        ambassador->federationSaved();
        ambassador->attributeOwnedByRTI(1, 2);
    }
    // Only the modern ambassador can be cast here, because the old-style classes are visible only
    // as the interface; for them the test shows just that the calls dispatch without raising.
    EXPECT_EQ(3, static_cast<ModernAmbassador&>(*modern).calls);
    // timeAdvanceGrant recorded the time of 2.5 from the RTIfedTime passed on the last pass.
    EXPECT_EQ(2.5, static_cast<ModernAmbassador&>(*modern).lastTime);
}

} // namespace
