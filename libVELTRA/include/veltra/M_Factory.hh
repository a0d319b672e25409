// Makes local messages by type number and reads a message of any class from
// the local link.
#ifndef VELTRA_M_FACTORY_HH_INCLUDED
#define VELTRA_M_FACTORY_HH_INCLUDED

#include <veltra/M_Classes.hh>
#include <veltra/Message.hh>

namespace veltra {

class M_Factory {
public:
    // A new, empty object of the class that the type names (1 to 147); the
    // caller owns it. Raises NetworkError "NOT_USED message type should not be
    // used!!" for 0 and "LAST message type should not be used!!" for 148;
    // a null pointer for every other value.
    static Message* create(M_Type type);

    // Reads the next message from the link into the buffer (reset first) and
    // returns it as a new object of its own class, fully deserialised; the
    // caller owns it, and it keeps nothing of the buffer. Raises only
    // NetworkError (link failure, a header or body that does not decode, a
    // type that names no class) and NetworkSignal. Calls with different
    // buffers and different links may run on different threads at once.
    static Message* receive(MStreamType socket, rurudu::MessageBuffer& buffer);

    // The same into one receive buffer shared by the whole process: calls
    // from any threads must never overlap. A reader that may run beside
    // another (an ambassador per thread) gives its own buffer instead.
    static Message* receive(MStreamType socket);

private:
    M_Factory() = delete;
};

} // namespace veltra

#endif // VELTRA_M_FACTORY_HH_INCLUDED
