// Support services: each look-up sends the name or handles it is given and returns the
// answer's field; names come back as new arrays the federate frees; the switches send bare
// requests.
#include "catalogue.hh"

namespace {

using namespace catalogue;

// A returned name: compared, then freed as the federate must (delete[]).
void expectName(char* name, const char* expected)
{
    // ASSERT_NE returns from this helper at once when the library hands back null, so a missing
    // name fails the test without reaching EXPECT_STREQ or delete[] on a null pointer.
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, expected);
    // The array is freed here, after the compare, so every row that checks a name through this
    // helper leaves nothing allocated behind it.
    delete[] name;
}

using Support = Fixture;

// Each row gives a name, the request type, the answer the script sends back carrying a handle, the
// federate's call (which checks the handle it receives), and a check on the request the library
// sent. Handle look-ups use the odd types 113 to 127, each with its name look-up one above it.
// After that, 128 to 133 are a mixed run.
TEST_F(Support, HandleLookUps)
{
    // All rows run within this one test, so one failing row is reported by its name while the
    // others still run.
    runRows({
        {"getObjectClassHandle", 113,
         answer([](veltra::Message& m) { as<veltra::M_Get_Object_Class_Handle>(m).setObjectClass(7); }),
         [](RTI::RTIambassador& a) { EXPECT_EQ(a.getObjectClassHandle("ObjectRoot.Car"), 7u); },
         [](const veltra::Message& r) {
             // The handle 7 the federate gets comes only from the answer; the request carries just
             // the class name, exactly as given.
             EXPECT_EQ(as<veltra::M_Get_Object_Class_Handle>(r).getClassName(), "ObjectRoot.Car");
         }},
        {"getAttributeHandle", 115,
         answer([](veltra::Message& m) { as<veltra::M_Get_Attribute_Handle>(m).setAttribute(4); }),
         [](RTI::RTIambassador& a) { EXPECT_EQ(a.getAttributeHandle("speed", 7), 4u); },
         [](const veltra::Message& r) {
             // An attribute name is only unique within its class, so the request carries both the
             // name and the class handle 7 passed as the second argument.
             const auto& q = as<veltra::M_Get_Attribute_Handle>(r);
             EXPECT_EQ(q.getAttributeName(), "speed");
             EXPECT_EQ(q.getObjectClass(), 7u);
         }},
        {"getInteractionClassHandle", 117,
         answer([](veltra::Message& m) { as<veltra::M_Get_Interaction_Class_Handle>(m).setInteractionClass(9); }),
         [](RTI::RTIambassador& a) { EXPECT_EQ(a.getInteractionClassHandle("Honk"), 9u); },
         [](const veltra::Message& r) {
             EXPECT_EQ(as<veltra::M_Get_Interaction_Class_Handle>(r).getClassName(), "Honk");
         }},
        {"getParameterHandle", 119,
         answer([](veltra::Message& m) { as<veltra::M_Get_Parameter_Handle>(m).setParameter(3); }),
         [](RTI::RTIambassador& a) { EXPECT_EQ(a.getParameterHandle("loudness", 9), 3u); },
         [](const veltra::Message& r) {
             // A parameter look-up sends the parameter name together with interaction class 9, the
             // second argument of getParameterHandle.
             const auto& q = as<veltra::M_Get_Parameter_Handle>(r);
             EXPECT_EQ(q.getParameterName(), "loudness");
             EXPECT_EQ(q.getInteractionClass(), 9u);
         }},
        {"getObjectInstanceHandle", 121,
         answer([](veltra::Message& m) { as<veltra::M_Get_Object_Instance_Handle>(m).setObject(1001); }),
         [](RTI::RTIambassador& a) { EXPECT_EQ(a.getObjectInstanceHandle("car-1"), 1001u); },
         [](const veltra::Message& r) {
             EXPECT_EQ(as<veltra::M_Get_Object_Instance_Handle>(r).getObjectInstanceName(), "car-1");
         }},
        {"getRoutingSpaceHandle", 123,
         answer([](veltra::Message& m) { as<veltra::M_Get_Space_Handle>(m).setSpace(2); }),
         [](RTI::RTIambassador& a) { EXPECT_EQ(a.getRoutingSpaceHandle("geo"), 2); },
         [](const veltra::Message& r) { EXPECT_EQ(as<veltra::M_Get_Space_Handle>(r).getSpaceName(), "geo"); }},
        {"getDimensionHandle", 125,
         answer([](veltra::Message& m) { as<veltra::M_Get_Dimension_Handle>(m).setDimension(5); }),
         [](RTI::RTIambassador& a) { EXPECT_EQ(a.getDimensionHandle("x", 2), 5u); },
         [](const veltra::Message& r) {
             // The dimension name goes out with routing space 2, the second argument of
             // getDimensionHandle. Dimension 5 is what the answer sets.
             const auto& q = as<veltra::M_Get_Dimension_Handle>(r);
             EXPECT_EQ(q.getDimensionName(), "x");
             EXPECT_EQ(q.getSpace(), 2u);
         }},
        {"getAttributeRoutingSpaceHandle", 127,
         answer([](veltra::Message& m) { as<veltra::M_Get_Attribute_Space_Handle>(m).setSpace(6); }),
         [](RTI::RTIambassador& a) { EXPECT_EQ(a.getAttributeRoutingSpaceHandle(4, 7), 6); },
         [](const veltra::Message& r) {
             // Only handles go out here: attribute 4 first, then class 7, in the order of the
             // call's arguments. The space 6 the federate sees comes from the answer.
             const auto& q = as<veltra::M_Get_Attribute_Space_Handle>(r);
             EXPECT_EQ(q.getAttribute(), 4u);
             EXPECT_EQ(q.getObjectClass(), 7u);
         }},
        {"getObjectClass", 128,
         answer([](veltra::Message& m) { as<veltra::M_Get_Object_Class>(m).setObjectClass(7); }),
         [](RTI::RTIambassador& a) { EXPECT_EQ(a.getObjectClass(1001), 7u); },
         [](const veltra::Message& r) { EXPECT_EQ(as<veltra::M_Get_Object_Class>(r).getObject(), 1001u); }},
        {"getInteractionRoutingSpaceHandle", 129,
         answer([](veltra::Message& m) { as<veltra::M_Get_Interaction_Space_Handle>(m).setSpace(2); }),
         [](RTI::RTIambassador& a) { EXPECT_EQ(a.getInteractionRoutingSpaceHandle(9), 2); },
         [](const veltra::Message& r) {
             // The interaction class 9 is the whole request. The space 2 is taken from the answer.
             EXPECT_EQ(as<veltra::M_Get_Interaction_Space_Handle>(r).getInteractionClass(), 9u);
         }},
        // The predefined names are asked for too: the library keeps no table of them.
        {"getTransportationHandle", 130,
         answer([](veltra::Message& m) { as<veltra::M_Get_Transportation_Handle>(m).setTransportation(1); }),
         [](RTI::RTIambassador& a) { EXPECT_EQ(a.getTransportationHandle("HLAreliable"), 1u); },
         [](const veltra::Message& r) {
             // The predefined transport name is sent exactly as given, and the federate's handle 1
             // is the answer's value.
             EXPECT_EQ(as<veltra::M_Get_Transportation_Handle>(r).getTransportationName(), "HLAreliable");
         }},
        {"getOrderingHandle", 132,
         answer([](veltra::Message& m) { as<veltra::M_Get_Ordering_Handle>(m).setOrdering(2); }),
         [](RTI::RTIambassador& a) { EXPECT_EQ(a.getOrderingHandle("Timestamp"), 2u); },
         [](const veltra::Message& r) {
             // Likewise for orderings: "Timestamp" goes out, and 2 comes back from the answer.
             EXPECT_EQ(as<veltra::M_Get_Ordering_Handle>(r).getOrderingName(), "Timestamp");
         }},
    });
}

