// The federation server's connection table with real connections on 127.0.0.1.
#include "server_fixture.hh"

#include <veltra/NetworkMessage.hh>
#include <veltra/SocketTuple.hh>

#include <rurudu/MessageBuffer.hh>

#include <sys/resource.h>

#include <algorithm>

using namespace servertest;
using veltra::SocketServer;

namespace {

// Runs during static initialization, so it is in place before the first test of this file starts.
const bool watchdog = installWatchdog();

// Runs f with standard error captured and returns what was written meanwhile; the tests search
// that text for the table's warnings instead of letting them reach the console.
std::string capturedWarnings(const std::function<void()>& f)
{
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
}

} // namespace

TEST(SocketServer, RefusesMissingSockets)
{
    veltra::SocketTCP tcp;
    veltra::SocketUDP udp;
    // Both sockets are required: the table's constructor throws RTIinternalError with an empty
    // reason when either is null, and a tuple built from a null link throws with the reason "Null
    // socket".
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { SocketServer s(nullptr, &udp, 0); }), "");
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { SocketServer s(&tcp, nullptr, 0); }), "");
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([] { veltra::SocketTuple t(nullptr); }), "Null socket");
}

TEST(SocketServer, OpenAcceptsConnectionsNewestFirst)
{
    Server server;
    // Each open() accepts one pending connection and puts its tuple at the front, so after a then
    // b the front holds b; a fresh tuple has federation and federate 0 but already has a
    // best-effort link.
    auto a = server.connect();
    auto b = server.connect();
    ASSERT_EQ(server.table->size(), 2u);
    EXPECT_EQ((*server.table->begin())->ReliableLink->returnSocket(), b->accepted);
    for (const veltra::SocketTuple* t : *server.table) {
        EXPECT_EQ(t->Federation, 0u);
        EXPECT_EQ(t->Federate, 0u);
        EXPECT_NE(t->BestEffortLink, nullptr);
    }
    // The accepted descriptors are the server ends of the clients' connections.
    ASSERT_TRUE(a->sendByte(7));
    unsigned char got = 0;
    (*std::next(server.table->begin()))->ReliableLink->receive(&got, 1);
    EXPECT_EQ(got, 7);
}

TEST(SocketServer, FailedAcceptAddsNoTuple)
{
    // A listening socket that was never opened cannot accept.
    veltra::SocketTCP unopened;
    veltra::SocketUDP datagram;
    // Accepting on the unopened listening socket fails with EBADF; open() reports the errno text
    // on standard error, then throws NetworkError.
    SocketServer table(&unopened, &datagram, 0);
    testing::internal::CaptureStderr();
    // Standard output is captured only to keep it off the console; its content is not checked.
    testing::internal::CaptureStdout();
    EXPECT_EQ(reasonOf<veltra::NetworkError>([&] { table.open(); }), "Could not accept new connection.");
    testing::internal::GetCapturedStdout();
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find(std::string("SocketServer: accept: ") + std::strerror(EBADF) + "\n"), std::string::npos)
        << report;
    // A failed accept leaves the table empty rather than holding a tuple with a dead descriptor.
    EXPECT_EQ(table.size(), 0u);
}

TEST(SocketServer, AddToFDSet)
{
    Server server;
    {
        SCOPED_TRACE("empty table");
        platform::FdSet set;
        set.add(server.datagramFd);
        // With no tuples addToFDSet returns 0 and adds nothing; the datagram descriptor put in by
        // hand stays the only member.
        EXPECT_EQ(server.table->addToFDSet(set), 0);
        EXPECT_EQ(set.size(), 1);
        EXPECT_TRUE(set.contains(server.datagramFd));
    }
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 3; ++i)
        clients.push_back(server.join(1, 10 + i));
    // addToFDSet is expected to return the largest descriptor among the links, the value a select
    // call needs as its highest descriptor.
    int highest = 0;
    for (auto& c : clients)
        highest = std::max(highest, c->accepted);
    {
        SCOPED_TRACE("three links");
        platform::FdSet set;
        EXPECT_EQ(server.table->addToFDSet(set), highest);
        EXPECT_EQ(set.size(), 3);
        for (auto& c : clients)
            EXPECT_TRUE(set.contains(c->accepted));
        // Already present: nothing added twice, the highest still reported.
        EXPECT_EQ(server.table->addToFDSet(set), highest);
        EXPECT_EQ(set.size(), 3);
    }
    {
        SCOPED_TRACE("beyond the set's capacity");
        // A set limited to two slots: the table fills it from the front, newest first, so the
        // oldest link does not fit; the return value is still the highest computed above, and the
        // skipped link is named on standard error with the set's limit.
        platform::FdSet set(2);
        std::string report = capturedWarnings([&] { EXPECT_EQ(server.table->addToFDSet(set), highest); });
        EXPECT_EQ(set.size(), 2);
        // The newest two fit; the oldest link is left out and reported.
        EXPECT_TRUE(set.contains(clients[2]->accepted));
        EXPECT_TRUE(set.contains(clients[1]->accepted));
        EXPECT_FALSE(set.contains(clients[0]->accepted));
        EXPECT_NE(report.find("Link " + std::to_string(clients[0]->accepted)
                              + " of federate 10 (federation 1) left out of the select set: set full (2)"),
                  std::string::npos)
            << report;
    }
}

