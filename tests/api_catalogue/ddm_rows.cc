// Data distribution management: regions made from the answer, committed after a notification,
// deleted only once the local RTI process agreed; the services that name a region send its
// handle.
#include "catalogue.hh"

#include "types/RTItypesImp.hh"


namespace {

using namespace catalogue;

// The whole axis, where no bound has been set.
constexpr RTI::ULong axisLow = 0;
// With axisLow, this is the default range of every dimension in a new region: from 0 up to the
// largest value a 32-bit unsigned holds.
constexpr RTI::ULong axisHigh = 4294967295u;

// The answer of DDM_CREATE_REGION: the region's handle and an extent set of `dimensions`.
Answer created(uint32_t region, uint32_t dimensions)
{
    // The edit callback fills the create-region reply. `region` becomes the token of the region
    // that createRegion returns. `dimensions`, given as the reply's extent set size, is read as
    // the number of ranges in each extent. The extent count itself comes from the call.
    return answer([=](veltra::Message& m) {
        auto& q = as<veltra::M_Ddm_Create_Region>(m);
        q.setRegion(region);
        q.setExtentSetSize(dimensions);
    });
}

// A region of the library's own class, as createRegion would have made it.
veltra::RegionImp ownRegion(uint32_t handle = 12)
{
    // Built directly rather than through createRegion, with space 1 and a single extent. The
    // services below read only its handle, which reaches each request as the region field.
    return veltra::RegionImp(handle, 1, {veltra::Extent(2)});
}

// Filled through the library's own factory, sized to the pair count. Each value is added by
// pointer and length, so an empty string becomes a zero-length value. Callers dereference the
// unique_ptr inline, so the set lives until the end of that full expression.
std::unique_ptr<RTI::ParameterHandleValuePairSet> parameters(std::initializer_list<std::pair<RTI::ParameterHandle, std::string>> pairs)
{
    std::unique_ptr<RTI::ParameterHandleValuePairSet> set(RTI::ParameterSetFactory::create(pairs.size()));
    for (const auto& [h, v] : pairs)
        set->add(h, v.data(), v.size());
    return set;
}

using Ddm = Fixture;

// createRegion (space 1, 3 extents) answered with region 12 and an extent set of 2: a region
// with handle 12, space 1, 3 extents of 2 ranges each spanning the whole axis.
TEST_F(Ddm, CreateRegionTakesItsShapeFromTheAnswer)
{
    // Each row gives the service name, the request type its scripted answer replies to, that
    // answer, the call made on the ambassador, and a check on the request as decoded.
    runRows({{"createRegion", 102, created(12, 2),
              [](RTI::RTIambassador& a) {
                  // Asks for space 1 and 3 extents. The answer's extent set size of 2 becomes the
                  // number of dimensions in each extent.
                  std::unique_ptr<RTI::Region> r(a.createRegion(1, 3));
                  ASSERT_NE(r, nullptr);
                  EXPECT_EQ(r->getSpaceHandle(), 1);
                  EXPECT_EQ(r->getNumberOfExtents(), 3u);
                  // The token is the handle 12 taken from the answer; the request itself carried
                  // region 0.
                  EXPECT_EQ(a.getRegionToken(r.get()), 12u);
                  // 3 extents times 2 dimensions, with dimension handles running from 1 to 2, and
                  // every range spanning axisLow to axisHigh.
                  for (RTI::ULong e = 0; e < 3; ++e) {
                      for (RTI::DimensionHandle d = 1; d <= 2; ++d) {
                          EXPECT_EQ(r->getRangeLowerBound(e, d), axisLow);
                          EXPECT_EQ(r->getRangeUpperBound(e, d), axisHigh);
                      }
                      // Dimension 3 is one past the 2 the answer gave, so every extent rejects it
                      // with ArrayIndexOutOfBounds.
                      EXPECT_THROW(r->getRangeLowerBound(e, 3), RTI::ArrayIndexOutOfBounds);
                  }
              },
              [](const veltra::Message& r) {
                  const auto& q = as<veltra::M_Ddm_Create_Region>(r);
                  EXPECT_EQ(q.getSpace(), 1u);
                  EXPECT_EQ(q.getExtentSetSize(), 3u);
                  // The request names no region; the handle is left at 0 for the answer to supply.
                  EXPECT_EQ(q.getRegion(), 0u);
              }}});
}

// The answer's count of dimensions has no bytes behind it: a region it would make of more than
// 2^20 ranges in all (extents times dimensions) is refused before any is made. Up to the limit,
// and with the most extents a request may carry, the region is made.
TEST_F(Ddm, CreateRegionRefusesAnAnswerThatWouldShapeTooManyRanges)
{
    // The limit is on extents times dimensions, at 1048576 ranges. 1024×1024 and 65536×16 each
    // land exactly on 1048576 and are made; 1×65536 is 65536. 1024×1025 gives 1049600, and
    // 65536×17 and 17×65536 both give 1114112, so all three are refused.
    const struct {
        RTI::ULong extents;
        uint32_t dimensions;
        const char* refusal;  // null: made
    } cases[] = {
        {1024, 1024, nullptr},
        {65536, 16, nullptr},
        {1024, 1025, "createRegion: an answer of 1025 dimensions for 1024 extents is above the limit of 1048576 ranges"},
        {65536, 17, "createRegion: an answer of 17 dimensions for 65536 extents is above the limit of 1048576 ranges"},
        {1, 65536, nullptr},
        {17, 65536, "createRegion: an answer of 65536 dimensions for 17 extents is above the limit of 1048576 ranges"},
    };
    // Each case has its own runRows call and its own scripted answer carrying that case's
    // dimensions; SCOPED_TRACE names the case in any failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.extents) + " extents, " + std::to_string(c.dimensions) + " dimensions");
        runRows({{"createRegion", 102, created(12, c.dimensions), [&](RTI::RTIambassador& a) {
                      if (c.refusal == nullptr) {
                          // At or under the limit the region is made with every extent asked for.
                          std::unique_ptr<RTI::Region> r(a.createRegion(1, c.extents));
                          EXPECT_EQ(r->getNumberOfExtents(), c.extents);
                          // c.extents - 1 is the last extent and c.dimensions the last dimension,
                          // since dimension handles start at 1. Reading that range reaches the far
                          // corner of the ranges.
                          EXPECT_EQ(r->getRangeUpperBound(c.extents - 1, c.dimensions), axisHigh);
                          return;
                      }
                      try {
                          // If a region is made despite the expected refusal, it is deleted at
                          // once and ADD_FAILURE records the case.
                          delete a.createRegion(1, c.extents);
                          ADD_FAILURE() << "made a region";
                      } catch (const RTI::RTIinternalError& e) {
                          // The reason names the answered dimensions, the extents asked for, and
                          // the limit, in that order.
                          EXPECT_STREQ(e._reason, c.refusal);
                      }
                  },
                  [&](const veltra::Message& r) {
                      // Every case, refused or not, sends the extent count asked for, because the
                      // check is made on the answer after the request has gone out.
                      EXPECT_EQ(as<veltra::M_Ddm_Create_Region>(r).getExtentSetSize(), c.extents);
                  }}});
    }
}

