// Real loopback links for the network message tests: a TCP connection (the
// accepted end receives, the client end sends, a raw descriptor can stand in
// for a hostile peer), a watchdog per test, and the hand encoder of frames.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/net.hh"

#include <veltra/SocketTCP.hh>
#include <veltra/SocketUDP.hh>

#include <rurudu/MessageBuffer.hh>

#include "../messages/alloc_watch.hh"
#include "../messages/wire.hh"

namespace nmtest {

// A connected pair on 127.0.0.1: `near` is the end the test receives on, `far`
// the end it sends on.
struct TcpLink {
    veltra::SocketTCP listener;
    veltra::SocketTCP near;
    veltra::SocketTCP far;

    TcpLink()
    {
        listener.createTCPServer(0, platform::netLoopback());
        uint32_t addr = 0;
        uint16_t port = 0;
        platform::netLocalName(listener.returnSocket(), addr, port);
        far.createTCPClient(platform::netNetToHost16(port), platform::netLoopback());
        EXPECT_EQ(near.accept(&listener), 1);
    }
    // Raw bytes as a peer would write them.
    void put(const wire::Bytes& b) { far.send(b.data(), b.size()); }
};

// Two datagram objects attached to descriptors bound to 127.0.0.1, each
// sending to the other.
struct UdpLink {
    int nearFd = -1, farFd = -1;
    uint16_t nearPort = 0;  // network order
    std::unique_ptr<veltra::SocketUDP> near = std::make_unique<veltra::SocketUDP>();
    std::unique_ptr<veltra::SocketUDP> far = std::make_unique<veltra::SocketUDP>();

    static int bound(uint16_t& port)
    {
        const int fd = platform::netDatagramSocket();
        uint32_t addr = 0;
        platform::netBind(fd, platform::netLoopback(), 0);
        platform::netLocalName(fd, addr, port);
        return fd;
    }
    UdpLink()
    {
        uint16_t farPort = 0;
        nearFd = bound(nearPort);
        farFd = bound(farPort);
        near->attach(nearFd, 0x7F000001ul, farPort);
        far->attach(farFd, 0x7F000001ul, nearPort);
    }
    ~UdpLink()
    {
        testing::internal::CaptureStdout();  // the sockets print their totals
        near.reset();
        far.reset();
        testing::internal::GetCapturedStdout();
        platform::netClose(nearFd);
        platform::netClose(farFd);
    }
    // One datagram of raw bytes from the far descriptor, past the far object.
    void rawSend(const wire::Bytes& b) const
    {
        ASSERT_EQ(platform::netSendTo(farFd, b.data(), b.size(), platform::netLoopback(), nearPort),
                  static_cast<long>(b.size()));
    }
};

// Every test may block on a link: a hang ends the run instead of stalling it.
class Watched : public ::testing::Test {
protected:
    void SetUp() override { alarm(60); }
    void TearDown() override { alarm(0); }
};

// The bytes a message framed in the buffer holds, header included.
inline wire::Bytes framed(rurudu::MessageBuffer& b)
{
    const auto* p = static_cast<const uint8_t*>(b(0));
    return wire::Bytes(p, p + b.size());
}

// Encoder of the common header of a network message, the bytes after it
// still to be added.
inline wire::Encoder header(int32_t type, uint32_t federate, uint32_t federation, bool big = false)
{
    wire::Encoder e(big);
    e.i32(type).u32(federate).u32(federation).i32(0);
    return e;
}

// A value from text, and the text of a value (a byte vector or a view).
template <class V>
V asValue(const std::string& s)
{
    return V(s.begin(), s.end());
}
template <class V>
std::string asString(const V& v)
{
    return std::string(v.begin(), v.end());
}

}  // namespace nmtest
