// Helper program the socket tests start with fork and exec.
//   sockets_child un-echo <fd> <closed-fd>
// takes the inherited local-link end <fd>, checks that <closed-fd> was not inherited,
// then sends back every framed message (5-byte header: byte order, total size) until the
// other end closes the link. Exit status 0 on an orderly end.
#include <veltra/Exception.hh>
#include <veltra/SocketUN.hh>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

uint32_t frameSize(const unsigned char* header)
{
    uint32_t size = 0;
    if (header[0] == 1)  // big-endian sender
        size = (uint32_t(header[1]) << 24) | (uint32_t(header[2]) << 16) | (uint32_t(header[3]) << 8) | header[4];
    else
        size = (uint32_t(header[4]) << 24) | (uint32_t(header[3]) << 16) | (uint32_t(header[2]) << 8) | header[1];
    return size;
}

int unEcho(int fd, int mustBeClosed)
{
    if (fcntl(mustBeClosed, F_GETFD) != -1)
        return 4;  // a descriptor the library keeps leaked into this process
    veltra::SocketUN link(veltra::stIgnoreSignal);
    link.setSocketFD(fd);
    for (;;) {
        unsigned char header[5];
        try {
            link.receive(header, 5);
        }
        catch (veltra::NetworkError& e) {
            return e._reason == "Connection closed by client." ? 0 : 5;
        }
        const uint32_t size = frameSize(header);
        if (size < 5 || size > (64u << 20))
            return 6;
        std::vector<unsigned char> frame(size);
        std::memcpy(frame.data(), header, 5);
        link.receive(frame.data() + 5, size - 5);
        link.send(frame.data(), frame.size());
    }
}

} // namespace

int main(int argc, char** argv)
{
    alarm(30);  // never outlive a broken test
    if (argc == 4 && std::string(argv[1]) == "un-echo")
        return unEcho(std::atoi(argv[2]), std::atoi(argv[3]));
    return 2;
}
