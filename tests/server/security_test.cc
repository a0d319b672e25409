// Security levels: naming, the dominance rule and what a federate may read.
#include "server_fixture.hh"

#include <veltra/AuditFile.hh>
#include <veltra/SecurityLevel.hh>
#include <veltra/SecurityServer.hh>

#include <cstdio>
#include <limits>

using namespace servertest;
using veltra::SecurityLevelID;
using veltra::SecurityServer;

namespace {

// Initialised during static initialisation, so the call runs before any test in this file; the
// value itself is never read.
const bool watchdog = installWatchdog();

// An audit file of its own and a security server for federation 1 over a live table.
struct Federation {
    // Members are initialised in declaration order: auditPath before audit, and server and audit
    // before security, which binds *server.table and *audit. The process id in the name keeps test
    // processes that run at the same time from sharing one audit file.
    std::string auditPath = testing::TempDir() + "security_test_audit_" + std::to_string(::getpid());
    Server server;
    std::unique_ptr<veltra::AuditFile> audit = std::make_unique<veltra::AuditFile>(auditPath);
    SecurityServer security{*server.table, *audit, 1};
    // The audit file is reset before std::remove, so it is closed before the file is deleted.
    ~Federation()
    {
        audit.reset();
        std::remove(auditPath.c_str());
    }
};

} // namespace

// Names match exactly and case-sensitively, and each new name takes the next free identifier:
// "public" gets 3, "SECRET" gets 4 and "Secret " (trailing space) gets 5. Repeated names keep
// their first identifier.
TEST(SecurityServer, NamesLevelsInOrderOfFirstUse)
{
    Federation f;
    struct Step {
        const char* name;
        SecurityLevelID id;
    } steps[] = {
        {"Public", 0}, {"Secret", 1}, {"Secret", 1},   {"TopSecret", 2}, {"public", 3},
        {"Public", 0}, {"SECRET", 4}, {"TopSecret", 2}, {"Secret ", 5},
    };
    for (const Step& s : steps)
        EXPECT_EQ(f.security.getLevelIDWithName(s.name), s.id) << "'" << s.name << "'";
}

// The first look-up on an empty list adds the default public level as 0 and only then rejects the
// empty name. That is why "A" gets 1 afterwards and not 0.
TEST(SecurityServer, EmptyNameIsRefusedAfterThePublicLevelIsAdded)
{
    Federation f;
    testing::internal::CaptureStderr();
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { f.security.getLevelIDWithName(""); }),
              "Security Level Name empty.");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("> Empty list: added default (public) level\n"), std::string::npos) << log;
    EXPECT_NE(log.find("> Security Level Name empty.\n"), std::string::npos) << log;
    EXPECT_EQ(f.security.getLevelIDWithName("Public"), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(f.security.getLevelIDWithName("A"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("> Level A not found. Adding it to the list.\n"),
              std::string::npos);
    // Building a SecurityLevel directly with an empty name fails with its own message, separate
    // from the server's.
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([] { veltra::SecurityLevel level("", 3); }),
              "Bad Security Level Name.");
}

// The public level already holds 0 after the first look-up, so inserting it again leaves A at 1
// and B at 2, and C takes 3.
TEST(SecurityServer, InsertingThePublicLevelNeverRenumbers)
{
    Federation f;
    EXPECT_EQ(f.security.getLevelIDWithName("A"), 1);
    EXPECT_EQ(f.security.getLevelIDWithName("B"), 2);
    f.security.insertPublicLevel();
    EXPECT_EQ(f.security.getLevelIDWithName("Public"), 0);
    EXPECT_EQ(f.security.getLevelIDWithName("C"), 3);
    EXPECT_EQ(f.security.getLevelIDWithName("A"), 1);
}

