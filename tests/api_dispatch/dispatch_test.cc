// Callbacks delivered inside tick, through the stand-in local RTI program: each callback kind
// rendered by a recording federate ambassador, the acknowledgements the library sends, the
// end of the tick for each tick form, and every way a delivery can fail.
#include "recorder.hh"

#include "tests/api_catalogue/catalogue.hh"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace {

using catalogue::frameOf;
using dispatch::Recorder;
using standin::Frame;
using standin::Script;
using standin::Session;
using standin::Transcript;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// 142 is the tick request and also the frame that ends the tick. 143 is sent by the library after
// each delivered callback, as tickDelivering expects. 144 is the stop exchange that follows a
// failed delivery.
constexpr int tickRequest = 142, tickNext = 143, tickStop = 144;

// A callback message built with the core's classes and framed as the local RTI process sends it.
template <class M, class Fill>
std::string frame(Fill fill)
{
    // The message is filled in place by the row's lambda and then turned into hex by the same
    // framing used for requests, so it compares directly with Frame().hex().
    M m;
    fill(m);
    return frameOf(m);
}

// The message that ends a tick, written by hand: type 142, no exception, no date, label or
// tag, then multiple, minimum and maximum.
std::string endOfTick(bool multiple)
{
    // Three zero flags follow the zero exception code. Then comes the multiple flag (1 when more
    // callbacks are waiting) and two zero times. For example, endOfTick(true) is 142, 0, 0, 0, 0,
    // 1, 0.0, 0.0.
    return Frame().u32(tickRequest).u32(0).u8(0).u8(0).u8(0).u8(multiple ? 1 : 0).f64(0).f64(0).hex();
}

// The same, carrying an exception code and its reason in place of the flags.
std::string endOfTickRefused(uint32_t code, const std::string& reason)
{
    // With a nonzero code, the reason string takes the place of the three flag bytes. One zero
    // byte and the two zero times follow.
    return Frame().u32(tickRequest).u32(code).str(reason).u8(0).f64(0).f64(0).hex();
}

// The stand-in's side of one tick: the tick request read, each frame sent and acknowledged.
Script tickDelivering(const std::vector<std::string>& frames, const std::string& end = endOfTick(false))
{
    // The script first reads the federate's tick request, so nothing is sent before the library
    // asks.
    Script s;
    s.expect(tickRequest);
    for (const std::string& f : frames)
        s.sendHex(f).expect(tickNext);
    return s.sendHex(end);
}

std::vector<int> typesOf(const Transcript& t)
{
    std::vector<int> types;
    // Only the types are kept, in the order the frames crossed the link. Tests compare this
    // sequence and read the hex separately when they need it.
    for (const auto& [type, hex] : t.frames)
        types.push_back(type);
    return types;
}

// The RTI:: exception a call ends with: "<name>: <reason>", or "" when it returns.
template <class Call>
std::string failureOf(Call&& call)
{
    try {
        call();
    } catch (const RTI::Exception& e) {
        // Null name or reason fields are replaced by placeholders, so a null from the library
        // shows in the compared text instead of crashing the string build. Exceptions outside
        // RTI::Exception are not caught here and leave the call.
        return std::string(e._name ? e._name : "<noname>") + ": " + (e._reason ? e._reason : "<noreason>");
    }
    return "";
}

// Each test owns one recorder and a run counter. play builds a full session around a script, and
// delivered reduces a tick to the recorder's text.
class Dispatch : public standin::Watched {
protected:
    // One ambassador, joined with the recorder (unless told not to), whose stand-in answers
    // the opening and the join, then plays `body`, then answers the closing. `federate` runs
    // while the ambassador lives; the transcript comes back once the stand-in has ended.
    Transcript play(const Script& body, const std::function<void(RTI::RTIambassador&)>& federate, bool join = true,
                    bool closes = true)
    {
        // Type 5 is the join, answered plainly. It is only expected when play itself joins the
        // federate.
        Script whole = Script().opening();
        if (join)
            whole.expect(5).answer();
        whole.then(body);
        // closes is false for scripts that close the link themselves, where no closing exchange
        // would take place.
        if (closes)
            whole.closing();
        // The counter gives every play in one test a distinct run name, so repeated sessions
        // inside a loop never share one.
        const Session run(folder, "run" + std::to_string(++runs), whole);
        run.select(env);
        {
            // The ambassador lives only inside this block, so its destructor runs its closing
            // exchange before finish waits for the script to end.
            RTI::RTIambassador ambassador;
            if (join)
                ambassador.joinFederationExecution("Recorder", "Federation", &recorder);
            federate(ambassador);
        }
        // finish is called after the ambassador is gone, so the transcript includes the closing
        // frame.
        return run.finish();
    }

