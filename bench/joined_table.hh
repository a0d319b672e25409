// The federation server's link table on 127.0.0.1 for the benchmarks: a listening socket, the
// shared datagram socket, and n connections accepted through open and joined as federates 1
// to n of federation 1, in that order. Each link can be replaced by one that only counts the
// bytes it is given (the CPU cost of a fan-out, not the kernel's). Past connections can be run
// through it as well (churn).
#pragma once

#include <veltra/SocketServer.hh>
#include <veltra/SocketTCP.hh>
#include <veltra/SocketTuple.hh>
#include <veltra/SocketUDP.hh>

#include "platform/net.hh"

#include <sys/socket.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace benchutil {

// A reliable link that sends nowhere and counts what it is given.
class CountingLink : public veltra::SocketTCP {
public:
    void send(const unsigned char*, size_t size) override
    {
        bytes += size;
        ++messages;
    }
    uint64_t bytes = 0;
    uint64_t messages = 0;
};

struct JoinedTable {
    std::unique_ptr<veltra::SocketTCP> listener = std::make_unique<veltra::SocketTCP>();
    std::unique_ptr<veltra::SocketUDP> datagram = std::make_unique<veltra::SocketUDP>();
    int datagramFd = -1;
    uint16_t port = 0;  // the listener's, network order
    std::unique_ptr<veltra::SocketServer> table;
    std::vector<int> clients;     // the federates' ends, federate i at i - 1
    std::vector<int> serverEnds;  // the server's descriptors, likewise
    std::vector<CountingLink*> counters;                        // owned by the tuples
    std::vector<std::unique_ptr<veltra::SocketTCP>> realLinks;  // replaced by counters

    // counting(f) tells whether federate f's link is replaced by a counting one.
    template <class Counting>
    JoinedTable(int n, Counting counting)
    {
        listener->createTCPServer(0, platform::netLoopback());
        uint32_t addr = 0;
        platform::netLocalName(listener->returnSocket(), addr, port);
        datagramFd = platform::netDatagramSocket();
        platform::netBind(datagramFd, platform::netLoopback(), 0);
        datagram->attach(datagramFd, 0x7F000001ul, 0);
        table = std::make_unique<veltra::SocketServer>(listener.get(), datagram.get(), 0);
        for (int f = 1; f <= n; ++f) {
            const int fd = platform::netStreamSocket();
            if (fd < 0 || platform::netConnect(fd, platform::netLoopback(), port) != 0)
                throw std::runtime_error("connect");
            clients.push_back(fd);
            table->open();
            veltra::SocketTuple* tuple = *table->begin();
            serverEnds.push_back(tuple->ReliableLink->returnSocket());
            table->setReferences(serverEnds.back(), 1, static_cast<veltra::FederateHandle>(f), 0x7F000001ul, 0);
            if (counting(f)) {
                realLinks.emplace_back(tuple->ReliableLink);
                counters.push_back(new CountingLink);
                tuple->ReliableLink = counters.back();
            }
        }
    }
    explicit JoinedTable(int n) : JoinedTable(n, [](int) { return false; }) {}

    ~JoinedTable()
    {
        // The sockets print their byte totals when deleted.
        std::ostringstream sink;
        std::streambuf* saved = std::cout.rdbuf(sink.rdbuf());
        table.reset();
        realLinks.clear();
        datagram.reset();
        listener.reset();
        std::cout.rdbuf(saved);
        for (int fd : clients)
            platform::netClose(fd);
        platform::netClose(datagramFd);
    }

    // `cycles` connections come and go, one at a time: each is accepted, joins as the next of
    // federates first to first + handles - 1 of federation 1, and is closed by the server. The
    // client resets its end first, so no connection lingers in the kernel afterwards.
    void churn(int cycles, veltra::FederateHandle first, int handles)
    {
        churn(cycles, first, handles, [](veltra::FederateHandle, const auto& close) { close(); });
    }

    // The same, but the server's close is left to leave(federate, close), which calls close()
    // once, before or after whatever else it does with the departing federate.
    template <class Leave>
    void churn(int cycles, veltra::FederateHandle first, int handles, Leave leave)
    {
        const linger reset{1, 0};
        std::ostringstream sink;  // the closed links print their byte totals
        std::streambuf* saved = std::cout.rdbuf(sink.rdbuf());
        for (int i = 0; i < cycles; ++i) {
            const int fd = platform::netStreamSocket();
            if (fd < 0 || platform::netConnect(fd, platform::netLoopback(), port) != 0)
                throw std::runtime_error("connect");
            table->open();
            const int accepted = (*table->begin())->ReliableLink->returnSocket();
            const veltra::FederateHandle federate = first + static_cast<veltra::FederateHandle>(i % handles);
            table->setReferences(accepted, 1, federate, 0x7F000001ul, 0);
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            platform::netClose(fd);
            leave(federate, [&] {
                veltra::Handle federation = 0;
                veltra::FederateHandle closed = 0;
                table->close(accepted, federation, closed);
            });
        }
        std::cout.rdbuf(saved);
    }

    uint64_t countedMessages() const
    {
        uint64_t total = 0;
        for (const CountingLink* c : counters)
            total += c->messages;
        return total;
    }
    uint64_t countedBytes() const
    {
        uint64_t total = 0;
        for (const CountingLink* c : counters)
            total += c->bytes;
        return total;
    }
};

} // namespace benchutil
