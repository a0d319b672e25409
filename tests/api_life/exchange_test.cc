// The service exchange and the translation of the answer's exception code, with answers
// written by hand and sent by the stand-in local RTI program.
#include "standin.hh"

#include <RTI.hh>

#include <veltra/M_Classes.hh>

#include "ambassador/RTIambPrivateRefs.hh"

#include <memory>

namespace {

using standin::Frame;
using standin::Script;
using standin::Session;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

constexpr uint32_t getObjectClassHandle = 113;  // request and answer of the exchanges below

// An answer of GET_OBJECT_CLASS_HANDLE: no exception, no date, label or tag, then the class
// handle and the class name.
Frame classHandleAnswer(uint32_t type, uint32_t handle, const std::string& name)
{
    Frame f;
    // Each presence flag is 0, so no date, label or tag field follows, and the class handle comes
    // straight after the flags.
    f.u32(type).u32(0).u8(0).u8(0).u8(0).u32(handle).str(name);
    return f;
}

// A refusal of GET_OBJECT_CLASS_HANDLE: the code and reason in place of the presence flags,
// then the class's fields all the same.
Frame exceptionAnswer(uint32_t type, uint32_t code, const std::string& reason)
{
    Frame f;
    // The trailing u32(0) and empty str are the class handle and class name, which are present
    // even in a refusal.
    f.u32(type).u32(code).str(reason).u32(0).str("");
    return f;
}

// What one exchange ended with.
struct Outcome {
    bool raised = false;
    std::string name;    // class name of what was raised
    std::string reason;
    bool internal = false;  // raised as RTI::RTIinternalError
    std::string out;     // written on standard output
    std::string err;     // written on standard error
    // handle and className are filled only when executeService returned without raising.
    uint32_t handle = 0;
    std::string className;
};

class Exchange : public standin::Watched {
protected:
    // Starts an ambassador whose stand-in answers the opening, runs `body`, and (when
    // `closes`) answers the closing and waits for the end of the link.
    void start(const Script& body, bool closes = true)
    {
        Script whole = Script().opening().then(body);
        if (closes)
            whole.closing();
        // The session must exist and be selected before the ambassador is made, because the
        // ambassador's constructor starts the program and sends the opening.
        run = std::make_unique<Session>(folder, "exchange", whole);
        run->select(env);
        ambassador = std::make_unique<RTI::RTIambassador>();
    }

    void TearDown() override
    {
        ambassador.reset();
        if (run) {
            const standin::Transcript t = run->finish();
            EXPECT_TRUE(t.failure.empty()) << t.failure;
        }
        standin::Watched::TearDown();
    }

    // Calls privateRefs->executeService directly, so only the exchange and the exception
    // translation are exercised. Standard output and error are captured across the call and read
    // back after the try block on both paths, so a raised exception never leaves capture running.
    Outcome ask(const std::string& name = "Class")
    {
        veltra::M_Get_Object_Class_Handle request, answer;
        request.setClassName(name);
        Outcome o;
        CaptureStdout();
        CaptureStderr();
        try {
            ambassador->privateRefs->executeService(request, answer);
            o.handle = answer.getObjectClass();
            o.className = answer.getClassName();
        } catch (const RTI::Exception& e) {
            o.raised = true;
            // _name and _reason may be null; both become empty strings here.
            o.name = e._name ? e._name : "";
            o.reason = e._reason ? e._reason : "";
            // The dynamic type is checked apart from the name. A translated code must raise its
            // own class, and among the translated codes only 68 may be an RTIinternalError.
            o.internal = dynamic_cast<const RTI::RTIinternalError*>(&e) != nullptr;
        }
        o.out = GetCapturedStdout();
        o.err = GetCapturedStderr();
        return o;
    }

