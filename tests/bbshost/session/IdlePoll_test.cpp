// The key poll of a caller who sends nothing. While the module reads the
// tick count between its polls (it times an escape sequence) each poll waits
// a moment and returns 0; a poll that follows an empty one with no tick read
// between (the module waits for a key) waits until the caller sends
// something or the host has something to do. A byte ends any wait at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "bbshost/session/CallerSession.h"

namespace qv {
namespace {

// A pipe whose ends close with it (an end set to -1 is closed already).
struct Pipe {
    Pipe() {
        if (::pipe(ends) != 0) {
            ADD_FAILURE() << "no pipe";
        }
    }
    ~Pipe() {
        for (int fd : ends) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    void closeEnd(int which) {
        ::close(ends[which]);
        ends[which] = -1;
    }
    int ends[2] = {-1, -1};
};

using Clock = std::chrono::steady_clock;

class IdlePollTest : public ::testing::Test {
  protected:
    // Writes the byte to the caller's line after a while, from another
    // thread.
    std::thread sendLater(char byte, int milliseconds) {
        return std::thread([this, byte, milliseconds] {
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
            EXPECT_EQ(::write(line_.ends[1], &byte, 1), 1);
        });
    }

    Pipe line_;
    Pipe output_;
    CallerConnection connection_{line_.ends[0], output_.ends[1]};
    PlainWire wire_;
    std::unique_ptr<ScreenEncoder> screen_ =
        screenEncoderFor(TerminalKind::kAnsi, GlyphEncoding::kCp437);
    SteadyClock clock_;
    CallerSession session_{connection_, wire_, *screen_, clock_, 0, nullptr};
};

TEST_F(IdlePollTest, PollsBetweenTickReadsWaitAMomentAndGiveNothing) {
    const auto start = Clock::now();
    constexpr int kPolls = 200;
    for (int i = 0; i < kPolls; ++i) {
        session_.noteTickRead();
        ASSERT_EQ(session_.readKey(), 0);
    }
    const auto spent = Clock::now() - start;
    EXPECT_GE(spent, std::chrono::milliseconds(kPolls * KeyPollPace::kPollWaitMilliseconds));
    EXPECT_LT(spent, std::chrono::seconds(10));
    EXPECT_EQ(session_.ended(), SessionEnd::kNone);
}

TEST_F(IdlePollTest, APollAfterAnEmptyOneWaitsForTheCaller) {
    ASSERT_EQ(session_.readKey(), 0);
    std::thread caller = sendLater('x', 300);
    const auto start = Clock::now();
    EXPECT_EQ(session_.readKey(), 'x');
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(250));
    caller.join();
    // A key makes the next empty poll short again.
    const auto next = Clock::now();
    EXPECT_EQ(session_.readKey(), 0);
    EXPECT_LT(Clock::now() - next, std::chrono::milliseconds(250));
}

// With an idle limit of two seconds the bell is due after one: the waiting
// poll ends for it, and the next one at the limit.
TEST(IdlePollLimitTest, AWaitingPollEndsForTheBellAndTheLimit) {
    Pipe line;
    Pipe output;
    CallerConnection connection(line.ends[0], output.ends[1]);
    PlainWire wire;
    const std::unique_ptr<ScreenEncoder> screen =
        screenEncoderFor(TerminalKind::kAnsi, GlyphEncoding::kCp437);
    SteadyClock clock;
    CallerSession session(connection, wire, *screen, clock, 2, nullptr);
    const auto start = Clock::now();
    ASSERT_EQ(session.readKey(), 0);
    ASSERT_EQ(session.readKey(), 0);
    const auto bell = Clock::now() - start;
    EXPECT_GE(bell, std::chrono::milliseconds(950));
    EXPECT_LT(bell, std::chrono::milliseconds(1900));
    char byte = 0;
    EXPECT_EQ(::read(output.ends[0], &byte, 1), 1);
    EXPECT_EQ(byte, '\a');
    while (session.readKey() == 0) {
    }
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1950));
    EXPECT_EQ(session.ended(), SessionEnd::kIdleLimit);
}

TEST_F(IdlePollTest, AByteEndsTheWaitAndNulsAreNotKeys) {
    ASSERT_EQ(::write(line_.ends[1], "\0x", 2), 2);
    EXPECT_EQ(session_.readKey(), 'x');
    EXPECT_EQ(session_.lastKeyFromCaller(), 1);
}

TEST_F(IdlePollTest, TheEndOfTheLineIsALostCarrierAfterTheBytesBeforeIt) {
    ASSERT_EQ(::write(line_.ends[1], "ab", 2), 2);
    line_.closeEnd(1);
    EXPECT_EQ(session_.readKey(), 'a');
    EXPECT_EQ(session_.readKey(), 'b');
    // Polls find nothing for a moment, so that a decoder's short wait ends
    // as on a quiet line; then every poll is Esc.
    EXPECT_EQ(session_.readKey(), 0);
    std::this_thread::sleep_for(
        std::chrono::milliseconds(CallerSession::kEndGraceMilliseconds + 50));
    EXPECT_EQ(session_.readKey(), CallerSession::kEsc);
    EXPECT_EQ(session_.readKey(), CallerSession::kEsc);
    EXPECT_EQ(session_.ended(), SessionEnd::kCarrierLost);
}

// Where the line still takes bytes, the terminal's ending is the last of
// them.
TEST_F(IdlePollTest, AfterTheCarrierIsLostOutputIsDropped) {
    session_.noteHangUp();
    session_.writeText("gone");
    session_.flush();
    session_.leave();
    output_.closeEnd(1);
    std::string sent;
    char block[256];
    for (ssize_t got; (got = ::read(output_.ends[0], block, sizeof block)) > 0;) {
        sent.append(block, static_cast<std::size_t>(got));
    }
    EXPECT_EQ(sent.find("gone"), std::string::npos);
    ASSERT_GE(sent.size(), 6u);
    EXPECT_EQ(sent.substr(sent.size() - 6), "\x1b[0m\r\n");
    EXPECT_EQ(session_.readKey(), CallerSession::kEsc);
}

}  // namespace
}  // namespace qv
