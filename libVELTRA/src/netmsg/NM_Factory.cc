#include <veltra/NM_Factory.hh>

#include <veltra/Exception.hh>
#include <veltra/basic_stringize.hh>

#include "NetworkFailures.hh"

#include <memory>

namespace veltra {

NetworkMessage* NM_Factory::create(NM_Type type)
{
    switch (type) {
    case NetworkMessage::NOT_USED:
        throw NetworkError("NOT_USED message type should not be used!!");
#define NM_BARE(number, ENUMERATOR, Class) \
    case NetworkMessage::ENUMERATOR:       \
        return new NM_##Class;
#define NM_CLASS(number, ENUMERATOR, Class, FIELDS) NM_BARE(number, ENUMERATOR, Class)
#define NM_DERIVED(number, ENUMERATOR, Class, Base) NM_BARE(number, ENUMERATOR, Class)
#include <veltra/NM_Classes.def>
    case NetworkMessage::LAST:
        throw NetworkError("LAST message type should not be used!!");
    }
    return nullptr;
}

NetworkMessage* NM_Factory::receive(NMStreamType socket)
{
    // One buffer for the whole process, kept at the largest size it needed.
    static rurudu::MessageBuffer buffer;

    return netmsg::passNetworkFailuresOnly("NM_Factory::receive", [&] {
        // Read the whole message and take its type from the bytes: the
        // message is decoded once, by the object of its own class.
        NetworkMessage::receiveFrame(socket, buffer);
        const NM_Type type = NetworkMessage::typeOfFrame(buffer);
        std::unique_ptr<NetworkMessage> message(create(type));
        if (!message)
            throw NetworkError(basic_stringize<char>() << "Received message type <" << static_cast<int32_t>(type)
                                                       << "> is not a valid type");
        message->deserialize(buffer);
        return message.release();
    });
}

} // namespace veltra