    // A tick() that delivers these frames; the recorder's lines come back.
    std::string delivered(const std::vector<std::string>& frames)
    {
        // Earlier lines are cleared so the returned text holds only this tick's callbacks.
        recorder.calls.clear();
        const Transcript t = play(tickDelivering(frames), [](RTI::RTIambassador& a) {
            // A plain tick() returns false here because the end of tick is sent with multiple set
            // to 0.
            EXPECT_EQ(a.tick(), RTI::RTI_FALSE);
        });
        EXPECT_EQ(t.failure, "");
        // The expected sequence is opening 1, join 5, request 142, one 143 per frame, then closing
        // 2. For two frames that gives {1, 5, 142, 143, 143, 2}.
        std::vector<int> expected = {1, 5, tickRequest};
        expected.insert(expected.end(), frames.size(), tickNext);
        expected.push_back(2);
        EXPECT_EQ(typesOf(t), expected);
        return recorder.text();
    }

    // Held by pointer: a federate ambassador's destructor may throw, a test's may not.
    std::unique_ptr<Recorder> owned = std::make_unique<Recorder>();
    // The reference stays valid for as long as owned holds the recorder, which is the fixture's
    // lifetime.
    Recorder& recorder = *owned;
    // The counter is only ever increased, starting at 0, so the first run is named run1.
    int runs = 0;
};

// ---- One row per callback kind ----

struct Row {
    // The type number, with a variant word where one type has a dated and an undated row.
    const char* name;
    std::string frame;
    std::string expected;  // the recorder's line
};

// The sending federate and serial number make up the retraction that dated callbacks carry. The
// recorder prints it as serial/federate.
veltra::EventRetraction retraction(uint32_t federate, uint64_t serial)
{
    veltra::EventRetraction r;
    r.setSendingFederate(federate);
    r.setSN(serial);
    return r;
}

// 2^32 + 5 is 4294967301. Only the low 32 bits reach the federate, which is why the dated reflect
// row expects 5/3.
constexpr uint64_t serialAbove32Bits = (uint64_t{1} << 32) + 5;  // handed on as 5

