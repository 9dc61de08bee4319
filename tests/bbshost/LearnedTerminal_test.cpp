// What the host learns of a caller's terminal before the first screen, met
// as the caller meets it: bbshost on a socket (a caller from the network)
// with a scripted terminal that answers the cursor position probe as its own
// rules move its cursor (a UTF-8 terminal, a code page 437 one) or not at
// all; over telnet a client that tells its type and window size; on a
// terminal the window's size and its change. The screen is read by a
// terminal model that knows only its own rules (SgrTerminal).
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>

#include <chrono>

#include "tests/bbshost/CallerBoard.h"
#include "tests/bbshost/ScriptedTelnetPeer.h"
#include "tests/bbshost/SgrTerminal.h"
#include "tests/support/RecordedSession.h"

namespace qv {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kProbeAsk = "\x1b[6n";

// A caller's terminal: the model that draws what comes and answers each
// probe with its cursor's place, or answers nothing.
struct ScriptedTerminal {
    SgrRules rules;
    GlyphEncoding glyphs;
    bool answers = true;
};

const ScriptedTerminal kUtf8Terminal{SgrRules::kBoldPlain, GlyphEncoding::kUtf8};
const ScriptedTerminal kCp437Terminal{SgrRules::kAnsiSys, GlyphEncoding::kCp437};
const ScriptedTerminal kSilentTerminal{SgrRules::kAnsiSys, GlyphEncoding::kCp437, false};

// The caller's side of a session: the host's data through the terminal
// model (and on telnet through the scripted peer first).
class Caller {
  public:
    Caller(HostProcess& host, ScriptedTerminal terminal, ScriptedTelnetPeer* telnet = nullptr)
        : host_(host),
          terminal_(terminal),
          model_(terminal.rules, terminal.glyphs),
          telnet_(telnet) {}

    // Reads until the condition holds on the data so far, answering as the
    // terminal does.
    bool receiveUntil(const std::function<bool(const std::string&)>& condition) {
        return host_.receiveUntil([&](const std::string& received) {
            take(received);
            return condition(data_);
        });
    }
    const std::string& data() const { return data_; }
    // When the first probe came.
    std::optional<Clock::time_point> probedAt() const { return probedAt_; }

  private:
    void take(const std::string& received) {
        std::string fresh;
        std::string reply;
        if (telnet_ != nullptr) {
            telnet_->feed(std::string_view(received).substr(taken_), fresh, reply);
        } else {
            fresh = received.substr(taken_);
        }
        taken_ = received.size();
        for (char c : fresh) {
            data_ += c;
            model_.feed(std::string(1, c));
            if (data_.size() >= kProbeAsk.size() &&
                data_.compare(data_.size() - kProbeAsk.size(), kProbeAsk.size(), kProbeAsk) == 0) {
                probedAt_ = probedAt_.value_or(Clock::now());
                if (terminal_.answers) {
                    reply += "\x1b[" + std::to_string(model_.row()) + ";" +
                             std::to_string(model_.column()) + "R";
                }
            }
        }
        if (!reply.empty()) {
            host_.send(reply);
        }
    }

    HostProcess& host_;
    ScriptedTerminal terminal_;
    SgrTerminal model_;
    ScriptedTelnetPeer* telnet_;
    std::size_t taken_ = 0;
    std::string data_;
    std::optional<Clock::time_point> probedAt_;
};

// The screen the data shows on a terminal of those rules and glyphs.
RecordedScreen shownBy(const std::string& data, SgrRules rules, GlyphEncoding glyphs,
                       std::vector<std::string>* faults = nullptr) {
    SgrTerminal terminal(rules, glyphs);
    terminal.feed(data);
    if (faults != nullptr) {
        *faults = terminal.faults();
    }
    return looks(terminal.screen());
}

bool hasHighGlyphs(const RecordedScreen& screen) {
    for (int row = 1; row <= RecordedScreen::kRows; ++row) {
        for (int column = 1; column <= RecordedScreen::kColumns; ++column) {
            if (screen.at(column, row).ch >= 0x80) {
                return true;
            }
        }
    }
    return false;
}

class LearnedTerminalTest : public ::testing::Test {
  protected:
    LearnedTerminalTest() {
        board.writeNumberedIndex(5);
        firstScreen = looks(recordSession(board.host, "").beforeEsc);
    }