TEST(SocketServer, DescriptorBeyondTheSetIsNeverAdded)
{
    // A connection accepted on a descriptor at or above FD_SETSIZE: fill every lower slot first.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    // Raises the soft descriptor limit to 64 above the set's capacity so a descriptor past the set
    // can be opened; the test is skipped when the hard limit cannot allow that.
    const rlim_t wanted = platform::FdSet::Capacity + 64;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted)
        GTEST_SKIP() << "descriptor limit too low";
    // Kept to restore the original limits once the test's descriptors are closed.
    const rlimit saved = limit;
    limit.rlim_cur = wanted;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    {
        Server server;
        auto low = server.join(1, 1);
        std::vector<int> fillers;
        // Opens /dev/null until the next free descriptor is Capacity - 2 or higher; that last one
        // is closed again, so the next join's descriptors come from the top of the range, and the
        // assertion below checks that its accepted one is at or past Capacity.
        for (;;) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            if (fd >= platform::FdSet::Capacity - 2) {
                ::close(fd);
                break;
            }
            fillers.push_back(fd);
        }
        auto high = server.join(1, 2);
        // The fillers are released once high exists; only the descriptor numbers already taken
        // matter.
        for (int fd : fillers)
            ::close(fd);
        ASSERT_GE(high->accepted, platform::FdSet::Capacity);

        platform::FdSet set;
        // Only low's descriptor goes in, so the returned highest is low's; high is skipped with an
        // out-of-range warning instead of being written past the set.
        std::string report = capturedWarnings([&] { EXPECT_EQ(server.table->addToFDSet(set), low->accepted); });
        EXPECT_EQ(set.size(), 1);
        EXPECT_NE(report.find("Link " + std::to_string(high->accepted)
                              + " of federate 2 (federation 1) left out of the select set: descriptor out of range"),
                  std::string::npos)
            << report;
        EXPECT_FALSE(set.contains(high->accepted));
        // With high skipped, getActiveSocket finds low's link, second from the front because high
        // was accepted later; low's descriptor is still in the set since no select has run on it.
        EXPECT_EQ(server.table->getActiveSocket(set), (*std::next(server.table->begin()))->ReliableLink);
    }
    // Runs after the block, when the server and every client and filler have already closed their
    // descriptors.
    setrlimit(RLIMIT_NOFILE, &saved);
}

TEST(SocketServer, GetActiveSocketAfterSelect)
{
    Server server;
    auto a = server.connect();
    auto b = server.connect();
    // Builds a fresh set each time, waits up to 5 s for a readable link, and returns the first
    // ready link the table finds from the front; after the wait the set holds only ready
    // descriptors, as the zero-timeout check at the end shows.
    auto select = [&] {
        platform::FdSet set;
        const int highest = server.table->addToFDSet(set);
        const int ready = platform::netSelectReadable(highest, set, 5, 0);
        EXPECT_GE(ready, 1);
        return server.table->getActiveSocket(set);
    };
    ASSERT_TRUE(a->sendByte(1));
    EXPECT_EQ(select()->returnSocket(), a->accepted);
    ASSERT_TRUE(b->sendByte(2));
    // Both ready: the link accepted last wins.
    EXPECT_EQ(select()->returnSocket(), b->accepted);
    unsigned char got = 0;
    // Reading b's byte leaves only a readable, so the next select returns a.
    server.table->getWithSocket(b->accepted)->ReliableLink->receive(&got, 1);
    EXPECT_EQ(select()->returnSocket(), a->accepted);
    server.table->getWithSocket(a->accepted)->ReliableLink->receive(&got, 1);
    {
        platform::FdSet set;
        const int highest = server.table->addToFDSet(set);
        // With both bytes consumed a zero-timeout poll finds nothing, and getActiveSocket returns
        // null for the emptied set.
        EXPECT_EQ(platform::netSelectReadable(highest, set, 0, 0), 0);
        EXPECT_EQ(server.table->getActiveSocket(set), nullptr);
    }
}