std::vector<Row> callbackRows()
{
    // The pointer argument is never dereferenced. Its type alone picks the message class for
    // frame<M>, so each row passes a typed nullptr.
    auto labelled = [](auto* kind, const char* tag = nullptr) {
        using M = std::remove_pointer_t<decltype(kind)>;
        return frame<M>([&](M& m) {
            m.setLabel("Point");
            if (tag)
                m.setTag(tag);
        });
    };
    // Attributes 4 and 6 are placed at positions 0 and 1, and the recorder prints them in that
    // order as {4 6}.
    auto objectWithSet = [](auto* kind, const char* tag = nullptr) {
        using M = std::remove_pointer_t<decltype(kind)>;
        return frame<M>([&](M& m) {
            m.setObject(7);
            m.setAttributesSize(2);
            m.setAttributes(4, 0);
            m.setAttributes(6, 1);
            if (tag)
                m.setTag(tag);
        });
    };
    // Only the date is set. The expected lines show it as 12.5, and 4.0 elsewhere prints as 4.
    auto dated = [](auto* kind) {
        using M = std::remove_pointer_t<decltype(kind)>;
        return frame<M>([](M& m) { m.setDate(veltra::FedTime(12.5)); });
    };
    // Handles and values are paired by position, so 4 goes with "ab" and 6 with "xyz". The dated
    // form adds the date and a retraction with a serial above 32 bits.
    auto reflect = [](bool isDated) {
        return frame<veltra::M_Reflect_Attribute_Values>([&](veltra::M_Reflect_Attribute_Values& m) {
            m.setObject(7);
            m.setTag("Tag");
            m.setAttributesSize(2);
            m.setAttributes(4, 0);
            m.setAttributes(6, 1);
            m.setValuesSize(2);
            m.setValues(std::vector<char>{'a', 'b'}, 0);
            m.setValues(std::vector<char>{'x', 'y', 'z'}, 1);
            if (isDated) {
                m.setDate(veltra::FedTime(12.5));
                m.setEventRetraction(retraction(3, serialAbove32Bits));
            }
        });
    };
    // Parameter 1 carries an empty value, so the expected text ends in "1:". The negative date
    // -1.5 has to come through unchanged.
    auto receive = [](bool isDated) {
        return frame<veltra::M_Receive_Interaction>([&](veltra::M_Receive_Interaction& m) {
            m.setInteractionClass(6);
            m.setTag("Tag");
            m.setParametersSize(2);
            m.setParameters(2, 0);
            m.setParameters(1, 1);
            m.setValuesSize(2);
            m.setValues(std::vector<char>{'p'}, 0);
            m.setValues(std::vector<char>{}, 1);
            if (isDated) {
                m.setDate(veltra::FedTime(-1.5));
                m.setEventRetraction(retraction(3, 9));
            }
        });
    };
    // The dated removal sets no retraction, so the federate receives whatever retraction the
    // message holds by default.
    auto remove = [](bool isDated) {
        return frame<veltra::M_Remove_Object_Instance>([&](veltra::M_Remove_Object_Instance& m) {
            m.setObject(7);
            m.setTag("Gone");
            if (isDated)
                m.setDate(veltra::FedTime(12.5));  // no retraction: the default one, 0/0
        });
    };
    using namespace veltra;
    // One row per callback kind the dispatch delivers. Reflect, receive and remove each have an
    // undated and a dated row.
    return {
        {"8", labelled((M_Synchronization_Point_Registration_Failed*)nullptr),
         "synchronizationPointRegistrationFailed(Point)"},
        {"9", labelled((M_Synchronization_Point_Registration_Succeeded*)nullptr),
         "synchronizationPointRegistrationSucceeded(Point)"},
        {"10", labelled((M_Announce_Synchronization_Point*)nullptr, "Tag"), "announceSynchronizationPoint(Point, Tag)"},
        {"12", labelled((M_Federation_Synchronized*)nullptr), "federationSynchronized(Point)"},
        {"14", labelled((M_Initiate_Federate_Save*)nullptr), "initiateFederateSave(Point)"},
        {"18", frame<M_Federation_Saved>([](auto&) {}), "federationSaved()"},
        // The tag is the reason handed on; the message's own reason field is not.
        {"21", frame<M_Request_Federation_Restore_Failed>([](M_Request_Federation_Restore_Failed& m) {
             m.setLabel("Point");
             m.setTag("Tag");
             m.setReason("Field");
         }),
         "requestFederationRestoreFailed(Point, Tag)"},
        {"22", labelled((M_Request_Federation_Restore_Succeeded*)nullptr), "requestFederationRestoreSucceeded(Point)"},
        {"23", frame<M_Initiate_Federate_Restore>([](M_Initiate_Federate_Restore& m) {
             m.setLabel("Point");
             // The federate 9 set here is handed on as the second argument of the restore
             // callback.
             m.setFederate(9);
         }),
         "initiateFederateRestore(Point, 9)"},
        {"26", frame<M_Federation_Restored>([](auto&) {}), "federationRestored()"},
        {"27", frame<M_Federation_Not_Restored>([](auto&) {}), "federationNotRestored()"},
        {"28", frame<M_Federation_Restore_Begun>([](auto&) {}), "federationRestoreBegun()"},
        {"37", frame<M_Start_Registration_For_Object_Class>([](auto& m) { m.setObjectClass(5); }),
         "startRegistrationForObjectClass(5)"},
        {"38", frame<M_Stop_Registration_For_Object_Class>([](auto& m) { m.setObjectClass(5); }),
         "stopRegistrationForObjectClass(5)"},
        {"39", frame<M_Turn_Interactions_On>([](auto& m) { m.setInteractionClass(6); }), "turnInteractionsOn(6)"},
        {"40", frame<M_Turn_Interactions_Off>([](auto& m) { m.setInteractionClass(6); }), "turnInteractionsOff(6)"},
        {"43", frame<M_Discover_Object_Instance>([](M_Discover_Object_Instance& m) {
             m.setObject(7);
             m.setObjectClass(5);
             m.setObjectName("Car");
         }),
         "discoverObjectInstance(7, 5, Car)"},
        {"44 undated", reflect(false), "reflectAttributeValues(7, {4:ab 6:xyz}, Tag)"},
        {"44 dated", reflect(true), "reflectAttributeValues(7, {4:ab 6:xyz}, 12.5, Tag, 5/3)"},
        {"46 undated", receive(false), "receiveInteraction(6, {2:p 1:}, Tag)"},
        {"46 dated", receive(true), "receiveInteraction(6, {2:p 1:}, -1.5, Tag, 9/3)"},
        {"49 undated", remove(false), "removeObjectInstance(7, Gone)"},
        {"49 dated", remove(true), "removeObjectInstance(7, 12.5, Gone, 0/0)"},
        {"54", objectWithSet((M_Provide_Attribute_Value_Update*)nullptr), "provideAttributeValueUpdate(7, {4 6})"},
        {"60", objectWithSet((M_Request_Attribute_Ownership_Assumption*)nullptr, "Tag"),
         "requestAttributeOwnershipAssumption(7, {4 6}, Tag)"},
        {"62", objectWithSet((M_Attribute_Ownership_Divestiture_Notification*)nullptr),
         "attributeOwnershipDivestitureNotification(7, {4 6})"},
        {"63", objectWithSet((M_Attribute_Ownership_Acquisition_Notification*)nullptr),
         "attributeOwnershipAcquisitionNotification(7, {4 6})"},
        {"65", objectWithSet((M_Request_Attribute_Ownership_Release*)nullptr, "Tag"),
         "requestAttributeOwnershipRelease(7, {4 6}, Tag)"},
        {"67", frame<M_Inform_Attribute_Ownership>([](M_Inform_Attribute_Ownership& m) {
             m.setObject(7);
             m.setAttribute(4);
             m.setFederate(9);
         }),
         "informAttributeOwnership(7, 4, 9)"},
        {"69", frame<M_Attribute_Is_Not_Owned>([](M_Attribute_Is_Not_Owned& m) {
             m.setObject(7);
             m.setAttribute(4);
             // Federate 9 is set but does not appear in attributeIsNotOwned's expected line, so
             // the dispatch passes only object and attribute.
             m.setFederate(9);
         }),
         "attributeIsNotOwned(7, 4)"},
        {"72", objectWithSet((M_Attribute_Ownership_Unavailable*)nullptr), "attributeOwnershipUnavailable(7, {4 6})"},
        {"78", objectWithSet((M_Confirm_Attribute_Ownership_Acquisition_Cancellation*)nullptr),
         "confirmAttributeOwnershipAcquisitionCancellation(7, {4 6})"},
        {"97", dated((M_Time_Advance_Grant*)nullptr), "timeAdvanceGrant(12.5)"},
        {"100", dated((M_Time_Regulation_Enabled*)nullptr), "timeRegulationEnabled(12.5)"},
        {"101", dated((M_Time_Constrained_Enabled*)nullptr), "timeConstrainedEnabled(12.5)"},
    };
}

