// The federation server's table of connections: one SocketTuple per accepted connection,
// newest first. The server's loop builds its select set from it, finds the ready link, checks
// the origin of each incoming message, finds the link that reaches a federate and closes
// connections.
//
// Look-ups by (federation, federate) answer in constant time from an index beside the list;
// they give the same tuple a walk from the front would (the most recently accepted one).
// A closed connection that had joined stays as a record without links, so its federate is
// still found while the federation's model holds it; the record goes once the model has
// removed the federate (federateRemoved, before or after the close) or a new connection takes
// its references. The select-loop walks see open links only, so their cost follows the
// connections open now, never the ones the server has seen.
//
// Which tuples each operation may take out of the table (and delete) is said with it; the
// others take out none. A walk from begin() to end() that moves on before each call stays
// valid through every operation that takes out at most the tuple it was at.
#ifndef VELTRA_SOCKETSERVER_HH_INCLUDED
#define VELTRA_SOCKETSERVER_HH_INCLUDED

#include <veltra.hh>
#include <veltra/SocketTuple.hh>
#include <veltra/SocketTypes.hh>

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

namespace platform {
class FdSet;  // platform/fdset.hh
}

namespace veltra {

class NetworkMessage;
class Socket;
class SocketTCP;
class SocketUDP;

class SocketServer {
public:
    typedef std::list<SocketTuple*> TupleList;

    // Neither socket is owned. The port is not used. A null stream or datagram socket raises
    // RTIinternalError with an empty reason.
    SocketServer(SocketTCP* tcpSocket, SocketUDP* udpSocket, int port);
    // Deletes every tuple, front first.
    ~SocketServer();
    SocketServer(const SocketServer&) = delete;
    SocketServer& operator=(const SocketServer&) = delete;

    // Accepts one pending connection of the listening socket into a new tuple at the front.
    // Raises NetworkError when the accept fails (no tuple is added), RTIinternalError
    // "Could not allocate new socket." or "Could not allocate new tuple." when memory runs out.
    void open();

    // Records the federation and federate of the connection found by getWithSocket and attaches
    // its best-effort link to the server's datagram socket and the peer (address in host order,
    // port in network order). Takes out of the table the closed records of that federation and
    // federate, and no other tuple. Raises
    // RTIinternalError: federation or federate 0 (refused, nothing changes), "Socket not found.",
    // "Socket References have already been set.".
    void setReferences(SOCKET socket, Handle federation, FederateHandle federate, unsigned long address,
                       unsigned int port);

    // Adds each reliable link's descriptor not yet in the set while the set has room, and
    // returns the highest descriptor met that a set can hold (added, already present or left
    // out for want of room), 0 when there is none; select is then called with that value
    // plus one. A link left out is reported on the debug channel, never skipped silently.
    int addToFDSet(platform::FdSet& set);

    // Reliable link of the first tuple from the front whose descriptor is in the set; null when none.
    SocketTCP* getActiveSocket(const platform::FdSet& set) const;

    // First tuple whose reliable link has the descriptor, failing that the first joined tuple
    // whose best-effort link has it (the server's shared datagram descriptor finds the first
    // joined tuple). Raises RTIinternalError "Socket not found.".
    SocketTuple* getWithSocket(SOCKET socket) const;

    // The most recently accepted tuple holding both handles. Raises FederateNotExecutionMember
    // "Federate handle<federate>is not a member of Federation<federation>".
    SocketTuple* getWithReferences(Handle federation, FederateHandle federate) const;

    // The reliable link for RELIABLE, the best-effort link for any other transport; null for a
    // closed connection. Raises FederateNotExecutionMember as getWithReferences does.
    Socket* getSocketLink(Handle federation, FederateHandle federate, TransportType type = RELIABLE) const;

    // Checks that the message came on the link of the federation and federate it names; a
    // message naming federation 0 and federate 0 (sent before joining) passes. Raises only
    // SecurityError.
    void checkMessage(SOCKET socket, NetworkMessage* message) const;

    // Closes and deletes the links of the connection whose reliable link has the descriptor and
    // reports its references (0 and 0 until found). Takes out of the table at most that one
    // tuple: when it never joined, or when its federate was already removed from the model.
    // Otherwise it stays without links, so its federate yields no link. The shared datagram
    // descriptor closes nothing. Raises only RTIinternalError "Socket not found.".
    void close(SOCKET socket, Handle& federation, FederateHandle& federate);

    // The federation's model no longer holds the federate (it resigned or its link failed):
    // takes out of the table the closed records of that federation and federate, and no other
    // tuple; its connections still open stay usable and leave the table when they close.
    // Unknown references change nothing. Raises nothing.
    void federateRemoved(Handle federation, FederateHandle federate) noexcept;

    // Read access to the table, front (newest) first.
    TupleList::const_iterator begin() const { return tuples.begin(); }
    TupleList::const_iterator end() const { return tuples.end(); }
    size_t size() const { return tuples.size(); }

private:
    // Where a tuple stands: its entry in the table, its entry among the open tuples (none once
    // closed), whether the model has removed its federate, and its rank of acceptance (higher
    // is nearer the front).
    struct Place {
        TupleList::iterator entry;
        TupleList::iterator open;
        bool isOpen;
        bool departed;
        uint64_t rank;
    };
    typedef std::vector<SocketTuple*> Holders;

    SocketTuple* findReliable(SOCKET socket) const;
    SocketTuple* findReferenced(Handle federation, FederateHandle federate) const;
    // The holders of these references, with room for one more (the index is unchanged when
    // that fails).
    Holders& holdersFor(Handle federation, FederateHandle federate);
    // Puts a tuple among the holders of its references, which have room for it.
    void indexReferences(Holders& holders, SocketTuple* tuple);
    // Takes the closed tuples among the holders out of them and out of the table, and deletes them.
    void dropClosed(Holders& holders);
    // Takes a closed, joined tuple out of the table and its index, and deletes it.
    void drop(SocketTuple* tuple);
    // Takes a closed tuple out of the table (not out of the index by references), and deletes it.
    void discard(SocketTuple* tuple);
    // True when a was accepted after b, so a walk from the front meets it first.
    bool nearerFront(const SocketTuple* a, const SocketTuple* b) const;

    static uint64_t key(Handle federation, FederateHandle federate)
    {
        return (static_cast<uint64_t>(federation) << 32) | federate;
    }

    TupleList tuples;
    // The tuples whose links are open, front (newest) first: what the select-loop walks see.
    TupleList openTuples;
    SocketTCP* ServerSocketTCP;
    SocketUDP* ServerSocketUDP;
    uint64_t acceptedCount = 0;
    std::unordered_map<const SocketTuple*, Place> places;
    // Open reliable descriptor -> its tuple (descriptors of open links are unique).
    std::unordered_map<SOCKET, SocketTuple*> byReliable;
    // (federation, federate) -> every tuple holding them, the one nearest the front first.
    std::unordered_map<uint64_t, Holders> byReferences;
};

} // namespace veltra

#endif // VELTRA_SOCKETSERVER_HH_INCLUDED
