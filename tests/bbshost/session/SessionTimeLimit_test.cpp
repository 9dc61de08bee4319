// The caller's time left from a drop file: a bell one minute before the
// end, then the session ends as for the idle limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "bbshost/session/CallerSession.h"
#include "tests/support/FakeTerminalInput.h"

namespace qv {
namespace {

// What the session has sent so far, from a pipe that never blocks.
std::string sent(int fd) {
    std::string bytes;
    char block[256];
    for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;) {
        bytes.append(block, static_cast<std::size_t>(got));
    }
    return bytes;
}

TEST(SessionTimeLimitTest, BellsOneMinuteBeforeAndThenEnds) {
    int in[2], out[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);  // the caller says nothing
    ASSERT_EQ(pipe2(out, O_CLOEXEC | O_NONBLOCK), 0);
    CallerConnection connection(in[0], out[1]);
    PlainWire wire;
    const std::unique_ptr<ScreenEncoder> screen =
        screenEncoderFor(TerminalKind::kAnsi, GlyphEncoding::kCp437);
    FakeClock clock;
    CallerSession session(connection, wire, *screen, clock, 0, nullptr);
    session.setTimeLimit(5 * 60'000);
    // Polls of a module that reads the clock between them never wait long;
    // the fake clock moves only when the test moves it.
    auto poll = [&session] {
        session.noteTickRead();
        return session.readKey();
    };

    clock.now = 3 * 60'000;
    EXPECT_EQ(poll(), 0);
    EXPECT_EQ(sent(out[0]), "");
    clock.now = 4 * 60'000;
    EXPECT_EQ(poll(), 0);
    EXPECT_EQ(sent(out[0]), "\a");
    clock.now = 4 * 60'000 + 30'000;
    EXPECT_EQ(poll(), 0);
    EXPECT_EQ(sent(out[0]), "");  // one bell only
    EXPECT_EQ(session.ended(), SessionEnd::kNone);
    clock.now = 5 * 60'000;
    EXPECT_EQ(poll(), CallerSession::kEsc);
    EXPECT_EQ(session.ended(), SessionEnd::kTimeLimit);
    for (int fd : {in[0], in[1], out[0], out[1]}) {
        close(fd);
    }
}

}  // namespace
}  // namespace qv