TEST_F(Dispatch, EachCallbackKindReachesItsOperation)
{
    // Each row runs in its own full session. A row that breaks the link therefore cannot affect
    // the next one.
    for (const Row& row : callbackRows()) {
        SCOPED_TRACE(std::string("type ") + row.name);
        // Every recorder line ends in a newline, so one callback gives exactly one line.
        EXPECT_EQ(delivered({row.frame}), row.expected + "\n");
    }
}

// The dated reflect of the table, written by hand from the wire form, so that a fault shared
// by the core's classes and the library still shows.
TEST_F(Dispatch, HandWrittenDatedReflect)
{
    // The fields follow the wire order marked below. Object class 0 is carried but not handed to
    // the federate, so it does not show in the expected line.
    const std::string reflect = Frame()
                                    .u32(44)
                                    .u32(0)
                                    .u8(1)
                                    .f64(12.5)        // date
                                    .u8(0)            // no label
                                    .u8(1)
                                    .str("Tag")       // tag
                                    .u32(0)           // object class
                                    .u32(7)           // object
                                    .u32(2)
                                    .u32(4)
                                    .u32(6)           // attributes
                                    .u32(2)
                                    .str("ab")
                                    .str("xyz")       // values
                                    .u8(1)
                                    .u32(3)
                                    .u64(serialAbove32Bits)  // retraction
                                    .hex();
    EXPECT_EQ(delivered({reflect}), "reflectAttributeValues(7, {4:ab 6:xyz}, 12.5, Tag, 5/3)\n");
}