    std::unique_ptr<Session> run;
    std::unique_ptr<RTI::RTIambassador> ambassador;
};

// ---- translation, written from the list of codes the federate API knows ----

const std::map<int64_t, std::string> translated = {
    {1, "ArrayIndexOutOfBounds"}, {2, "AsynchronousDeliveryAlreadyEnabled"},
    {3, "AsynchronousDeliveryAlreadyDisabled"}, {4, "AttributeAlreadyOwned"},
    {5, "AttributeAlreadyBeingAcquired"}, {6, "AttributeAlreadyBeingDivested"},
    {7, "AttributeAcquisitionWasNotRequested"}, {8, "AttributeDivestitureWasNotRequested"},
    {9, "AttributeNotDefined"}, {10, "AttributeNotKnown"}, {11, "AttributeNotOwned"},
    {12, "AttributeNotPublished"}, {14, "ConcurrentAccessAttempted"}, {15, "CouldNotDiscover"},
    {17, "CouldNotOpenFED"}, {18, "CouldNotRestore"}, {19, "DeletePrivilegeNotHeld"}, {21, "ErrorReadingFED"},
    {22, "EventNotKnown"}, {24, "FederateAlreadyExecutionMember"}, {26, "FederateInternalError"},
    {28, "FederateNotExecutionMember"}, {32, "FederateOwnsAttributes"}, {33, "FederatesCurrentlyJoined"},
    {34, "FederateWasNotAskedToReleaseAttribute"}, {36, "FederationExecutionAlreadyExists"},
    {37, "FederationExecutionDoesNotExist"}, {39, "FederationTimeAlreadyPassed"}, {40, "RegionNotKnown"},
    {42, "InteractionClassNotDefined"}, {43, "InteractionClassNotKnown"}, {44, "InteractionClassNotPublished"},
    {45, "InteractionParameterNotDefined"}, {46, "InteractionParameterNotKnown"}, {48, "InvalidExtents"},
    {49, "InvalidFederationTime"}, {52, "InvalidResignAction"}, {53, "InvalidRetractionHandle"},
    {55, "MemoryExhausted"}, {56, "NameNotFound"}, {59, "ObjectClassNotDefined"}, {60, "ObjectClassNotKnown"},
    {61, "ObjectClassNotPublished"}, {62, "ObjectClassNotSubscribed"}, {63, "ObjectNotKnown"},
    {64, "ObjectAlreadyRegistered"}, {65, "RestoreInProgress"}, {66, "RestoreNotRequested"},
    {68, "RTIinternalError"}, {69, "SpaceNotDefined"}, {70, "SaveInProgress"}, {71, "SaveNotInitiated"},
    {87, "SpecifiedSaveLabelDoesNotExist"}, {88, "TimeAdvanceAlreadyInProgress"},
    {89, "TimeAdvanceWasNotInProgress"}, {91, "UnableToPerformSave"}, {94, "ValueCountExceeded"},
    {95, "ValueLengthExceeded"}, {106, "InvalidLookahead"}, {107, "InvalidOrderingHandle"},
    {109, "InvalidTransportationHandle"},
};
// Named by the translation but raised as RTIinternalError, silently.
const std::set<int64_t> internalOnly = {13, 16, 20, 23, 25, 27, 29, 30, 31, 35, 38,
                                        41, 47, 50, 51, 54, 57, 58, 72, 90, 92, 93};

// The codes tried are -1, every code from 0 to 119, and 250: 122 in all. Codes in neither list,
// such as -1, 96 or 250, exercise the unknown-code path.
std::vector<int64_t> translationCodes()
{
    std::vector<int64_t> codes{-1};
    for (int64_t c = 0; c <= 119; ++c)
        codes.push_back(c);
    codes.push_back(250);
    return codes;
}

TEST_F(Exchange, EveryCodeReachesTheFederateAsItsClassWithTheReasonKept)
{
    // These two sizes guard the lists themselves: an entry dropped or added by an edit fails here
    // rather than quietly narrowing the test.
    ASSERT_EQ(translated.size(), 61u);
    ASSERT_EQ(internalOnly.size(), 22u);
    Script script;
    for (int64_t code : translationCodes()) {
        script.expect(getObjectClassHandle);
        // Code 0 gets a plain answer, which carries back the class name asked for. Every other
        // code gets a refusal whose reason names the code.
        code == 0 ? script.answer() : script.refuse(code, "reason of " + std::to_string(code));
    }
    start(script);

    for (int64_t code : translationCodes()) {
        SCOPED_TRACE("code " + std::to_string(code));
        // Each request carries a distinct class name, so the plain answer for code 0 is
        // recognisable as Code0.
        const Outcome o = ask("Code" + std::to_string(code));
        if (code == 0) {
            EXPECT_FALSE(o.raised) << o.name << ": " << o.reason;
            EXPECT_EQ(o.className, "Code0");
            EXPECT_EQ(o.out + o.err, "");
            continue;
        }
        ASSERT_TRUE(o.raised);
        EXPECT_EQ(o.reason, "reason of " + std::to_string(code));
        const auto known = translated.find(code);
        if (known != translated.end()) {
            EXPECT_EQ(o.name, known->second);
            // Among translated codes only 68 raises an RTIinternalError object. The rest raise
            // their own class and print nothing.
            EXPECT_EQ(o.internal, code == 68);
            EXPECT_EQ(o.out, "");
        } else {
            EXPECT_EQ(o.name, "RTIinternalError");
            EXPECT_TRUE(o.internal);
            // An untranslated code is raised as RTIinternalError with its reason kept. Codes in
            // internalOnly are silent; the others, for example 96, write the unknown-exception
            // line on standard output.
            EXPECT_EQ(o.out, internalOnly.count(code) ? "" : "DuzAZA: Receiving unknown RTI exception.\n");
        }
        EXPECT_EQ(o.err, "");
    }
}

TEST_F(Exchange, CodeZeroReturnsTheAnswersFields)
{
    // A hand-built answer lets the test choose the handle, 42, which the plain scripted answer
    // does not.
    start(Script().expect(getObjectClassHandle).send(classHandleAnswer(getObjectClassHandle, 42, "Vehicle")));
    const Outcome o = ask("Vehicle");
    EXPECT_FALSE(o.raised) << o.name << ": " << o.reason;
    EXPECT_EQ(o.handle, 42u);
    EXPECT_EQ(o.className, "Vehicle");
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
}

TEST_F(Exchange, AReasonTravelsUnchanged)
{
    // Leading and trailing spaces, a tab and quotes must arrive byte for byte. The second exchange
    // sends an empty reason.
    const std::string odd = "  spaced  out\t<with> \"quotes\" ";
    start(Script()
              .expect(getObjectClassHandle)
              .send(exceptionAnswer(getObjectClassHandle, 37, odd))
              .expect(getObjectClassHandle)
              .send(exceptionAnswer(getObjectClassHandle, 37, "")));
    Outcome o = ask();
    EXPECT_EQ(o.name, "FederationExecutionDoesNotExist");
    EXPECT_EQ(o.reason, odd);
    o = ask();
    EXPECT_EQ(o.name, "FederationExecutionDoesNotExist");
    EXPECT_EQ(o.reason, "");
}

TEST_F(Exchange, AnAnswerOfAnotherTypeIsRefusedWithoutLookingAtItsCode)
{
    // The answer's type is 114, one past the request's, and its code 37 would otherwise mean
    // FederationExecutionDoesNotExist. The type check comes first, so an RTIinternalError with the
    // mismatch reason is raised and the assertion line goes to standard output.
    start(Script()
              .expect(getObjectClassHandle)
              .send(exceptionAnswer(getObjectClassHandle + 1, 37, "wrong"))
              .expect(getObjectClassHandle)
              .answer());
    Outcome o = ask();
    EXPECT_TRUE(o.internal);
    EXPECT_EQ(o.reason, "RTIambPrivateRefs::executeService: rep->type != req->type");
    EXPECT_EQ(o.out, "DuzAZA: Assertion failed: rep->type != req->type\n");
    // The link is still in frame: the next service works.
    o = ask("Next");
    EXPECT_FALSE(o.raised) << o.reason;
    EXPECT_EQ(o.className, "Next");
}

TEST_F(Exchange, MalformedAnswersAreInternalErrorsAndTheLinkStaysUsable)
{
    struct Case {
        const char* name;
        Frame frame;
        const char* reasonStart;
    };
    const std::string readError = "duzAZA: Network Read Error waiting RTI reply: ";
    const std::string typeError = "RTIambPrivateRefs::executeService: rep->type != req->type";
    Frame shortName;  // the name claims 1000 bytes, the frame holds 3
    shortName.u32(getObjectClassHandle).u32(0).u8(0).u8(0).u8(0).u32(7).u32(1000).u8('a').u8('b').u8('c');
    Frame noFields;  // ends after the presence flags
    noFields.u32(getObjectClassHandle).u32(0).u8(0).u8(0).u8(0);
    Frame longReason;  // the reason claims more than the frame holds
    longReason.u32(getObjectClassHandle).u32(37).u32(0x7fffffff).u8('x');
    Frame negativeReason;
    // 0xffffffff read as a signed length is negative.
    negativeReason.u32(getObjectClassHandle).u32(37).u32(0xffffffff).u8('x');
    Frame labelWithoutText;  // labelled, the label longer than the frame
    // Code 0, no date, the label flag set, then a label length of 100 with a single byte behind
    // it.
    labelWithoutText.u32(getObjectClassHandle).u32(0).u8(0).u8(1).u32(100).u8(0x78);
    // The first five cases break the frame's layout and must fail as read errors. The last four
    // are well-formed class-handle answers with a type other than 113, which fail the type check.
    const Case cases[] = {
        {"short name", shortName, readError.c_str()},
        {"no fields", noFields, readError.c_str()},
        {"reason longer than the frame", longReason, readError.c_str()},
        {"negative reason length", negativeReason, readError.c_str()},
        {"label flag without label", labelWithoutText, readError.c_str()},
        {"type 0", classHandleAnswer(0, 1, "x"), typeError.c_str()},
        {"type LAST", classHandleAnswer(148, 1, "x"), typeError.c_str()},
        {"type beyond the table", classHandleAnswer(9999, 1, "x"), typeError.c_str()},
        {"negative type", classHandleAnswer(0x80000000u, 1, "x"), typeError.c_str()},
    };
    Script script;
    for (const Case& c : cases)
        script.expect(getObjectClassHandle).send(c.frame).expect(getObjectClassHandle).answer();
    start(script);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = ask();
        ASSERT_TRUE(o.raised);
        EXPECT_TRUE(o.internal) << o.name;
        // rfind at position 0 checks that the reason starts with the expected text.
        EXPECT_EQ(o.reason.rfind(c.reasonStart, 0), 0u) << o.reason;
        // A pointer comparison picks out the cases built from readError's own buffer. Those must
        // say more than the bare prefix.
        if (c.reasonStart == readError.c_str()) {
            EXPECT_GT(o.reason.size(), readError.size()) << "the reason says nothing of what was wrong";
        }
        o = ask("After");
        EXPECT_FALSE(o.raised) << o.reason;
        EXPECT_EQ(o.className, "After");
    }
}

