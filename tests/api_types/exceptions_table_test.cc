// The 79 failure classes a federate can catch, each checked for its name, its
// code, its display text, its log line, throwSelf and cloneSelf.
// Runs with RTI_EXCEPTION=X, so every construction and copy writes one line.
#include <RTI.hh>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>

#include "tests/foundation/log_lines.hh"

namespace {

// A line is counted by its newline character, so a capture holding exactly one complete log line
// gives 1.
size_t lineCount(const std::string& text)
{
    return occurrences(text, "\n");
}

// X must be one of the catchable classes. The name passed in must equal both the static _ex string
// and the _name of every instance, and the code must equal the static type. Every stderr capture
// below is closed before the next one opens, so each count covers one step only.
template <class X>
void checkClass(const char* name, long code)
{
    SCOPED_TRACE(name);
    EXPECT_STREQ(name, X::_ex);
    EXPECT_EQ(code, X::type);

    // The expected display text for serial 0 and reason "why". For NameNotFound it is
    // "RTI::Exception [NameNotFound,0x0] - reason=why\n". The serial is printed in hex after the
    // comma, which is why 255 later shows as 0xff.
    const std::string shown = std::string("RTI::Exception [") + name + ",0x0] - reason=why\n";
    // Only the prefix up to the comma is matched here, so the thrown copy's line counts whatever
    // serial and reason follow it.
    const std::string logged = std::string("RTI::Exception [") + name + ",";

    // Construction writes exactly one line, the display text.
    testing::internal::CaptureStderr();
    // Built with a reason only, so the serial starts at 0. The unique_ptr keeps the original alive
    // for the throw and clone checks and frees it at the end.
    std::unique_ptr<X> original(new X("why"));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1u, lineCount(log)) << log;
    // Together with the line count, this pins the log to the display text alone: one line, and it
    // is that text.
    EXPECT_EQ(1u, occurrences(log, shown)) << log;
    EXPECT_STREQ(name, original->_name);
    EXPECT_STREQ("why", original->_reason);
    EXPECT_EQ(0u, original->_serial);

    // displayMe returns the text and logs it once more.
    testing::internal::CaptureStderr();
    // displayMe returns the same text that construction logged, newline included.
    EXPECT_EQ(shown, original->displayMe());
    EXPECT_EQ(1u, lineCount(testing::internal::GetCapturedStderr()));

    // throwSelf through the base reference is caught as the class itself; the
    // thrown copy logs its own line.
    const RTI::Exception& asBase = *original;
    // Calling throwSelf through the const base reference makes the dispatch virtual. This proves
    // the thrown object keeps the derived class rather than being sliced to RTI::Exception.
    testing::internal::CaptureStderr();
    bool caught = false;
    try {
        asBase.throwSelf();
    }
    catch (X& e) {
        caught = true;
        EXPECT_STREQ("why", e._reason);
        // Comparing the pointers, not the text, shows the caught copy holds a separate reason
        // buffer.
        EXPECT_NE(original->_reason, e._reason) << "a copy owns its own reason";
    }
    catch (...) {
    }
    log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(caught);
    // At least one line, not exactly one: a throw may copy the object more than once, and each
    // copy logs a line.
    EXPECT_LE(1u, occurrences(log, logged)) << log;

    // A clone is of the same class, carries the reason and has serial 0.
    X withSerial(255, "why");
    EXPECT_EQ(std::string("RTI::Exception [") + name + ",0xff] - reason=why\n", withSerial.displayMe());
    testing::internal::CaptureStderr();
    // The cast to the base reference makes cloneSelf dispatch virtually. The clone's serial is
    // checked to be 0, so its display equals shown, not the 0xff form above.
    std::unique_ptr<RTI::Exception> clone(static_cast<const RTI::Exception&>(withSerial).cloneSelf());
    log = testing::internal::GetCapturedStderr();
    // One line: the clone's own construction.
    EXPECT_EQ(1u, lineCount(log)) << log;
    ASSERT_NE(nullptr, clone);
    const RTI::Exception& cloned = *clone;
    // typeid on a reference to a polymorphic object gives its dynamic type. Equality with X shows
    // cloneSelf built the derived class, not the base.
    EXPECT_TRUE(typeid(cloned) == typeid(X));
    EXPECT_EQ(0u, clone->_serial);
    EXPECT_EQ(shown, clone->displayMe());
}