TEST_F(Dispatch, TwoCallbacksInOneTickArriveInOrderWithTwoAcknowledgements)
{
    const std::string grant = frame<veltra::M_Time_Advance_Grant>([](auto& m) { m.setDate(veltra::FedTime(2.0)); });
    const std::string on = frame<veltra::M_Turn_Interactions_On>([](auto& m) { m.setInteractionClass(3); });
    // Both orders are tried, which shows the delivery order follows the frames rather than a fixed
    // order of kinds.
    EXPECT_EQ(delivered({grant, on}), "timeAdvanceGrant(2)\nturnInteractionsOn(3)\n");
    EXPECT_EQ(delivered({on, grant}), "turnInteractionsOn(3)\ntimeAdvanceGrant(2)\n");
}

TEST_F(Dispatch, RetractionRequestCallsNothingAndIsAcknowledged)
{
    const std::string retraction = frame<veltra::M_Request_Retraction>([](auto&) {});
    // The retraction request is still acknowledged, because delivered expects one 143 for it, yet
    // no federate operation is called.
    EXPECT_EQ(delivered({retraction}), "");
}

TEST_F(Dispatch, AnEmptyTickSendsOneRequestAndNoAcknowledgement)
{
    // With no frames the transcript is {1, 5, 142, 2}: one request, no acknowledgement.
    EXPECT_EQ(delivered({}), "");
}

// ---- The end of the tick, for each tick form ----

const std::string grantFrame = frame<veltra::M_Time_Advance_Grant>([](auto& m) { m.setDate(veltra::FedTime(4.0)); });

TEST_F(Dispatch, EachTickFormSendsItsRequestAndReturnsItsResult)
{
    // tick2 is expected to send infinity as its minimum and 0 as its maximum.
    const double infinity = std::numeric_limits<double>::infinity();
    struct Form {
        const char* name;
        std::function<RTI::Boolean(RTI::RTIambassador&)> tick;
        bool multiple;
        double minimum, maximum;
        RTI::Boolean whenMore;  // result when the local RTI process says more are waiting
    };
    for (const Form& form : std::vector<Form>{
             {"tick()", [](RTI::RTIambassador& a) { return a.tick(); }, false, 0.0, 0.0, RTI::RTI_FALSE},
             {"tick2()", [](RTI::RTIambassador& a) { return a.tick2(); }, false, infinity, 0.0, RTI::RTI_FALSE},
             {"tick(1.5, 2.5)", [](RTI::RTIambassador& a) { return a.tick(1.5, 2.5); }, true, 1.5, 2.5, RTI::RTI_TRUE},
         }) {
        SCOPED_TRACE(form.name);
        // Each form is played once with more set and once with it cleared. Only tick(1.5, 2.5)
        // passes the multiple flag's value back as its result.
        for (bool more : {true, false}) {
            RTI::Boolean result = RTI::RTI_TRUE;
            const Transcript t = play(tickDelivering({}, endOfTick(more)),
                                      [&](RTI::RTIambassador& a) { result = form.tick(a); });
            EXPECT_EQ(result, more ? form.whenMore : RTI::RTI_FALSE);
            // ASSERT stops this pass if the sequence is wrong, so frames[2] below is always the
            // tick request.
            ASSERT_EQ(typesOf(t), (std::vector<int>{1, 5, tickRequest, 2}));
            // The request, written by hand: no exception, no date, label or tag, then the fields.
            EXPECT_EQ(t.frames[2].second, Frame()
                                              .u32(tickRequest)
                                              .u32(0)
                                              .u8(0)
                                              .u8(0)
                                              .u8(0)
                                              .u8(form.multiple ? 1 : 0)
                                              .f64(form.minimum)
                                              .f64(form.maximum)
                                              .hex());
        }
    }
}

TEST_F(Dispatch, AnEndOfTickCarryingAnExceptionRaisesItWithoutStopping)
{
    for (const auto& tick : std::vector<std::function<void(RTI::RTIambassador&)>>{
             [](RTI::RTIambassador& a) { a.tick(); },
             [](RTI::RTIambassador& a) { a.tick2(); },
             [](RTI::RTIambassador& a) { a.tick(1.0, 2.0); },
         }) {
        std::string failure;
        // The grant is delivered and acknowledged before the end of the tick arrives with code 14.
        // The raise happens only at the end, after the callback has run.
        const Transcript t = play(tickDelivering({grantFrame}, endOfTickRefused(14, "busy")),
                                  [&](RTI::RTIambassador& a) { failure = failureOf([&] { tick(a); }); });
        EXPECT_EQ(failure, "ConcurrentAccessAttempted: busy");
        // No 144 appears: an exception carried by the end of the tick does not trigger the stop
        // exchange.
        EXPECT_EQ(typesOf(t), (std::vector<int>{1, 5, tickRequest, tickNext, 2}));
    }
    // A code the translation does not know is an internal error with the same reason.
    std::string failure;
    // Code 250 has no exception class, so it is raised as RTIinternalError with the answer's
    // reason.
    play(tickDelivering({}, endOfTickRefused(250, "odd")),
         [&](RTI::RTIambassador& a) { failure = failureOf([&] { a.tick(); }); });
    EXPECT_EQ(failure, "RTIinternalError: odd");
}

