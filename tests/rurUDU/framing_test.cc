// Framed messages over a real stream socket from a second process, received
// with the receiver's exact steps.
#include <rurudu/MessageBuffer.hh>
#include <rurudu/MsgBuffer.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using rurudu::MessageBuffer;

namespace {

// Sends in small pieces so the receiver sees a stream, not message boundaries.
bool sendAll(int fd, const void* data, size_t n)
{
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        size_t piece = n < 7 ? n : 7;
        ssize_t sent = ::send(fd, p, piece, MSG_NOSIGNAL);
        if (sent <= 0) {
            if (sent < 0 && errno == EINTR)
                continue;
            return false;
        }
        p += sent;
        n -= static_cast<size_t>(sent);
    }
    return true;
}

bool receiveExactly(int fd, void* data, size_t n)
{
    char* p = static_cast<char*>(data);
    while (n > 0) {
        ssize_t got = ::recv(fd, p, n, 0);
        if (got <= 0) {
            if (got < 0 && errno == EINTR)
                continue;
            return false;
        }
        p += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

const std::string bigText(3000, 'q');

// The sending process: one message from the class in host order, one from the
// MB_ functions in big-endian order, then a header announcing 3 bytes.
int sender(int fd)
{
    MessageBuffer out;
    out.reset();
    out.write_uint32(0xCAFEBABE);
    out.write_string(bigText);
    out.write_double(-6.25);
    out.write_bool(true);
    out.updateReservedBytes();
    if (!sendAll(fd, out(0), out.size()))
        return 2;

    MsgBuffer_t mb;
    MB_create(&mb);
    MB_reset(&mb);
    MB_assumeBufferIsBigEndian(&mb);
    MB_write_int16(&mb, -300);
    MB_write_uint64(&mb, 0x0011223344556677ULL);
    MB_write_string(&mb, "from C");
    MB_updateReservedBytes(&mb);
    bool ok = static_cast<const uint8_t*>(MB_get(&mb, 0))[0] == 1 && sendAll(fd, MB_get(&mb, 0), MB_size(&mb));
    MB_destroy(&mb);
    if (!ok)
        return 3;

    const uint8_t hostile[5] = {0, 3, 0, 0, 0};
    return sendAll(fd, hostile, sizeof hostile) ? 0 : 4;
}

// Exactly the receiver's steps: reset, 5 bytes at offset 0, take over the
// header, the rest at offset 5.
void receiveFrame(int fd, MessageBuffer& in)
{
    in.reset();
    ASSERT_TRUE(receiveExactly(fd, in(0), MessageBuffer::reservedBytes));
    in.assumeSizeFromReservedBytes();
    ASSERT_TRUE(receiveExactly(fd, in(MessageBuffer::reservedBytes), in.size() - MessageBuffer::reservedBytes));
}

} // namespace

TEST(Framing, MessagesFromAnotherProcessRoundTrip)
{
    alarm(30); // watchdog: a lost byte must fail the test, not hang it
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        int rc = sender(fds[1]);
        ::close(fds[1]);
        _exit(rc);
    }
    ::close(fds[1]);

    MessageBuffer in; // one long-lived buffer, reused message after message
    receiveFrame(fds[0], in);
    EXPECT_EQ(in.size(), 5u + 4 + 4 + 3000 + 8 + 1);
    EXPECT_GE(in.maxSize(), in.size());
    EXPECT_EQ(in.read_uint32(), 0xCAFEBABEu);
    EXPECT_EQ(in.read_string(), bigText);
    EXPECT_EQ(in.read_double(), -6.25);
    EXPECT_TRUE(in.read_bool());

    receiveFrame(fds[0], in);
    EXPECT_EQ(in.size(), 5u + 2 + 8 + 4 + 6);
    EXPECT_EQ(in.read_int16(), -300);
    EXPECT_EQ(in.read_uint64(), 0x0011223344556677ULL);
    EXPECT_EQ(in.read_string(), "from C");

    uint32_t capacity = in.maxSize();
    in.reset();
    ASSERT_TRUE(receiveExactly(fds[0], in(0), MessageBuffer::reservedBytes));
    EXPECT_THROW(in.assumeSizeFromReservedBytes(), MessageBuffer::MessageBufferError);
    EXPECT_EQ(in.maxSize(), capacity);
    EXPECT_EQ(in.size(), 5u);

    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    alarm(0);
}
