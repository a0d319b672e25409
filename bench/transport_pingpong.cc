// Request/answer ping-pong of a framed message between two processes over the local link
// and over the TCP socket, against raw descriptors used with the same call pattern (one send;
// receive the 5-byte header; receive the rest): a loopback TCP connection and a local Unix
// stream pair. The local link is compared with both (it was a loopback TCP connection), the
// TCP socket with raw TCP. Prints the ratios.
#include <veltra/Exception.hh>
#include <veltra/SocketTCP.hh>
#include <veltra/SocketUN.hh>

#include "platform/net.hh"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> frame(uint32_t total)
{
    std::vector<unsigned char> f(total, 0x5A);
    f[0] = 0;
    for (int i = 0; i < 4; ++i)
        f[1 + i] = static_cast<unsigned char>(total >> (8 * i));
    return f;
}

uint32_t frameSize(const unsigned char* h)
{
    return uint32_t(h[1]) | (uint32_t(h[2]) << 8) | (uint32_t(h[3]) << 16) | (uint32_t(h[4]) << 24);
}

// Raw descriptor with the same exact-count loops as the library.
struct RawLink {
    int fd = -1;
    void send(const unsigned char* p, size_t n)
    {
        while (n > 0) {
            const long r = platform::netSend(fd, p, n);
            if (r <= 0)
                throw std::runtime_error("raw send");
            p += r;
            n -= static_cast<size_t>(r);
        }
    }
    void receive(unsigned char* p, size_t n)
    {
        while (n > 0) {
            const long r = platform::netRecv(fd, p, n);
            if (r <= 0)
                throw std::runtime_error("raw receive");
            p += r;
            n -= static_cast<size_t>(r);
        }
    }
};

template <class Link>
void echoLoop(Link& link)
{
    std::vector<unsigned char> buffer(1 << 16);
    try {
        for (;;) {
            link.receive(buffer.data(), 5);
            const uint32_t total = frameSize(buffer.data());
            if (total < 5 || total > buffer.size())
                return;
            link.receive(buffer.data() + 5, total - 5);
            link.send(buffer.data(), total);
        }
    }
    catch (...) {
    }
}

// Best wall time of one round trip over the repetitions, by benchmark and size, for the
// ratios: on a busy machine the best run is the one least disturbed by other work.
std::map<std::string, double> best;

// Each measured link is reported as a ratio to the raw floors given.
template <class Link>
void pingPong(benchmark::State& state, Link& link, const std::string& name,
              std::initializer_list<const char*> floors = {})
{
    const auto request = frame(static_cast<uint32_t>(state.range(0)));
    std::vector<unsigned char> answer(request.size());
    const auto start = std::chrono::steady_clock::now();
    int64_t rounds = 0;
    for (auto _ : state) {
        link.send(request.data(), request.size());
        link.receive(answer.data(), 5);
        link.receive(answer.data() + 5, frameSize(answer.data()) - 5);
        ++rounds;
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    state.SetBytesProcessed(rounds * static_cast<int64_t>(request.size()) * 2);
    const std::string key = name + "/" + std::to_string(state.range(0));
    if (rounds == 0)
        return;
    const double perRound = ns / static_cast<double>(rounds);
    const auto known = best.find(key);
    best[key] = known == best.end() ? perRound : std::min(known->second, perRound);
    state.counters["best_ns"] = best[key];
    for (const char* floor : floors) {
        const auto raw = best.find(std::string(floor) + "/" + std::to_string(state.range(0)));
        if (raw != best.end())
            state.counters[std::string("ratio_vs_") + floor] = best[key] / raw->second;
    }
}

// The child drops its copy of the parent's end, or it would never see the link end.
pid_t startChild(void (*body)(int), int arg, int parentEnd)
{
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(300);
        platform::netClose(parentEnd);
        body(arg);
        _exit(0);
    }
    return pid;
}

void endChild(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
}

int rawPair(int& childEnd)
{
    const int listener = platform::netStreamSocket();
    uint32_t addr = 0;
    uint16_t port = 0;
    platform::netBind(listener, platform::netLoopback(), 0);
    platform::netListen(listener, 1);
    platform::netLocalName(listener, addr, port);
    const int mine = platform::netStreamSocket();
    platform::netConnect(mine, addr, port);
    childEnd = platform::netAccept(listener);
    platform::netClose(listener);
    platform::netSetNoDelay(mine);
    platform::netSetNoDelay(childEnd);
    return mine;
}

void rawPingPong(benchmark::State& state, int mine, int childEnd, const std::string& name)
{
    RawLink link{mine};
    const pid_t pid = startChild(
        [](int fd) {
            RawLink peer{fd};
            echoLoop(peer);
        },
        childEnd, link.fd);
    platform::netClose(childEnd);
    pingPong(state, link, name);
    platform::netClose(link.fd);
    endChild(pid);
}

void BM_RawTCP(benchmark::State& state)
{
    int childEnd = -1;
    const int mine = rawPair(childEnd);
    rawPingPong(state, mine, childEnd, "rawTCP");
}

void BM_RawUnix(benchmark::State& state)
{
    int fds[2] = {-1, -1};
    if (platform::netLocalPair(fds) != 0)
        throw std::runtime_error("local pair");
    rawPingPong(state, fds[0], fds[1], "rawUnix");
}

void BM_SocketUN(benchmark::State& state)
{
    auto* link = new veltra::SocketUN(veltra::stIgnoreSignal);
    const int childEnd = link->socketpair();
    const pid_t pid = startChild(
        [](int fd) {
            veltra::SocketUN peer(veltra::stIgnoreSignal);
            peer.setSocketFD(fd);
            echoLoop(peer);
        },
        childEnd, link->returnSocket());
    platform::netClose(childEnd);
    pingPong(state, *link, "SocketUN", {"rawTCP", "rawUnix"});
    delete link;
    endChild(pid);
}

struct TCPAdapter {
    veltra::SocketTCP& s;
    void send(const unsigned char* p, size_t n) { s.send(p, n); }
    void receive(unsigned char* p, size_t n) { s.receive(p, n); }
};

uint16_t listenerPort;

void BM_SocketTCP(benchmark::State& state)
{
    std::streambuf* saved = std::cout.rdbuf(nullptr);  // the totals lines are not wanted here
    {
        veltra::SocketTCP server;
        server.createTCPServer(0, platform::netLoopback());
        uint32_t addr = 0;
        uint16_t port = 0;
        platform::netLocalName(server.returnSocket(), addr, port);
        listenerPort = platform::netNetToHost16(port);
        const pid_t pid = startChild(
            [](int) {
                veltra::SocketTCP client;
                client.createTCPClient(listenerPort, platform::netLoopback());
                TCPAdapter peer{client};
                echoLoop(peer);
            },
            0, -1);
        {
            veltra::SocketTCP accepted;
            accepted.accept(&server);
            TCPAdapter link{accepted};
            pingPong(state, link, "SocketTCP", {"rawTCP"});
        }
        server.close();
        endChild(pid);
    }
    std::cout.rdbuf(saved);
}

} // namespace

BENCHMARK(BM_RawTCP)->Arg(64)->Arg(4096)->UseRealTime();
BENCHMARK(BM_RawUnix)->Arg(64)->Arg(4096)->UseRealTime();
BENCHMARK(BM_SocketUN)->Arg(64)->Arg(4096)->UseRealTime();
BENCHMARK(BM_SocketTCP)->Arg(64)->Arg(4096)->UseRealTime();

BENCHMARK_MAIN();