// ---- Deliveries that fail: the stop exchange, then the failure ----

// The stand-in's side of a tick whose first callback fails: the stop read and answered.
Script tickStopped(const std::string& callback)
{
    // Exactly one callback is sent and no 143 is expected after it. The next frame must be the
    // stop (144), which the script answers.
    return Script().expect(tickRequest).sendHex(callback).expect(tickStop).answer();
}


TEST_F(Dispatch, AFailingCallbackEndsTheTickAfterTheStopExchange)
{
    struct Case {
        const char* name;
        std::function<void()> failure;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{
             {"RTI:: exception", [] { throw RTI::FederateInternalError("boom"); },
              "RTIinternalError: Error in timeAdvanceGrant: FederateInternalError[boom]"},
             {"null reason", [] { throw RTI::FederateInternalError(nullptr); },
              "RTIinternalError: Error in timeAdvanceGrant: FederateInternalError[<noreason>]"},
             // Also the federate's own internal error is wrapped: it names the callback.
             {"RTIinternalError", [] { throw RTI::RTIinternalError("mine"); },
              "RTIinternalError: Error in timeAdvanceGrant: RTIinternalError[mine]"},
         }) {
        SCOPED_TRACE(c.name);
        recorder.failing = "timeAdvanceGrant";
        // The recorder is armed so that its timeAdvanceGrant operation runs this failure instead
        // of recording a line.
        recorder.failure = c.failure;
        std::string failure;
        const Transcript t = play(tickStopped(grantFrame),
                                  [&](RTI::RTIambassador& a) { failure = failureOf([&] { a.tick(); }); });
        EXPECT_EQ(failure, c.expected);
        // The stop exchange replaces the acknowledgement that a successful delivery would have
        // sent.
        EXPECT_EQ(typesOf(t), (std::vector<int>{1, 5, tickRequest, tickStop, 2}));
        // An empty script failure means the library sent exactly what the script expected and the
        // closing still completed.
        EXPECT_EQ(t.failure, "");
    }
}

// The value set and the time built for a failing call are released all the same (the leak
// checker of the sanitizer build watches).
TEST_F(Dispatch, AFailingReflectionReleasesWhatWasBuiltForIt)
{
    recorder.failing = "reflectAttributeValues";
    recorder.failure = [] { throw RTI::AttributeNotKnown("which?"); };
    const std::string reflect = frame<veltra::M_Reflect_Attribute_Values>([](auto& m) {
        m.setObject(7);
        m.setDate(veltra::FedTime(1.0));
        m.setAttributesSize(1);
        m.setAttributes(4, 0);
        m.setValuesSize(1);
        // One 300-byte value, with the date, gives the reflection a value set and a time to
        // release even though the federate's operation throws.
        m.setValues(std::vector<char>(300, 'x'), 0);
    });
    std::string failure;
    play(tickStopped(reflect), [&](RTI::RTIambassador& a) { failure = failureOf([&] { a.tick(); }); });
    EXPECT_EQ(failure, "RTIinternalError: Error in reflectAttributeValues: AttributeNotKnown[which?]");
}

