// A federation server on real parts for the object model tests: a SecurityServer over a
// SocketServer whose federates are TCP clients on 127.0.0.1 accepted through open and joined
// with setReferences. Each federate's end reads back, through NM_Factory::receive, every
// network message the model sends it; "nothing more arrives" is a short poll for silence.
// Every read has a time-out and every test a watchdog, so nothing hangs.
//
//   fomtest::Federation fed;                  // federation 1
//   auto& f3 = fed.join(3);                   // federate 3 joined on its own connection
//   model.doSomething(&fed.security);         // the model sends
//   auto m = f3.expect<veltra::NM_Discover_Object>();
//   EXPECT_TRUE(f3.silent());
#pragma once

#include "platform/net.hh"
#include "tests/fom_base/reason_of.hh"

#include <veltra/AuditFile.hh>
#include <veltra/Dimension.hh>
#include <veltra/Exception.hh>
#include <veltra/NM_Classes.hh>
#include <veltra/NM_Factory.hh>
#include <veltra/NetworkMessage.hh>
#include <veltra/RTIRegion.hh>
#include <veltra/RoutingSpace.hh>
#include <veltra/SecurityServer.hh>
#include <veltra/SocketServer.hh>
#include <veltra/SocketTCP.hh>
#include <veltra/SocketUDP.hh>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace fomtest {

// Every test ends within this time or the process is killed (and fails).
class Watchdog : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { alarm(60); }
    void OnTestEnd(const testing::TestInfo&) override { alarm(0); }
};
inline const bool watchdogInstalled = (testing::UnitTest::GetInstance()->listeners().Append(new Watchdog), true);

// A message the model sent is in the kernel before the test reads: the reply time-out is
// generous and only ends a broken test. Silence is checked after the model has returned, so
// anything it sent is already readable: a short poll sees it.
constexpr int replyMs = 5000;
constexpr int silenceMs = 50;

// reasonOf<E>(f): the reason of the E that f raises (a test failure when it raises nothing).
using ::reasonOf;

// True when fd becomes readable (data, end of stream or an error) within ms.
inline bool readable(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    int r;
    do
        r = ::poll(&p, 1, ms);
    while (r < 0 && errno == EINTR);
    return r > 0;
}

// Regions for subscriptions and updates: two routing spaces (handles 1 and 2) of two
// dimensions each; a region's extents are given as [lower, upper] on both dimensions.
//   fomtest::Regions g;
//   veltra::RTIRegion* r = g.make(1, {{0, 10}, {50, 60}});   // two extents in space 1
// Declare it before what subscribes with its regions or associates them, so that they go first.
struct Regions {
    std::deque<veltra::RoutingSpace> spaces;
    std::deque<veltra::RTIRegion> regions;

    Regions()
    {
        for (veltra::SpaceHandle h : {1u, 2u}) {
            veltra::RoutingSpace& s = spaces.emplace_back();
            s.setHandle(h);
            for (veltra::DimensionHandle d = 1; d <= 2; ++d)
                s.addDimension(veltra::Dimension(d));
        }
    }

    // Region handles count from 1 in order of making.
    veltra::RTIRegion* make(veltra::SpaceHandle space,
                            std::initializer_list<std::pair<uint32_t, uint32_t>> extents)
    {
        veltra::RTIRegion& r = regions.emplace_back(static_cast<veltra::RegionHandle>(regions.size() + 1),
                                                    spaces.at(space - 1), extents.size());
        veltra::ExtentIndex i = 0;
        for (const auto& [lo, hi] : extents) {
            for (veltra::DimensionHandle d = 1; d <= 2; ++d) {
                r.setRangeLowerBound(i, d, lo);
                r.setRangeUpperBound(i, d, hi);
            }
            ++i;
        }
        return &r;
    }
};

// One joined federate as its local RTI process sees the server: its end of the connection.
struct FederateEnd {
    veltra::FederateHandle handle = 0;
    std::unique_ptr<veltra::SocketTCP> link = std::make_unique<veltra::SocketTCP>();
    int serverFd = -1;  // the server's descriptor of this connection
    bool open = true;

    // The next message the federate receives; null (and a test failure) when none comes in time.
    std::unique_ptr<veltra::NetworkMessage> receive(int ms = replyMs)
    {
        if (!open || !readable(link->returnSocket(), ms)) {
            ADD_FAILURE() << "federate " << handle << ": no message within " << ms << " ms";
            return nullptr;
        }
        try {
            return std::unique_ptr<veltra::NetworkMessage>(veltra::NM_Factory::receive(link.get()));
        }
        catch (const veltra::Exception& e) {
            ADD_FAILURE() << "federate " << handle << ": " << e._name << " " << e._reason;
            return nullptr;
        }
    }

