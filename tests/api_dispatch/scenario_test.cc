// The main road of a federate, written as a federate writes it, against a scripted local RTI
// process: create and join, publish and subscribe, register and update, a tick that brings a
// discovery and a reflection, delete, resign and destroy.
#include "recorder.hh"

#include "tests/api_catalogue/catalogue.hh"

#include <veltra/PrettyDebug.hh>

#include <memory>
#include <sstream>

namespace {

using catalogue::as;
using catalogue::decode;
using catalogue::frameOf;
using standin::Script;
using standin::Session;

template <class M, class Fill>
std::string frame(Fill fill)
{
    M m;
    fill(m);
    return frameOf(m);
}


using Scenario = standin::Watched;

TEST_F(Scenario, AFederateOnItsMainRoad)
{
    using namespace veltra;
    const Script script =
        Script()
            .opening()
            .expect(3).answer()
            .expect(5).sendHex(frame<M_Join_Federation_Execution>([](auto& m) { m.setFederate(3); }))
            .expect(113).sendHex(frame<M_Get_Object_Class_Handle>([](auto& m) { m.setObjectClass(5); }))
            .expect(115).sendHex(frame<M_Get_Attribute_Handle>([](auto& m) { m.setAttribute(2); }))
            .expect(29).answer()
            .expect(33).answer()
            .expect(41).sendHex(frame<M_Register_Object_Instance>([](auto& m) { m.setObject(7); }))
            .expect(42).answer()
            .expect(142)
            .sendHex(frame<M_Discover_Object_Instance>([](auto& m) {
                m.setObject(8);
                m.setObjectClass(5);
                m.setObjectName("Other");
            }))
            .expect(143)
            .sendHex(frame<M_Reflect_Attribute_Values>([](auto& m) {
                // Sets one attribute, handle 2 (the one returned for speed), carrying the two
                // bytes 4 and 2. The empty tag shows as nothing after the last comma of the
                // recorded line.
                m.setObject(8);
                m.setTag("");
                m.setAttributesSize(1);
                m.setAttributes(2, 0);
                m.setValuesSize(1);
                m.setValues(std::vector<char>{'4', '2'}, 0);
            }))
            .expect(143)
            .sendHex(frame<M_Tick_Request>([](auto& m) { m.setMultiple(false); }))
            .expect(47).answer()
            .expect(6).answer()
            .expect(4).answer()
            .closing();
    // The session is made and selected before the ambassador exists, because constructing the
    // ambassador starts the local RTI program and performs the opening exchange.
    const Session run(folder, "road", script);
    run.select(env);

    // Declared outside the block so the callback object outlives the ambassador that was given its
    // address.
    dispatch::Recorder federate;
    {
        // The block ends the ambassador's life before finish is called, so the closing exchange is
        // in the transcript read below.
        RTI::RTIambassador rti;
        rti.createFederationExecution("Traffic", "traffic.fed");
        const RTI::FederateHandle me = rti.joinFederationExecution("Alpha", "Traffic", &federate);
        EXPECT_EQ(me, 3u);
        // After the join, the log line carries the joined federate's name. The same check after
        // destroy shows that the name stays after resigning.
        EXPECT_NE(standin::debugLine().find(" DuzAZA::Alpha - "), std::string::npos) << standin::debugLine();

        const RTI::ObjectClassHandle car = rti.getObjectClassHandle("Car");
        const RTI::AttributeHandle speed = rti.getAttributeHandle("speed", car);
        std::unique_ptr<RTI::AttributeHandleSet> attributes(RTI::AttributeHandleSetFactory::create(1));
        attributes->add(speed);
        rti.publishObjectClass(car, *attributes);
        rti.subscribeObjectClassAttributes(car, *attributes);

        const RTI::ObjectHandle mine = rti.registerObjectInstance(car, "Mine");
        EXPECT_EQ(mine, 7u);
        std::unique_ptr<RTI::AttributeHandleValuePairSet> values(RTI::AttributeSetFactory::create(1));
        values->add(speed, "17", 2);
        rti.updateAttributeValues(mine, *values, "now");

        // The tick's requests are answered in turn with a discovery, a reflection and a tick
        // request whose multiple flag is false. The recorder shows both callbacks in that order,
        // and tick returns RTI_FALSE.
        EXPECT_EQ(rti.tick(), RTI::RTI_FALSE);
        EXPECT_EQ(federate.text(), "discoverObjectInstance(8, 5, Other)\nreflectAttributeValues(8, {2:42}, )\n");

        rti.deleteObjectInstance(mine, "done");
        rti.resignFederationExecution(RTI::DELETE_OBJECTS_AND_RELEASE_ATTRIBUTES);
        rti.destroyFederationExecution("Traffic");
        EXPECT_NE(standin::debugLine().find(" DuzAZA::Alpha - "), std::string::npos) << standin::debugLine();
    }

    // Sixteen frames means the opening, the fourteen scripted requests and the closing. Index 1 is
    // therefore the first request after the opening, and index 14 the last before the closing.
    const standin::Transcript t = run.finish();
    EXPECT_EQ(t.failure, "");
    ASSERT_EQ(t.frames.size(), 16u);
    // Decodes frame i from its type number and bytes into a message object for the field checks.
    auto request = [&](size_t i) { return decode(t.frames[i].first, t.frames[i].second); };

    const auto create = request(1);
    EXPECT_EQ(as<M_Create_Federation_Execution>(*create).getFederationName(), "Traffic");
    EXPECT_EQ(as<M_Create_Federation_Execution>(*create).getFEDid(), "traffic.fed");
    const auto join = request(2);
    EXPECT_EQ(as<M_Join_Federation_Execution>(*join).getFederateName(), "Alpha");
    EXPECT_EQ(as<M_Join_Federation_Execution>(*join).getFederationName(), "Traffic");
    const auto publish = request(5);
    EXPECT_EQ(as<M_Publish_Object_Class>(*publish).getObjectClass(), 5u);
    EXPECT_EQ(as<M_Publish_Object_Class>(*publish).getAttributes(), (std::vector<AttributeHandle>{2}));
    const auto subscribe = request(6);
    EXPECT_TRUE(as<M_Subscribe_Object_Class_Attributes>(*subscribe).getActive());
    const auto registered = request(7);
    EXPECT_EQ(as<M_Register_Object_Instance>(*registered).getObjectName(), "Mine");
    const auto update = request(8);
    const auto& u = as<M_Update_Attribute_Values>(*update);
    EXPECT_EQ(u.getObject(), 7u);
    EXPECT_EQ(u.getTag(), "now");
    // No time was given to updateAttributeValues, so the update goes out undated.
    EXPECT_FALSE(u.isDated());
    ASSERT_EQ(u.getValuesSize(), 1u);
    EXPECT_EQ(u.getValues(0).toString(), "17");
    // The three frames the tick caused are checked only by type number.
    EXPECT_EQ(t.frames[9].first, 142);
    EXPECT_EQ(t.frames[10].first, 143);
    EXPECT_EQ(t.frames[11].first, 143);
    const auto removal = request(12);
    EXPECT_EQ(as<M_Delete_Object_Instance>(*removal).getTag(), "done");
    const auto resign = request(13);
    // DELETE_OBJECTS_AND_RELEASE_ATTRIBUTES travels as the number 3.
    EXPECT_EQ(as<M_Resign_Federation_Execution>(*resign).getResignAction(), 3);
    const auto destroy = request(14);
    EXPECT_EQ(as<M_Destroy_Federation_Execution>(*destroy).getFederationName(), "Traffic");
}

} // namespace