// The token is the handle, answered without any exchange: one request (the creation) only.
TEST_F(Ddm, RegionTokenMakesNoExchange)
{
    // Only the creation's answer is scripted. The frames the library sent are returned for
    // counting.
    Sent sent = session({{102, created(12, 1)}}, [](RTI::RTIambassador& a) {
        std::unique_ptr<RTI::Region> r(a.createRegion(1, 1));
        EXPECT_EQ(a.getRegionToken(r.get()), 12u);
        EXPECT_EQ(a.getRegionToken(r.get()), 12u);
    });
    // Two token reads and still one frame, so the token comes from the region itself.
    EXPECT_EQ(sent.frames.size(), 1u);
}

// The region's new bounds are its accepted ones only after the notification.
TEST_F(Ddm, NotifyAboutRegionModificationCommitsTheRegion)
{
    // Two steps are scripted: the create answer giving two dimensions, then an empty answer to the
    // modification notice.
    Sent sent = session({{102, created(12, 2)}, {103, answer()}}, [](RTI::RTIambassador& a) {
        std::unique_ptr<RTI::Region> r(a.createRegion(1, 1));
        // Setting bounds changes only the working ranges. The notification limits keep the
        // previously accepted bounds until notifyAboutRegionModification succeeds.
        r->setRangeLowerBound(0, 1, 10);
        r->setRangeUpperBound(0, 2, 20);
        // Before the notification, the accepted lower bound is still axisLow even though the
        // working one is 10.
        EXPECT_EQ(r->getRangeLowerBoundNotificationLimit(0, 1), axisLow);
        a.notifyAboutRegionModification(*r);
        EXPECT_EQ(r->getRangeLowerBoundNotificationLimit(0, 1), 10u);
        EXPECT_EQ(r->getRangeUpperBoundNotificationLimit(0, 2), 20u);
    });
    // Frame 0 is the creation and frame 1 the modification, which names the region by the handle
    // 12 from the create answer.
    ASSERT_EQ(sent.frames.size(), 2u);
    const auto& q = as<veltra::M_Ddm_Modify_Region>(sent.request(1));
    EXPECT_EQ(q.getRegion(), 12u);
}