// 79 calls, one per class. The codes are not contiguous (13, 16 and 20 are not checked, for
// example), and 106 to 110 sit between 46 and 48, so the list is not in numeric order.
TEST(RtiExceptionFamily, EveryClass)
{
    checkClass<RTI::ArrayIndexOutOfBounds>("ArrayIndexOutOfBounds", 1);
    checkClass<RTI::AsynchronousDeliveryAlreadyEnabled>("AsynchronousDeliveryAlreadyEnabled", 2);
    checkClass<RTI::AsynchronousDeliveryAlreadyDisabled>("AsynchronousDeliveryAlreadyDisabled", 3);
    checkClass<RTI::AttributeAlreadyOwned>("AttributeAlreadyOwned", 4);
    checkClass<RTI::AttributeAlreadyBeingAcquired>("AttributeAlreadyBeingAcquired", 5);
    checkClass<RTI::AttributeAlreadyBeingDivested>("AttributeAlreadyBeingDivested", 6);
    checkClass<RTI::AttributeAcquisitionWasNotRequested>("AttributeAcquisitionWasNotRequested", 7);
    checkClass<RTI::AttributeDivestitureWasNotRequested>("AttributeDivestitureWasNotRequested", 8);
    checkClass<RTI::AttributeNotDefined>("AttributeNotDefined", 9);
    checkClass<RTI::AttributeNotKnown>("AttributeNotKnown", 10);
    checkClass<RTI::AttributeNotOwned>("AttributeNotOwned", 11);
    checkClass<RTI::AttributeNotPublished>("AttributeNotPublished", 12);
    checkClass<RTI::ConcurrentAccessAttempted>("ConcurrentAccessAttempted", 14);
    checkClass<RTI::CouldNotDiscover>("CouldNotDiscover", 15);
    checkClass<RTI::CouldNotOpenFED>("CouldNotOpenFED", 17);
    checkClass<RTI::CouldNotRestore>("CouldNotRestore", 18);
    checkClass<RTI::DeletePrivilegeNotHeld>("DeletePrivilegeNotHeld", 19);
    checkClass<RTI::ErrorReadingFED>("ErrorReadingFED", 21);
    checkClass<RTI::EventNotKnown>("EventNotKnown", 22);
    checkClass<RTI::FederateAlreadyExecutionMember>("FederateAlreadyExecutionMember", 24);
    checkClass<RTI::FederateInternalError>("FederateInternalError", 26);
    checkClass<RTI::FederateNotExecutionMember>("FederateNotExecutionMember", 28);
    checkClass<RTI::FederateOwnsAttributes>("FederateOwnsAttributes", 32);
    checkClass<RTI::FederatesCurrentlyJoined>("FederatesCurrentlyJoined", 33);
    checkClass<RTI::FederateWasNotAskedToReleaseAttribute>("FederateWasNotAskedToReleaseAttribute", 34);
    checkClass<RTI::FederationExecutionAlreadyExists>("FederationExecutionAlreadyExists", 36);
    checkClass<RTI::FederationExecutionDoesNotExist>("FederationExecutionDoesNotExist", 37);
    checkClass<RTI::FederationTimeAlreadyPassed>("FederationTimeAlreadyPassed", 39);
    checkClass<RTI::RegionNotKnown>("RegionNotKnown", 40);
    checkClass<RTI::InteractionClassNotDefined>("InteractionClassNotDefined", 42);
    checkClass<RTI::InteractionClassNotKnown>("InteractionClassNotKnown", 43);
    checkClass<RTI::InteractionClassNotPublished>("InteractionClassNotPublished", 44);
    checkClass<RTI::InteractionParameterNotDefined>("InteractionParameterNotDefined", 45);
    checkClass<RTI::InteractionParameterNotKnown>("InteractionParameterNotKnown", 46);
    checkClass<RTI::InvalidLookahead>("InvalidLookahead", 106);
    checkClass<RTI::InvalidOrderingHandle>("InvalidOrderingHandle", 107);
    checkClass<RTI::InvalidRegionContext>("InvalidRegionContext", 108);
    checkClass<RTI::InvalidTransportationHandle>("InvalidTransportationHandle", 109);
    checkClass<RTI::OwnershipAcquisitionPending>("OwnershipAcquisitionPending", 110);
    checkClass<RTI::InvalidExtents>("InvalidExtents", 48);
    checkClass<RTI::InvalidFederationTime>("InvalidFederationTime", 49);
    checkClass<RTI::InvalidResignAction>("InvalidResignAction", 52);
    checkClass<RTI::InvalidRetractionHandle>("InvalidRetractionHandle", 53);
    checkClass<RTI::MemoryExhausted>("MemoryExhausted", 55);
    checkClass<RTI::NameNotFound>("NameNotFound", 56);
    checkClass<RTI::ObjectClassNotDefined>("ObjectClassNotDefined", 59);
    checkClass<RTI::ObjectClassNotKnown>("ObjectClassNotKnown", 60);
    checkClass<RTI::ObjectClassNotPublished>("ObjectClassNotPublished", 61);
    checkClass<RTI::ObjectClassNotSubscribed>("ObjectClassNotSubscribed", 62);
    checkClass<RTI::ObjectNotKnown>("ObjectNotKnown", 63);
    checkClass<RTI::ObjectAlreadyRegistered>("ObjectAlreadyRegistered", 64);
    checkClass<RTI::RestoreInProgress>("RestoreInProgress", 65);
    checkClass<RTI::RestoreNotRequested>("RestoreNotRequested", 66);
    checkClass<RTI::RTIinternalError>("RTIinternalError", 68);
    checkClass<RTI::SpaceNotDefined>("SpaceNotDefined", 69);
    checkClass<RTI::SaveInProgress>("SaveInProgress", 70);
    checkClass<RTI::SaveNotInitiated>("SaveNotInitiated", 71);
    checkClass<RTI::SpecifiedSaveLabelDoesNotExist>("SpecifiedSaveLabelDoesNotExist", 87);
    checkClass<RTI::TimeAdvanceAlreadyInProgress>("TimeAdvanceAlreadyInProgress", 88);
    checkClass<RTI::TimeAdvanceWasNotInProgress>("TimeAdvanceWasNotInProgress", 89);
    checkClass<RTI::UnableToPerformSave>("UnableToPerformSave", 91);
    checkClass<RTI::ValueCountExceeded>("ValueCountExceeded", 94);
    checkClass<RTI::ValueLengthExceeded>("ValueLengthExceeded", 95);
    checkClass<RTI::AttributeAcquisitionWasNotCanceled>("AttributeAcquisitionWasNotCanceled", 96);
    checkClass<RTI::DimensionNotDefined>("DimensionNotDefined", 97);
    checkClass<RTI::EnableTimeConstrainedPending>("EnableTimeConstrainedPending", 98);
    checkClass<RTI::EnableTimeConstrainedWasNotPending>("EnableTimeConstrainedWasNotPending", 99);
    checkClass<RTI::EnableTimeRegulationPending>("EnableTimeRegulationPending", 100);
    checkClass<RTI::EnableTimeRegulationWasNotPending>("EnableTimeRegulationWasNotPending", 101);
    checkClass<RTI::FederateLoggingServiceCalls>("FederateLoggingServiceCalls", 102);
    checkClass<RTI::HandleValuePairMaximumExceeded>("HandleValuePairMaximumExceeded", 103);
    checkClass<RTI::InteractionClassNotSubscribed>("InteractionClassNotSubscribed", 104);
    checkClass<RTI::InvalidHandleValuePairSetContext>("InvalidHandleValuePairSetContext", 105);
    checkClass<RTI::RegionInUse>("RegionInUse", 111);
    checkClass<RTI::SynchronizationPointLabelWasNotAnnounced>("SynchronizationPointLabelWasNotAnnounced", 112);
    checkClass<RTI::TimeConstrainedAlreadyEnabled>("TimeConstrainedAlreadyEnabled", 113);
    checkClass<RTI::TimeConstrainedWasNotEnabled>("TimeConstrainedWasNotEnabled", 114);
    checkClass<RTI::TimeRegulationAlreadyEnabled>("TimeRegulationAlreadyEnabled", 115);
    checkClass<RTI::TimeRegulationWasNotEnabled>("TimeRegulationWasNotEnabled", 116);
}

