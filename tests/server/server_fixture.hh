// A federation server's sockets on 127.0.0.1 with its connection table, and raw client ends
// connected to it, for the link-table and security-level tests.
#pragma once

#include "platform/fdset.hh"
#include "platform/net.hh"
#include "tests/fom_base/reason_of.hh"
#include "tests/sockets/support.hh"

#include <veltra/Exception.hh>
#include <veltra/NetworkMessage.hh>
#include <veltra/SocketServer.hh>
#include <veltra/SocketTCP.hh>
#include <veltra/SocketUDP.hh>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace servertest {

using socktest::installWatchdog;
using socktest::writeAll;

inline int boundDatagram(uint16_t& port)
{
    const int fd = platform::netDatagramSocket();
    uint32_t addr = 0;
    platform::netBind(fd, platform::netLoopback(), 0);
    platform::netLocalName(fd, addr, port);  // network order
    return fd;
}

// One client connection: its raw stream end and a raw datagram end for best-effort traffic.
struct Client {
    int stream = -1;
    int datagram = -1;
    uint16_t datagramPort = 0;  // network order
    int accepted = -1;          // the server's descriptor for this connection
    Client() = default;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client()
    {
        platform::netClose(stream);
        platform::netClose(datagram);
    }
    bool sendByte(unsigned char b) const { return platform::netSend(stream, &b, 1) == 1; }
};

// The server's listening and datagram sockets, both on 127.0.0.1, and its table.
struct Server {
    std::unique_ptr<veltra::SocketTCP> listener = std::make_unique<veltra::SocketTCP>();
    std::unique_ptr<veltra::SocketUDP> datagram = std::make_unique<veltra::SocketUDP>();
    int datagramFd = -1;
    uint16_t datagramPort = 0;  // network order
    uint16_t port = 0;          // host order
    std::unique_ptr<veltra::SocketServer> table;

    Server()
    {
        listener->createTCPServer(0, platform::netLoopback());
        uint32_t addr = 0;
        platform::netLocalName(listener->returnSocket(), addr, port);
        port = platform::netNetToHost16(port);
        datagramFd = boundDatagram(datagramPort);
        datagram->attach(datagramFd, 0x7F000001ul, 0);
        table = std::make_unique<veltra::SocketServer>(listener.get(), datagram.get(), 0);
    }
    ~Server()
    {
        // The sockets' byte totals go to standard output; keep the test output readable.
        testing::internal::CaptureStdout();
        table.reset();
        datagram.reset();
        listener.reset();
        testing::internal::GetCapturedStdout();
        platform::netClose(datagramFd);
    }

    // Connects a client and accepts it through the table's open.
    std::unique_ptr<Client> connect()
    {
        auto c = std::make_unique<Client>();
        c->stream = platform::netStreamSocket();
        EXPECT_EQ(platform::netConnect(c->stream, platform::netLoopback(), platform::netHostToNet16(port)), 0);
        c->datagram = boundDatagram(c->datagramPort);
        table->open();
        c->accepted = table->begin() == table->end() ? -1 : (*table->begin())->ReliableLink->returnSocket();
        return c;
    }

    // Connects and joins: references set with the client's datagram address.
    std::unique_ptr<Client> join(veltra::Handle federation, veltra::FederateHandle federate)
    {
        auto c = connect();
        table->setReferences(c->accepted, federation, federate, 0x7F000001ul, c->datagramPort);
        return c;
    }
};

// A network message of type 2 without body, naming a federation and a federate.
class Probe : public veltra::NetworkMessage {
public:
    Probe(veltra::Handle federation, veltra::FederateHandle federate)
    {
        type = static_cast<Type>(2);
        setFederation(federation);
        setFederate(federate);
    }
};

// True when fd still names an open descriptor.
inline bool isOpen(int fd)
{
    return fd >= 0 && ::fcntl(fd, F_GETFD) != -1;
}

} // namespace servertest
