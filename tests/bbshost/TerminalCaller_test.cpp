// A caller on a real terminal: bbshost in a tmux pane, and the real telnet
// client (alone, and under zssh's ztelnet, which receives a download with
// rz) in a pane connected over the loopback to bbshost --telnet behind
// socat.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "codepage/Cp437.h"
#include "tests/bbshost/CallerBoard.h"
#include "tests/support/LoopbackPort.h"
#include "tests/support/RecordedSession.h"
#include "tests/support/ShellCommand.h"

namespace qv {
namespace {

using std::string_literals::operator""s;

std::string run(const std::string& command) {
    return shellOutput(command);
}

bool installed(const std::string& program) {
    return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

bool eventually(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// A private tmux server with one 80 x 25 pane.
class Pane {
  public:
    explicit Pane(const CallerBoard& board) : board_(board) {
        static int serial = 0;
        socket_ = "qvcaller-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
        std::ofstream(board.dir.file("tmux.conf")) << "set -g status off\n";
    }
    ~Pane() { tmux("kill-server"); }

    std::string tmux(const std::string& arguments) const {
        return run("tmux -L " + socket_ + " -f '" + board_.dir.file("tmux.conf") + "' " +
                   arguments + " 2>/dev/null");
    }
    void start(const std::string& script) {
        std::ofstream(board_.dir.file("pane.sh")) << script << "\nsleep 600\n";
        tmux("new-session -d -x 80 -y 25 'sh " + board_.dir.file("pane.sh") + "'");
    }
    std::string row(int number) const {
        std::istringstream in(tmux("capture-pane -p"));
        std::string line;
        for (int i = 0; i < number && std::getline(in, line); ++i) {
        }
        return line;
    }
    bool shows(int number, const std::string& text) const {
        return row(number).find(text) != std::string::npos;
    }
    void keys(const std::string& names) { tmux("send-keys " + names); }

  private:
    const CallerBoard& board_;
    std::string socket_;
};

// Five files, and a tag mark that any terminal shows.
class TerminalCallerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        board.writeNumberedIndex(5);
        board.writeSettings("[Quorvik]\nTagChar=*\n");
    }
    // Space on the second line tags it.
    void tagTheSecondFile() {
        pane.keys("Down");
        pane.keys("Space");
        EXPECT_TRUE(eventually([&] { return pane.shows(4, "**"); }))
            << pane.tmux("capture-pane -p");
    }

    CallerBoard board;
    Pane pane{board};
};

TEST_F(TerminalCallerTest, TheModuleRunsOnTheTerminalAndLeavesItAsItWas) {
    if (!installed("tmux")) {
        GTEST_SKIP() << "tmux is not installed";
    }
    const std::string modes = "stty -g > " + board.dir.file("before") + "; ";
    pane.start(modes + QV_BIN_DIR + "/bbshost --utf8 --sysdir " + board.dir.path() + " " +
               QV_BIN_DIR + "/quorvik.so; echo $? > " + board.dir.file("rc") + "; stty -g > " +
               board.dir.file("after"));
    EXPECT_TRUE(eventually([&] { return pane.shows(24, ")raw"); })) << pane.tmux("capture-pane -p");
    EXPECT_TRUE(pane.shows(1, "Velmorant v3.0r1 [quorvik module]"));
    EXPECT_TRUE(pane.shows(2, "\u2500(download top files)\u2500"));
    tagTheSecondFile();
    pane.keys("Escape");
    EXPECT_TRUE(eventually([&] { return !board.dir.read("after").empty(); }));
    EXPECT_EQ(board.dir.read("rc"), "0\n");
    EXPECT_EQ(board.dir.read("after"), board.dir.read("before"));
}

// A row of a recorded screen as the pane shows it: UTF-8, without the
// blanks at its end.
std::string shownRow(const RecordedScreen& screen, int row) {
    std::string text;
    for (int column = 1; column <= RecordedScreen::kColumns; ++column) {
        text += cp437ToUtf8(screen.at(column, row).ch);
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The screen's updates move the cursor with LF alone, which a terminal that
// turned LF into CR LF would draw a column to the left: the page turned on
// the terminal is the one the module drew, row by row.
TEST_F(TerminalCallerTest, APageTurnedOnTheTerminalIsTheOneTheModuleDrew) {
    if (!installed("tmux")) {
        GTEST_SKIP() << "tmux is not installed";
    }
    board.writeNumberedIndex(45);
    const RecordedScreen drawn = recordSession(board.host, "\x1b[B \x1b[C").beforeEsc;
    pane.start(std::string(QV_BIN_DIR) + "/bbshost --utf8 --sysdir " + board.dir.path() + " " +
               QV_BIN_DIR + "/quorvik.so");
    EXPECT_TRUE(eventually([&] { return pane.shows(24, ")raw"); })) << pane.tmux("capture-pane -p");
    tagTheSecondFile();
    pane.keys("Right");
    EXPECT_TRUE(eventually([&] { return pane.row(3) == shownRow(drawn, 3); }))
        << pane.tmux("capture-pane -p");
    for (int row = 1; row <= 24; ++row) {
        EXPECT_EQ(pane.row(row), shownRow(drawn, row)) << "row " << row;
    }
    pane.keys("Escape");
}

// bbshost --telnet behind socat on a loopback port, for one connection; the
// exit codes of both land in the board's host.rc and socat.rc. charset: the
// option that fixes the character set, or none.
class TelnetListener {
  public:
    TelnetListener(const CallerBoard& board, const std::string& options,
                   const std::string& charset = "--utf8")
        : board_(board), port_(freeLoopbackPort()) {
        const std::string host = std::string(QV_BIN_DIR) + "/bbshost --telnet " + charset +
                                 " --sysdir " + board.dir.path() + " " + options + " " +
                                 QV_BIN_DIR + "/quorvik.so";
        const std::string listener = "timeout 60 socat TCP-LISTEN:" + std::to_string(port_) +
                                     ",bind=127.0.0.1,reuseaddr SYSTEM:'" + host + "; echo $? > " +
                                     board.dir.file("host.rc") + "' 2> " +
                                     board.dir.file("socat.err") + "; echo $? > " +
                                     board.dir.file("socat.rc");
        server_ = std::thread([listener] { run(listener); });
    }
    ~TelnetListener() {
        if (server_.joinable()) {
            server_.join();
        }
    }
    int port() const { return port_; }
    // Waits for both to end; true when both ended with 0.
    bool endedWell() {
        eventually([&] { return !board_.dir.read("socat.rc").empty(); });
        server_.join();
        EXPECT_EQ(board_.dir.read("socat.rc"), "0\n") << board_.dir.read("socat.err");
        EXPECT_EQ(board_.dir.read("host.rc"), "0\n");
        return board_.dir.read("socat.rc") == "0\n" && board_.dir.read("host.rc") == "0\n";
    }

  private:
    const CallerBoard& board_;
    int port_;
    std::thread server_;
};

// True while something listens on the loopback port.
bool listening(int port) {
    char local[32];
    std::snprintf(local, sizeof local, "0100007F:%04X", port);
    std::ifstream table("/proc/net/tcp");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, address, remote, state;
        fields >> slot >> address >> remote >> state;
        if (address == local && state == "0A") {
            return true;
        }
    }
    return false;
}

TEST_F(TerminalCallerTest, TheModuleRunsForACallerOverTelnet) {
    for (const char* program : {"tmux", "telnet", "socat"}) {
        if (!installed(program)) {
            GTEST_SKIP() << program << " is not installed";
        }
    }
    TelnetListener listener(board, "--menu-log " + board.menuLog());
    ASSERT_NE(listener.port(), 0);
    // The client tries until the listener is up.
    pane.start("for i in 1 2 3 4 5 6 7 8 9 10; do telnet 127.0.0.1 " +
               std::to_string(listener.port()) + " && break; sleep 0.5; done");

    EXPECT_TRUE(eventually([&] { return pane.shows(24, ")raw"); })) << pane.tmux("capture-pane -p");
    EXPECT_TRUE(pane.shows(2, "(download top files)"));
    EXPECT_TRUE(pane.shows(3, "[FILE01.ZIP"));
    tagTheSecondFile();
    pane.keys("g");
    EXPECT_TRUE(eventually([&] { return board.lines("menu.log").size() == 2; }));
    pane.keys("Escape");
    EXPECT_TRUE(listener.endedWell());
    const std::vector<std::string> log = board.lines("menu.log");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "  [2]FILE02.ZIP");
    EXPECT_TRUE(board.listFiles().empty());
}

// Without --utf8 the host learns from the probe that the pane is UTF-8: the
// box lines arrive as UTF-8 through ztelnet (telnet -8) and plain telnet.
TEST_F(TerminalCallerTest, AUtf8PaneGetsUtf8BoxesWithoutTheOption) {
    for (const char* program : {"tmux", "telnet", "ztelnet", "socat"}) {
        if (!installed(program)) {
            GTEST_SKIP() << program << " is not installed";
        }
    }
    for (const char* client : {"ztelnet", "telnet"}) {
        SCOPED_TRACE(client);
        Pane pane{board};
        TelnetListener listener(board, "", "");
        ASSERT_NE(listener.port(), 0);
        ASSERT_TRUE(eventually([&] { return listening(listener.port()); }));
        pane.start(std::string(client) + " 127.0.0.1 " + std::to_string(listener.port()));
        EXPECT_TRUE(eventually([&] { return pane.shows(24, ")raw"); }))
            << pane.tmux("capture-pane -p");
        EXPECT_TRUE(pane.shows(2, "\u2500(download top files)\u2500"))
            << pane.tmux("capture-pane -p");
        pane.keys("Escape");
        EXPECT_TRUE(listener.endedWell());
    }
}

// The real telnet client in its 8-bit mode (`telnet -8`, as ztelnet runs
// it) takes the BINARY that the host offers, so that a Zmodem download of
// a file full of CR NUL, 0xFF and Ctrl-X arrives byte for byte; ztelnet's
// own rz receives it, as its user starts it with Ctrl-@ and "rz".
TEST_F(TerminalCallerTest, AZmodemDownloadThroughTheRealTelnetClientIsByteIdentical) {
    for (const char* program : {"tmux", "ztelnet", "socat", "sz", "rz"}) {
        if (!installed(program)) {
            GTEST_SKIP() << program << " is not installed";
        }
    }
    std::string bytes = "\r"s + '\0' + "\xff\x18\r\n\r";
    for (int i = 0; i < 2000; ++i) {
        bytes += "\r"s + '\0' + "\xff\xff\x18" + static_cast<char>(i) + "\r\r\n";
    }
    board.dir.makeDirectory("area1");
    board.dir.makeDirectory("received");
    board.dir.write("area1/file01.zip", bytes);
    board.dir.write("file-areas", "1 area1\n");
    TelnetListener listener(board, "--file-areas " + board.dir.file("file-areas") +
                                       " --system-log " + board.systemLog());
    ASSERT_NE(listener.port(), 0);
    ASSERT_TRUE(eventually([&] { return listening(listener.port()); }));
    pane.start("cd " + board.dir.file("received") + " && ztelnet 127.0.0.1 " +
               std::to_string(listener.port()));
    ASSERT_TRUE(eventually([&] { return pane.shows(24, ")raw"); })) << pane.tmux("capture-pane -p");

    pane.keys("Enter");  // the first file, by Zmodem
    ASSERT_TRUE(eventually([&] {
        return pane.tmux("capture-pane -p").find("B0000") != std::string::npos;
    })) << pane.tmux("capture-pane -p");
    pane.keys("C-@");
    ASSERT_TRUE(eventually([&] {
        return pane.tmux("capture-pane -p").find("zssh >") != std::string::npos;
    })) << pane.tmux("capture-pane -p");
    pane.keys("rz Enter");
    EXPECT_TRUE(eventually([&] {
        return board.dir.read("system.log").find("completed") != std::string::npos;
    })) << board.dir.read("system.log");
    EXPECT_TRUE(eventually([&] { return pane.shows(24, ")raw"); })) << pane.tmux("capture-pane -p");
    pane.keys("Escape");
    EXPECT_TRUE(listener.endedWell());
    EXPECT_TRUE(board.dir.read("received/file01.zip") == bytes)
        << board.dir.read("received/file01.zip").size() << " bytes of " << bytes.size();
}

}  // namespace
}  // namespace qv