// A refused notification leaves the accepted bounds as they were.
TEST_F(Ddm, RefusedNotificationDoesNotCommit)
{
    // The scripted refusal for the modification is raised by the library as InvalidExtents.
    session({{102, created(12, 1)}, {103, refusal(48, "too wide")}}, [](RTI::RTIambassador& a) {
        std::unique_ptr<RTI::Region> r(a.createRegion(1, 1));
        r->setRangeLowerBound(0, 1, 10);
        EXPECT_THROW(a.notifyAboutRegionModification(*r), RTI::InvalidExtents);
        // After the failed notification, the accepted bound stays at axisLow while the working
        // bound keeps the 10 set before it.
        EXPECT_EQ(r->getRangeLowerBoundNotificationLimit(0, 1), axisLow);
        EXPECT_EQ(r->getRangeLowerBound(0, 1), 10u);
    });
}

// Deleted once accepted (the sanitizer build reports the region if it were kept); kept and
// usable when the exchange raises.
TEST_F(Ddm, DeleteRegionDestroysOnlyWhatTheRTIAccepted)
{
    // The region is made and deleted through the ambassador, and r is not touched after
    // deleteRegion.
    Sent sent = session({{102, created(12, 1)}, {104, answer()}}, [](RTI::RTIambassador& a) {
        RTI::Region* r = a.createRegion(1, 1);
        a.deleteRegion(r);
    });
    ASSERT_EQ(sent.frames.size(), 2u);
    // The delete request names the region by the handle 12 from its create answer.
    EXPECT_EQ(as<veltra::M_Ddm_Delete_Region>(sent.request(1)).getRegion(), 12u);

    // Two delete answers are scripted here: the first is refused, the second accepted. The same
    // region must therefore survive the first attempt and be released by the second.
    session({{102, created(13, 1)}, {104, refusal(111, "in use")}, {104, answer()}}, [](RTI::RTIambassador& a) {
        // Anything written to standard output during the refused delete is captured and dropped.
        testing::internal::CaptureStdout();
        RTI::Region* r = a.createRegion(1, 1);
        EXPECT_THROW(a.deleteRegion(r), RTI::RTIinternalError);  // RegionInUse is unknown to the translation
        testing::internal::GetCapturedStdout();
        // The refused region is still whole: its extent count and its token 13 read as before, and
        // the second deleteRegion then releases it.
        EXPECT_EQ(r->getNumberOfExtents(), 1u);
        EXPECT_EQ(a.getRegionToken(r), 13u);
        a.deleteRegion(r);
    });
}

