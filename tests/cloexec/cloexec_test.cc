// Every descriptor the libraries keep open is close-on-exec, so a child process the federate
// starts inherits only the one end it is handed. One object of each kind is opened, the
// descriptors it added are listed, and each must carry the flag.
#include <veltra/AuditFile.hh>
#include <veltra/Exception.hh>
#include <veltra/SecureTCPSocket.hh>
#include <veltra/SocketMC.hh>
#include <veltra/SocketHTTPProxy.hh>
#include <veltra/SocketTCP.hh>
#include <veltra/SocketUDP.hh>
#include <veltra/SocketUN.hh>

#include <rurudu/SHMWin32.hh>
#include <rurudu/SemaphoreWin32.hh>

#include "platform/net.hh"
#include "platform/semaphore.hh"
#include "platform/shm.hh"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::set<int> openDescriptors()
{
    std::set<int> fds;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr)
        return fds;
    const int own = dirfd(dir);
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const int fd = std::atoi(entry->d_name);
        if (fd != own)
            fds.insert(fd);
    }
    closedir(dir);
    return fds;
}

std::string describe(int fd)
{
    char target[256] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    return std::to_string(fd) + " -> " + (n > 0 ? std::string(target, static_cast<size_t>(n)) : "?");
}

// The descriptors each step added, by the kind of object it opened.
class Inventory {
public:
    Inventory() : open_(openDescriptors()) {}
    // A number closed by an earlier step and opened again counts as new.
    void after(const std::string& kind)
    {
        const std::set<int> now = openDescriptors();
        auto& fds = kinds_[kind];  // listed even when it keeps none
        for (int fd : now)
            if (open_.count(fd) == 0)
                fds.push_back(fd);
        open_ = now;
    }
    const std::map<std::string, std::vector<int>>& kinds() const { return kinds_; }

private:
    std::set<int> open_;
    std::map<std::string, std::vector<int>> kinds_;
};

// Host order.
uint16_t boundPort(veltra::SOCKET fd)
{
    uint32_t addr = 0;
    uint16_t port = 0;
    platform::netLocalName(fd, addr, port);
    return platform::netNetToHost16(port);
}

// A listener, a client connected to it and the accepted end, each listed on its own.
template <class S>
struct StreamSockets {
    S server, client, accepted;
    StreamSockets(Inventory& inventory, const std::string& kind)
    {
        server.createTCPServer(0, platform::netLoopback());
        inventory.after(kind + " listener");
        client.createTCPClient(boundPort(server.returnSocket()), platform::netLoopback());
        inventory.after(kind + " client");
        EXPECT_EQ(accepted.accept(&server), 1);
        inventory.after(kind + " accepted");
    }
};

} // namespace

TEST(CloseOnExec, EveryKindOfOpenObjectKeepsOnlyCloseOnExecDescriptors)
{
    alarm(60);
    const char* proxyVariables[] = {"VELTRA_HTTP_PROXY", "http_proxy"};
    std::map<std::string, std::string> savedProxy;
    for (const char* v : proxyVariables)
        if (const char* value = std::getenv(v))
            savedProxy[v] = value;
    for (const char* v : proxyVariables)
        unsetenv(v);

    const std::string base = "vtcloexec" + std::to_string(getpid());
    const std::string segmentName = "/" + base + "_shm";
    const std::string semaphoreName = "/" + base + "_sem";
    const auto auditDir = std::filesystem::temp_directory_path() / base;
    std::filesystem::create_directories(auditDir);

    Inventory inventory;
    {
        StreamSockets<veltra::SocketTCP> tcp(inventory, "TCP");
        StreamSockets<veltra::SecureTCPSocket> secure(inventory, "secure TCP");

        veltra::SocketHTTPProxy proxied;
        proxied.createConnection("127.0.0.1", boundPort(tcp.server.returnSocket()));
        inventory.after("HTTP-proxied TCP");

        veltra::SocketUDP udp;
        udp.createConnection(nullptr, 0);
        inventory.after("UDP");
        veltra::SocketUDP udpServer;
        udpServer.createUDPServer(0);
        inventory.after("UDP server");

        // Joined on the loopback interface with time-to-live 0; where the system lets no group
        // be joined there, the socket keeps nothing and is left out.
        veltra::SocketMC multicast;
        testing::internal::CaptureStderr();
        bool joined = true;
        try {
            multicast.CreerSocketMC("239.255.42.99", 0, platform::netLoopback(), 0);
        }
        catch (const veltra::NetworkError&) {
            joined = false;
        }
        testing::internal::GetCapturedStderr();
        inventory.after(joined ? "multicast" : "multicast (no group joined)");

        veltra::SocketUN pair(veltra::stSignalInterrupt);
        const veltra::SOCKET handedOut = pair.socketpair();
        ASSERT_GE(handedOut, 0);
        inventory.after("local link pair (both ends)");
        veltra::SocketUN listening(veltra::stSignalInterrupt);
        const int port = listening.listenUN();
        ASSERT_GT(port, 0);
        inventory.after("local link listener");
        veltra::SocketUN connecting(veltra::stSignalInterrupt);
        ASSERT_EQ(connecting.connectUN(port), 0);
        inventory.after("local link connector");
        ASSERT_EQ(listening.acceptUN(5000), 0);
        inventory.after("local link accepted");

        rurudu::ipc::SHMWin32 segment(segmentName, 64, true);
        segment.Open();
        segment.Attach();
        inventory.after("shared segment");
        rurudu::ipc::SemaphoreWin32 semaphore;
        semaphore.Create_Init(1, semaphoreName);
        inventory.after("semaphore");

        veltra::AuditFile audit((auditDir / "audit.log").string());
        inventory.after("audit file");

        for (const auto& [kind, fds] : inventory.kinds()) {
            SCOPED_TRACE(kind);
            // A semaphore keeps no descriptor; every other kind keeps at least one.
            if (kind != "semaphore" && kind != "multicast (no group joined)") {
                EXPECT_FALSE(fds.empty());
            }
            for (int fd : fds)
                EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << describe(fd);
        }
        platform::netClose(handedOut);
        semaphore.Delete();
        segment.Close();
    }
    platform::shmRemove(segmentName);
    platform::semRemove(semaphoreName);
    std::filesystem::remove_all(auditDir);
    for (const auto& [name, value] : savedProxy)
        setenv(name.c_str(), value.c_str(), 1);
    alarm(0);
}
