// The federation server's connection table.
#include <veltra/SocketServer.hh>

#include <veltra/Exception.hh>
#include <veltra/NetworkMessage.hh>
#include <veltra/PrettyDebug.hh>
#include <veltra/SocketTCP.hh>
#include <veltra/SocketUDP.hh>
#include <veltra/basic_stringize.hh>

#include "platform/fdset.hh"
#include "platform/net.hh"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <new>

namespace veltra {

namespace {

PrettyDebug G("GENDOC", __FILE__);

const char* const SocketNotFound = "Socket not found.";

} // namespace

// The tuple owns reliable from here on, and closeLinks deletes it. Its best-effort link has no
// descriptor until setReferences attaches it.
SocketTuple::SocketTuple(SocketTCP* reliable)
    : Federation(0), Federate(0), ReliableLink(nullptr), BestEffortLink(nullptr)
{
    if (reliable == nullptr)
        throw RTIinternalError("Null socket");
    BestEffortLink = new SocketUDP();
    ReliableLink = reliable;
}

SocketTuple::~SocketTuple()
{
    closeLinks();
}

// Links are set to null once deleted, so calling this again, as the destructor does after close,
// does nothing.
void SocketTuple::closeLinks()
{
    if (ReliableLink != nullptr) {
        ReliableLink->close();
        delete ReliableLink;
        ReliableLink = nullptr;
    }
    if (BestEffortLink != nullptr) {
        // An attached link never closes the shared datagram descriptor.
        BestEffortLink->close();
        delete BestEffortLink;
        BestEffortLink = nullptr;
    }
}

SocketServer::SocketServer(SocketTCP* tcpSocket, SocketUDP* udpSocket, int)
    : ServerSocketTCP(tcpSocket), ServerSocketUDP(udpSocket)
{
    // Every joined connection's best-effort link is attached to the datagram socket: without
    // one, the first best-effort send would use an unopened link.
    if (tcpSocket == nullptr || udpSocket == nullptr)
        throw RTIinternalError("");
}

// tuples holds every record, closed ones kept for their federate too; openTuples holds only open
// ones, so this deletes them all.
SocketServer::~SocketServer()
{
    while (!tuples.empty()) {
        delete tuples.front();
        tuples.pop_front();
    }
}

// Each accepted connection gets a rank one above the last. Being pushed to the front of both lists
// puts the newest connection first.
void SocketServer::open()
{
    SocketTCP* link = nullptr;
    try {
        link = new SocketTCP();
    }
    catch (const std::bad_alloc&) {
        throw RTIinternalError("Could not allocate new socket.");
    }
    if (!link->accept(ServerSocketTCP)) {
        const int error = platform::netErrno();
        delete link;
        platform::netSetErrno(error);
        std::perror("SocketServer: accept");
        throw NetworkError("Could not accept new connection.");
    }
    SocketTuple* tuple = nullptr;
    try {
        tuple = new SocketTuple(link);
    }
    catch (const std::bad_alloc&) {
        delete link;
        throw RTIinternalError("Could not allocate new tuple.");
    }
    // stored counts the steps that succeeded so a failure undoes only those. Example: if
    // places.emplace throws, stored is 2, so both lists are popped and places is left alone.
    int stored = 0;
    try {
        tuples.push_front(tuple);
        ++stored;
        openTuples.push_front(tuple);
        ++stored;
        places.emplace(tuple, Place{tuples.begin(), openTuples.begin(), true, false, ++acceptedCount});
        ++stored;
        byReliable[link->returnSocket()] = tuple;
    }
    catch (const std::bad_alloc&) {
        if (stored > 2)
            places.erase(tuple);
        if (stored > 1)
            openTuples.pop_front();
        if (stored > 0)
            tuples.pop_front();
        delete tuple;
        throw RTIinternalError("Could not allocate new tuple.");
    }
}

// holdersFor reserves room before anything changes. If it fails, the tuple stays unjoined; once it
// succeeds, insertion no longer needs to allocate.
void SocketServer::setReferences(SOCKET socket, Handle federation, FederateHandle federate,
                                 unsigned long address, unsigned int port)
{
    // 0 means "not joined": a tuple referenced with it could never be told from a fresh one.
    if (federation == 0 || federate == 0)
        throw RTIinternalError(basic_stringize<char>() << "Socket References cannot name federation <" << federation
                                                       << "> and federate <" << federate << ">.");
    SocketTuple* tuple = getWithSocket(socket);
    if (tuple->Federation != 0 || tuple->Federate != 0)
        throw RTIinternalError("Socket References have already been set.");
    Holders& holders = holdersFor(federation, federate);
    tuple->BestEffortLink->attach(ServerSocketUDP->returnSocket(), address, port);
    tuple->Federation = federation;
    tuple->Federate = federate;
    indexReferences(holders, tuple);
    // The federate is reachable again: the records of its closed connections have served.
    dropClosed(holders);
}

// Returns the highest descriptor that fits, even one the set had no room for, or 0 when no link is
// open.
int SocketServer::addToFDSet(platform::FdSet& set)
{
    int highest = 0;
    for (SocketTuple* tuple : openTuples) {
        if (tuple->ReliableLink == nullptr)
            continue;
        const SOCKET fd = tuple->ReliableLink->returnSocket();
        if (!platform::FdSet::fits(fd)) {
            G.Out(pdWarning, "Link %d of federate %u (federation %u) left out of the select set: descriptor out of range",
                  fd, tuple->Federate, tuple->Federation);
            continue;
        }
        highest = std::max(highest, static_cast<int>(fd));
        if (!set.add(fd))
            G.Out(pdWarning, "Link %d of federate %u (federation %u) left out of the select set: set full (%d)", fd,
                  tuple->Federate, tuple->Federation, set.size());
    }
    return highest;
}

// Returns the first match in openTuples order, so the newest connection wins. Returns nullptr when
// no open link is in the set.
SocketTCP* SocketServer::getActiveSocket(const platform::FdSet& set) const
{
    for (SocketTuple* tuple : openTuples)
        if (tuple->ReliableLink != nullptr && set.contains(tuple->ReliableLink->returnSocket()))
            return tuple->ReliableLink;
    return nullptr;
}

// Only open connections are found: close removes them from byReliable.
SocketTuple* SocketServer::findReliable(SOCKET socket) const
{
    const auto found = byReliable.find(socket);
    return found == byReliable.end() ? nullptr : found->second;
}

SocketTuple* SocketServer::getWithSocket(SOCKET socket) const
{
    if (SocketTuple* tuple = findReliable(socket))
        return tuple;
    // Best-effort links are attached (have a descriptor) only once their tuple is joined.
    for (SocketTuple* tuple : openTuples)
        if (tuple->Federation != 0 && tuple->BestEffortLink != nullptr
            && tuple->BestEffortLink->returnSocket() == socket)
            return tuple;
    throw RTIinternalError(SocketNotFound);
}

// Answers the holder with the highest rank, which may be a closed record whose links are null.
// getSocketLink then returns nullptr.
SocketTuple* SocketServer::findReferenced(Handle federation, FederateHandle federate) const
{
    const auto found = byReferences.find(key(federation, federate));
    return found == byReferences.end() ? nullptr : found->second.front();
}

SocketTuple* SocketServer::getWithReferences(Handle federation, FederateHandle federate) const
{
    if (SocketTuple* tuple = findReferenced(federation, federate))
        return tuple;
    throw FederateNotExecutionMember(basic_stringize<char>() << "Federate handle" << federate
                                                             << "is not a member of Federation" << federation);
}

Socket* SocketServer::getSocketLink(Handle federation, FederateHandle federate, TransportType type) const
{
    SocketTuple* tuple = getWithReferences(federation, federate);
    if (type == RELIABLE)
        return tuple->ReliableLink;
    return tuple->BestEffortLink;
}

// A message naming neither federation nor federate passes, as before joining. Otherwise it must
// come from the reliable socket of the holder that answers. Example: a message claiming federate 5
// of federation 2, held on socket 12, that arrives on socket 13 is refused as forged.
void SocketServer::checkMessage(SOCKET socket, NetworkMessage* message) const
{
    assert(message != nullptr);
    const Handle federation = message->getFederation();
    const FederateHandle federate = message->getFederate();
    if (federation == 0 && federate == 0) {
        if (const SocketTuple* tuple = findReliable(socket); tuple != nullptr && tuple->Federation != 0)
            G.Out(pdDebug, "Message naming no federation and no federate on link %d of federate %u (federation %u)",
                  socket, tuple->Federate, tuple->Federation);
        return;
    }
    const SocketTuple* tuple = findReferenced(federation, federate);
    if (tuple == nullptr)
        throw SecurityError(basic_stringize<char>() << "Message for federation <" << federation
                                                    << "> has a unknown origin federate <" << federate << ">.");
    if (tuple->ReliableLink == nullptr || tuple->ReliableLink->returnSocket() != socket)
        throw SecurityError("Message has a forged origin.");
}

// The outputs are cleared first, so an unknown socket leaves them both at 0.
void SocketServer::close(SOCKET socket, Handle& federation, FederateHandle& federate)
{
    federation = 0;
    federate = 0;
    SocketTuple* tuple = findReliable(socket);
    if (tuple == nullptr)
        throw RTIinternalError(SocketNotFound);
    federation = tuple->Federation;
    federate = tuple->Federate;
    byReliable.erase(socket);
    // Every record in tuples has a place, so this lookup never fails.
    Place& place = places.find(tuple)->second;
    openTuples.erase(place.open);
    place.isOpen = false;
    tuple->closeLinks();
    // A connection that never joined can be named by nothing any more, nor one whose federate
    // the model no longer holds. Any other record stays, so that its federate is still found.
    if (tuple->Federation == 0)
        discard(tuple);
    else if (place.departed)
        drop(tuple);
}

// Open holders are only marked, and close drops them later. Closed holders are deleted now. This
// must not throw: dropClosed only moves pointers within the vector and does not allocate.
void SocketServer::federateRemoved(Handle federation, FederateHandle federate) noexcept
{
    const auto held = byReferences.find(key(federation, federate));
    if (held == byReferences.end())
        return;
    for (SocketTuple* holder : held->second) {
        Place& place = places.find(holder)->second;
        if (place.isOpen)
            place.departed = true;
    }
    dropClosed(held->second);
    if (held->second.empty())
        byReferences.erase(held);
}

// A higher rank means the connection was accepted later.
bool SocketServer::nearerFront(const SocketTuple* a, const SocketTuple* b) const
{
    return places.find(a)->second.rank > places.find(b)->second.rank;
}

// operator[] may create an empty entry, which is erased again if the reservation fails, so no
// empty holder list is left behind.
SocketServer::Holders& SocketServer::holdersFor(Handle federation, FederateHandle federate)
{
    const uint64_t k = key(federation, federate);
    Holders& holders = byReferences[k];
    try {
        holders.reserve(holders.size() + 1);
    }
    catch (...) {
        if (holders.empty())
            byReferences.erase(k);
        throw;
    }
    return holders;
}

// Holders stay sorted by falling rank. Example: with ranks [7, 3], a tuple of rank 5 goes between
// them, giving [7, 5, 3].
void SocketServer::indexReferences(Holders& holders, SocketTuple* tuple)
{
    // Rare: two connections speak for one federate. The one nearer the front answers.
    auto at = holders.begin();
    while (at != holders.end() && nearerFront(*at, tuple))
        ++at;
    holders.insert(at, tuple);
}

// Compacts in place: open holders move down, and closed ones are deleted.
void SocketServer::dropClosed(Holders& holders)
{
    auto kept = holders.begin();
    for (SocketTuple* holder : holders) {
        if (places.find(holder)->second.isOpen)
            *kept++ = holder;
        else
            discard(holder);
    }
    holders.erase(kept, holders.end());
}

// The tuple must be indexed under its own references; the lookup result is used without checking.
void SocketServer::drop(SocketTuple* tuple)
{
    const auto held = byReferences.find(key(tuple->Federation, tuple->Federate));
    held->second.erase(std::find(held->second.begin(), held->second.end(), tuple));
    if (held->second.empty())
        byReferences.erase(held);
    discard(tuple);
}

// The caller must already have removed the tuple from openTuples, byReliable and byReferences.
void SocketServer::discard(SocketTuple* tuple)
{
    const auto place = places.find(tuple);
    tuples.erase(place->second.entry);
    places.erase(place);
    delete tuple;
}

} // namespace veltra