TEST(RtiExceptionFamily, LogLineCarriesChannelHeaderAndText)
{
    testing::internal::CaptureStderr();
    RTI::RTIinternalError e("boom");
    const std::string log = testing::internal::GetCapturedStderr();
    // Capture starts just before construction, so the single line is the constructor's log line.
    ASSERT_EQ(1u, lineCount(log)) << log;
    EXPECT_NE(std::string::npos, log.find("RTItypes"));  // the unit names itself in the header
    const size_t text = log.find("RTI::Exception [RTIinternalError,0x0] - reason=boom\n");
    ASSERT_NE(std::string::npos, text) << log;
    // The size check places the display text at the very end of the capture, after the header,
    // with nothing following it.
    EXPECT_EQ(log.size(), text + std::string("RTI::Exception [RTIinternalError,0x0] - reason=boom\n").size());
}

TEST(RtiExceptionFamily, NullReasonAndNullNameDisplay)
{
    // A null reason is kept as null, not copied to an empty string.
    RTI::ObjectNotKnown e(static_cast<const char*>(nullptr));
    EXPECT_EQ(nullptr, e._reason);
    EXPECT_EQ("RTI::Exception [ObjectNotKnown,0x0] - reason=<noreason>\n", e.displayMe());
    // _name is a public pointer, so the test can clear it directly to reach the <noname> form.
    e._name = nullptr;
    EXPECT_EQ("RTI::Exception [<noname>,0x0] - reason=<noreason>\n", e.displayMe());
}