TEST(SocketServer, ReferencesAndLookUps)
{
    Server server;
    auto a = server.join(1, 2);
    auto b = server.join(1, 3);
    auto fresh = server.connect();
    veltra::SocketTuple* ta = server.table->getWithSocket(a->accepted);

    EXPECT_EQ(server.table->getWithReferences(1, 2), ta);
    EXPECT_EQ(ta->Federation, 1u);
    EXPECT_EQ(ta->Federate, 2u);
    // Without a transport argument getSocketLink gives the reliable link; every other value tried,
    // 0, 2 and 7, gives the best-effort link, so RELIABLE is none of those values.
    EXPECT_EQ(server.table->getSocketLink(1, 2, veltra::RELIABLE), ta->ReliableLink);
    EXPECT_EQ(server.table->getSocketLink(1, 2), ta->ReliableLink);
    for (veltra::TransportType t : {0u, 2u, 7u})
        EXPECT_EQ(server.table->getSocketLink(1, 2, t), ta->BestEffortLink) << t;

    // The reasons are compared byte for byte, including the missing spaces around the handles, as
    // the table writes them.
    EXPECT_EQ(reasonOf<veltra::FederateNotExecutionMember>([&] { server.table->getWithReferences(1, 7); }),
              "Federate handle7is not a member of Federation1");
    EXPECT_EQ(reasonOf<veltra::FederateNotExecutionMember>([&] { server.table->getSocketLink(2, 2); }),
              "Federate handle2is not a member of Federation2");

    // References are set once per connection, never to 0, and only on a known descriptor.
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { server.table->setReferences(a->accepted, 1, 9, 0, 0); }),
              "Socket References have already been set.");
    // The refused second setReferences leaves the tuple as (1, 2) and does not create (1, 9).
    EXPECT_EQ(server.table->getWithReferences(1, 2), ta);
    EXPECT_THROW(server.table->getWithReferences(1, 9), veltra::FederateNotExecutionMember);
    // A zero federation or federate is refused and leaves fresh unjoined, as the check on its
    // Federation shows.
    EXPECT_THROW(server.table->setReferences(fresh->accepted, 0, 4, 0, 0), veltra::RTIinternalError);
    EXPECT_THROW(server.table->setReferences(fresh->accepted, 1, 0, 0, 0), veltra::RTIinternalError);
    EXPECT_EQ(server.table->getWithSocket(fresh->accepted)->Federation, 0u);
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { server.table->setReferences(12345, 1, 4, 0, 0); }),
              "Socket not found.");

    // The shared datagram descriptor finds the first joined tuple from the front.
    EXPECT_EQ(server.table->getWithSocket(server.datagramFd), server.table->getWithSocket(b->accepted));
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { server.table->getWithSocket(12345); }), "Socket not found.");
}

TEST(SocketServer, NewestConnectionAnswersForAFederateWhateverTheJoinOrder)
{
    // Both orders give the same answer: the look-up goes by position from the front, where the
    // later accept sits, not by which setReferences came last.
    for (bool olderJoinsFirst : {true, false}) {
        SCOPED_TRACE(olderJoinsFirst);
        Server server;
        auto older = server.connect();
        auto newer = server.connect();
        if (olderJoinsFirst) {
            server.table->setReferences(older->accepted, 4, 5, 0x7F000001ul, older->datagramPort);
            server.table->setReferences(newer->accepted, 4, 5, 0x7F000001ul, newer->datagramPort);
        }
        else {
            server.table->setReferences(newer->accepted, 4, 5, 0x7F000001ul, newer->datagramPort);
            server.table->setReferences(older->accepted, 4, 5, 0x7F000001ul, older->datagramPort);
        }
        EXPECT_EQ(server.table->getSocketLink(4, 5)->returnSocket(), newer->accepted);
    }
}

