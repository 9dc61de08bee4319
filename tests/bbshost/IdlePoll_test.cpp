// The key poll of a caller who sends nothing: it waits a moment for input
// (the processor is given away) and returns 0; a byte that arrives ends the
// wait at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "bbshost/CallerSession.h"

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

class IdlePollTest : public ::testing::Test {
  protected:
    Pipe line_;
    Pipe output_;
    CallerConnection connection_{line_.ends[0], output_.ends[1]};
    PlainWire wire_;
    ScreenEncoder screen_{TerminalKind::kAnsi, GlyphEncoding::kCp437};
    SteadyClock clock_;
    CallerSession session_{connection_, wire_, screen_, clock_, 0, nullptr};
};

TEST_F(IdlePollTest, AnEmptyPollWaitsAMomentAndGivesNothing) {
    const auto start = std::chrono::steady_clock::now();
    constexpr int kPolls = 200;
    for (int i = 0; i < kPolls; ++i) {
        ASSERT_EQ(session_.readKey(), 0);
    }
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_GE(spent, std::chrono::milliseconds(kPolls * CallerSession::kPollWaitMilliseconds));
    EXPECT_LT(spent, std::chrono::seconds(10));
    EXPECT_EQ(session_.ended(), SessionEnd::kNone);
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

TEST_F(IdlePollTest, AfterTheCarrierIsLostOutputIsDropped) {
    session_.noteHangUp();
    session_.writeText("gone");
    session_.flush();
    output_.closeEnd(1);
    char byte = 0;
    EXPECT_EQ(::read(output_.ends[0], &byte, 1), 0);
    EXPECT_EQ(session_.readKey(), CallerSession::kEsc);
}

}  // namespace
}  // namespace qv