// The regions are static so that the row lambdas, which capture nothing, can take their addresses;
// their handles are 21, 22 and 23.
TEST_F(Ddm, RegisterObjectInstanceWithRegion)
{
    static veltra::RegionImp r1 = ownRegion(21), r2 = ownRegion(22), r3 = ownRegion(23);
    runRows({
        // The text argument travels as the tag; the instance name stays absent. The region
        // list does not travel in a local message.
        {"registerObjectInstanceWithRegion with a text", 105,
         answer([](veltra::Message& m) { as<veltra::M_Ddm_Register_Object>(m).setObject(1001); }),
         [](RTI::RTIambassador& a) {
             RTI::AttributeHandle attrs[] = {4, 6, 9};
             RTI::Region* regions[] = {&r1, &r2, &r3};
             // Class 7, text "car-1", attributes 4, 6 and 9, and three regions. The object 1001
             // set in the answer is what the call returns.
             EXPECT_EQ(a.registerObjectInstanceWithRegion(7, "car-1", attrs, regions, 3), 1001u);
         },
         [](const veltra::Message& r) {
             const auto& q = as<veltra::M_Ddm_Register_Object>(r);
             EXPECT_EQ(q.getObjectClass(), 7u);
             EXPECT_EQ(q.getAttributes(), (std::vector<uint32_t>{4, 6, 9}));
             EXPECT_TRUE(q.isTagged());
             EXPECT_EQ(q.getTag(), "car-1");
             EXPECT_EQ(q.getObjectInstanceName(), "");
             Frame noName;  // class, object 0, no instance name, then the list
             // Like labelFrame and bareFrame, the header is type 105, a zero word, then flags for
             // date (0), label (0) and tag (1, with "car-1"). Then come class 7, object 0, a 0
             // flag for the absent name, and the attribute count 3 followed by 4, 6 and 9. No
             // region handles appear.
             noName.u32(105).u32(0).u8(0).u8(0).u8(1).str("car-1").u32(7).u32(0).u8(0).u32(3).u32(4).u32(6).u32(9);
             // The whole encoded request is compared as hex; frameOf takes a non-const message, so
             // the const is cast away.
             EXPECT_EQ(frameOf(const_cast<veltra::Message&>(r)), noName.hex());
         }},
        {"registerObjectInstanceWithRegion, null text", 105,
         answer([](veltra::Message& m) { as<veltra::M_Ddm_Register_Object>(m).setObject(1002); }),
         [](RTI::RTIambassador& a) {
             RTI::AttributeHandle attrs[] = {4};
             RTI::Region* regions[] = {&r1};
             // A null text leaves the request untagged, which differs from a present, empty tag.
             EXPECT_EQ(a.registerObjectInstanceWithRegion(7, nullptr, attrs, regions, 1), 1002u);
         },
         [](const veltra::Message& r) { EXPECT_FALSE(r.isTagged()); }},
        {"registerObjectInstanceWithRegion without a text", 105,
         answer([](veltra::Message& m) { as<veltra::M_Ddm_Register_Object>(m).setObject(1003); }),
         [](RTI::RTIambassador& a) {
             RTI::AttributeHandle attrs[] = {6, 4};
             RTI::Region* regions[] = {&r2, &r1};
             // The overload without text sends no tag, and the attributes keep the caller's order
             // 6, 4.
             EXPECT_EQ(a.registerObjectInstanceWithRegion(7, attrs, regions, 2), 1003u);
         },
         [](const veltra::Message& r) {
             const auto& q = as<veltra::M_Ddm_Register_Object>(r);
             EXPECT_FALSE(q.isTagged());
             EXPECT_EQ(q.getAttributes(), (std::vector<uint32_t>{6, 4}));
         }},
        {"registerObjectInstanceWithRegion, no attributes", 105, answer(),
         [](RTI::RTIambassador& a) { a.registerObjectInstanceWithRegion(7, nullptr, nullptr, 0); },
         [](const veltra::Message& r) { EXPECT_TRUE(as<veltra::M_Ddm_Register_Object>(r).getAttributes().empty()); }},
    });
}

