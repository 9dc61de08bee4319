// Every end of a session leaves the caller's terminal clean, with the last
// bytes the colour's reset and CR LF, the cursor at the start of the line
// below the module's last text; at a limit the caller first reads why, on
// the module's last row (24, so that the fresh line below scrolls nothing).
// Nothing goes after the ending.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "base/PrintableText.h"
#include "bbshost/session/CallerSession.h"
#include "bbshost/session/SessionFarewell.h"
#include "tests/bbshost/CallerScreen.h"
#include "tests/support/FakeTerminalInput.h"
#include "tests/support/TestNames.h"

namespace qv {
namespace {

constexpr std::uint32_t kIdleSeconds = 300;

// The caller's two pipes, closed with it; the output never blocks.
struct CallerPipes {
    CallerPipes() {
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC | O_NONBLOCK) != 0) {
            ADD_FAILURE() << "no pipes";
        }
    }
    ~CallerPipes() {
        for (int fd : {in[0], in[1], out[0], out[1]}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
};

// A session on pipes whose clock only the test moves.
class EndingLine {
  public:
    // Everything the caller has received so far.
    const std::string& received() {
        char block[4096];
        for (ssize_t got; (got = read(pipes_.out[0], block, sizeof block)) > 0;) {
            received_.append(block, static_cast<std::size_t>(got));
        }
        return received_;
    }
    void hangUpInput() {
        close(pipes_.in[1]);
        pipes_.in[1] = -1;
    }
    // Polls as a module that reads the clock between polls; the key.
    std::int16_t poll() {
        session.noteTickRead();
        return session.readKey();
    }

  private:
    CallerPipes pipes_;
    std::string received_;
    CallerConnection connection_{pipes_.in[0], pipes_.out[1]};
    PlainWire wire_;
    std::unique_ptr<ScreenEncoder> screen_ =
        screenEncoderFor(TerminalKind::kAnsi, GlyphEncoding::kCp437);

  public:
    FakeClock clock;
    CallerSession session{connection_, wire_, *screen_, clock, kIdleSeconds, nullptr};
};

struct EndingCase {
    const char* name;
    // Ends the session after the module's screen is out.
    std::function<void(EndingLine&)> end;
    SessionEnd ended;
    std::string farewell;  // on row 24; empty: the module's own last row stays
    int freshRow;          // where the cursor is left, at column 1
};

void PrintTo(const EndingCase& c, std::ostream* out) {
    *out << c.name;
}

const EndingCase kEndings[] = {
    {"Esc",
     [](EndingLine& line) {
         // The module's own way out: its closing line, then it returns.
         line.session.moveCursor(1, 24);
         line.session.writeText("closing line");
         line.session.leave();
     },
     SessionEnd::kNone, "", 25},
    {"IdleLimit",
     [](EndingLine& line) {
         line.clock.now = kIdleSeconds * 1000;
         EXPECT_EQ(line.poll(), CallerSession::kEsc);
     },
     SessionEnd::kIdleLimit, "No key for 5 minutes: goodbye.", 25},
    {"TimeLimit",
     [](EndingLine& line) {
         line.session.setTimeLimit(2 * 60'000);
         line.clock.now = 2 * 60'000;
         EXPECT_EQ(line.poll(), CallerSession::kEsc);
     },
     SessionEnd::kTimeLimit, "Your time is up: goodbye.", 25},
    {"LostCarrier",
     [](EndingLine& line) {
         // The caller's input is gone; the output still takes bytes.
         line.hangUpInput();
         EXPECT_EQ(line.poll(), 0);
         line.clock.now = CallerSession::kEndGraceMilliseconds + 1;
         EXPECT_EQ(line.poll(), CallerSession::kEsc);
     },
     SessionEnd::kCarrierLost, "", 4},
};

class SessionEndingTest : public ::testing::TestWithParam<EndingCase> {};

TEST_P(SessionEndingTest, TheTerminalIsLeftCleanOnAFreshLine) {
    const EndingCase& c = GetParam();
    EndingLine line;
    line.session.writeText("\f");
    line.session.moveCursor(1, 3);
    line.session.setColour(0x1E);
    line.session.writeText("highlight");
    EXPECT_EQ(line.poll(), 0);
    const std::size_t screen = line.received().size();
    c.end(line);
    // What the module does on its way out after an end is dropped.
    line.session.moveCursor(1, 10);
    line.session.writeText("after the end");
    line.session.leave();
    EXPECT_EQ(line.session.ended(), c.ended);

    const std::string received = line.received();
    ASSERT_GE(received.size(), screen + 6);
    EXPECT_EQ(received.substr(received.size() - 6), "\x1b[0m\r\n")
        << printable(received.substr(screen));
    const RecordedScreen shown = callerScreen(received);
    EXPECT_EQ(callerCursor(received), (ScreenPosition{1, c.freshRow}));
    EXPECT_EQ(shown.trimmedRow(3), "highlight");
    EXPECT_EQ(shown.trimmedRow(10), "");
    if (!c.farewell.empty()) {
        EXPECT_EQ(shown.trimmedRow(24), c.farewell);
        EXPECT_EQ(shown.at(1, 24).attribute, 0x07);
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, SessionEndingTest, ::testing::ValuesIn(kEndings),
                         NamedBy<&EndingCase::name>());

TEST(SessionFarewellTest, TheIdleLimitIsToldInWholeMinutesOrInSeconds) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {300, "No key for 5 minutes: goodbye."},
        {60, "No key for 1 minute: goodbye."},
        {90, "No key for 90 seconds: goodbye."},
        {1, "No key for 1 second: goodbye."},
    };
    for (const auto& [seconds, line] : cases) {
        EXPECT_EQ(idleLimitFarewell(seconds), line) << seconds;
    }
}

}  // namespace
}  // namespace qv
