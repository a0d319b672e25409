// What the link table keeps of federates that come and go: a closed connection's record lasts
// while the federation's model holds its federate, and goes once the model has removed it,
// whichever comes first, the close or the removal.
#include "server_fixture.hh"

#include <veltra/AuditFile.hh>
#include <veltra/RootObject.hh>
#include <veltra/SecurityServer.hh>
#include <veltra/SocketTuple.hh>

#include <sys/socket.h>

#include <cstdio>
#include <iostream>
#include <streambuf>

using namespace servertest;

namespace {

// 100,000 connections take about 6 s under the sanitizers on a quiet machine; the watchdog
// only ends a hang, so it leaves room for a machine loaded many times over.
class Watchdog : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { alarm(240); }
    void OnTestEnd(const testing::TestInfo&) override { alarm(0); }
};
const bool watchdog = (testing::UnitTest::GetInstance()->listeners().Append(new Watchdog), true);

// Takes what the closed links print (their byte totals) and keeps none of it.
class Discard : public std::streambuf {
    int overflow(int c) override { return c; }
};

// Two federations' models over one server's table, each with its security server.
struct Federations {
    std::string auditPath = testing::TempDir() + "departure_test_audit_" + std::to_string(::getpid());
    Server server;
    std::unique_ptr<veltra::AuditFile> audit = std::make_unique<veltra::AuditFile>(auditPath);
    veltra::SecurityServer security1{*server.table, *audit, 1};
    veltra::SecurityServer security2{*server.table, *audit, 2};
    veltra::RootObject model1{&security1};
    veltra::RootObject model2{&security2};
    ~Federations()
    {
        audit.reset();
        std::remove(auditPath.c_str());
    }

    // A connection accepted and joined as the federate; its client end resets the connection
    // when closed, so that nothing lingers in the kernel however many come and go.
    int join(veltra::Handle federation, veltra::FederateHandle federate, int& client)
    {
        client = platform::netStreamSocket();
        EXPECT_EQ(platform::netConnect(client, platform::netLoopback(), platform::netHostToNet16(server.port)), 0);
        const linger reset{1, 0};
        ::setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        server.table->open();
        const int accepted = (*server.table->begin())->ReliableLink->returnSocket();
        server.table->setReferences(accepted, federation, federate, 0x7F000001ul, 0);
        return accepted;
    }

    void close(int accepted)
    {
        veltra::Handle federation = 0;
        veltra::FederateHandle federate = 0;
        server.table->close(accepted, federation, federate);
    }
};

bool foundWithoutLink(const veltra::SocketServer& table, veltra::Handle federation, veltra::FederateHandle federate)
{
    const veltra::SocketTuple* t = table.getWithReferences(federation, federate);
    return t->ReliableLink == nullptr && table.getSocketLink(federation, federate) == nullptr
        && table.getSocketLink(federation, federate, veltra::BEST_EFFORT) == nullptr;
}

} // namespace

TEST(Departure, RecordsFollowTheFederatesTheModelsHold)
{
    // 100,000 connections join as new federates, close and are removed from the model, half
    // before their close (a resignation), half after (a crash); two federates stay in the
    // models all along, one closed and one open, and federate 1 of federation 1 has a
    // namesake in federation 2.
    Federations f;
    Discard sink;
    std::streambuf* saved = std::cout.rdbuf(&sink);
    int keptClient = -1;
    int openClient = -1;
    int namesakeClient = -1;
    f.close(f.join(1, 1, keptClient));
    platform::netClose(keptClient);
    const int open = f.join(2, 2, openClient);
    f.close(f.join(2, 1, namesakeClient));
    platform::netClose(namesakeClient);
    f.model2.killFederate(1);
    const size_t kept = f.server.table->size();
    ASSERT_EQ(kept, 2u);
    for (veltra::FederateHandle federate = 10; federate < 100010; ++federate) {
        int client = -1;
        const int accepted = f.join(1, federate, client);
        platform::netClose(client);
        if (federate % 2 == 0) {
            f.model1.killFederate(federate);
            ASSERT_EQ(f.server.table->size(), kept + 1);
            // Removed from the model, still connected: found with its links until the close.
            if (federate % 1000 == 0) {
                ASSERT_EQ(f.server.table->getSocketLink(1, federate)->returnSocket(), accepted);
            }
            f.close(accepted);
        }
        else {
            f.close(accepted);
            ASSERT_EQ(f.server.table->size(), kept + 1);
            // Closed, still in the model: found without links until the model removes it.
            if (federate % 1000 == 1) {
                ASSERT_TRUE(foundWithoutLink(*f.server.table, 1, federate));
            }
            f.model1.killFederate(federate);
        }
        ASSERT_EQ(f.server.table->size(), kept);
        if (federate % 1000 < 2) {
            ASSERT_THROW(f.server.table->getWithReferences(1, federate), veltra::FederateNotExecutionMember);
        }
    }
    std::cout.rdbuf(saved);
    EXPECT_EQ(f.server.table->size(), kept);
    EXPECT_TRUE(foundWithoutLink(*f.server.table, 1, 1));
    EXPECT_THROW(f.server.table->getWithReferences(2, 1), veltra::FederateNotExecutionMember);
    EXPECT_EQ(f.server.table->getSocketLink(2, 2)->returnSocket(), open);
    EXPECT_EQ(f.security2.getSocketLink(2)->returnSocket(), open);
    platform::netClose(openClient);
}

TEST(Departure, AClosedFederateStaysAMemberForTheSecurityCheck)
{
    // The access check of a federate whose link has closed answers as for a public federate,
    // not as for a non-member, until the model removes it.
    Federations f;
    int client = -1;
    f.close(f.join(1, 7, client));
    platform::netClose(client);
    EXPECT_TRUE(f.security1.canFederateAccessData(7, 0));
    EXPECT_FALSE(f.security1.canFederateAccessData(7, 3));
    f.model1.killFederate(7);
    EXPECT_THROW(f.security1.canFederateAccessData(7, 0), veltra::FederateNotExecutionMember);
}