// This is the reverse direction of HandleLookUps. The request carries handles, the answer carries
// the name, and expectName checks and frees each array the library allocated for it.
TEST_F(Support, NameLookUpsReturnArraysTheFederateOwns)
{
    // Name types are the even numbers 114 to 126, and 131 and 133, each one above its handle
    // look-up.
    runRows({
        {"getObjectClassName", 114,
         answer([](veltra::Message& m) { as<veltra::M_Get_Object_Class_Name>(m).setClassName("ObjectRoot.Car"); }),
         [](RTI::RTIambassador& a) { expectName(a.getObjectClassName(7), "ObjectRoot.Car"); },
         [](const veltra::Message& r) { EXPECT_EQ(as<veltra::M_Get_Object_Class_Name>(r).getObjectClass(), 7u); }},
        {"getAttributeName", 116,
         answer([](veltra::Message& m) { as<veltra::M_Get_Attribute_Name>(m).setAttributeName("speed"); }),
         [](RTI::RTIambassador& a) { expectName(a.getAttributeName(4, 7), "speed"); },
         [](const veltra::Message& r) {
             // getAttributeName(4, 7) is attribute first, then class, so the request must hold
             // attribute 4 and object class 7, not the reverse.
             const auto& q = as<veltra::M_Get_Attribute_Name>(r);
             EXPECT_EQ(q.getAttribute(), 4u);
             EXPECT_EQ(q.getObjectClass(), 7u);
         }},
        {"getInteractionClassName", 118,
         answer([](veltra::Message& m) { as<veltra::M_Get_Interaction_Class_Name>(m).setClassName("Honk"); }),
         [](RTI::RTIambassador& a) { expectName(a.getInteractionClassName(9), "Honk"); },
         [](const veltra::Message& r) {
             // Only the interaction class 9 is sent. "Honk" comes back as a new array.
             EXPECT_EQ(as<veltra::M_Get_Interaction_Class_Name>(r).getInteractionClass(), 9u);
         }},
        {"getParameterName", 120,
         answer([](veltra::Message& m) { as<veltra::M_Get_Parameter_Name>(m).setParameterName("loudness"); }),
         [](RTI::RTIambassador& a) { expectName(a.getParameterName(3, 9), "loudness"); },
         [](const veltra::Message& r) {
             // getParameterName(3, 9) sends parameter 3 and interaction class 9, in the order of
             // the call.
             const auto& q = as<veltra::M_Get_Parameter_Name>(r);
             EXPECT_EQ(q.getParameter(), 3u);
             EXPECT_EQ(q.getInteractionClass(), 9u);
         }},
        {"getObjectInstanceName", 122,
         answer([](veltra::Message& m) { as<veltra::M_Get_Object_Instance_Name>(m).setObjectInstanceName("car-1"); }),
         [](RTI::RTIambassador& a) { expectName(a.getObjectInstanceName(1001), "car-1"); },
         [](const veltra::Message& r) { EXPECT_EQ(as<veltra::M_Get_Object_Instance_Name>(r).getObject(), 1001u); }},
        {"getRoutingSpaceName", 124,
         answer([](veltra::Message& m) { as<veltra::M_Get_Space_Name>(m).setSpaceName("geo"); }),
         [](RTI::RTIambassador& a) { expectName(a.getRoutingSpaceName(2), "geo"); },
         [](const veltra::Message& r) { EXPECT_EQ(as<veltra::M_Get_Space_Name>(r).getSpace(), 2u); }},
        {"getDimensionName", 126,
         answer([](veltra::Message& m) { as<veltra::M_Get_Dimension_Name>(m).setDimensionName("x"); }),
         [](RTI::RTIambassador& a) { expectName(a.getDimensionName(5, 2), "x"); },
         [](const veltra::Message& r) {
             // getDimensionName(5, 2) sends dimension 5 and routing space 2, in the order of the
             // call.
             const auto& q = as<veltra::M_Get_Dimension_Name>(r);
             EXPECT_EQ(q.getDimension(), 5u);
             EXPECT_EQ(q.getSpace(), 2u);
         }},
        {"getTransportationName", 131,
         answer([](veltra::Message& m) { as<veltra::M_Get_Transportation_Name>(m).setTransportationName("HLAbestEffort"); }),
         [](RTI::RTIambassador& a) { expectName(a.getTransportationName(2), "HLAbestEffort"); },
         [](const veltra::Message& r) { EXPECT_EQ(as<veltra::M_Get_Transportation_Name>(r).getTransportation(), 2u); }},
        {"getOrderingName", 133,
         answer([](veltra::Message& m) { as<veltra::M_Get_Ordering_Name>(m).setOrderingName("Receive"); }),
         [](RTI::RTIambassador& a) { expectName(a.getOrderingName(1), "Receive"); },
         [](const veltra::Message& r) { EXPECT_EQ(as<veltra::M_Get_Ordering_Name>(r).getOrdering(), 1u); }},
        // An empty name is an array holding only the NUL.
        {"getObjectClassName, empty answer", 114, answer(),
         [](RTI::RTIambassador& a) { expectName(a.getObjectClassName(7), ""); }, {}},
    });
}

