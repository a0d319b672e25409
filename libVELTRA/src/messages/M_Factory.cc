#include <veltra/M_Factory.hh>

#include <veltra/Exception.hh>
#include <veltra/basic_stringize.hh>

#include "LinkFailures.hh"

#include <memory>

namespace veltra {

Message* M_Factory::create(M_Type type)
{
    switch (static_cast<uint32_t>(type)) {
    case Message::NOT_USED:
        throw NetworkError("NOT_USED message type should not be used!!");
#define M_BARE(number, ENUMERATOR, Class) \
    case number:                          \
        return new M_##Class;
#define M_CLASS(number, ENUMERATOR, Class, FIELDS) M_BARE(number, ENUMERATOR, Class)
#define M_DERIVED(number, ENUMERATOR, Class, Base) M_BARE(number, ENUMERATOR, Class)
#include <veltra/M_Classes.def>
    case Message::LAST:
        throw NetworkError("LAST message type should not be used!!");
    default:
        return nullptr;
    }
}

Message* M_Factory::receive(MStreamType socket, rurudu::MessageBuffer& buffer)
{
    return link::passLinkFailuresOnly("M_Factory::receive", [&] {
        // Read the whole message and take its type from the bytes: the message
        // is decoded once, by the object of its own class.
        Message::receiveFrame(socket, buffer);
        const M_Type type = Message::typeOfFrame(buffer);
        std::unique_ptr<Message> message(create(type));
        if (!message)
            throw NetworkError(basic_stringize<char>() << "Received message type <" << static_cast<int32_t>(type)
                                                       << "> is not a valid type");
        message->deserializeFromPeer(buffer);
        return message.release();
    });
}

Message* M_Factory::receive(MStreamType socket)
{
    // One buffer for the whole process, kept at the largest size it needed.
    static rurudu::MessageBuffer buffer;
    return receive(socket, buffer);
}

} // namespace veltra