// 28 counts the whole frame, header included: 1 flag byte, 4 of length, 4 of type, 4 of code, 3
// flags, 4 of handle, 4 of name length and 4 of name.
TEST_F(Exchange, AnAnswerInTheOtherByteOrderIsRead)
{
    // Written by hand, big-endian: flag 1, length 28, type 113, code 0, flags, handle 7, "Ship".
    const std::string bigEndian = "01"
                                  "0000001C"
                                  "00000071"
                                  "00000000"
                                  "000000"
                                  "00000007"
                                  "00000004"
                                  "53686970";
    start(Script().expect(getObjectClassHandle).sendHex(bigEndian));
    const Outcome o = ask();
    EXPECT_FALSE(o.raised) << o.reason;
    EXPECT_EQ(o.handle, 7u);
    EXPECT_EQ(o.className, "Ship");
}

TEST_F(Exchange, AHeaderOfImpossibleLengthIsRefusedBeforeAnythingIsSizedToIt)
{
    struct Case {
        const char* name;
        const char* header;
    };
    // Each header is a flag byte followed by a little-endian length. 3 is below the 5-byte header,
    // 15 is below the 16 bytes of the smallest message, and 0x7fffffff is above the largest frame.
    const Case cases[] = {
        {"below the header", "0003000000"},
        {"below the smallest message", "000F000000"},
        {"above the largest frame", "00FFFFFF7F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The link cannot be trusted after such a header: one ambassador per case.
        start(Script().expect(getObjectClassHandle).sendHex(c.header).exit(0), false);
        const Outcome o = ask();
        EXPECT_TRUE(o.internal);
        EXPECT_EQ(o.reason.rfind("duzAZA: Network Read Error waiting RTI reply: ", 0), 0u) << o.reason;
        CaptureStderr();
        ambassador.reset();  // the closing exchange fails: reported, never thrown
        GetCapturedStderr();
        run->finish();
        // Resetting run makes TearDown skip the finish already done, and lets start build a fresh
        // session for the next case.
        run.reset();
    }
}

TEST_F(Exchange, ALinkThatEndsInsideTheAnswerIsAReadError)
{
    Frame truncated = classHandleAnswer(getObjectClassHandle, 7, "truncated");
    const std::string full = truncated.hex();
    start(Script().expect(getObjectClassHandle).sendHex(full.substr(0, 20)).exit(0), false);
    Outcome o = ask();
    EXPECT_TRUE(o.internal);
    // The reason is the bare read-error text, and the low-level NetworkError is reported on
    // standard error.
    EXPECT_EQ(o.reason, "duzAZA: Network Read Error waiting RTI reply");
    EXPECT_NE(o.err.find("duzAZA: exception: NetworkError (read)\n"), std::string::npos) << o.err;
    run->finish();

    // Nothing listens any more: the next service fails on the write or on the read.
    o = ask();
    EXPECT_TRUE(o.internal);
    // Which of the two fails depends on whether the write already sees the closed link.
    if (o.reason == "duzAZA: Network Write Error") {
        EXPECT_NE(o.err.find("duzAZA: exception: NetworkError (write)\n"), std::string::npos) << o.err;
    } else {
        EXPECT_EQ(o.reason, "duzAZA: Network Read Error waiting RTI reply");
    }
    CaptureStderr();
    ambassador.reset();  // reports the failed closing, never throws
    GetCapturedStderr();
}

TEST_F(Exchange, LeaveNamesItsReason)
{
    try {
        // leave does not return here. It raises an RTIinternalError whose reason wraps the given
        // text in angle brackets after a fixed sentence.
        RTIambPrivateRefs::leave("RTI service requested by RTI is unknown.");
        FAIL() << "leave returned";
    } catch (const RTI::RTIinternalError& e) {
        EXPECT_STREQ(e._reason, "RTI called leave because <RTI service requested by RTI is unknown.>");
    }
}

} // namespace
