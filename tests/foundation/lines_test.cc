// Debug lines written at the same time by two threads, or by two processes on one pipe,
// arrive whole: each line is formatted first and handed to standard error in one write,
// and the default stream holds the text of a getStream caller until its line ends.
// VELTRA_PD_LINES=DX is set by the test's environment, so the channels below use the
// default stream.
#include "log_lines.hh"

#include <veltra/PrettyDebug.hh>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

const int LinesPerWriter = 2000;

// Long enough that a line cut into pieces would show, short enough that a line stays
// within what one write to a pipe delivers whole.
std::string payload(int writer) { return std::string(300, static_cast<char>('a' + writer)); }

// One writer's lines: even ones through Out, odd ones through getStream in many pieces.
void writeLines(PrettyDebug& channel, int writer)
{
    const std::string text = payload(writer);
    for (int i = 0; i < LinesPerWriter; ++i) {
        if (i % 2 == 0) {
            channel.Out(pdDebug, "writer %d line %d %s", writer, i, text.c_str());
            continue;
        }
        std::ostream* out = channel.getStream(pdExcept);
        if (out == nullptr)
            return;
        *out << "writer " << writer << " line " << i << ' ';
        for (char c : text)
            *out << c;
        *out << '\n';
    }
}

// Every line has its header and one writer's whole text; each writer's lines arrive in order.
void expectWholeLines(const std::string& captured, int64_t before, int writers)
{
    const int64_t after = nowSeconds();
    std::map<int, int> next;
    int whole = 0;
    for (const std::string& line : logLines(captured)) {
        const std::string message = messageOf(line, before, after, "", "lines");
        int writer = -1, index = -1, used = 0;
        if (std::sscanf(message.c_str(), "writer %d line %d %n", &writer, &index, &used) != 2 || writer < 0
            || writer >= writers) {
            ADD_FAILURE() << "cut line: " << line;
            continue;
        }
        EXPECT_EQ(message.substr(static_cast<size_t>(used)), payload(writer) + "\n") << line;
        EXPECT_EQ(index, next[writer]) << "writer " << writer;
        next[writer] = index + 1;
        ++whole;
    }
    EXPECT_EQ(whole, writers * LinesPerWriter);
}

// Standard error sent to a file of this test's own for one scope.
class StderrToFile {
public:
    StderrToFile()
    {
        file_ = std::tmpfile();
        saved_ = dup(2);
        dup2(fileno(file_), 2);
    }
    ~StderrToFile()
    {
        dup2(saved_, 2);
        close(saved_);
        std::fclose(file_);
    }
    std::string text() const
    {
        struct stat st;
        fstat(fileno(file_), &st);
        std::string out(static_cast<size_t>(st.st_size), '\0');
        pread(fileno(file_), out.data(), out.size(), 0);
        return out;
    }

private:
    std::FILE* file_;
    int saved_;
};

} // namespace

TEST(DebugLines, TwoThreadsWriteWholeLines)
{
    PrettyDebug channel("VELTRA_PD_LINES", "lines");
    const int64_t before = nowSeconds();
    testing::internal::CaptureStderr();
    std::thread second([&] { writeLines(channel, 1); });
    writeLines(channel, 0);
    second.join();
    expectWholeLines(testing::internal::GetCapturedStderr(), before, 2);
}

TEST(DebugLines, TwoProcessesOnOnePipeWriteWholeLines)
{
    PrettyDebug channel("VELTRA_PD_LINES", "lines");
    const int64_t before = nowSeconds();
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    std::vector<pid_t> children;
    for (int writer = 0; writer < 2; ++writer) {
        const pid_t pid = fork();
        if (pid == 0) {
            alarm(20);
            close(pipeEnds[0]);
            dup2(pipeEnds[1], 2);
            close(pipeEnds[1]);
            writeLines(channel, writer);
            _exit(0);
        }
        ASSERT_GT(pid, 0);
        children.push_back(pid);
    }
    close(pipeEnds[1]);
    alarm(30);  // the children end within theirs; the pipe then ends
    std::string captured;
    char buffer[8192];
    for (ssize_t r; (r = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        captured.append(buffer, static_cast<size_t>(r));
    close(pipeEnds[0]);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    alarm(0);
    expectWholeLines(captured, before, 2);
}

TEST(DebugLines, DefaultStreamHoldsALineUntilItsEnd)
{
    PrettyDebug channel("VELTRA_PD_LINES", "lines");
    const int64_t before = nowSeconds();
    StderrToFile err;
    std::ostream* out = channel.getStream(pdDebug);
    ASSERT_NE(out, nullptr);
    *out << "first " << 1 << std::flush;
    EXPECT_EQ(err.text(), "") << "nothing before the line ends, not even on a flush";
    *out << " part\nsecond";
    auto lines = logLines(err.text());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(messageOf(lines[0], before, nowSeconds(), "", "lines"), "first 1 part\n");
    *out << " line" << std::endl;
    channel.Out(pdExcept, "third %s", "line");
    lines = logLines(err.text());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "second line\n");
    EXPECT_EQ(messageOf(lines[2], before, nowSeconds(), "", "lines"), "third line\n");
}