// Two calls for the same class: two exchanges (nothing cached), two distinct arrays.
TEST_F(Support, EachNameIsANewArrayAndEachQuestionAnExchange)
{
    // One answer is used for both exchanges, so any difference between the two arrays comes from
    // the library and not from the script.
    const Answer car = answer([](veltra::Message& m) { as<veltra::M_Get_Object_Class_Name>(m).setClassName("Car"); });
    // session plays the listed (type, answer) pairs in order and returns what the library sent,
    // one entry per frame.
    Sent sent = session({{114, car}, {114, car}}, [](RTI::RTIambassador& a) {
        char* first = a.getObjectClassName(7);
        char* second = a.getObjectClassName(7);
        // Both arrays are alive at this point, so equal pointers would mean the two calls shared
        // storage rather than each getting its own array.
        EXPECT_NE(first, second);
        EXPECT_STREQ(first, "Car");
        EXPECT_STREQ(second, "Car");
        // Each array is freed separately. Shared storage would show up here as a double delete.
        delete[] first;
        delete[] second;
    });
    // Two frames for two identical calls confirms the first name was not kept and reused for the
    // second call.
    EXPECT_EQ(sent.frames.size(), 2u);
}

// The answer's name is copied up to a NUL inside it and padded with NULs to its length.
TEST_F(Support, NameWithAnEmbeddedNulIsCutThere)
{
    session({{114, answer([](veltra::Message& m) {
                  // The length argument keeps the inner NUL. Built from the plain literal, the
                  // string would stop at "Ca" and the test would prove nothing.
                  as<veltra::M_Get_Object_Class_Name>(m).setClassName(std::string("Ca\0r", 4));
              })}},
            [](RTI::RTIambassador& a) {
                char* name = a.getObjectClassName(7);
                // memcmp checks all five bytes, where strcmp would stop at the first NUL. "Ca" is
                // followed by NULs at positions 2 and 3 (the cut name padded out to the answer's
                // length of 4) and the terminator at position 4.
                EXPECT_EQ(std::memcmp(name, "Ca\0\0\0", 5), 0);
                delete[] name;
            });
}

