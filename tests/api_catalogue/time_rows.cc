// Time management: times in become the request's date (or lookahead), the queries write the
// answer into the federate's own time object, the switches send bare requests.
#include "catalogue.hh"

namespace {

using namespace catalogue;

// The bare frame of a request with no fields: type, no exception, no date, label or tag.
std::string bareFrame(uint32_t type)
{
    Frame f;
    f.u32(type).u32(0).u8(0).u8(0).u8(0);
    return f.hex();
}

std::function<void(const veltra::Message&)> isBare(uint32_t type)
{
    return [type](const veltra::Message& r) { EXPECT_EQ(frameOf(const_cast<veltra::Message&>(r)), bareFrame(type)); };
}

std::function<void(const veltra::Message&)> datedOnly(double date)
{
    return [date](const veltra::Message& r) {
        EXPECT_TRUE(r.isDated());
        EXPECT_EQ(r.getDate().getTime(), date);
        EXPECT_FALSE(r.isTagged());
        EXPECT_FALSE(r.isLabelled());
    };
}

using Time = Fixture;

TEST_F(Time, SwitchesAndAdvanceRequests)
{
    runRows({
        {"enableTimeRegulation", 81, answer(),
         [](RTI::RTIambassador& a) { a.enableTimeRegulation(RTIfedTime(10.0), RTIfedTime(2.5)); },
         [](const veltra::Message& r) {
             const auto& q = as<veltra::M_Enable_Time_Regulation>(r);
             EXPECT_TRUE(q.isDated());
             EXPECT_EQ(q.getDate().getTime(), 10.0);
             EXPECT_EQ(q.getLookahead(), 2.5);
         }},
        // No lookahead of its own: the request is a freshly made one.
        {"disableTimeRegulation", 82, answer(), [](RTI::RTIambassador& a) { a.disableTimeRegulation(); },
         [](const veltra::Message& r) {
             veltra::M_Disable_Time_Regulation fresh;
             EXPECT_EQ(frameOf(const_cast<veltra::Message&>(r)), frameOf(fresh));
         }},
        {"enableTimeConstrained", 83, answer(), [](RTI::RTIambassador& a) { a.enableTimeConstrained(); }, isBare(83)},
        {"disableTimeConstrained", 84, answer(), [](RTI::RTIambassador& a) { a.disableTimeConstrained(); }, isBare(84)},
        {"enableAsynchronousDelivery", 98, answer(), [](RTI::RTIambassador& a) { a.enableAsynchronousDelivery(); },
         isBare(98)},
        {"disableAsynchronousDelivery", 99, answer(), [](RTI::RTIambassador& a) { a.disableAsynchronousDelivery(); },
         isBare(99)},
        {"timeAdvanceRequest", 92, answer(), [](RTI::RTIambassador& a) { a.timeAdvanceRequest(RTIfedTime(12.5)); },
         datedOnly(12.5)},
        {"timeAdvanceRequestAvailable", 93, answer(),
         [](RTI::RTIambassador& a) { a.timeAdvanceRequestAvailable(RTIfedTime(13.0)); }, datedOnly(13.0)},
        {"nextEventRequest", 94, answer(), [](RTI::RTIambassador& a) { a.nextEventRequest(RTIfedTime(0.0)); },
         datedOnly(0.0)},
        {"nextEventRequestAvailable", 95, answer(),
         [](RTI::RTIambassador& a) { a.nextEventRequestAvailable(RTIfedTime(-3.25)); }, datedOnly(-3.25)},
        {"modifyLookahead", 88, answer(), [](RTI::RTIambassador& a) { a.modifyLookahead(RTIfedTime(0.75)); },
         [](const veltra::Message& r) {
             EXPECT_EQ(as<veltra::M_Modify_Lookahead>(r).getLookahead(), 0.75);
             EXPECT_FALSE(r.isDated());
         }},
    });
}

// A time of a class derived from RTIfedTime is the federate's own RTIfedTime.
TEST_F(Time, DerivedTimeIsAccepted)
{
    struct Stamp : RTIfedTime {
        explicit Stamp(double t) : RTIfedTime(t) {}
    };
    runRows({{"timeAdvanceRequest with a derived time", 92, answer(),
              [](RTI::RTIambassador& a) { a.timeAdvanceRequest(Stamp(4.0)); }, datedOnly(4.0)}});
}

// The answer is written into the federate's time object after the exchange; the requests carry
// no date of their own.
TEST_F(Time, QueriesWriteTheFederatesTime)
{
    using Query = void (RTI::RTIambassador::*)(RTI::FedTime&);
    const std::vector<std::tuple<const char*, Query, int>> queries = {
        {"queryLBTS", &RTI::RTIambassador::queryLBTS, 85},
        {"queryFederateTime", &RTI::RTIambassador::queryFederateTime, 86},
        {"queryMinNextEventTime", &RTI::RTIambassador::queryMinNextEventTime, 87},
    };
    std::vector<Row> rows;
    for (const auto& [name, query, type] : queries) {
        rows.push_back({name, type, answer([](veltra::Message& m) { m.setDate(veltra::FedTime(100.0)); }),
                        [query = query](RTI::RTIambassador& a) {
                            RTIfedTime t(1.0);
                            (a.*query)(t);
                            EXPECT_EQ(t.getTime(), 100.0);
                        },
                        isBare(static_cast<uint32_t>(type))});
    }
    // The lookahead query sends -1.0 and writes the answer's lookahead.
    Frame minusOne;
    minusOne.u32(89).u32(0).u8(0).u8(0).u8(0).u32(0x00000000).u32(0xBFF00000);
    const std::string golden = minusOne.hex();
    rows.push_back({"queryLookahead", 89, answer([](veltra::Message& m) { as<veltra::M_Query_Lookahead>(m).setLookahead(0.5); }),
                    [](RTI::RTIambassador& a) {
                        RTIfedTime t(9.0);
                        a.queryLookahead(t);
                        EXPECT_EQ(t.getTime(), 0.5);
                    },
                    [golden](const veltra::Message& r) { EXPECT_EQ(frameOf(const_cast<veltra::Message&>(r)), golden); }});
    runRows(rows);
}

// A refused query leaves the federate's time as it was.
TEST_F(Time, RefusedQueryLeavesTheTime)
{
    session({{85, refusal(28, "not joined")}}, [](RTI::RTIambassador& a) {
        RTIfedTime t(7.0);
        EXPECT_THROW(a.queryLBTS(t), RTI::FederateNotExecutionMember);
        EXPECT_EQ(t.getTime(), 7.0);
    });
}

TEST_F(Time, OrderTypeChanges)
{
    runRows({
        {"changeAttributeOrderType", 79, answer(),
         [](RTI::RTIambassador& a) { a.changeAttributeOrderType(1001, *attributes({3, 1}), 2); },
         [](const veltra::Message& r) {
             const auto& q = as<veltra::M_Change_Attribute_Order_Type>(r);
             EXPECT_EQ(q.getObject(), 1001u);
             EXPECT_EQ(q.getOrder(), 2u);
             EXPECT_EQ(q.getAttributes(), (std::vector<uint32_t>{3, 1}));
             EXPECT_EQ(q.getTransport(), veltra::M_Change_Attribute_Order_Type().getTransport());
         }},
        {"changeInteractionOrderType", 80, answer(),
         [](RTI::RTIambassador& a) { a.changeInteractionOrderType(9, 2); },
         [](const veltra::Message& r) {
             const auto& q = as<veltra::M_Change_Interaction_Order_Type>(r);
             EXPECT_EQ(q.getInteractionClass(), 9u);
             EXPECT_EQ(q.getOrder(), 2u);
             EXPECT_EQ(q.getTransport(), veltra::M_Change_Interaction_Order_Type().getTransport());
         }},
    });
}

// Codes of the time services that the translation does not carry to their own classes.
TEST_F(Time, UntranslatedCodesReachTheFederateAsInternalErrors)
{
    // 50 InvalidFederationTimeDelta: named, raised as RTIinternalError; 113 TimeConstrainedAlreadyEnabled
    // and 98 EnableTimeConstrainedPending: unknown to the translation.
    for (int code : {50, 98, 113}) {
        SCOPED_TRACE(code);
        testing::internal::CaptureStdout();
        session({{83, refusal(code, "busy")}}, [](RTI::RTIambassador& a) {
            try {
                a.enableTimeConstrained();
                ADD_FAILURE() << "not refused";
            } catch (const RTI::RTIinternalError& e) {
                EXPECT_STREQ(e._reason, "busy");
            }
        });
        testing::internal::GetCapturedStdout();
    }
    // 88 TimeAdvanceAlreadyInProgress has its own class.
    session({{92, refusal(88, "already")}}, [](RTI::RTIambassador& a) {
        EXPECT_THROW(a.timeAdvanceRequest(RTIfedTime(1.0)), RTI::TimeAdvanceAlreadyInProgress);
    });
}

} // namespace