TEST(SocketServer, CloseKeepsEveryOtherLinkWorking)
{
    Server server;
    auto a = server.join(1, 2);
    auto b = server.join(1, 3);
    auto fresh = server.connect();
    ASSERT_EQ(server.table->size(), 3u);

    // Set to 99 so the test can see close overwrite them, with zeros when it fails.
    veltra::Handle federation = 99;
    veltra::FederateHandle federate = 99;
    {
        SCOPED_TRACE("unknown descriptor, and the shared datagram descriptor");
        // The shared datagram descriptor belongs to no tuple, so close treats it like an unknown
        // descriptor.
        for (int fd : {12345, server.datagramFd}) {
            federation = federate = 99;
            EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { server.table->close(fd, federation, federate); }),
                      "Socket not found.");
            EXPECT_EQ(federation, 0u);
            EXPECT_EQ(federate, 0u);
        }
        EXPECT_EQ(server.table->size(), 3u);
        EXPECT_NE(server.table->getSocketLink(1, 2), nullptr);
        EXPECT_NE(server.table->getSocketLink(1, 3), nullptr);
    }
    {
        SCOPED_TRACE("a connection that never joined leaves the table");
        // Captured because closing a link prints its byte totals to standard output.
        testing::internal::CaptureStdout();
        server.table->close(fresh->accepted, federation, federate);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(federation, 0u);
        EXPECT_EQ(federate, 0u);
        // An unjoined connection leaves no record: size drops from 3 to 2.
        EXPECT_EQ(server.table->size(), 2u);
    }
    {
        SCOPED_TRACE("a joined connection stays without links");
        testing::internal::CaptureStdout();
        // A joined connection's close reports its references through the out-parameters and keeps
        // the tuple as a record, so size stays 2.
        server.table->close(a->accepted, federation, federate);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(federation, 1u);
        EXPECT_EQ(federate, 2u);
        EXPECT_EQ(server.table->size(), 2u);
        EXPECT_EQ(server.table->getSocketLink(1, 2, veltra::RELIABLE), nullptr);
        EXPECT_EQ(server.table->getSocketLink(1, 2, veltra::BEST_EFFORT), nullptr);
        // The record no longer owns the descriptor, so closing it a second time fails as for an
        // unknown one.
        EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { server.table->close(a->accepted, federation, federate); }),
                  "Socket not found.");
        // Its client sees the end of the stream.
        unsigned char sink = 0;
        // A zero-byte receive is the end of stream, so the server end really was closed.
        EXPECT_EQ(platform::netRecv(a->stream, &sink, 1), 0);
        platform::FdSet set;
        // The record adds nothing to the select set; only b's link goes in.
        EXPECT_EQ(server.table->addToFDSet(set), b->accepted);
        EXPECT_EQ(set.size(), 1);
    }
    {
        SCOPED_TRACE("the other federate's links and the shared datagram descriptor still work");
        EXPECT_TRUE(isOpen(server.datagramFd));
        const unsigned char out[3] = {9, 8, 7};
        // Traffic both ways on b's stream, and the best-effort send over the shared datagram
        // socket to b's datagram port, show that closing a disturbed neither.
        server.table->getSocketLink(1, 3, veltra::RELIABLE)->send(out, 3);
        unsigned char in[3] = {};
        ASSERT_TRUE(socktest::readAll(b->stream, in, 3));
        EXPECT_EQ(in[2], 7);
        server.table->getSocketLink(1, 3, veltra::BEST_EFFORT)->send(out, 2);
        ASSERT_EQ(platform::netWaitReadable(b->datagram, 5, 0), 1);
        unsigned char dgram[16] = {};
        EXPECT_EQ(platform::netRecvFrom(b->datagram, dgram, sizeof dgram), 2);
        EXPECT_EQ(dgram[1], 8);
        ASSERT_TRUE(b->sendByte(5));
        unsigned char got = 0;
        server.table->getWithSocket(b->accepted)->ReliableLink->receive(&got, 1);
        EXPECT_EQ(got, 5);
    }
}

TEST(SocketServer, DestructionClosesEveryConnectionButNotTheSharedSockets)
{
    auto server = std::make_unique<Server>();
    auto a = server->join(1, 2);
    auto b = server->connect();
    testing::internal::CaptureStdout();
    // Resetting only the table destroys every tuple while the Server, which holds the listening
    // and datagram sockets, lives on.
    server->table.reset();
    testing::internal::GetCapturedStdout();
    unsigned char sink = 0;
    // Both clients read end of stream, the joined one and the unjoined one alike.
    EXPECT_EQ(platform::netRecv(a->stream, &sink, 1), 0);
    EXPECT_EQ(platform::netRecv(b->stream, &sink, 1), 0);
    EXPECT_TRUE(isOpen(server->datagramFd));
}

TEST(FdSet, RefusesDescriptorsOutsideTheSet)
{
    platform::FdSet set;
    // Descriptors below 0 or at Capacity and above are refused by add and reported absent by
    // contains, so no bit outside the set is touched.
    EXPECT_FALSE(set.add(-1));
    EXPECT_FALSE(set.add(platform::FdSet::Capacity));
    EXPECT_FALSE(set.contains(-1));
    EXPECT_FALSE(set.contains(platform::FdSet::Capacity + 100));
    EXPECT_TRUE(set.add(0));
    EXPECT_TRUE(set.add(platform::FdSet::Capacity - 1));
    // Adding a present descriptor succeeds without counting it twice, and removing an absent one
    // does nothing: size is 2, then 1 after two removals of 0.
    EXPECT_TRUE(set.add(0));
    EXPECT_EQ(set.size(), 2);
    set.remove(0);
    set.remove(0);
    EXPECT_EQ(set.size(), 1);
    // The constructor's limit is clamped into the range 0 to Capacity.
    EXPECT_EQ(platform::FdSet(-5).limit(), 0);
    EXPECT_EQ(platform::FdSet(1 << 20).limit(), platform::FdSet::Capacity);
}