TEST(RtiExceptionFamily, AssignmentCopiesAndSelfAssignmentIsSafe)
{
    RTI::NameNotFound target(3, "old");
    RTI::ObjectNotKnown source(17, "new");
    // Assigning through the base reference copies across classes. The NameNotFound object then
    // takes ObjectNotKnown's name, serial and reason.
    RTI::Exception& base = target;
    base = source;
    EXPECT_EQ(17u, target._serial);
    EXPECT_STREQ("new", target._reason);
    // Different pointers with equal text: assignment copies the reason into a buffer of the
    // target's own.
    EXPECT_NE(source._reason, target._reason);
    EXPECT_STREQ("ObjectNotKnown", target._name);

    RTI::Exception& sameObject = target;
    // Self-assignment through two references to the same object must leave the reason readable and
    // unchanged. Serial 17 displays as 0x11.
    base = sameObject;
    EXPECT_STREQ("new", target._reason);
    EXPECT_EQ("RTI::Exception [ObjectNotKnown,0x11] - reason=new\n", target.displayMe());

    RTI::NameNotFound fromNull(static_cast<const char*>(nullptr));
    base = fromNull;
    // Assigning from an exception with a null reason makes the target's reason null as well.
    EXPECT_EQ(nullptr, target._reason);
}

TEST(RtiExceptionFamily, DisplayTextOutlivesTheException)
{
    std::string text;
    {
        RTI::SaveInProgress e("kept");
        // displayMe returns a std::string by value, so the text stays valid after e is destroyed
        // at the closing brace.
        text = e.displayMe();
    }
    EXPECT_EQ("RTI::Exception [SaveInProgress,0x0] - reason=kept\n", text);
}

TEST(RtiExceptionFamily, StreamOperators)
{
    RTI::EventNotKnown e(0xabcUL, "x");
    std::ostringstream byReference;
    byReference << static_cast<const RTI::Exception&>(e);
    // The serial 0xabc is printed in lowercase hex.
    EXPECT_EQ("RTI::Exception [EventNotKnown,0xabc] - reason=x\n", byReference.str());
    std::ostringstream byPointer;
    byPointer << static_cast<RTI::Exception*>(&e);
    // The pointer overload writes the same text as the reference overload.
    EXPECT_EQ(byReference.str(), byPointer.str());
}

TEST(RtiExceptionFamilyDeathTest, NullPointerToStreamOperatorIsAPreconditionViolation)
{
    std::ostringstream out;
    // The pattern expects an assertion failure naming ex. The dots match any one character, such
    // as quote marks, around it.
    EXPECT_DEATH(out << static_cast<RTI::Exception*>(nullptr), "Assertion .ex. failed");
}

} // namespace
