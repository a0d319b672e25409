// What the ownership, time, data distribution and support services refuse before anything is
// sent (foreign sets, times and regions, null tags, names and arrays, handles too wide for the
// wire), and the services that are not implemented. Each row checks the class, the reason and
// a link that carried nothing between its opening and its closing.
#include "catalogue.hh"

#include "tests/api_types/foreign_types.hh"
#include "types/RTItypesImp.hh"

namespace {

using namespace catalogue;

// This is the exact reason expected whenever a set, time or parameter set not built by the library
// is refused, including after a query's exchange.
const char* const incompatible = "Incompatible object on input.";
// 2^32 = 4294967296 is what the rows print. wide + 7 prints as 4294967303 and wide + 1 as
// 4294967297.
constexpr RTI::ULong wide = RTI::ULong{1} << 32;  // one past the largest 32-bit handle

// The arguments the rows share.
ForeignAttributeHandleSet foreignSet;
// Together with foreignSet, foreignTime and foreignRegion, these arguments have types from
// foreign_types.hh instead of the library's own, so the ambassador cannot accept them as its own
// objects.
ForeignParameterSet foreignParameters;
ForeignTime foreignTime;
ForeignRegion foreignRegion;
// The region is of the library's own type. It lets a row pass its region argument, so that another
// argument is the one refused.
veltra::RegionImp ownRegion(12, 1, {veltra::Extent(1)});
// The time is of the library's own type. Paired with foreignTime, it makes exactly one of two time
// arguments foreign.
const RTIfedTime someTime(1.0);

// The default handle 1 fits on the wire. Passing wide gives a set whose only handle is too wide to
// send.
std::unique_ptr<RTI::ParameterHandleValuePairSet> someParameters(RTI::ParameterHandle h = 1)
{
    // The factory's set is held in a unique_ptr, so the temporary made for each row is freed at
    // the end of the full expression that uses it.
    std::unique_ptr<RTI::ParameterHandleValuePairSet> set(RTI::ParameterSetFactory::create(1));
    set->add(h, "v", 1);
    return set;
}

using Call = std::function<void(RTI::RTIambassador&)>;
// Each row has a name for the failure trace, the call to make and the exact reason text expected.
struct Refusal {
    const char* name;
    Call call;
    // The reason is a std::string, so the region rows can expect an empty reason and compare it
    // like any other.
    std::string reason;
};

using Refusals = Fixture;

TEST_F(Refusals, UnimplementedServicesSendNothing)
{
    // The reasons are compared exactly, and their casing differs: two begin "Unimplemented
    // Service" and three begin "unimplemented service".
    for (const Refusal& r : std::vector<Refusal>{
             {"localDeleteObjectInstance", [](RTI::RTIambassador& a) { a.localDeleteObjectInstance(wide); },
              "unimplemented service localDeleteObjectInstance"},
             {"getRegion", [](RTI::RTIambassador& a) { a.getRegion(12); }, "unimplemented service getRegion"},
             // Whatever the arguments: even ones that would otherwise be refused.
             {"flushQueueRequest", [](RTI::RTIambassador& a) { a.flushQueueRequest(foreignTime); },
              "Unimplemented Service flushQueueRequest"},
             {"retract", [](RTI::RTIambassador& a) { a.retract(RTI::EventRetractionHandle{wide, wide}); },
              "Unimplemented Service retract"},
             {"requestClassAttributeValueUpdateWithRegion",
              [](RTI::RTIambassador& a) { a.requestClassAttributeValueUpdateWithRegion(wide, foreignSet, foreignRegion); },
              "unimplemented service requestClassAttributeValueUpdateWithRegion"},
         }) {
        SCOPED_TRACE(r.name);
        // refused takes the expected exception class as its template argument, together with the
        // call and the reason.
        refused<RTI::RTIinternalError>(r.call, r.reason);
    }
}

TEST_F(Refusals, ForeignSetsAndTimes)
{
    // The rows also fix the order of checks: where two arguments are bad, the expected reason
    // shows which one is looked at first.
    for (const Refusal& r : std::vector<Refusal>{
             {"unconditionalAttributeOwnershipDivestiture",
              [](RTI::RTIambassador& a) { a.unconditionalAttributeOwnershipDivestiture(1, foreignSet); }, incompatible},
             // The set is looked at before the tag...
             {"negotiatedAttributeOwnershipDivestiture, null tag",
              [](RTI::RTIambassador& a) { a.negotiatedAttributeOwnershipDivestiture(1, foreignSet, nullptr); }, incompatible},
             {"attributeOwnershipAcquisitionIfAvailable",
              [](RTI::RTIambassador& a) { a.attributeOwnershipAcquisitionIfAvailable(1, foreignSet); }, incompatible},
             {"attributeOwnershipAcquisition", [](RTI::RTIambassador& a) { a.attributeOwnershipAcquisition(1, foreignSet, "t"); },
              incompatible},
             {"attributeOwnershipReleaseResponse",
              [](RTI::RTIambassador& a) { delete a.attributeOwnershipReleaseResponse(1, foreignSet); }, incompatible},
             {"cancelNegotiatedAttributeOwnershipDivestiture",
              [](RTI::RTIambassador& a) { a.cancelNegotiatedAttributeOwnershipDivestiture(1, foreignSet); }, incompatible},
             {"cancelAttributeOwnershipAcquisition",
              [](RTI::RTIambassador& a) { a.cancelAttributeOwnershipAcquisition(1, foreignSet); }, incompatible},
             {"changeAttributeOrderType", [](RTI::RTIambassador& a) { a.changeAttributeOrderType(1, foreignSet, 2); },
              incompatible},
             {"associateRegionForUpdates", [](RTI::RTIambassador& a) { a.associateRegionForUpdates(ownRegion, 1, foreignSet); },
              incompatible},
             {"subscribeObjectClassAttributesWithRegion",
              [](RTI::RTIambassador& a) { a.subscribeObjectClassAttributesWithRegion(1, ownRegion, foreignSet); }, incompatible},
             // ...and in sendInteractionWithRegion the parameter set comes before time, tag and region.
             {"sendInteractionWithRegion, foreign parameters",
              [](RTI::RTIambassador& a) { a.sendInteractionWithRegion(1, foreignParameters, foreignTime, nullptr, foreignRegion); },
              incompatible},
             {"sendInteractionWithRegion, foreign time",
              [](RTI::RTIambassador& a) { a.sendInteractionWithRegion(1, *someParameters(), foreignTime, nullptr, foreignRegion); },
              incompatible},
             {"enableTimeRegulation, foreign time",
              [](RTI::RTIambassador& a) { a.enableTimeRegulation(foreignTime, someTime); }, incompatible},
             {"enableTimeRegulation, foreign lookahead",
              [](RTI::RTIambassador& a) { a.enableTimeRegulation(someTime, foreignTime); }, incompatible},
             {"timeAdvanceRequest", [](RTI::RTIambassador& a) { a.timeAdvanceRequest(foreignTime); }, incompatible},
             {"timeAdvanceRequestAvailable", [](RTI::RTIambassador& a) { a.timeAdvanceRequestAvailable(foreignTime); },
              incompatible},
             {"nextEventRequest", [](RTI::RTIambassador& a) { a.nextEventRequest(foreignTime); }, incompatible},
             {"nextEventRequestAvailable", [](RTI::RTIambassador& a) { a.nextEventRequestAvailable(foreignTime); },
              incompatible},
             {"modifyLookahead", [](RTI::RTIambassador& a) { a.modifyLookahead(foreignTime); }, incompatible},
         }) {
        SCOPED_TRACE(r.name);
        // Every row expects RTIinternalError with the incompatible reason.
        refused<RTI::RTIinternalError>(r.call, r.reason);
    }
}

// The queries look at their time object only once the answer is in: the request goes out and
// its answer is lost.
TEST_F(Refusals, QueryIntoAForeignTimeIsRefusedAfterTheExchange)
{
    using Query = void (RTI::RTIambassador::*)(RTI::FedTime&);
    // Each entry pairs a member-function pointer to a query with the number given to session.
    // Structured bindings unpack the pair.
    for (const auto& [query, type] : std::vector<std::pair<Query, int>>{{&RTI::RTIambassador::queryLBTS, 85},
                                                                       {&RTI::RTIambassador::queryFederateTime, 86},
                                                                       {&RTI::RTIambassador::queryMinNextEventTime, 87},
                                                                       {&RTI::RTIambassador::queryLookahead, 89}}) {
        SCOPED_TRACE(type);
        // The init-capture copies the bound pointer into the lambda, instead of capturing the
        // structured binding by name.
        Sent sent = session({{type, answer()}}, [query = query](RTI::RTIambassador& a) {
            try {
                (a.*query)(foreignTime);
                ADD_FAILURE() << "not refused";
            } catch (const RTI::RTIinternalError& e) {
                // The foreign time is refused only after the answer arrives, so the answer is not
                // stored anywhere.
                EXPECT_STREQ(e._reason, incompatible);
            }
        });
        // Exactly one frame went out, so the request was sent before the foreign time was refused.
        EXPECT_EQ(sent.frames.size(), 1u);
    }
}

TEST_F(Refusals, NullTagsNamesAndArrays)
{
    // Compared with the foreign-set rows, the order of checks differs:
    // negotiatedAttributeOwnershipDivestiture checks its set before its tag, while
    // attributeOwnershipAcquisition checks its tag first.
    for (const Refusal& r : std::vector<Refusal>{
             {"negotiatedAttributeOwnershipDivestiture",
              [](RTI::RTIambassador& a) { a.negotiatedAttributeOwnershipDivestiture(1, *attributes({1}), nullptr); },
              "Calling negotiatedAttributeOwnershipDivestiture with Tag NULL"},
             // The tag is looked at before the set.
             {"attributeOwnershipAcquisition", [](RTI::RTIambassador& a) { a.attributeOwnershipAcquisition(1, foreignSet, nullptr); },
              "Calling attributeOwnershipAcquisition with Tag NULL"},
             // The tag before the region.
             {"sendInteractionWithRegion, dated",
              [](RTI::RTIambassador& a) { a.sendInteractionWithRegion(1, *someParameters(), someTime, nullptr, foreignRegion); },
              "Calling sendInteractionWithRegion with Tag NULL"},
             {"sendInteractionWithRegion",
              [](RTI::RTIambassador& a) { a.sendInteractionWithRegion(1, *someParameters(), nullptr, foreignRegion); },
              "Calling sendInteractionWithRegion with Tag NULL"},
             {"getObjectClassHandle", [](RTI::RTIambassador& a) { a.getObjectClassHandle(nullptr); },
              "Calling getObjectClassHandle with theName NULL"},
             {"getAttributeHandle", [](RTI::RTIambassador& a) { a.getAttributeHandle(nullptr, 1); },
              "Calling getAttributeHandle with theName NULL"},
             {"getInteractionClassHandle", [](RTI::RTIambassador& a) { a.getInteractionClassHandle(nullptr); },
              "Calling getInteractionClassHandle with theName NULL"},
             {"getParameterHandle", [](RTI::RTIambassador& a) { a.getParameterHandle(nullptr, 1); },
              "Calling getParameterHandle with theName NULL"},
             {"getObjectInstanceHandle", [](RTI::RTIambassador& a) { a.getObjectInstanceHandle(nullptr); },
              "Calling getObjectInstanceHandle with theName NULL"},
             {"getRoutingSpaceHandle", [](RTI::RTIambassador& a) { a.getRoutingSpaceHandle(nullptr); },
              "Calling getRoutingSpaceHandle with theName NULL"},
             {"getDimensionHandle", [](RTI::RTIambassador& a) { a.getDimensionHandle(nullptr, 1); },
              "Calling getDimensionHandle with theName NULL"},
             {"getTransportationHandle", [](RTI::RTIambassador& a) { a.getTransportationHandle(nullptr); },
              "Calling getTransportationHandle with theName NULL"},
             {"getOrderingHandle", [](RTI::RTIambassador& a) { a.getOrderingHandle(nullptr); },
              "Calling getOrderingHandle with theName NULL"},
             {"registerObjectInstanceWithRegion, null attributes",
              [](RTI::RTIambassador& a) {
                  // The region array is valid here, so only the null attribute array can cause the
                  // refusal.
                  RTI::Region* regions[] = {&ownRegion};
                  a.registerObjectInstanceWithRegion(1, "t", nullptr, regions, 1);
              },
              "Calling registerObjectInstanceWithRegion with theAttributes NULL"},
             {"registerObjectInstanceWithRegion, null regions",
              [](RTI::RTIambassador& a) {
                  RTI::AttributeHandle attrs[] = {1};
                  // This overload takes no tag. Its attribute array is valid and its region array
                  // is null.
                  a.registerObjectInstanceWithRegion(1, attrs, nullptr, 1);
              },
              "Calling registerObjectInstanceWithRegion with theRegions NULL"},
         }) {
        SCOPED_TRACE(r.name);
        // Every row expects RTIinternalError with a reason that names the service and the null
        // argument.
        refused<RTI::RTIinternalError>(r.call, r.reason);
    }
}

// A region that is not the library's own, or none, is RegionNotKnown with an empty reason.
TEST_F(Refusals, ForeignAndNullRegions)
{
    // Every reason is empty, so only the exception class RegionNotKnown tells these refusals apart
    // from others.
    for (const Refusal& r : std::vector<Refusal>{
             {"getRegionToken, foreign", [](RTI::RTIambassador& a) { a.getRegionToken(&foreignRegion); }, ""},
             {"getRegionToken, null", [](RTI::RTIambassador& a) { a.getRegionToken(nullptr); }, ""},
             {"notifyAboutRegionModification", [](RTI::RTIambassador& a) { a.notifyAboutRegionModification(foreignRegion); }, ""},
             {"deleteRegion, foreign", [](RTI::RTIambassador& a) { a.deleteRegion(&foreignRegion); }, ""},
             {"deleteRegion, null", [](RTI::RTIambassador& a) { a.deleteRegion(nullptr); }, ""},
             {"associateRegionForUpdates",
              [](RTI::RTIambassador& a) { a.associateRegionForUpdates(foreignRegion, 1, *attributes({1})); }, ""},
             {"unassociateRegionForUpdates", [](RTI::RTIambassador& a) { a.unassociateRegionForUpdates(foreignRegion, 1); }, ""},
             {"subscribeObjectClassAttributesWithRegion",
              [](RTI::RTIambassador& a) { a.subscribeObjectClassAttributesWithRegion(1, foreignRegion, *attributes({1})); }, ""},
             {"unsubscribeObjectClassWithRegion",
              [](RTI::RTIambassador& a) { a.unsubscribeObjectClassWithRegion(1, foreignRegion); }, ""},
             {"subscribeInteractionClassWithRegion",
              [](RTI::RTIambassador& a) { a.subscribeInteractionClassWithRegion(1, foreignRegion); }, ""},
             {"unsubscribeInteractionClassWithRegion",
              [](RTI::RTIambassador& a) { a.unsubscribeInteractionClassWithRegion(1, foreignRegion); }, ""},
             {"sendInteractionWithRegion, dated",
              [](RTI::RTIambassador& a) { a.sendInteractionWithRegion(1, *someParameters(), someTime, "t", foreignRegion); }, ""},
             {"sendInteractionWithRegion",
              [](RTI::RTIambassador& a) { a.sendInteractionWithRegion(1, *someParameters(), "t", foreignRegion); }, ""},
             {"registerObjectInstanceWithRegion, foreign region",
              [](RTI::RTIambassador& a) {
                  RTI::AttributeHandle attrs[] = {1, 2};
                  RTI::Region* regions[] = {&ownRegion, &foreignRegion};
                  // The first region is the library's own and the second is foreign, so the check
                  // must reach the second entry of the array.
                  a.registerObjectInstanceWithRegion(1, attrs, regions, 2);
              },
              ""},
             {"registerObjectInstanceWithRegion, null region",
              [](RTI::RTIambassador& a) {
                  RTI::AttributeHandle attrs[] = {1, 2};
                  RTI::Region* regions[] = {nullptr, &ownRegion};
                  // A null first entry is refused even though the second entry is the library's
                  // own region.
                  a.registerObjectInstanceWithRegion(1, "t", attrs, regions, 2);
              },
              ""},
         }) {
        SCOPED_TRACE(r.name);
        // Unlike the other tests, these rows expect RegionNotKnown rather than RTIinternalError.
        refused<RTI::RegionNotKnown>(r.call, r.reason);
    }
}

// A handle, count or type that does not fit its field on the wire is refused, never cut short.
TEST_F(Refusals, ValuesTooWideForTheWire)
{
    // A value is refused, never truncated. An 8-bit field holds 0 to 255, so 256, 257 and 258 are
    // refused. Where a call returns something, delete or delete[] frees the result if the call
    // returns instead of throwing.
    for (const Refusal& r : std::vector<Refusal>{
             {"object handle", [](RTI::RTIambassador& a) { a.unconditionalAttributeOwnershipDivestiture(wide, *attributes({1})); },
              "Object handle <4294967296> does not fit in 32 bits"},
             {"attribute in a set", [](RTI::RTIambassador& a) { a.attributeOwnershipAcquisitionIfAvailable(1, *attributes({1, wide + 7})); },
              "Attribute handle <4294967303> does not fit in 32 bits"},
             {"attribute of a question", [](RTI::RTIambassador& a) { a.isAttributeOwnedByFederate(1, wide); },
              "Attribute handle <4294967296> does not fit in 32 bits"},
             {"interaction class", [](RTI::RTIambassador& a) { a.changeInteractionOrderType(wide, 1); },
              "Interaction class handle <4294967296> does not fit in 32 bits"},
             {"ordering type", [](RTI::RTIambassador& a) { a.changeInteractionOrderType(1, 258); },
              "Ordering handle <258> does not fit in 8 bits"},
             {"ordering type of attributes", [](RTI::RTIambassador& a) { a.changeAttributeOrderType(1, *attributes({1}), 256); },
              "Ordering handle <256> does not fit in 8 bits"},
             {"transportation name", [](RTI::RTIambassador& a) { delete[] a.getTransportationName(257); },
              "Transportation handle <257> does not fit in 8 bits"},
             {"space", [](RTI::RTIambassador& a) { delete a.createRegion(-1, 1); }, "Space handle <-1> does not fit in 32 bits"},
             {"number of extents", [](RTI::RTIambassador& a) { delete a.createRegion(1, wide); },
              "Number of extents <4294967296> does not fit in 32 bits"},
             {"extents above what the local link reads", [](RTI::RTIambassador& a) { delete a.createRegion(1, 65537); },
              "Number of extents <65537> above the limit of 65536"},
             {"class of a look-up", [](RTI::RTIambassador& a) { delete[] a.getObjectClassName(wide); },
              "Object class handle <4294967296> does not fit in 32 bits"},
             {"space of a look-up", [](RTI::RTIambassador& a) { a.getDimensionHandle("x", RTI::SpaceHandle{1} << 40); },
              "Space handle <1099511627776> does not fit in 32 bits"},
             {"registered attribute", [](RTI::RTIambassador& a) {
                  // The attribute array holds one handle of 4294967296. The region array is valid,
                  // so the handle is what is refused.
                  RTI::AttributeHandle attrs[] = {wide};
                  RTI::Region* regions[] = {&ownRegion};
                  a.registerObjectInstanceWithRegion(1, attrs, regions, 1);
              },
              "Attribute handle <4294967296> does not fit in 32 bits"},
             {"number of registered attributes", [](RTI::RTIambassador& a) {
                  // The arrays have one entry each. The count wide + 1 is refused on its value
                  // alone, and the reason printed is 4294967297.
                  RTI::AttributeHandle attrs[] = {1};
                  RTI::Region* regions[] = {&ownRegion};
                  a.registerObjectInstanceWithRegion(1, attrs, regions, wide + 1);
              },
              "Number of handles <4294967297> does not fit in 32 bits"},
             {"parameter", [](RTI::RTIambassador& a) { a.sendInteractionWithRegion(1, *someParameters(wide), "t", ownRegion); },
              "Parameter handle <4294967296> does not fit in 32 bits"},
         }) {
        // Each row's name says which field overflows, such as a space handle of -1 or 1 << 40,
        // which prints as 1099511627776.
        SCOPED_TRACE(r.name);
        // The extents row shows that a second limit applies: 65537 fits in 32 bits but is above
        // the limit of 65536, so it is still refused.
        refused<RTI::RTIinternalError>(r.call, r.reason);
    }
}

} // namespace