TEST(SocketServer, CheckMessage)
{
    Server server;
    auto a = server.join(1, 2);
    auto b = server.join(1, 3);
    auto c = server.join(1, 4);
    auto fresh = server.connect();
    veltra::Handle federation = 0;
    veltra::FederateHandle federate = 0;
    testing::internal::CaptureStdout();
    // c is closed before the cases so its record can be tried as a sender.
    server.table->close(c->accepted, federation, federate);
    testing::internal::GetCapturedStdout();

    const std::string forged = "Message has a forged origin.";
    // reason is the exact SecurityError text; in these cases a message naming neither federation
    // nor federate passes on any descriptor, one naming a held pair passes only on that pair's own
    // open link and is forged elsewhere, its closed record included, and a pair the table does not
    // hold, even with only one half zero, is refused as unknown.
    struct Case {
        const char* what;
        int descriptor;
        veltra::Handle federation;
        veltra::FederateHandle federate;
        std::string reason;  // empty: passes
    } cases[] = {
        {"before joining, on a fresh link", fresh->accepted, 0, 0, ""},
        {"naming nobody on a joined link", a->accepted, 0, 0, ""},
        {"naming nobody on any descriptor", 12345, 0, 0, ""},
        {"own link", a->accepted, 1, 2, ""},
        {"own link of the other federate", b->accepted, 1, 3, ""},
        {"another federate's link", b->accepted, 1, 2, forged},
        {"a fresh link", fresh->accepted, 1, 2, forged},
        {"the shared datagram descriptor", server.datagramFd, 1, 2, forged},
        {"a federate whose link was closed", c->accepted, 1, 4, forged},
        {"unknown federate", a->accepted, 1, 7, "Message for federation <1> has a unknown origin federate <7>."},
        {"unknown federation", a->accepted, 2, 2, "Message for federation <2> has a unknown origin federate <2>."},
        {"federation 0 only", a->accepted, 0, 2, "Message for federation <0> has a unknown origin federate <2>."},
        {"federate 0 only", a->accepted, 1, 0, "Message for federation <1> has a unknown origin federate <0>."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Probe message(k.federation, k.federate);
        if (k.reason.empty())
            EXPECT_NO_THROW(server.table->checkMessage(k.descriptor, &message));
        else
            EXPECT_EQ(reasonOf<veltra::SecurityError>([&] { server.table->checkMessage(k.descriptor, &message); }),
                      k.reason);
    }

    // A message naming nobody that arrives on a joined link is traced.
    Probe nobody(0, 0);
    // Such a message is traced on standard error when it comes on a joined link, naming the link
    // and its federate; on the unjoined fresh link nothing is written.
    testing::internal::CaptureStderr();
    server.table->checkMessage(a->accepted, &nobody);
    const std::string joined = testing::internal::GetCapturedStderr();
    EXPECT_NE(joined.find("> Message naming no federation and no federate on link " + std::to_string(a->accepted)
                          + " of federate 2 (federation 1)\n"),
              std::string::npos)
        << joined;
    testing::internal::CaptureStderr();
    server.table->checkMessage(fresh->accepted, &nobody);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("Message naming"), std::string::npos);
}

TEST(SocketServer, CheckMessageOfMessagesReadFromTheLinks)
{
    // b writes real serialized messages on its stream and the server reads them through the link
    // select picks, so checkMessage judges what actually crossed the connection.
    Server server;
    auto a = server.join(1, 2);
    auto b = server.join(1, 3);
    rurudu::MessageBuffer out;
    // b speaks for itself, then pretends to be a.
    for (veltra::FederateHandle claimed : {3u, 2u}) {
        SCOPED_TRACE(claimed);
        Probe sent(1, claimed);
        sent.send(nullptr, out);
        ASSERT_TRUE(writeAll(b->stream, out(0), out.size()));

        platform::FdSet set;
        const int highest = server.table->addToFDSet(set);
        // Exactly one link is readable, b's, and getActiveSocket must return it.
        ASSERT_EQ(platform::netSelectReadable(highest, set, 5, 0), 1);
        veltra::SocketTCP* link = server.table->getActiveSocket(set);
        ASSERT_NE(link, nullptr);
        rurudu::MessageBuffer in;
        veltra::NetworkMessage received;
        received.receive(link, in);
        // The claimed federate survives the trip unchanged, so the verdict below depends only on
        // the descriptor it came on.
        EXPECT_EQ(received.getFederate(), claimed);
        if (claimed == 3)
            EXPECT_NO_THROW(server.table->checkMessage(link->returnSocket(), &received));
        else
            EXPECT_EQ(reasonOf<veltra::SecurityError>([&] { server.table->checkMessage(link->returnSocket(), &received); }),
                      "Message has a forged origin.");
    }
}

namespace {

void closeOnServer(Server& server, int descriptor)
{
    // Closes the server end of descriptor and throws away the references close reports.
    veltra::Handle federation = 0;
    veltra::FederateHandle federate = 0;
    testing::internal::CaptureStdout();  // the links print their byte totals
    server.table->close(descriptor, federation, federate);
    testing::internal::GetCapturedStdout();
}

// Records of closed connections in the table, counted by walking it; with a federate handle,
// only those of that federate of federation 1.
size_t closedRecords(const SocketServer& table, veltra::FederateHandle federate = 0)
{
    // A null reliable link is what marks a record; federate 0 counts every record whatever its
    // references.
    return std::count_if(table.begin(), table.end(), [&](const veltra::SocketTuple* t) {
        return t->ReliableLink == nullptr && (federate == 0 || (t->Federation == 1 && t->Federate == federate));
    });
}

} // namespace