    CallerBoard board;
    RecordedScreen firstScreen;
};

// The first screen in the character set and colour form the caller's
// terminal answers to, unless --utf8 or --cp437 fixes the character set;
// read on a terminal of the rules the answer stands for (a UTF-8 answer is
// the xterm family's, whose bold may be plain).
TEST_F(LearnedTerminalTest, TheProbesAnswerChoosesTheCharacterSetUnlessAnOptionFixesIt) {
    ASSERT_TRUE(hasHighGlyphs(firstScreen));
    struct Case {
        const char* what;
        ScriptedTerminal terminal;
        std::vector<std::string> options;
        GlyphEncoding shownIn;
    };
    const Case cases[] = {
        {"a UTF-8 terminal", kUtf8Terminal, {}, GlyphEncoding::kUtf8},
        {"a code page 437 terminal", kCp437Terminal, {}, GlyphEncoding::kCp437},
        {"--cp437 and a UTF-8 terminal", kUtf8Terminal, {"--cp437"}, GlyphEncoding::kCp437},
        {"--utf8 and a code page 437 terminal", kCp437Terminal, {"--utf8"}, GlyphEncoding::kUtf8},
        {"a terminal that does not answer", kSilentTerminal, {}, GlyphEncoding::kCp437},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto host = board.start(c.options, HostProcess::Line::kSocket);
        Caller caller(*host, c.terminal);
        ASSERT_TRUE(caller.receiveUntil(screenDrawn));
        host->receiveUntilQuiet(200);
        caller.receiveUntil([](const std::string&) { return true; });
        std::vector<std::string> faults;
        EXPECT_EQ(shownBy(caller.data(), c.terminal.rules, c.shownIn, &faults), firstScreen);
        EXPECT_EQ(faults, std::vector<std::string>{});
        host->send("\x1b");
        EXPECT_EQ(host->wait(), 0);
    }
}

// A caller who answers nothing gets the first screen 0.5 s after the probe,
// not later, plus what the screen itself takes: at most what a whole session
// over a pipe takes to its first screen (start, extension and screen), on
// this machine under whatever it runs under.
TEST_F(LearnedTerminalTest, ACallerWhoAnswersNothingWaitsHalfASecondAtMost) {
    const auto pipeStart = Clock::now();
    auto piped = board.start();
    ASSERT_TRUE(piped->receiveUntil(screenDrawn));
    const auto screenTime =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pipeStart);
    piped->send("\x1b");
    EXPECT_EQ(piped->wait(), 0);

    auto host = board.start({}, HostProcess::Line::kSocket);
    Caller caller(*host, kSilentTerminal);
    ASSERT_TRUE(caller.receiveUntil(screenDrawn));
    const auto drawnAt = Clock::now();
    ASSERT_TRUE(caller.probedAt());
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(drawnAt - *caller.probedAt());
    EXPECT_GE(waited.count(), 450);
    EXPECT_LE(waited.count(), 500 + screenTime.count() + 200) << screenTime.count();
    host->send("\x1b");
    EXPECT_EQ(host->wait(), 0);
}

// A key that comes with the probe's answer is the module's; the answer is
// not.
TEST_F(LearnedTerminalTest, AKeyBesideTheAnswerReachesTheModuleAndTheAnswerDoesNot) {
    const RecordedScreen moved = looks(recordSession(board.host, "\x1b[B").beforeEsc);
    auto host = board.start({}, HostProcess::Line::kSocket);
    Caller caller(*host, kSilentTerminal);
    ASSERT_TRUE(
        caller.receiveUntil([](const std::string& data) { return contains(data, "\x1b[6n"); }));
    host->send("\x1b[1;3R\x1b[B");
    EXPECT_TRUE(caller.receiveUntil([&](const std::string& data) {
        return shownBy(data, SgrRules::kAnsiSys, GlyphEncoding::kCp437) == moved;
    })) << shownBy(caller.data(), SgrRules::kAnsiSys, GlyphEncoding::kCp437);
    host->send("\x1b");
    EXPECT_EQ(host->wait(), 0);
}

// A pipe (a script, a local program) gets no probe, and no wait.
TEST_F(LearnedTerminalTest, APipeGetsNoProbe) {
    auto host = board.start();
    Caller caller(*host, kCp437Terminal);
    ASSERT_TRUE(caller.receiveUntil(screenDrawn));
    EXPECT_FALSE(caller.probedAt());
    host->send("\x1b");
    EXPECT_EQ(host->wait(), 0);
}

// Over telnet: the type and the window size the client tells, the probe's
// UTF-8 answer; the xterm family's colours, and the system log's start line
// names what was learned.
TEST_F(LearnedTerminalTest, TelnetTellsTheTypeAndTheWindowSize) {
    ScriptedTelnetPeer telnet("XTERM-256COLOR", TerminalSize{80, 25});
    auto host = board.start({"--telnet"}, HostProcess::Line::kSocket);
    Caller caller(*host, kUtf8Terminal, &telnet);
    ASSERT_TRUE(caller.receiveUntil(screenDrawn));
    host->receiveUntilQuiet(200);
    caller.receiveUntil([](const std::string&) { return true; });
    std::vector<std::string> faults;
    EXPECT_EQ(shownBy(caller.data(), SgrRules::kBoldPlain, GlyphEncoding::kUtf8, &faults),
              firstScreen);
    EXPECT_EQ(faults, std::vector<std::string>{});
    host->send("\x1b");
    EXPECT_EQ(host->wait(), 0);
    EXPECT_TRUE(contains(board.dir.read("system.log"),
                         "terminal ANSI, learned: type XTERM-256COLOR, UTF-8, colours SGR 90-97, "
                         "window 80 x 25\n"))
        << board.dir.read("system.log");
}