TEST_F(Ddm, RegionServices)
{
    // One static region with handle 12 is shared by every row, so each request below must carry 12
    // as its region.
    static veltra::RegionImp region = ownRegion(12);
    runRows({
        {"associateRegionForUpdates", 106, answer(),
         [](RTI::RTIambassador& a) { a.associateRegionForUpdates(region, 1001, *attributes({4, 2})); },
         [](const veltra::Message& r) {
             // The attributes travel in the set's order 4, 2, next to object 1001 and region 12.
             const auto& q = as<veltra::M_Ddm_Associate_Region>(r);
             EXPECT_EQ(q.getObject(), 1001u);
             EXPECT_EQ(q.getRegion(), 12u);
             EXPECT_EQ(q.getAttributes(), (std::vector<uint32_t>{4, 2}));
         }},
        {"unassociateRegionForUpdates", 107, answer(),
         [](RTI::RTIambassador& a) { a.unassociateRegionForUpdates(region, 1001); },
         [](const veltra::Message& r) {
             const auto& q = as<veltra::M_Ddm_Unassociate_Region>(r);
             EXPECT_EQ(q.getObject(), 1001u);
             EXPECT_EQ(q.getRegion(), 12u);
         }},
        {"subscribeObjectClassAttributesWithRegion, RTI_TRUE", 108, answer(),
         [](RTI::RTIambassador& a) { a.subscribeObjectClassAttributesWithRegion(7, region, *attributes({4}), RTI::RTI_TRUE); },
         [](const veltra::Message& r) {
             const auto& q = as<veltra::M_Ddm_Subscribe_Attributes>(r);
             EXPECT_EQ(q.getObjectClass(), 7u);
             EXPECT_EQ(q.getRegion(), 12u);
             // The Boolean argument is carried in the request's passive field; RTI_TRUE sets it.
             EXPECT_TRUE(q.getPassive());
             EXPECT_EQ(q.getAttributes(), (std::vector<uint32_t>{4}));
         }},
        {"subscribeObjectClassAttributesWithRegion, RTI_FALSE", 108, answer(),
         [](RTI::RTIambassador& a) { a.subscribeObjectClassAttributesWithRegion(7, region, *attributes({4}), RTI::RTI_FALSE); },
         [](const veltra::Message& r) { EXPECT_FALSE(as<veltra::M_Ddm_Subscribe_Attributes>(r).getPassive()); }},
        {"unsubscribeObjectClassWithRegion", 109, answer(),
         [](RTI::RTIambassador& a) { a.unsubscribeObjectClassWithRegion(7, region); },
         [](const veltra::Message& r) {
             const auto& q = as<veltra::M_Ddm_Unsubscribe_Attributes>(r);
             EXPECT_EQ(q.getObjectClass(), 7u);
             EXPECT_EQ(q.getRegion(), 12u);
         }},
        // Any value other than RTI_FALSE sets the switch.
        {"subscribeInteractionClassWithRegion, 5", 110, answer(),
         [](RTI::RTIambassador& a) { a.subscribeInteractionClassWithRegion(9, region, static_cast<RTI::Boolean>(5)); },
         [](const veltra::Message& r) {
             // The value 5 is cast into a Boolean and still comes out as a set passive field.
             const auto& q = as<veltra::M_Ddm_Subscribe_Interaction>(r);
             EXPECT_EQ(q.getInteractionClass(), 9u);
             EXPECT_EQ(q.getRegion(), 12u);
             EXPECT_TRUE(q.getPassive());
         }},
        {"subscribeInteractionClassWithRegion, RTI_FALSE", 110, answer(),
         [](RTI::RTIambassador& a) { a.subscribeInteractionClassWithRegion(9, region, RTI::RTI_FALSE); },
         [](const veltra::Message& r) { EXPECT_FALSE(as<veltra::M_Ddm_Subscribe_Interaction>(r).getPassive()); }},
        {"unsubscribeInteractionClassWithRegion", 111, answer(),
         [](RTI::RTIambassador& a) { a.unsubscribeInteractionClassWithRegion(9, region); },
         [](const veltra::Message& r) {
             const auto& q = as<veltra::M_Ddm_Unsubscribe_Interaction>(r);
             EXPECT_EQ(q.getInteractionClass(), 9u);
             EXPECT_EQ(q.getRegion(), 12u);
             // Unsubscribing takes no switch, so the field must equal that of a default-built
             // message.
             EXPECT_EQ(q.getPassive(), veltra::M_Ddm_Unsubscribe_Interaction().getPassive());
         }},
    });
}

