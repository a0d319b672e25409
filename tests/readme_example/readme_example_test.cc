// Runs the README's federate against the stand-in local RTI program in echo mode: every
// service it calls is answered, so it must go from start to resignation and end with 0.
#include "tests/api_life/standin.hh"

#include <spawn.h>

extern char** environ;

namespace {

using ReadmeExample = standin::Watched;

TEST_F(ReadmeExample, FederateRunsToTheEnd)
{
    env.set("VELTRA_RTIA", VELTRA_RTIA_STANDIN);
    env.unset("VELTRA_RTIA_SCRIPT");
    env.set("VELTRA_RTIA_TRANSCRIPT", folder / "transcript");
    const std::string out = folder / "out";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char program[] = README_FEDERATE;
    char* argv[] = {program, nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, program, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << standin::readFile(out);

    // The federate's road, as its local RTI process saw it: opening, create, join, the two
    // look-ups, publish, subscribe, register, ten updates each followed by a tick, delete,
    // resign, destroy, closing.
    const standin::Transcript t = standin::Transcript::parse(standin::readFile(folder / "transcript"));
    std::vector<int> types;
    for (const auto& frame : t.frames)
        types.push_back(frame.first);
    std::vector<int> expected = {1, 3, 5, 113, 115, 29, 33, 41};
    for (int i = 0; i < 10; ++i) {
        expected.push_back(42);
        expected.push_back(142);
    }
    for (int type : {47, 6, 4, 2})
        expected.push_back(type);
    EXPECT_EQ(types, expected);
}

} // namespace
