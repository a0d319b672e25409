// The service catalogue harness: one call against the stand-in local RTI program, which
// answers each request with a canned answer; the requests it read come back decoded from its
// transcript.
//
// A row names the call, the request type it must send, the canned answer and what to check
// of the request and of the call's result:
//
//     {"getObjectClassHandle", 113,
//      answer([](veltra::Message& m) { as<veltra::M_Get_Object_Class_Handle>(m).setObjectClass(7); }),
//      [](RTI::RTIambassador& a) { EXPECT_EQ(a.getObjectClassHandle("Car"), 7u); },
//      [](const veltra::Message& r) { EXPECT_EQ(as<veltra::M_Get_Object_Class_Handle>(r).getClassName(), "Car"); }}
//
// and `runRows(rows)` runs each with a fresh ambassador and its own stand-in. Calls needing
// more than one exchange, and refusals (nothing may be sent), use `session` directly.
// Each area of services keeps its rows in its own file of this folder.
#pragma once

#include "tests/api_life/standin.hh"

#include <RTI.hh>
#include <fedtime.hh>

#include <veltra/M_Classes.hh>
#include <veltra/M_Factory.hh>

#include <rurudu/MessageBuffer.hh>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace catalogue {

// The message as the class the row expects; a failure when it is of another class.
template <class T>
T& as(veltra::Message& m)
{
    T* t = dynamic_cast<T*>(&m);
    if (t == nullptr)
        throw std::logic_error(std::string("message is a ") + m.getMessageName());
    return *t;
}
template <class T>
const T& as(const veltra::Message& m)
{
    return as<T>(const_cast<veltra::Message&>(m));
}

inline std::vector<uint8_t> unhex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// One frame of the transcript, read back by the core's class of its type.
inline std::unique_ptr<veltra::Message> decode(int type, const std::string& hex)
{
    const std::vector<uint8_t> bytes = unhex(hex);
    std::unique_ptr<veltra::Message> m(veltra::M_Factory::create(static_cast<veltra::M_Type>(type)));
    if (!m || bytes.size() < 5)
        throw std::logic_error("frame of type " + std::to_string(type) + " cannot be decoded");
    rurudu::MessageBuffer buffer;
    std::memcpy(buffer(0), bytes.data(), 5);
    buffer.assumeSizeFromReservedBytes();
    std::memcpy(buffer(5), bytes.data() + 5, bytes.size() - 5);
    m->deserialize(buffer);
    return m;
}

// A canned answer: a message of the request's type, filled by the row, framed as the local
// RTI process sends it.
using Fill = std::function<void(veltra::Message&)>;

inline std::string frameOf(veltra::Message& m)
{
    rurudu::MessageBuffer buffer;
    buffer.reset();
    m.serialize(buffer);
    buffer.updateReservedBytes();
    const uint8_t* p = static_cast<const uint8_t*>(buffer(0));
    return standin::Frame::toHex(std::vector<uint8_t>(p, p + buffer.size()));
}

// How the stand-in answers one request: the answer's fields, or a refusal (code and reason).
struct Answer {
    Fill fill;
    int code = 0;
    std::string reason;

    std::string hex(int type) const
    {
        std::unique_ptr<veltra::Message> m(veltra::M_Factory::create(static_cast<veltra::M_Type>(type)));
        if (fill)
            fill(*m);
        if (code != 0)
            m->setException(static_cast<veltra::TypeException>(code), reason);
        return frameOf(*m);
    }
};

inline Answer answer(Fill fill = {}) { return Answer{std::move(fill), 0, {}}; }
inline Answer refusal(int code, std::string reason) { return Answer{{}, code, std::move(reason)}; }

// One exchange the stand-in expects: a request of this type, answered so.
struct Step {
    int type;
    Answer reply;
};

// The requests one run sent between the opening and the closing of the link.
struct Sent {
    std::vector<std::pair<int, std::string>> frames;  // type, hex of the whole frame
    std::string failure;                              // the stand-in's complaint, if any

    const veltra::Message& request(size_t i = 0)
    {
        if (i >= decoded.size())
            throw std::logic_error("request " + std::to_string(i) + " was not sent");
        return *decoded[i];
    }
    std::vector<std::unique_ptr<veltra::Message>> decoded;
};

class Fixture : public standin::Watched {
protected:
    // A fresh ambassador whose stand-in answers the opening, then each step in turn, then the
    // closing; `call` runs in between. The ambassador is gone when this returns.
    Sent session(const std::vector<Step>& steps, const std::function<void(RTI::RTIambassador&)>& call)
    {
        standin::Script script;
        script.opening();
        for (const Step& s : steps)
            script.expect(s.type).sendHex(s.reply.hex(s.type));
        script.closing();
        const standin::Session run(folder, "call" + std::to_string(++runs_), script);
        run.select(env);
        {
            RTI::RTIambassador ambassador;
            call(ambassador);
        }
        const standin::Transcript t = run.finish();
        Sent sent;
        sent.failure = t.failure;
        EXPECT_GE(t.frames.size(), 2u);
        if (t.frames.size() >= 2) {
            EXPECT_EQ(t.frames.front().first, 1);
            EXPECT_EQ(t.frames.back().first, 2);
            sent.frames.assign(t.frames.begin() + 1, t.frames.end() - 1);
        }
        for (const auto& [type, hex] : sent.frames)
            sent.decoded.push_back(decode(type, hex));
        return sent;
    }

    // A call that must be refused before anything is sent: its class and reason, and a link
    // that carried nothing but the opening and the closing.
    template <class Expected>
    void refused(const std::function<void(RTI::RTIambassador&)>& call, const std::string& reason)
    {
        Sent sent = session({}, [&](RTI::RTIambassador& a) {
            try {
                call(a);
                ADD_FAILURE() << "not refused";
            } catch (const Expected& e) {
                EXPECT_STREQ(e._reason ? e._reason : "", reason.c_str());
            } catch (const RTI::Exception& e) {
                ADD_FAILURE() << "raised " << e._name << " (" << (e._reason ? e._reason : "") << ")";
            }
        });
        EXPECT_TRUE(sent.frames.empty()) << "sent a request of type " << sent.frames.front().first;
        EXPECT_EQ(sent.failure, "");
    }

    struct Row {
        std::string name;
        int type;  // the one request the call sends
        Answer reply;
        std::function<void(RTI::RTIambassador&)> call;          // the call, and checks of its result
        std::function<void(const veltra::Message&)> request;    // checks of the request sent
    };

    // Each row with its own ambassador and stand-in: exactly one request of the row's type.
    void runRows(const std::vector<Row>& rows)
    {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            Sent sent = session({{row.type, row.reply}}, row.call);
            EXPECT_EQ(sent.failure, "");
            ASSERT_EQ(sent.frames.size(), 1u);
            EXPECT_EQ(sent.frames[0].first, row.type);
            if (row.request)
                row.request(sent.request());
        }
    }

private:
    int runs_ = 0;
};

// Sets the test's own sets up from a list of handles.
inline std::unique_ptr<RTI::AttributeHandleSet> attributes(std::initializer_list<RTI::AttributeHandle> handles)
{
    std::unique_ptr<RTI::AttributeHandleSet> set(RTI::AttributeHandleSetFactory::create(handles.size()));
    for (RTI::AttributeHandle h : handles)
        set->add(h);
    return set;
}

// Little-endian frame bytes written by hand, for the rows that pin the exact request.
using standin::Frame;

} // namespace catalogue