TEST(SocketServer, ClosedFederateIsFoundWithoutLinksUntilANewConnectionTakesItsReferences)
{
    Server server;
    auto other = server.join(1, 3);
    auto older = server.connect();  // accepted before the connection that first speaks for 2
    auto first = server.join(1, 2);
    closeOnServer(server, first->accepted);
    {
        SCOPED_TRACE("closed: found, without links");
        // Looking up (1, 2) still finds the tuple, but both its links are gone and getSocketLink
        // returns null for either transport instead of throwing.
        const veltra::SocketTuple* closed = server.table->getWithReferences(1, 2);
        EXPECT_EQ(closed->ReliableLink, nullptr);
        EXPECT_EQ(closed->BestEffortLink, nullptr);
        EXPECT_EQ(server.table->getSocketLink(1, 2, veltra::RELIABLE), nullptr);
        EXPECT_EQ(server.table->getSocketLink(1, 2, veltra::BEST_EFFORT), nullptr);
        EXPECT_EQ(closedRecords(*server.table, 2), 1u);
        // Another federation's federate 2 is another federate.
        auto elsewhere = server.join(2, 2);
        EXPECT_EQ(server.table->getSocketLink(1, 2), nullptr);
        closeOnServer(server, elsewhere->accepted);
        EXPECT_EQ(closedRecords(*server.table, 2), 1u);
        EXPECT_EQ(server.table->getWithReferences(2, 2)->Federation, 2u);
    }
    {
        SCOPED_TRACE("a connection accepted earlier joins as the closed federate");
        const size_t before = server.table->size();
        // older joins as (1, 2): setReferences takes out the closed record, so the table shrinks
        // by one and the count of records for (1, 2) drops to 0, although older was accepted
        // before that record's connection.
        server.table->setReferences(older->accepted, 1, 2, 0x7F000001ul, older->datagramPort);
        EXPECT_EQ(server.table->size(), before - 1);
        EXPECT_EQ(closedRecords(*server.table, 2), 0u);
        ASSERT_NE(server.table->getSocketLink(1, 2), nullptr);
        EXPECT_EQ(server.table->getSocketLink(1, 2)->returnSocket(), older->accepted);
        Probe message(1, 2);
        EXPECT_NO_THROW(server.table->checkMessage(older->accepted, &message));
        const unsigned char out[2] = {4, 2};
        server.table->getSocketLink(1, 2)->send(out, 2);
        unsigned char in[2] = {};
        ASSERT_TRUE(socktest::readAll(older->stream, in, 2));
        EXPECT_EQ(in[1], 2);
    }
    {
        SCOPED_TRACE("closed again, then a new connection joins as it");
        // Closing older leaves a new record for (1, 2); the next join replaces it the same way.
        closeOnServer(server, older->accepted);
        EXPECT_EQ(server.table->getSocketLink(1, 2), nullptr);
        auto next = server.join(1, 2);
        EXPECT_EQ(closedRecords(*server.table, 2), 0u);
        EXPECT_EQ(server.table->getSocketLink(1, 2)->returnSocket(), next->accepted);
    }
    // (1, 3) keeps its own open link through all of this.
    EXPECT_EQ(server.table->getSocketLink(1, 3)->returnSocket(), other->accepted);
}

TEST(SocketServer, TwoConnectionsOfOneFederateLeaveTheirRecordsUntilTheModelRemovesIt)
{
    // Whichever closes first, the newer connection answers for the federate while it is open;
    // once both are closed, both records stay (the newer one answers) until the federate is
    // removed from the model, which takes out its records and nothing else.
    for (bool newerClosesFirst : {true, false}) {
        SCOPED_TRACE(newerClosesFirst ? "newer closes first" : "older closes first");
        Server server;
        auto bystander = server.join(1, 6);
        auto older = server.join(1, 5);
        auto newer = server.join(1, 5);
        closeOnServer(server, (newerClosesFirst ? newer : older)->accepted);
        // Three tuples remain: the bystander and both connections of 5. When the newer one closed,
        // look-ups for (1, 5) stop at its linkless record at the front though the older link is
        // still open.
        EXPECT_EQ(server.table->size(), 3u);
        if (newerClosesFirst)
            EXPECT_EQ(server.table->getSocketLink(1, 5), nullptr);
        else
            EXPECT_EQ(server.table->getSocketLink(1, 5)->returnSocket(), newer->accepted);
        closeOnServer(server, (newerClosesFirst ? older : newer)->accepted);
        EXPECT_EQ(server.table->size(), 3u);
        EXPECT_EQ(closedRecords(*server.table, 5), 2u);
        // With both closed, the record at the front, the newer connection's, answers.
        EXPECT_EQ(server.table->getWithReferences(1, 5), *server.table->begin());
        EXPECT_EQ(server.table->getSocketLink(1, 5, veltra::BEST_EFFORT), nullptr);
        // Removals of a federate of another federation and of one never joined leave the table
        // unchanged.
        server.table->federateRemoved(2, 5);  // another federation's federate 5
        server.table->federateRemoved(1, 7);  // never joined
        EXPECT_EQ(server.table->size(), 3u);
        // Removing (1, 5) takes out both records and leaves only the bystander.
        server.table->federateRemoved(1, 5);
        EXPECT_EQ(server.table->size(), 1u);
        EXPECT_THROW(server.table->getWithReferences(1, 5), veltra::FederateNotExecutionMember);
        EXPECT_EQ(server.table->getSocketLink(1, 6)->returnSocket(), bystander->accepted);
    }
}

