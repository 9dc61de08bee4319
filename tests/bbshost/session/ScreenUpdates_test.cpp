// When the caller's screen goes out: in one write when the module polls and
// no key waits, a display file in the middle of it included; while keys
// typed ahead wait, not at all, so that they are answered with one screen.
// The caller's line is a socket of packets, so that each write can be told.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bbshost/session/CallerSession.h"
#include "tests/bbshost/CallerScreen.h"

namespace qv {
namespace {

// The two ends of a socket of packets, closed with it.
struct PacketLine {
    PacketLine() {
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK, 0, ends) != 0) {
            ADD_FAILURE() << "no socket pair";
        }
    }
    ~PacketLine() {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    int ends[2] = {-1, -1};
};

class ScreenUpdatesTest : public ::testing::Test {
  protected:
    void type(const std::string& keys) {
        ASSERT_EQ(::write(line_.ends[1], keys.data(), keys.size()),
                  static_cast<ssize_t>(keys.size()));
    }
    // The writes the caller has received so far, one each.
    std::vector<std::string> writes() {
        std::vector<std::string> all;
        char buffer[65536];
        for (ssize_t got; (got = ::read(line_.ends[1], buffer, sizeof buffer)) > 0;) {
            all.emplace_back(buffer, static_cast<std::size_t>(got));
        }
        return all;
    }

    PacketLine line_;
    CallerConnection connection_{line_.ends[0], line_.ends[0]};
    PlainWire wire_;
    std::unique_ptr<ScreenEncoder> screen_ =
        screenEncoderFor(TerminalKind::kAnsi, GlyphEncoding::kCp437);
    SteadyClock clock_;
    CallerSession session_{connection_, wire_, *screen_, clock_, 0, nullptr};
};

TEST_F(ScreenUpdatesTest, AScreenWithADisplayFileInItIsOneWrite) {
    session_.writeText("\f");
    session_.moveCursor(1, 1);
    session_.writeText("top line");
    session_.moveCursor(1, 24);
    session_.queueUpdate();  // a menu function: display file NEWS
    session_.sendDisplayFile("<news>");
    session_.writeText(" more");
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(session_.readKey(), 0);
    const std::vector<std::string> sent = writes();
    ASSERT_EQ(sent.size(), 1u);
    const RecordedScreen shown = callerScreen(sent[0]);
    EXPECT_EQ(shown.trimmedRow(1), "top line");
    EXPECT_EQ(shown.trimmedRow(24), "<news> more");
}

TEST_F(ScreenUpdatesTest, KeysTypedAheadAreAnsweredWithOneScreen) {
    session_.writeText("\f");
    EXPECT_EQ(session_.readKey(), 0);
    ASSERT_EQ(writes().size(), 1u);
    type("123456789");
    for (char expected : std::string("123456789")) {
        ASSERT_EQ(session_.readKey(), expected);
        session_.moveCursor(expected - '0', 3);  // a frame for each key
        session_.writeText(std::string(1, expected));
        EXPECT_TRUE(writes().empty());
    }
    EXPECT_EQ(session_.readKey(), 0);
    const std::vector<std::string> sent = writes();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(callerScreen("\x1b[2J" + sent[0]).trimmedRow(3), "123456789");
}

}  // namespace
}  // namespace qv