TEST(SecurityServer, IdentifiersNeverWrap)
{
    Federation f;
    // With 0 taken by Public, the loop uses every identifier from 1 up to the type's maximum. The
    // next new name must then be refused rather than wrap to 0, while existing names still
    // resolve.
    const unsigned last = std::numeric_limits<SecurityLevelID>::max();
    for (unsigned i = 1; i <= last; ++i)
        ASSERT_EQ(f.security.getLevelIDWithName("L" + std::to_string(i)), i);
    EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { f.security.getLevelIDWithName("one more"); }),
              "Too many security levels");
    EXPECT_EQ(f.security.getLevelIDWithName("L7"), 7);
    EXPECT_EQ(f.security.getLevelIDWithName("Public"), 0);
}

// The cases show that dominance is not numeric order: a level dominates only itself and level 0.
// So 3 over 0 and 2 over 2 hold, but 3 over 2 does not.
TEST(SecurityServer, Dominates)
{
    Federation f;
    struct Case {
        SecurityLevelID a, b;
        bool result;
    } cases[] = {{3, 0, true}, {2, 2, true}, {0, 0, true}, {0, 2, false}, {2, 3, false}, {3, 2, false}};
    for (const Case& c : cases)
        EXPECT_EQ(f.security.dominates(c.a, c.b), c.result) << c.a << " over " << c.b;
}

// An unknown name reads as level 0. A second registration under the same name replaces the level,
// and "Pilot" does not match "pilot".
TEST(SecurityServer, FederateLevelsByName)
{
    Federation f;
    EXPECT_EQ(f.security.getLevel("nobody"), 0);
    f.security.registerFederate("pilot", 2);
    f.security.registerFederate("pilot", 5);
    EXPECT_EQ(f.security.getLevel("pilot"), 5);
    EXPECT_EQ(f.security.getLevel("Pilot"), 0);
}

TEST(SecurityServer, FederatesOnPlainLinksArePublic)
{
    Federation f;
    auto client = f.server.join(1, 4);
    // This federate joins federation 2, so the security server of federation 1 cannot find handle
    // 8.
    auto other = f.server.join(2, 8);  // another federation's federate
    f.security.registerFederate("pilot", 3);
    const SecurityLevelID secret = f.security.getLevelIDWithName("Secret");
    EXPECT_EQ(f.security.federation(), 1u);
    // Without a second argument, the reliable link is returned.
    EXPECT_EQ(f.security.getSocketLink(4), f.server.table->getWithSocket(client->accepted)->ReliableLink);
    EXPECT_EQ(f.security.getSocketLink(4, veltra::BEST_EFFORT),
              f.server.table->getWithSocket(client->accepted)->BestEffortLink);
    // Federate 4 on a plain link is judged as public: only level 0 passes, not Secret and not 3,
    // the level registered for "pilot".
    EXPECT_TRUE(f.security.canFederateAccessData(4, 0));
    EXPECT_FALSE(f.security.canFederateAccessData(4, secret));
    EXPECT_FALSE(f.security.canFederateAccessData(4, 3));

    // Unknown in this federation: the look-up's failure reaches the caller.
    EXPECT_EQ(reasonOf<veltra::FederateNotExecutionMember>([&] { f.security.canFederateAccessData(8, 0); }),
              "Federate handle8is not a member of Federation1");
    EXPECT_THROW(f.security.getSocketLink(8), veltra::FederateNotExecutionMember);

    // A closed connection yields no link; its federate counts as public.
    veltra::Handle federation = 0;
    veltra::FederateHandle federate = 0;
    // The table's close writes to standard output, and the capture keeps that out of the test log.
    testing::internal::CaptureStdout();
    // close also hands back the federation and federate handles of the connection through its two
    // reference arguments.
    f.server.table->close(client->accepted, federation, federate);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(f.security.getSocketLink(4), nullptr);
    EXPECT_TRUE(f.security.canFederateAccessData(4, 0));
    EXPECT_FALSE(f.security.canFederateAccessData(4, secret));
}

TEST(SecurityServer, RefusesFederationZero)
{
    Server server;
    const std::string path = testing::TempDir() + "security_test_zero_" + std::to_string(::getpid());
    {
        veltra::AuditFile audit(path);
        // A security server for federation 0 is refused with an empty reason text.
        EXPECT_EQ(reasonOf<veltra::RTIinternalError>([&] { SecurityServer s(*server.table, audit, 0); }), "");
    }
    std::remove(path.c_str());
}
