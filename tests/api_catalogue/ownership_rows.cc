// Ownership management: each service sends the object, the attributes in the set's order and
// the tag where it has one; the release response returns the answer's attributes as a new set;
// the ownership question is true only for the answer tag "RTI_TRUE".
#include "catalogue.hh"

namespace {

using namespace catalogue;

// The object and attribute list every ownership request but the two questions carries.
template <class Request>
std::function<void(const veltra::Message&)> objectAttributes(uint32_t object, std::vector<uint32_t> handles,
                                                             const char* tag = nullptr)
{
    // The checker captures object, handles and tag by value, so it stays usable after
    // objectAttributes returns and each row keeps its own copy.
    return [=](const veltra::Message& r) {
        // as<Request> views the message handed to the checker as the request type named by the
        // template argument.
        const Request& q = as<Request>(r);
        EXPECT_EQ(q.getObject(), object);
        // Comparing vectors checks order, length and duplicates together: {5, 2, 9} must arrive as
        // 5, 2, 9, and {} must arrive as an empty list.
        EXPECT_EQ(q.getAttributes(), handles);
        // A null tag means the service takes no tag, so its request must be untagged; the tag text
        // is compared only when one was given.
        EXPECT_EQ(q.isTagged(), tag != nullptr);
        if (tag != nullptr) {
            EXPECT_EQ(q.getTag(), tag);
        }
        // None of these calls passes a time, so none of the requests may be dated.
        EXPECT_FALSE(q.isDated());
    };
}

using Ownership = Fixture;

// Each row gives the row name, a number, the answer to send back (empty here), the call made on
// the ambassador and the check run on the request that goes out.
TEST_F(Ownership, Requests)
{
    // The {3, 3} row for cancelAttributeOwnershipAcquisition shows that a repeated handle is sent
    // twice and not merged, and the {5, 2, 9} and {4, 3} rows show that the set's own order is
    // kept.
    runRows({
        {"unconditionalAttributeOwnershipDivestiture", 73, answer(),
         [](RTI::RTIambassador& a) { a.unconditionalAttributeOwnershipDivestiture(1001, *attributes({5, 2, 9})); },
         objectAttributes<veltra::M_Unconditional_Attribute_Ownership_Divestiture>(1001, {5, 2, 9})},
        {"negotiatedAttributeOwnershipDivestiture", 61, answer(),
         [](RTI::RTIambassador& a) { a.negotiatedAttributeOwnershipDivestiture(1001, *attributes({3}), "yours?"); },
         objectAttributes<veltra::M_Negotiated_Attribute_Ownership_Divestiture>(1001, {3}, "yours?")},
        {"attributeOwnershipAcquisition", 74, answer(),
         [](RTI::RTIambassador& a) { a.attributeOwnershipAcquisition(1001, *attributes({3, 4}), "mine"); },
         objectAttributes<veltra::M_Attribute_Ownership_Acquisition>(1001, {3, 4}, "mine")},
        {"attributeOwnershipAcquisitionIfAvailable", 71, answer(),
         [](RTI::RTIambassador& a) { a.attributeOwnershipAcquisitionIfAvailable(1001, *attributes({4, 3})); },
         objectAttributes<veltra::M_Attribute_Ownership_Acquisition_If_Available>(1001, {4, 3})},
        {"cancelNegotiatedAttributeOwnershipDivestiture", 75, answer(),
         [](RTI::RTIambassador& a) { a.cancelNegotiatedAttributeOwnershipDivestiture(1001, *attributes({3})); },
         objectAttributes<veltra::M_Cancel_Negotiated_Attribute_Ownership_Divestiture>(1001, {3})},
        {"cancelAttributeOwnershipAcquisition", 77, answer(),
         [](RTI::RTIambassador& a) { a.cancelAttributeOwnershipAcquisition(1001, *attributes({3, 3})); },
         objectAttributes<veltra::M_Cancel_Attribute_Ownership_Acquisition>(1001, {3, 3})},
        // An empty set travels as an empty list.
        {"unconditionalAttributeOwnershipDivestiture, empty set", 73, answer(),
         [](RTI::RTIambassador& a) { a.unconditionalAttributeOwnershipDivestiture(1001, *attributes({})); },
         objectAttributes<veltra::M_Unconditional_Attribute_Ownership_Divestiture>(1001, {})},
        {"queryAttributeOwnership", 66, answer(),
         [](RTI::RTIambassador& a) { a.queryAttributeOwnership(1001, 4); },
         [](const veltra::Message& r) {
             // The question names a single attribute, not a set, so it is checked field by field
             // here instead of through objectAttributes.
             const auto& q = as<veltra::M_Query_Attribute_Ownership>(r);
             EXPECT_EQ(q.getObject(), 1001u);
             EXPECT_EQ(q.getAttribute(), 4u);
         }},
    });
}

// The answer's attributes, in its order, as a new set the federate owns; an empty list gives
// an empty set, never null.
TEST_F(Ownership, ReleaseResponseReturnsTheAnswersAttributesAsANewSet)
{
    // Each case is the handle list the answer carries. The request always offers {2, 5, 8}, so the
    // returned set follows the answer and not what was offered.
    struct Case {
        std::vector<uint32_t> released;
    };
    // The cases are an ordered subset, an empty answer and a list with a repeat. With {7, 7, 1}
    // the set must have size 3, with handle 7 at positions 0 and 1 and handle 1 at position 2.
    for (const Case& c : {Case{{2, 5}}, Case{{}}, Case{{7, 7, 1}}}) {
        // Failures are labelled with the printed list, so the failing case can be told apart.
        SCOPED_TRACE(testing::PrintToString(c.released));
        runRows({{"attributeOwnershipReleaseResponse", 76,
                  answer([&](veltra::Message& m) {
                      // The answer's attribute list is sized first and then filled by index; for
                      // {2, 5} it becomes size 2, with 2 at index 0 and 5 at index 1.
                      auto& q = as<veltra::M_Attribute_Ownership_Release_Response>(m);
                      q.setAttributesSize(static_cast<uint32_t>(c.released.size()));
                      for (uint32_t i = 0; i < c.released.size(); ++i)
                          q.setAttributes(c.released[i], i);
                  }),
                  [&](RTI::RTIambassador& a) {
                      // The caller owns the returned set, and unique_ptr deletes it when the
                      // lambda ends, including when an ASSERT returns early.
                      std::unique_ptr<RTI::AttributeHandleSet> set(a.attributeOwnershipReleaseResponse(1001, *attributes({2, 5, 8})));
                      ASSERT_NE(set, nullptr);
                      // ASSERT_EQ stops before the index loop if the sizes differ, so getHandle is
                      // never read past the end.
                      ASSERT_EQ(set->size(), c.released.size());
                      for (RTI::ULong i = 0; i < set->size(); ++i)
                          EXPECT_EQ(set->getHandle(i), c.released[i]);
                      // In the empty case the set must exist, have size 0 and report isEmpty as
                      // RTI_TRUE.
                      EXPECT_EQ(set->isEmpty(), c.released.empty() ? RTI::RTI_TRUE : RTI::RTI_FALSE);
                  },
                  objectAttributes<veltra::M_Attribute_Ownership_Release_Response>(1001, {2, 5, 8})}});
    }
}

// A refusal makes the service throw instead of returning, so there is no set to delete.
TEST_F(Ownership, ReleaseResponseRefusedMakesNoSet)
{
    // session is given the same number as the rows above, but with a refusal carrying code 34 in
    // place of an answer.
    session({{76, refusal(34, "not asked")}}, [](RTI::RTIambassador& a) {
        EXPECT_THROW(a.attributeOwnershipReleaseResponse(1001, *attributes({2})),
                     RTI::FederateWasNotAskedToReleaseAttribute);
    });
}

// The verdict is the answer's tag, compared exactly: only "RTI_TRUE" is true.
TEST_F(Ownership, IsAttributeOwnedByFederateReadsTheAnswerTag)
{
    struct Case {
        // A null tag leaves the answer untagged, which is a different case from the empty tag "".
        const char* tag;  // null: no tag
        RTI::Boolean verdict;
    };
    // Only the exact "RTI_TRUE" gives true. Lower case, a trailing space, the empty tag and a
    // missing tag all give RTI_FALSE.
    const Case cases[] = {{"RTI_TRUE", RTI::RTI_TRUE}, {"RTI_FALSE", RTI::RTI_FALSE}, {"rti_true", RTI::RTI_FALSE},
                          {"RTI_TRUE ", RTI::RTI_FALSE}, {"", RTI::RTI_FALSE},          {nullptr, RTI::RTI_FALSE}};
    // The rows are built in a loop because the cases differ only in the answer's tag and the
    // expected verdict.
    std::vector<Row> rows;
    for (const Case& c : cases) {
        // The row name quotes the tag, so a trailing space stays visible; a missing tag is named
        // "tag absent".
        rows.push_back({std::string("tag ") + (c.tag ? "\"" + std::string(c.tag) + "\"" : "absent"), 68,
                        answer([c](veltra::Message& m) {
                            // With no tag the answer is left as it is and setTag is not called.
                            if (c.tag != nullptr)
                                m.setTag(c.tag);
                        }),
                        [c](RTI::RTIambassador& a) { EXPECT_EQ(a.isAttributeOwnedByFederate(1001, 4), c.verdict); },
                        [](const veltra::Message& r) {
                            // The request must be the same for every case: the verdict depends
                            // only on the answer.
                            const auto& q = as<veltra::M_Is_Attribute_Owned_By_Federate>(r);
                            EXPECT_EQ(q.getObject(), 1001u);
                            EXPECT_EQ(q.getAttribute(), 4u);
                            // The question goes out untagged; only the answer carries the tag that
                            // is read.
                            EXPECT_FALSE(q.isTagged());
                        }});
    }
    runRows(rows);
}

// Codes the translation turns into RTIinternalError, as they reach an ownership service.
TEST_F(Ownership, UntranslatedCodesReachTheFederateAsInternalErrors)
{
    // 47 InvalidDivestitureCondition has no API counterpart; 110 OwnershipAcquisitionPending is
    // unknown to the translation.
    for (int code : {47, 110}) {
        // Failures are labelled with the code, so the two passes can be told apart.
        SCOPED_TRACE(code);
        // Standard output is captured around the session, so the diagnostic line can be checked
        // afterwards.
        testing::internal::CaptureStdout();
        session({{73, refusal(code, "why")}}, [](RTI::RTIambassador& a) {
            try {
                // The set {1} itself is valid, so the refusal comes only from the code in the
                // answer.
                a.unconditionalAttributeOwnershipDivestiture(1001, *attributes({1}));
                // This is reached only if the call returns without throwing.
                ADD_FAILURE() << "not refused";
            } catch (const RTI::RTIinternalError& e) {
                // The refusal's reason text passes unchanged into the RTIinternalError.
                EXPECT_STREQ(e._reason, "why");
            }
        });
        const std::string out = testing::internal::GetCapturedStdout();
        // The diagnostic must appear for 110 and must not appear for 47. The whole captured output
        // is printed on failure.
        EXPECT_EQ(out.find("DuzAZA: Receiving unknown RTI exception.") != std::string::npos, code == 110) << out;
    }
}

} // namespace
