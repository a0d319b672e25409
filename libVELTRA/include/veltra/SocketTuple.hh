// One connection of a local RTI process as the federation server keeps it: the accepted
// reliable stream link, a best-effort datagram link to the same peer, and, once the process
// has joined, the federation and federate the connection speaks for.
#ifndef VELTRA_SOCKETTUPLE_HH_INCLUDED
#define VELTRA_SOCKETTUPLE_HH_INCLUDED

#include <veltra.hh>

namespace veltra {

class SocketTCP;
class SocketUDP;

class SocketTuple {
public:
    // Takes ownership of the accepted link and makes an unattached datagram link.
    // A null link raises RTIinternalError "Null socket".
    explicit SocketTuple(SocketTCP* reliable);
    // Closes and deletes the links still present.
    ~SocketTuple();
    SocketTuple(const SocketTuple&) = delete;
    SocketTuple& operator=(const SocketTuple&) = delete;

    // Closes and deletes both links; the references stay.
    void closeLinks();

    // 0 until the connection joins. Set by SocketServer::setReferences only: the table
    // indexes its tuples by these two handles.
    Handle Federation;
    FederateHandle Federate;
    // Owned; null once the connection is closed.
    SocketTCP* ReliableLink;
    // Owned; attached to the server's datagram socket when the references are set.
    SocketUDP* BestEffortLink;
};

} // namespace veltra

#endif // VELTRA_SOCKETTUPLE_HH_INCLUDED