// The switches: bare requests, no date, label or tag; every answer relayed, twice means twice.
TEST_F(Support, AdvisorySwitches)
{
    using Call = void (RTI::RTIambassador::*)();
    // Each switch's member pointer is paired with its request type, from 134 to 141, with enable
    // and disable alternating.
    const std::vector<std::pair<Call, int>> switches = {
        {&RTI::RTIambassador::enableClassRelevanceAdvisorySwitch, 134},
        {&RTI::RTIambassador::disableClassRelevanceAdvisorySwitch, 135},
        {&RTI::RTIambassador::enableAttributeRelevanceAdvisorySwitch, 136},
        {&RTI::RTIambassador::disableAttributeRelevanceAdvisorySwitch, 137},
        {&RTI::RTIambassador::enableAttributeScopeAdvisorySwitch, 138},
        {&RTI::RTIambassador::disableAttributeScopeAdvisorySwitch, 139},
        {&RTI::RTIambassador::enableInteractionRelevanceAdvisorySwitch, 140},
        {&RTI::RTIambassador::disableInteractionRelevanceAdvisorySwitch, 141},
    };
    // One row is built per switch, so all eight go through the same runRows path as the other
    // tests.
    std::vector<Row> rows;
    for (const auto& [call, type] : switches) {
        Frame bare;
        // A bare frame has the type, exception code 0, then zero flags for date, label and tag.
        // For type 134 that is 134, 0, 0, 0, 0.
        bare.u32(static_cast<uint32_t>(type)).u32(0).u8(0).u8(0).u8(0);
        // The expected hex is computed once per switch, and the check lambda below captures it by
        // value.
        const std::string golden = bare.hex();
        // The init-capture copies the member pointer, because structured bindings cannot be
        // captured directly before C++20.
        rows.push_back({"switch " + std::to_string(type), type, answer(),
                        [call = call](RTI::RTIambassador& a) { (a.*call)(); },
                        [golden](const veltra::Message& r) { EXPECT_EQ(frameOf(const_cast<veltra::Message&>(r)), golden); }});
    }
    // Every switch row gets a plain answer, so only the exact request bytes can fail here.
    runRows(rows);

    // Enabling twice: two requests, and the second refusal reaches the federate.
    Sent sent = session({{134, answer()}, {134, refusal(28, "not joined")}}, [](RTI::RTIambassador& a) {
        // The first enable receives an ordinary answer and must return normally.
        a.enableClassRelevanceAdvisorySwitch();
        // Refusal code 28 in the second answer becomes FederateNotExecutionMember. This shows the
        // library sent the repeat rather than treating the switch as already on.
        EXPECT_THROW(a.enableClassRelevanceAdvisorySwitch(), RTI::FederateNotExecutionMember);
    });
    // Two frames confirm each enable produced its own request.
    EXPECT_EQ(sent.frames.size(), 2u);
}

// A refusal carried by the answer reaches the federate with its reason; no name is made.
TEST_F(Support, RefusalsComeFromTheAnswer)
{
    // Two refusals are queued in the order of the calls below. Code 56 is answered for the handle
    // look-up and code 59 for the name look-up.
    session({{113, refusal(56, "no class Boat")}, {114, refusal(59, "no class 99")}}, [](RTI::RTIambassador& a) {
        try {
            a.getObjectClassHandle("Boat");
            // Reached only if the call returned, which means the refusal was lost.
            ADD_FAILURE() << "not refused";
        } catch (const RTI::NameNotFound& e) {
            // The reason is the answer's text, carried unchanged into the exception.
            EXPECT_STREQ(e._reason, "no class Boat");
        }
        // The name look-up throws instead of returning, so there is no array to free.
        EXPECT_THROW(a.getObjectClassName(99), RTI::ObjectClassNotDefined);
    });
}

} // namespace