// Parameters in the reverse of the set's order, each with its own value; the date, the tag and
// the region's handle; the retraction handle keeps the low 32 bits of the serial number.
TEST_F(Ddm, SendInteractionWithRegion)
{
    // Static, so the captureless call lambdas of both rows can name it.
    static veltra::RegionImp region = ownRegion(12);
    // Builds the check for both rows, which differ only in whether the request is dated, at 5.5.
    const auto sentInteraction = [](bool dated) {
        return [dated](const veltra::Message& r) {
            const auto& q = as<veltra::M_Send_Interaction>(r);
            EXPECT_EQ(q.getInteractionClass(), 9u);
            // Parameters 1, 2 and 3 with values "a", "" and "ccc" arrive as 3, 2 and 1 with "ccc",
            // "" and "a". The order is reversed, but each handle keeps its own value, and the
            // empty value still takes a slot.
            EXPECT_EQ(q.getParameters(), (std::vector<uint32_t>{3, 2, 1}));
            ASSERT_EQ(q.getValuesSize(), 3u);
            EXPECT_EQ(std::string(q.getValues(0).begin(), q.getValues(0).end()), "ccc");
            EXPECT_EQ(std::string(q.getValues(1).begin(), q.getValues(1).end()), "");
            EXPECT_EQ(std::string(q.getValues(2).begin(), q.getValues(2).end()), "a");
            EXPECT_EQ(q.getRegion(), 12u);
            EXPECT_EQ(q.getTag(), "honk");
            EXPECT_EQ(q.isDated(), dated);
            if (dated) {
                EXPECT_EQ(q.getDate().getTime(), 5.5);
            }
        };
    };
    runRows({
        {"sendInteractionWithRegion, dated", 45,
         answer([](veltra::Message& m) {
             veltra::EventRetraction e;
             e.setSendingFederate(3);
             // 2^32 + 5 puts 1 in the high 32 bits and 5 in the low ones.
             e.setSN((uint64_t{1} << 32) + 5);
             as<veltra::M_Send_Interaction>(m).setEventRetraction(e);
         }),
         [](RTI::RTIambassador& a) {
             const RTI::EventRetractionHandle h =
                 a.sendInteractionWithRegion(9, *parameters({{1, "a"}, {2, ""}, {3, "ccc"}}), RTIfedTime(5.5), "honk", region);
             // Only the low 32 bits reach the handle, so 2^32 + 5 reads back as 5, next to
             // federate 3 from the answer.
             EXPECT_EQ(h.theSerialNumber, 5u);
             EXPECT_EQ(h.sendingFederate, 3u);
         },
         sentInteraction(true)},
        {"sendInteractionWithRegion", 45, answer(),
         [](RTI::RTIambassador& a) {
             // The undated overload, whose plain answer scripts no retraction; its check expects
             // no date.
             a.sendInteractionWithRegion(9, *parameters({{1, "a"}, {2, ""}, {3, "ccc"}}), "honk", region);
         },
         sentInteraction(false)},
    });
}

} // namespace