TEST(SocketServer, AFederateRemovedWhileOpenLeavesWithItsClose)
{
    Server server;
    auto a = server.join(1, 2);
    // The removal comes while the link is open, so the tuple stays and keeps working.
    server.table->federateRemoved(1, 2);
    {
        SCOPED_TRACE("still open: found, its links usable");
        ASSERT_NE(server.table->getSocketLink(1, 2), nullptr);
        Probe message(1, 2);
        EXPECT_NO_THROW(server.table->checkMessage(a->accepted, &message));
    }
    // Its close then takes the tuple out entirely, since the model no longer holds the federate:
    // the table is empty afterwards.
    closeOnServer(server, a->accepted);
    EXPECT_EQ(server.table->size(), 0u);
    EXPECT_THROW(server.table->getWithReferences(1, 2), veltra::FederateNotExecutionMember);
}

TEST(SocketServer, AWalkThatClosesEveryOpenLinkStaysValid)
{
    // The server walks its table and closes links as it goes, moving on before each close;
    // close must take out nothing but the tuple it closes. Every tuple the walk has not closed
    // stays in the table at its address.
    // Each scene: connections in order of acceptance, each joining as a federate of federation 1
    // (0: never joins), one of them closed before the walk, and a federate removed from the
    // model before it (0: none).
    struct Scene {
        const char* name;
        std::vector<veltra::FederateHandle> joins;
        int closedFirst;  // -1: none
        veltra::FederateHandle removed;
        size_t left;  // records left after the walk
    };
    // In the third scene all six connections joined, so each close keeps a record and six stay; in
    // the fourth the two unjoined connections leave, federate 5 was already removed so its close
    // takes it out, and the two records of 4 stay.
    const Scene scenes[] = {
        {"two connections of one federate, the older closed first", {4, 4, 9}, 0, 0, 3},
        {"two connections of one federate, the newer closed first", {4, 4}, 1, 0, 2},
        {"three connections of one federate between others", {3, 4, 4, 8, 4, 3}, 2, 0, 6},
        {"connections that never joined and a federate already removed", {0, 4, 0, 5, 4}, -1, 5, 2},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        Server server;
        std::vector<std::unique_ptr<Client>> clients;
        for (veltra::FederateHandle f : scene.joins)
            clients.push_back(f == 0 ? server.connect() : server.join(1, f));
        if (scene.closedFirst >= 0)
            closeOnServer(server, clients[static_cast<size_t>(scene.closedFirst)]->accepted);
        if (scene.removed != 0)
            server.table->federateRemoved(1, scene.removed);
        // Addresses before the walk, to check at the end that every record left is one of them,
        // kept in place rather than rebuilt.
        const std::vector<const veltra::SocketTuple*> before(server.table->begin(), server.table->end());
        for (auto at = server.table->begin(); at != server.table->end();) {
            // The iterator moves past the tuple before its close; others is everything after it,
            // which the close must leave unchanged.
            const veltra::SocketTuple* tuple = *at++;
            if (tuple->ReliableLink != nullptr) {
                const std::vector<const veltra::SocketTuple*> others(at, server.table->end());
                closeOnServer(server, tuple->ReliableLink->returnSocket());
                EXPECT_TRUE(std::equal(others.begin(), others.end(), at, server.table->end()))
                    << "close took out a tuple after the one it closed";
            }
        }
        EXPECT_EQ(server.table->size(), scene.left);
        EXPECT_EQ(closedRecords(*server.table), scene.left);
        for (const veltra::SocketTuple* t : *server.table)
            EXPECT_NE(std::find(before.begin(), before.end(), t), before.end());
    }
}