TEST_F(Dispatch, AnExceptionOfAnotherFamilyPassesUnchangedAfterTheStopExchange)
{
    recorder.failing = "timeAdvanceGrant";
    recorder.failure = [] { throw std::runtime_error("plain"); };
    std::string caught;
    // A plain tick follows the stopped one, so the script checks that the link is still usable
    // after a non-RTI exception.
    const Transcript t = play(Script(tickStopped(grantFrame)).then(tickDelivering({})), [&](RTI::RTIambassador& a) {
        try {
            a.tick();
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
        // The link is in step: the next tick is an ordinary one.
        EXPECT_EQ(failureOf([&] { a.tick(); }), "");
    });
    EXPECT_EQ(caught, "plain");
    // The second tick request has no 143 after it because it delivers nothing.
    EXPECT_EQ(typesOf(t), (std::vector<int>{1, 5, tickRequest, tickStop, tickRequest, 2}));
}

TEST_F(Dispatch, AFailingStopExchangeReplacesTheCauseWhichTheLogKeeps)
{
    recorder.failing = "timeAdvanceGrant";
    recorder.failure = [] { throw RTI::FederateInternalError("boom"); };
    std::string failure, log;
    // After reading the stop, the script closes the link instead of answering it, and closes is
    // false because no closing exchange can follow.
    const Transcript t = play(
        Script().expect(tickRequest).sendHex(grantFrame).expect(tickStop).close(),
        [&](RTI::RTIambassador& a) {
            CaptureStderr();
            failure = failureOf([&] { a.tick(); });
            log = GetCapturedStderr();
        },
        true, false);
    // The thrown failure is the read failure of the stop exchange, not the callback's exception.
    EXPECT_EQ(failure, "RTIinternalError: duzAZA: Network Read Error waiting RTI reply");
    EXPECT_NE(log.find("duzAZA: exception: NetworkError (read)"), std::string::npos) << log;
    // The cause is written on the DUZAZA channel at its error level (switched on for this test).
    const char* levels = std::getenv("DUZAZA");
    if (levels != nullptr && std::string(levels).find('E') != std::string::npos)
        EXPECT_NE(log.find("Error in timeAdvanceGrant: FederateInternalError[boom]"), std::string::npos) << log;
    else
        ADD_FAILURE() << "run with DUZAZA=E (as ctest does) to see the log line";
    // The transcript ends at the stop, because the link was closed right after it.
    EXPECT_EQ(typesOf(t), (std::vector<int>{1, 5, tickRequest, tickStop}));
}

TEST_F(Dispatch, UnknownKindsEndWithTheLeaveTextAfterTheStopExchange)
{
    using namespace veltra;
    // Kinds the federate ambassador has an operation for but the dispatch does not call, and
    // requests that never come back as callbacks.
    for (const std::string& callback : std::vector<std::string>{
             frame<M_Federation_Not_Saved>([](auto&) {}),
             frame<M_Attributes_In_Scope>([](auto& m) { m.setObject(7); }),
             frame<M_Attributes_Out_Of_Scope>([](auto& m) { m.setObject(7); }),
             frame<M_Turn_Updates_On_For_Object_Instance>([](auto& m) { m.setObject(7); }),
             frame<M_Turn_Updates_Off_For_Object_Instance>([](auto& m) { m.setObject(7); }),
             frame<M_Attribute_Owned_By_Rti>([](auto&) {}),
             frame<M_Update_Attribute_Values>([](auto& m) { m.setObject(7); }),
             frame<M_Tick_Request_Next>([](auto&) {}),
             frame<M_Reserve_Object_Instance_Name_Succeeded>([](auto& m) { m.setObjectName("n"); }),
         }) {
        // A slice of each frame's hex labels the trace, so the failing kind can be told apart.
        SCOPED_TRACE(callback.substr(10, 8));
        recorder.calls.clear();
        std::string failure;
        const Transcript t = play(tickStopped(callback),
                                  [&](RTI::RTIambassador& a) { failure = failureOf([&] { a.tick(); }); });
        // Every listed kind ends with the same leave text after the stop exchange, and none of
        // them reaches the recorder.
        EXPECT_EQ(failure, "RTIinternalError: RTI called leave because <RTI service requested by RTI is unknown.>");
        EXPECT_EQ(typesOf(t), (std::vector<int>{1, 5, tickRequest, tickStop, 2}));
        EXPECT_EQ(recorder.text(), "");
    }
}

TEST_F(Dispatch, ACallbackBeforeAnyJoinIsRefusedAfterTheStopExchange)
{
    std::string failure;
    // join is false, so no federate ambassador is ever given before the tick delivers its grant.
    const Transcript t = play(
        tickStopped(grantFrame), [&](RTI::RTIambassador& a) { failure = failureOf([&] { a.tick(); }); }, false);
    EXPECT_EQ(failure,
              "RTIinternalError: Cannot deliver timeAdvanceGrant: no federate ambassador was given (no join)");
    // Without a join, the transcript goes straight from the opening to the tick request.
    EXPECT_EQ(typesOf(t), (std::vector<int>{1, tickRequest, tickStop, 2}));
}

TEST_F(Dispatch, ValuesThatDoNotPairWithTheirHandlesAreRefusedAfterTheStopExchange)
{
    const std::string reflect = frame<veltra::M_Reflect_Attribute_Values>([](auto& m) {
        m.setObject(7);
        m.setAttributesSize(2);
        // The reflection claims 2 handles but only 1 value, so positional pairing is impossible.
        // The interaction below has 1 handle and 3 values.
        m.setValuesSize(1);
    });
    const std::string interaction = frame<veltra::M_Receive_Interaction>([](auto& m) {
        m.setInteractionClass(6);
        m.setParametersSize(1);
        m.setValuesSize(3);
    });
    for (const auto& [callback, expected] : std::vector<std::pair<std::string, std::string>>{
             {reflect, "Cannot deliver reflectAttributeValues: the message carries 2 handles and 1 values"},
             {interaction, "Cannot deliver receiveInteraction: the message carries 1 handles and 3 values"},
         }) {
        std::string failure;
        const Transcript t = play(tickStopped(callback),
                                  [&](RTI::RTIambassador& a) { failure = failureOf([&] { a.tick(); }); });
        EXPECT_EQ(failure, "RTIinternalError: " + expected);
        EXPECT_EQ(typesOf(t), (std::vector<int>{1, 5, tickRequest, tickStop, 2}));
        // The count check runs before the operation is called, so the recorder stays empty.
        EXPECT_EQ(recorder.text(), "");
    }
}

// A refused join keeps the federate ambassador it was given: later callbacks go to it.
TEST_F(Dispatch, ARefusedJoinLeavesTheFederateAmbassadorStored)
{
    const Transcript t = play(
        Script().expect(5).refuse(37, "no such federation").then(tickDelivering({grantFrame})),
        [&](RTI::RTIambassador& a) {
            // play is told not to join (the final false), so this refused join is the only one the
            // session sees.
            EXPECT_EQ(failureOf([&] { a.joinFederationExecution("Late", "Nowhere", &recorder); }),
                      "FederationExecutionDoesNotExist: no such federation");
            a.tick();
        },
        false);
    // The grant reached the recorder given to the refused join, so that ambassador was kept.
    EXPECT_EQ(recorder.text(), "timeAdvanceGrant(4)\n");
    EXPECT_EQ(t.failure, "");
}

// Bytes that form no message reach the federate as the receive failure, never as a crash or
// another exception class; each frame is read whole, so the closing still works.
TEST_F(Dispatch, AMessageTheFactoryCannotBuildEndsTheTickAsAReceiveFailure)
{
    const std::string prefix = "RTIinternalError: NetworkError in tick() while receiving response: ";
    struct Case {
        const char* name;
        std::string bytes;
    };
    for (const Case& c : std::vector<Case>{
             {"type 0", Frame().u32(0).u32(0).u8(0).u8(0).u8(0).hex()},
             {"type 148", Frame().u32(148).u32(0).u8(0).u8(0).u8(0).hex()},
             {"type 200", Frame().u32(200).u32(0).u8(0).u8(0).u8(0).hex()},
             {"short body", Frame().u32(44).u32(0).u8(0).u8(0).u8(0).u32(0).u32(7).u32(1000).hex()},
             {"value count beyond the frame", Frame().u32(44).u32(0).u8(0).u8(0).u8(0).u32(0).u32(7).u32(0).u32(0xFFFFFFF0).hex()},
         }) {
        SCOPED_TRACE(c.name);
        std::string failure;
        // The script only sends the bad frame. With no stop expected, the next thing it reads is
        // the closing.
        const Transcript t = play(Script().expect(tickRequest).sendHex(c.bytes),
                                  [&](RTI::RTIambassador& a) { failure = failureOf([&] { a.tick(); }); });
        EXPECT_EQ(failure.substr(0, prefix.size()), prefix) << failure;
        EXPECT_GT(failure.size(), prefix.size()) << "the reason is carried";
        // No 144 appears, because a frame that cannot be built ends the tick without the stop
        // exchange.
        EXPECT_EQ(typesOf(t), (std::vector<int>{1, 5, tickRequest, 2}));
        EXPECT_EQ(recorder.text(), "");
    }
}

TEST_F(Dispatch, ALinkClosedDuringTheTickIsAReceiveFailure)
{
    std::string failure;
    play(
        Script().expect(tickRequest).close(),
        [&](RTI::RTIambassador& a) { failure = failureOf([&] { a.tick(); }); }, true, false);
    EXPECT_EQ(failure, "RTIinternalError: NetworkError in tick() while receiving response: Connection closed by client.");
}

} // namespace