const std::string kSmallLine = "Window 60 x 20: needs 80 x 24. Enlarge it, or Esc to leave.";

// A window of 60 x 20 gets the line alone; grown to 80 x 25, the screen.
TEST_F(LearnedTerminalTest, ASmallWindowIsToldItsSizeAndGetsTheScreenOnceItGrows) {
    ScriptedTelnetPeer telnet("ANSI", TerminalSize{60, 20});
    auto host = board.start({"--telnet"}, HostProcess::Line::kSocket);
    Caller caller(*host, kCp437Terminal, &telnet);
    ASSERT_TRUE(
        caller.receiveUntil([](const std::string& data) { return contains(data, kSmallLine); }));
    host->receiveUntilQuiet(200);
    caller.receiveUntil([](const std::string&) { return true; });
    const RecordedScreen small = shownBy(caller.data(), SgrRules::kAnsiSys, GlyphEncoding::kCp437);
    EXPECT_EQ(small.trimmedRow(1), kSmallLine);
    EXPECT_FALSE(screenDrawn(caller.data()));
    host->send("x\x1b[B");  // keys meanwhile are not the module's
    host->send(telnet.resize(TerminalSize{80, 25}));
    ASSERT_TRUE(caller.receiveUntil(screenDrawn));
    host->receiveUntilQuiet(200);
    caller.receiveUntil([](const std::string&) { return true; });
    EXPECT_EQ(shownBy(caller.data(), SgrRules::kAnsiSys, GlyphEncoding::kCp437), firstScreen);
    host->send("\x1b");
    EXPECT_EQ(host->wait(), 0);
}

TEST_F(LearnedTerminalTest, EscLeavesFromTheSmallWindowsLine) {
    ScriptedTelnetPeer telnet("ANSI", TerminalSize{60, 20});
    auto host = board.start({"--telnet"}, HostProcess::Line::kSocket);
    Caller caller(*host, kCp437Terminal, &telnet);
    ASSERT_TRUE(
        caller.receiveUntil([](const std::string& data) { return contains(data, kSmallLine); }));
    host->send("\x1b");
    EXPECT_EQ(host->wait(), 0);
    EXPECT_FALSE(screenDrawn(host->received())) << board.dir.read("system.log");
}

// On a terminal (the window of an SSH session, or the local console): its
// size, and SIGWINCH when it changes.
TEST_F(LearnedTerminalTest, ATerminalsWindowGrownIsRedrawn) {
    winsize size{};
    size.ws_col = 60;
    size.ws_row = 20;
    int master = -1;
    const std::string bbshost = std::string(QV_BIN_DIR) + "/bbshost";
    const std::string sysdir = board.dir.path();
    const std::string extension = std::string(QV_BIN_DIR) + "/quorvik.so";
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setenv("TERM", "ansi", 1);
        ::execl(bbshost.c_str(), "bbshost", "--cp437", "--sysdir", sysdir.c_str(),
                extension.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string data;
    const auto read = [&](const std::function<bool()>& done) {
        const auto end = Clock::now() + std::chrono::seconds(30);
        while (!done() && Clock::now() < end) {
            pollfd fd{master, POLLIN, 0};
            if (::poll(&fd, 1, 100) > 0) {
                char buffer[4096];
                const ssize_t got = ::read(master, buffer, sizeof buffer);
                if (got <= 0) {
                    break;
                }
                data.append(buffer, static_cast<std::size_t>(got));
            }
        }
        return done();
    };
    EXPECT_TRUE(read([&] { return contains(data, kSmallLine); }));
    size.ws_col = 80;
    size.ws_row = 25;
    ::ioctl(master, TIOCSWINSZ, &size);
    EXPECT_TRUE(read([&] { return screenDrawn(data); }));
    EXPECT_TRUE(read(
        [&] { return shownBy(data, SgrRules::kAnsiSys, GlyphEncoding::kCp437) == firstScreen; }));
    const std::string esc = "\x1b";
    EXPECT_EQ(::write(master, esc.data(), 1), 1);
    read([] { return false; });
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ::close(master);
}

}  // namespace
}  // namespace qv