TEST(SocketServer, PastConnectionsLeaveAtMostOneClosedRecordPerFederate)
{
    // 5,000 connections join as one of 8 federates and close, beside two that stay open.
    Server server;
    auto stay1 = server.join(1, 100);
    auto stay2 = server.connect();
    for (int cycle = 0; cycle < 5000; ++cycle) {
        // Federates 1 to 8 in turn; each join takes the place of that federate's previous record,
        // so records do not pile up: after 5,000 cycles there are 8.
        auto passing = server.join(1, 1 + cycle % 8);
        closeOnServer(server, passing->accepted);
        if (cycle == 2500)  // a connection that never joins, in the middle
            closeOnServer(server, server.connect()->accepted);
    }
    EXPECT_EQ(closedRecords(*server.table), 8u);
    // Ten tuples: eight records and the two open connections, stay2 unjoined.
    EXPECT_EQ(server.table->size(), 10u);
    for (veltra::FederateHandle f = 1; f <= 8; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(closedRecords(*server.table, f), 1u);
        EXPECT_EQ(server.table->getWithReferences(1, f)->ReliableLink, nullptr);
        EXPECT_EQ(server.table->getSocketLink(1, f), nullptr);
    }
    {
        SCOPED_TRACE("the select loop sees the open links only");
        platform::FdSet set;
        // Records add nothing to the set, so the highest descriptor and the size come from the two
        // open links alone.
        EXPECT_EQ(server.table->addToFDSet(set), std::max(stay1->accepted, stay2->accepted));
        EXPECT_EQ(set.size(), 2);
        ASSERT_TRUE(stay1->sendByte(1));
        ASSERT_EQ(platform::netSelectReadable(std::max(stay1->accepted, stay2->accepted), set, 5, 0), 1);
        EXPECT_EQ(server.table->getActiveSocket(set)->returnSocket(), stay1->accepted);
    }
    // Each federate joining again takes the place of its record.
    std::vector<std::unique_ptr<Client>> back;
    for (veltra::FederateHandle f = 1; f <= 8; ++f)
        back.push_back(server.join(1, f));
    EXPECT_EQ(closedRecords(*server.table), 0u);
    // Eight joins take eight records' places, so size stays 10.
    EXPECT_EQ(server.table->size(), 10u);
    EXPECT_EQ(server.table->getSocketLink(1, 8)->returnSocket(), back.back()->accepted);
}

TEST(SocketServer, IndexAgreesWithAWalkOfTheTableThroughConnectionsComingAndGoing)
{
    // A fixed sequence of accepts, joins (often of a federate already open or closed), closes
    // and removals of federates from the model; after each step every look-up must give what a
    // walk from the front gives, and a removed federate has no closed record.
    Server server;
    std::vector<std::unique_ptr<Client>> open;  // accepted and not closed
    // A linear congruential generator with a fixed seed, so every run goes through the same 1,500
    // steps, using the bits from 16 up.
    uint32_t state = 12345;
    auto next = [&state](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    for (int step = 0; step < 1500; ++step) {
        SCOPED_TRACE(step);
        // Eleven outcomes: 10 removes a federate; any other outcome with nothing open, or 0 to 3,
        // accepts; 4 to 6 joins a random open connection if still unjoined; 7 to 9 closes one.
        const uint32_t what = next(11);
        if (what == 10) {
            // Only two federations and three federates, so joins keep colliding with pairs already
            // open or closed.
            const veltra::Handle federation = 1 + next(2);
            const veltra::FederateHandle federate = 1 + next(3);
            server.table->federateRemoved(federation, federate);
            for (const veltra::SocketTuple* t : *server.table)
                ASSERT_FALSE(t->Federation == federation && t->Federate == federate && t->ReliableLink == nullptr);
        }
        else if (open.empty() || what < 4) {
            open.push_back(server.connect());
        }
        else if (what < 7) {
            Client& c = *open[next(static_cast<uint32_t>(open.size()))];
            if (server.table->getWithSocket(c.accepted)->Federation == 0)
                server.table->setReferences(c.accepted, 1 + next(2), 1 + next(3), 0x7F000001ul, c.datagramPort);
        }
        else {
            const size_t i = next(static_cast<uint32_t>(open.size()));
            closeOnServer(server, open[i]->accepted);
            open.erase(open.begin() + static_cast<long>(i));
        }
        for (veltra::Handle federation = 1; federation <= 2; ++federation)
            for (veltra::FederateHandle federate = 1; federate <= 3; ++federate) {
                // The reference answer is the first tuple from the front with this pair, record or
                // open; the indexed look-up must return exactly that tuple, or throw when there is
                // none.
                const veltra::SocketTuple* walked = nullptr;
                for (const veltra::SocketTuple* t : *server.table)
                    if (walked == nullptr && t->Federation == federation && t->Federate == federate)
                        walked = t;
                if (walked == nullptr)
                    ASSERT_THROW(server.table->getWithReferences(federation, federate),
                                 veltra::FederateNotExecutionMember);
                else
                    ASSERT_EQ(server.table->getWithReferences(federation, federate), walked);
            }
        // Open connections are the tuples that are not records; each must be in the select set and
        // be found by its own descriptor.
        ASSERT_EQ(server.table->size() - closedRecords(*server.table), open.size());
        platform::FdSet set;
        server.table->addToFDSet(set);
        ASSERT_EQ(set.size(), static_cast<int>(open.size()));
        for (const auto& c : open)
            ASSERT_EQ(server.table->getWithSocket(c->accepted)->ReliableLink->returnSocket(), c->accepted);
    }
}
