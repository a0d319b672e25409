// Makes network messages by type number and reads a message of any class from
// a network link.
#ifndef VELTRA_NM_FACTORY_HH_INCLUDED
#define VELTRA_NM_FACTORY_HH_INCLUDED

#include <veltra/NM_Classes.hh>
#include <veltra/NetworkMessage.hh>

namespace veltra {

class NM_Factory {
public:
    // A new, empty object of the exact class the type names (1 to 94; a
    // derived type gives its own class, never its base); the caller owns it.
    // Raises NetworkError "NOT_USED message type should not be used!!" for 0
    // and "LAST message type should not be used!!" for 95; a null pointer for
    // every other value.
    static NetworkMessage* create(NM_Type type);

    // Reads the next message from the link and returns it as a new object of
    // its own class, fully deserialised; the caller owns it. Raises only
    // NetworkError and NetworkSignal:
    //  - a header length outside the allowed range (see
    //    NetworkMessage::receive): the link is out of frame, close it;
    //  - once the whole frame is read, a type that names no class (its number
    //    in the reason), a body that does not decode, or exhausted memory: the
    //    link stays in frame and the next message still reads.
    // A half-read message is never returned.
    // All calls share one process-wide receive buffer: calls must never overlap.
    static NetworkMessage* receive(NMStreamType socket);

private:
    NM_Factory() = delete;
};

} // namespace veltra

#endif // VELTRA_NM_FACTORY_HH_INCLUDED
