// A federate's attribute set may name a handle twice, and its request carries the repeat as it
// is. Every operation of the object model that changes state from an attribute list must then
// act as if the list named each handle once: the same outcome, the same state afterwards and
// the same messages to every federate, read from their real links. (Interaction classes are
// published and subscribed whole, without a list; updates and interactions carry their values
// as sent and are not concerned.)
#include "tests/fom_objects/model.hh"

#include <veltra/HandleSet.hh>
#include <veltra/RTIRegion.hh>

#include <rurudu/MessageBuffer.hh>

#include <functional>
#include <iomanip>
#include <sstream>

using namespace fomtest;

namespace {

constexpr FederateHandle federates = 6;
constexpr ObjectHandle car10 = 10;

// Federates 1 to 6 joined; the publishers of the ownership scenes (publishAll). Instance 10 of Car,
// registered by 1, which owns all its attributes. One region of space 1 for subscriptions.
struct World {
    World() : m(fed.security.get())
    {
        for (FederateHandle f = 1; f <= federates; ++f)
            fed.join(f);
        publishAll(m);
        m.instance(1, Car, car10, "car10");
        region = regions.make(1, {{0, 10}});
    }
    veltra::Object* object() { return m.objects.getObject(car10); }

    Federation fed;
    Regions regions;  // outlives the subscriptions that use its regions
    Model m;
    const veltra::RTIRegion* region = nullptr;
};

using List = std::vector<AttributeHandle>;

std::string text(const List& list)
{
    std::ostringstream out;
    out << "[";
    for (size_t i = 0; i < list.size(); ++i)
        out << (i ? " " : "") << list[i];
    out << "]";
    return out.str();
}

// One message as a federate received it: its fields in words, and its bytes as framed again,
// so that no field escapes the comparison.
struct Received {
    std::string fields;
    std::string bytes;
    bool operator==(const Received&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Received& r) { return out << r.fields << " {" << r.bytes << "}"; }

Received describe(FederateHandle to, veltra::NetworkMessage& m)
{
    std::ostringstream fields;
    fields << "to " << to << ": " << m.getMessageName() << " from " << m.getFederate();
    if (auto* o = dynamic_cast<veltra::NM_Attribute_Ownership_Base*>(&m))
        fields << " object " << o->getObject() << " attributes " << text(o->getAttributes());
    if (auto* d = dynamic_cast<veltra::NM_Discover_Object*>(&m))
        fields << " class " << d->getObjectClass() << " object " << d->getObject();
    if (m.isLabelled())
        fields << " label '" << m.getLabel() << "'";
    rurudu::MessageBuffer buffer;
    m.send(nullptr, buffer);
    std::ostringstream bytes;
    for (uint32_t i = 0; i < buffer.size(); ++i)
        bytes << std::hex << std::setw(2) << std::setfill('0')
              << static_cast<unsigned>(static_cast<const unsigned char*>(buffer(0))[i]);
    return {fields.str(), bytes.str()};
}

// Everything each federate has received so far, in order. A marker the server sends last on
// every link ends each federate's reading, so nothing depends on how long anything takes.
std::vector<Received> drain(World& w)
{
    std::vector<Received> all;
    for (FederateHandle f = 1; f <= federates; ++f) {
        veltra::NM_Message_Null marker;
        rurudu::MessageBuffer buffer;
        marker.send(w.fed.security->getSocketLink(f, veltra::RELIABLE), buffer);
        for (;;) {
            std::unique_ptr<veltra::NetworkMessage> m = w.fed[f].receive();
            if (m == nullptr || m->getMessageType() == veltra::NetworkMessage::MESSAGE_NULL)
                break;
            all.push_back(describe(f, *m));
        }
    }
    return all;
}

// The ownership of the instance and the publications and subscriptions of every class.
std::string state(World& w)
{
    std::ostringstream out;
    out << "instance owner " << w.object()->getOwner() << "\n";
    for (AttributeHandle a : {privilege, position, speed}) {
        const veltra::ObjectAttribute& attribute = w.m.attr(car10, a);
        out << "attribute " << a << ": owner " << attribute.getOwner() << (attribute.beingDivested() ? " offered" : "")
            << " candidates";
        for (FederateHandle f = 1; f <= federates; ++f)
            if (attribute.isCandidate(f))
                out << " " << f;
        out << "\n";
    }
    for (ObjectClassHandle c : {Root, Vehicle, Car, Truck, Secret})
        for (const auto& [handle, attribute] : w.m.cls(c)->getHandleClassAttributeMap()) {
            out << "class " << c << " attribute " << handle << ": publishers";
            for (FederateHandle f : attribute->getPublishers())
                out << " " << f;
            out << "; subscribers";
            for (const veltra::Subscriber& s : attribute->getSubscribers())
                out << " " << s.getHandle() << "/" << (s.getRegion() ? s.getRegion()->getHandle() : 0);
            out << "\n";
        }
    return out.str();
}

// The lines of a debug channel without their header (which carries the time).
std::string withoutHeaders(const std::string& lines)
{
    std::istringstream in(lines);
    std::string out, line;
    while (std::getline(in, line)) {
        const size_t text = line.find("> ");
        out += (text == std::string::npos ? line : line.substr(text + 2)) + "\n";
    }
    return out;
}

// What one run of an operation leaves behind.
struct Outcome {
    std::string result;  // "ok", what it returned, or the exception it raised
    std::vector<Received> received;
    std::string state;
    std::string errorLines;  // what the error levels of the model's channels said meanwhile
};

using Setup = std::function<void(World&)>;
using Operation = std::function<std::string(World&, const List&)>;

struct Case {
    const char* name;
    Setup setup;
    Operation op;
    List once;      // each handle once
    List repeated;  // the same handles with repeats
    std::string result;  // the outcome of the list named once
};

Outcome run(const Case& c, const List& list)
{
    World w;
    if (c.setup)
        c.setup(w);
    drain(w);
    Outcome outcome;
    testing::internal::CaptureStderr();
    try {
        outcome.result = c.op(w, list);
    }
    catch (const veltra::Exception& e) {
        outcome.result = std::string("raised ") + e._name + " " + e._reason;
    }
    outcome.errorLines = withoutHeaders(testing::internal::GetCapturedStderr());
    outcome.received = drain(w);
    outcome.state = state(w);
    return outcome;
}

// ---- the operations ----

std::string ok() { return "ok"; }

Operation negotiated(FederateHandle by)
{
    return [by](World& w, const List& l) {
        w.m.classes.negotiatedAttributeOwnershipDivestiture(by, w.object(), l, "n");
        return ok();
    };
}
Operation unconditional(FederateHandle by)
{
    return [by](World& w, const List& l) {
        w.m.classes.unconditionalAttributeOwnershipDivestiture(by, w.object(), l);
        return ok();
    };
}
Operation ifAvailable(FederateHandle by)
{
    return [by](World& w, const List& l) {
        w.m.classes.attributeOwnershipAcquisitionIfAvailable(by, w.object(), l);
        return ok();
    };
}
Operation acquisition(FederateHandle by)
{
    return [by](World& w, const List& l) {
        w.m.classes.attributeOwnershipAcquisition(by, w.object(), l, "a");
        return ok();
    };
}
Operation release(FederateHandle by)
{
    return [by](World& w, const List& l) {
        std::unique_ptr<veltra::AttributeHandleSet> set =
            w.m.classes.attributeOwnershipReleaseResponse(by, w.object(), l);
        List released;
        for (uint32_t i = 0; i < set->size(); ++i)
            released.push_back(set->getHandle(i));
        return "released " + text(released);
    };
}
Operation cancelAcquisition(FederateHandle by)
{
    return [by](World& w, const List& l) {
        w.m.classes.cancelAttributeOwnershipAcquisition(by, w.object(), l);
        return ok();
    };
}
Operation cancelNegotiated(FederateHandle by)
{
    return [by](World& w, const List& l) {
        w.m.objects.cancelNegotiatedAttributeOwnershipDivestiture(by, car10, l, static_cast<uint16_t>(l.size()));
        return ok();
    };
}
Operation publish(FederateHandle by, ObjectClassHandle c, bool flag)
{
    return [=](World& w, const List& l) {
        w.m.classes.publish(by, c, l, flag);
        return ok();
    };
}
Operation subscribe(FederateHandle by, ObjectClassHandle c, bool withRegion)
{
    return [=](World& w, const List& l) {
        w.m.classes.subscribe(by, c, l, withRegion ? w.region : nullptr);
        return ok();
    };
}

// ---- states to start from ----

Setup asks(FederateHandle by, List l) { return [=](World& w) { acquisition(by)(w, l); }; }
Setup leavesUnowned(List l) { return [=](World& w) { unconditional(1)(w, l); }; }
Setup offers(List l) { return [=](World& w) { negotiated(1)(w, l); }; }
Setup subscribes(FederateHandle by, List l) { return [=](World& w) { subscribe(by, Car, false)(w, l); }; }
Setup both(Setup a, Setup b)
{
    return [=](World& w) {
        a(w);
        b(w);
    };
}

// A list of n entries cycling through the handles given.
List cycle(List handles, size_t n)
{
    List l;
    for (size_t i = 0; i < n; ++i)
        l.push_back(handles[i % handles.size()]);
    return l;
}

// Handles 9 and up are not attributes of Car.
List unknownAfter(List known, AttributeHandle last)
{
    for (AttributeHandle a = 9; a <= last; ++a)
        known.push_back(a);
    return known;
}

const std::string notDefined9 =
    "raised AttributeNotDefined ObjectClass::getAttribute(AttributeHandle) Attribute <9> unknown for ObjectClass "
    "<Vehicle.Car>.";

const Case cases[] = {
    // The faults first found: federate 1 owns speed, federate 2 asked for it.
    {"release response to the federate that asked", asks(2, {speed}), release(1), {speed}, {speed, speed},
     "released [3]"},
    {"unconditional divestiture with a candidate", asks(2, {speed}), unconditional(1), {speed}, {speed, speed}, "ok"},
    {"negotiated divestiture with a candidate", asks(2, {speed}), negotiated(1), {speed}, {speed, speed}, "ok"},
    {"acquisition if available of an unowned attribute", leavesUnowned({speed}), ifAvailable(2), {speed},
     {speed, speed}, "ok"},
    {"acquisition of an unowned attribute", leavesUnowned({speed}), acquisition(2), {speed}, {speed, speed}, "ok"},

    // Every other path of the ownership operations.
    {"release response to two federates", both(asks(2, {speed}), asks(4, {position})), release(1),
     {speed, position}, {speed, position, speed, position}, "released [2 3]"},
    {"negotiated divestiture without candidates", nullptr, negotiated(1), {position, speed},
     {position, speed, position}, "ok"},
    {"unconditional divestiture without candidates", nullptr, unconditional(1), {speed, position},
     {speed, position, speed}, "ok"},
    {"acquisition if available of owned attributes", nullptr, ifAvailable(2), {position, speed},
     {position, position, speed}, "ok"},
    {"acquisition if available of an offered attribute", offers({speed}), ifAvailable(2), {speed}, {speed, speed},
     "ok"},
    {"acquisition of owned attributes", nullptr, acquisition(2), {speed, position}, {speed, position, speed}, "ok"},
    {"acquisition of an offered attribute", offers({speed}), acquisition(2), {speed}, {speed, speed}, "ok"},
    {"cancellation of an acquisition", asks(2, {speed, position}), cancelAcquisition(2), {speed},
     {speed, speed}, "ok"},
    {"cancellation of a negotiated divestiture", offers({speed, position}), cancelNegotiated(1), {position, speed},
     {position, speed, position}, "ok"},
    {"a refusal names the same attribute", asks(2, {speed}), release(1), {speed, position},
     {speed, speed, position}, "raised FederateWasNotAskedToReleaseAttribute "},

    // Publication and subscription, with and without a region.
    {"publication", nullptr, publish(3, Car, true), {position, speed}, {position, speed, position}, "ok"},
    {"withdrawal of a publication", nullptr, publish(2, Car, false), {speed}, {speed, speed}, "ok"},
    {"subscription without region", nullptr, subscribe(5, Car, false), {speed, position},
     {speed, position, speed}, "ok"},
    {"subscription with a region", subscribes(5, {speed}), subscribe(5, Car, true), {position},
     {position, position}, "ok"},

    // Long lists take another way to find their repeats.
    {"a long list of repeats", nullptr, acquisition(2), {speed, position}, cycle({speed, position}, 40), "ok"},
    {"a long publication", nullptr, publish(6, Car, true), {speed, privilege, position},
     cycle({speed, privilege, position}, 33), "ok"},
    {"a long list refused at its first unknown handle", nullptr, acquisition(2), unknownAfter({speed}, 40),
     cycle(unknownAfter({speed}, 40), 70), notDefined9},
};

} // namespace

TEST(RepeatedHandles, ActAsIfNamedOnce)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome once = run(c, c.once);
        if (once.result != c.result) {
            ADD_FAILURE() << "the list named once gives " << once.result << ", not " << c.result;
            continue;
        }
        const Outcome repeated = run(c, c.repeated);
        EXPECT_EQ(repeated.result, once.result);
        EXPECT_EQ(repeated.received, once.received);
        EXPECT_EQ(repeated.state, once.state);
        EXPECT_EQ(repeated.errorLines, once.errorLines);
    }
}
