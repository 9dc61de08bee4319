// A caller on a real terminal: bbshost in a tmux pane, and the real telnet
// client in a pane connected over the loopback to bbshost --telnet behind
// socat.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/bbshost/CallerBoard.h"
#include "tests/support/LoopbackPort.h"
#include "tests/support/ShellCommand.h"

namespace qv {
namespace {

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

TEST_F(TerminalCallerTest, TheModuleRunsForACallerOverTelnet) {
    for (const char* program : {"tmux", "telnet", "socat"}) {
        if (!installed(program)) {
            GTEST_SKIP() << program << " is not installed";
        }
    }
    const int port = freeLoopbackPort();
    ASSERT_NE(port, 0);
    const std::string host = std::string(QV_BIN_DIR) + "/bbshost --telnet --utf8 --sysdir " +
                             board.dir.path() + " --menu-log " + board.menuLog() + " " +
                             QV_BIN_DIR + "/quorvik.so";
    const std::string listener = "timeout 60 socat TCP-LISTEN:" + std::to_string(port) +
                                 ",bind=127.0.0.1,reuseaddr SYSTEM:'" + host + "; echo $? > " +
                                 board.dir.file("host.rc") + "' 2> " + board.dir.file("socat.err") +
                                 "; echo $? > " + board.dir.file("socat.rc");
    std::thread server([&] { run(listener); });
    // The client tries until the listener is up.
    pane.start("for i in 1 2 3 4 5 6 7 8 9 10; do telnet 127.0.0.1 " + std::to_string(port) +
               " && break; sleep 0.5; done");

    EXPECT_TRUE(eventually([&] { return pane.shows(24, ")raw"); })) << pane.tmux("capture-pane -p");
    EXPECT_TRUE(pane.shows(2, "(download top files)"));
    EXPECT_TRUE(pane.shows(3, "[FILE01.ZIP"));
    tagTheSecondFile();
    pane.keys("g");
    EXPECT_TRUE(eventually([&] { return board.lines("menu.log").size() == 2; }));
    pane.keys("Escape");
    EXPECT_TRUE(eventually([&] { return !board.dir.read("socat.rc").empty(); }));
    server.join();
    EXPECT_EQ(board.dir.read("socat.rc"), "0\n") << board.dir.read("socat.err");
    EXPECT_EQ(board.dir.read("host.rc"), "0\n");
    const std::vector<std::string> log = board.lines("menu.log");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "  [2]FILE02.ZIP");
    EXPECT_TRUE(board.listFiles().empty());
}

}  // namespace
}  // namespace qv