    // The next message, which must be of class T; null (and a test failure) otherwise.
    template <class T>
    std::unique_ptr<T> expect()
    {
        std::unique_ptr<veltra::NetworkMessage> m = receive();
        if (m == nullptr)
            return nullptr;
        const veltra::NetworkMessage& received = *m;
        if (typeid(received) != typeid(T)) {
            ADD_FAILURE() << "federate " << handle << ": received " << m->getMessageName();
            return nullptr;
        }
        return std::unique_ptr<T>(static_cast<T*>(m.release()));
    }

    // Nothing arrives within a short poll (a closed end is silent).
    bool silent(int ms = silenceMs) { return !open || !readable(link->returnSocket(), ms); }

    // The federate's end resets the connection; returns once the server's end has seen the
    // reset, so the server's next send to it fails.
    void reset()
    {
        const linger hard{1, 0};
        ::setsockopt(link->returnSocket(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        link->close();
        open = false;
        ASSERT_TRUE(readable(serverFd, replyMs)) << "the server's end never saw the reset";
    }
};

// A federation (number 1 unless told) served by a real link table on 127.0.0.1.
class Federation {
public:
    explicit Federation(veltra::Handle federation = 1)
    {
        listener->createTCPServer(0, platform::netLoopback());
        uint32_t addr = 0;
        platform::netLocalName(listener->returnSocket(), addr, port);
        port = platform::netNetToHost16(port);
        datagramFd = platform::netDatagramSocket();
        platform::netBind(datagramFd, platform::netLoopback(), 0);
        datagram->attach(datagramFd, 0x7F000001ul, 0);
        table = std::make_unique<veltra::SocketServer>(listener.get(), datagram.get(), 0);
        audit = std::make_unique<veltra::AuditFile>(auditPath);
        security = std::make_unique<veltra::SecurityServer>(*table, *audit, federation);
    }

    ~Federation()
    {
        // Every socket prints its byte totals on standard output when destroyed.
        testing::internal::CaptureStdout();
        security.reset();
        federates.clear();
        table.reset();
        datagram.reset();
        listener.reset();
        audit.reset();
        testing::internal::GetCapturedStdout();
        platform::netClose(datagramFd);
        std::remove(auditPath.c_str());
    }

    Federation(const Federation&) = delete;
    Federation& operator=(const Federation&) = delete;

    veltra::Handle federation() const { return security->federation(); }

    // Connects a new federate end, accepts it through the table's open and joins it.
    FederateEnd& join(veltra::FederateHandle handle)
    {
        auto end = std::make_unique<FederateEnd>();
        end->handle = handle;
        end->link->createTCPClient(port, platform::netLoopback());
        table->open();
        end->serverFd = (*table->begin())->ReliableLink->returnSocket();
        table->setReferences(end->serverFd, federation(), handle, 0x7F000001ul, 0);
        FederateEnd& result = *end;
        federates[handle] = std::move(end);
        return result;
    }

    FederateEnd& operator[](veltra::FederateHandle handle) { return *federates.at(handle); }

    // The server closes the federate's connection: the federate stays known without links.
    void closeOnServer(veltra::FederateHandle handle)
    {
        veltra::Handle federationOut = 0;
        veltra::FederateHandle federateOut = 0;
        FederateEnd& end = *federates.at(handle);
        table->close(end.serverFd, federationOut, federateOut);
        end.open = false;  // its end now only reads the end of the stream
        ASSERT_EQ(federateOut, handle);
    }

    // No joined federate receives anything more.
    void expectSilence()
    {
        for (auto& entry : federates)
            EXPECT_TRUE(entry.second->silent()) << "federate " << entry.first << " received more";
    }

    std::unique_ptr<veltra::SecurityServer> security;

private:
    std::string auditPath = testing::TempDir() + "fom_fixture_audit_" + std::to_string(::getpid());
    std::unique_ptr<veltra::SocketTCP> listener = std::make_unique<veltra::SocketTCP>();
    std::unique_ptr<veltra::SocketUDP> datagram = std::make_unique<veltra::SocketUDP>();
    int datagramFd = -1;
    uint16_t port = 0;
    std::unique_ptr<veltra::SocketServer> table;
    std::unique_ptr<veltra::AuditFile> audit;
    std::map<veltra::FederateHandle, std::unique_ptr<FederateEnd>> federates;
};

} // namespace fomtest
