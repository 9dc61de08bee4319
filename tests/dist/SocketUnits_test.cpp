// The listener of dist/systemd as systemd runs it: the service unit's
// command line and environment, started for each connection by
// systemd-socket-activate on a loopback port, serving callers over telnet
// on one board at the same time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "terminal/TerminalGlyphs.h"
#include "tests/bbshost/CallerBoard.h"
#include "tests/dist/SocketActivation.h"
#include "tests/dist/TelnetCaller.h"

namespace qv {
namespace {

// TagChar's default (16), as a code page 437 caller is sent it: its
// printable stand-in.
const std::uint8_t kTagChar =
    static_cast<std::uint8_t>(qv::terminalGlyph(16, qv::GlyphEncoding::kCp437)[0]);
const std::string kServiceUnit = QV_SOURCE_DIR "/dist/systemd/quorvik@.service";

// The caller's screen: the unit fixes no character set, and a caller who
// answers no probe is sent code page 437.
RecordedScreen screenOf(const std::string& received) { return callerScreen(received); }

class SocketUnitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!SocketActivation::available()) {
            GTEST_SKIP() << SocketActivation::kProgram << " is missing (Debian's systemd)";
        }
        prefix.makeDirectory("bin");
        prefix.makeDirectory("lib");
        prefix.makeDirectory("lib/quorvik");
        ASSERT_EQ(::symlink(QV_BIN_DIR "/bbshost", prefix.file("bin/bbshost").c_str()), 0);
        ASSERT_EQ(
            ::symlink(QV_BIN_DIR "/quorvik.so", prefix.file("lib/quorvik/quorvik.so").c_str()), 0);
    }

    // A value of the unit with the installed prefix and the example board
    // made the test's.
    std::string ours(const std::string& value) const {
        return replaced(replaced(value, "@CMAKE_INSTALL_PREFIX@", prefix.path()), "/bbs/quorvik",
                        board.dir.path());
    }

    // The listener running the unit's command line, with a menu log added
    // to see the requests, and wrapper's words (a program that runs the
    // command) in front.
    std::unique_ptr<SocketActivation> listen(const std::vector<std::string>& wrapper = {}) const {
        const std::vector<std::string> start = unitValues(kServiceUnit, "ExecStart");
        EXPECT_EQ(start.size(), 1u);
        std::vector<std::string> command = words(ours(start.empty() ? "" : start.front()));
        command.insert(command.begin() + 1, {"--menu-log", board.menuLog()});
        command.insert(command.begin(), wrapper.begin(), wrapper.end());
        std::vector<std::string> environment;
        for (const std::string& entry : unitValues(kServiceUnit, "Environment")) {
            environment.push_back(ours(entry));
        }
        return std::make_unique<SocketActivation>(command, environment, board.errors());
    }

    // The nodes of the sessions that started, from the system log's lines.
    std::multiset<int> startedNodes() const {
        std::multiset<int> nodes;
        for (const std::string& line : board.lines("quorvik.log")) {
            if (line.rfind("session start: node ", 0) == 0) {
                nodes.insert(std::stoi(line.substr(20)));
            }
        }
        return nodes;
    }

    CallerBoard board;
    ScratchDirectory prefix;
};

TEST_F(SocketUnitTest, TwoCallersAtOnceGetNodesOneAndTwo) {
    board.writeNumberedIndex(5);
    auto listener = listen();
    ASSERT_TRUE(listener->listening()) << board.dir.read("stderr.txt");
    TelnetCaller first(listener->port());
    TelnetCaller second(listener->port());
    ASSERT_TRUE(first.receiveUntil(screenDrawn)) << board.dir.read("stderr.txt");
    ASSERT_TRUE(second.receiveUntil(screenDrawn));
    EXPECT_EQ(startedNodes(), (std::multiset<int>{1, 2}));
    first.send("\x1b");
    second.send("\x1b");
    EXPECT_TRUE(first.waitForEnd());
    EXPECT_TRUE(second.waitForEnd());
    EXPECT_TRUE(listener->waitForSessions());
    EXPECT_EQ(board.lines("quorvik.log").size(), 4u) << board.dir.read("quorvik.log");  // two starts, two ends
}

// The unit's MemoryDenyWriteExecute=yes: under the system call filter that
// systemd installs for it, bbshost loads the extension and serves a caller.
TEST_F(SocketUnitTest, TheExtensionLoadsWhereNoMemoryMayBeWritableAndExecutable) {
    if (QV_UNDER_MEMCHECK) {
        GTEST_SKIP()
            << "valgrind runs the program as code it writes: no filter of this kind fits it";
    }
    ASSERT_EQ(unitValues(kServiceUnit, "MemoryDenyWriteExecute"), std::vector<std::string>{"yes"});
    board.writeNumberedIndex(3);
    auto listener = listen({QV_DENY_WRITE_EXECUTE});
    ASSERT_TRUE(listener->listening()) << board.dir.read("stderr.txt");
    TelnetCaller caller(listener->port());
    ASSERT_TRUE(caller.receiveUntil(screenDrawn)) << board.dir.read("stderr.txt");
    caller.send("\x1b");
    EXPECT_TRUE(caller.waitForEnd());
    EXPECT_TRUE(listener->waitForSessions());
    const std::vector<std::string> log = board.lines("quorvik.log");
    ASSERT_EQ(log.size(), 2u) << board.dir.read("stderr.txt");
    EXPECT_EQ(log.back().rfind("session end: node 1", 0), 0u) << log.back();
}

// A menu log record of a file request: its list file's node and the lines
// that it listed.
struct Request {
    int node = 0;
    std::vector<std::string> listed;
};

std::vector<Request> requestsIn(const std::vector<std::string>& menuLog) {
    std::vector<Request> requests;
    for (const std::string& line : menuLog) {
        const std::size_t list = line.find("TOPFILES.");
        if (line.rfind("32 /F=@", 0) == 0 && list != std::string::npos) {
            requests.push_back(Request{std::stoi(line.substr(list + 9)), {}});
        } else if (line.rfind("  ", 0) == 0 && !requests.empty()) {
            requests.back().listed.push_back(line.substr(2));
        }
    }
    return requests;
}

// Twenty callers, each on the entry of its own number, tag it and press g at
// the same moment: each request names the list file of its own node and
// lists that caller's entry alone, none is lost, no list file stays.
TEST_F(SocketUnitTest, TwentyCallersTagAndRequestAtTheSameMoment) {
    constexpr int kCallers = 20;
    board.writeNumberedIndex(kCallers);
    auto listener = listen();
    ASSERT_TRUE(listener->listening()) << board.dir.read("stderr.txt");
    std::vector<std::unique_ptr<TelnetCaller>> callers;
    for (int i = 0; i < kCallers; ++i) {
        callers.push_back(std::make_unique<TelnetCaller>(listener->port()));
    }
    for (int i = 0; i < kCallers; ++i) {
        ASSERT_TRUE(callers[i]->receiveUntil(screenDrawn)) << "caller " << i;
        std::string keys;
        for (int down = 0; down < i; ++down) {
            keys += "\x1b[B";
        }
        callers[i]->send(keys + " ");
    }
    // Each sees its tag on its own row before all press g.
    for (int i = 0; i < kCallers; ++i) {
        ASSERT_TRUE(callers[i]->receiveUntil([i](const std::string& received) {
            const RecordedScreen screen = screenOf(received);
            return screen.at(16, 3 + i).ch == kTagChar && screen.at(17, 3 + i).ch == kTagChar;
        })) << "caller "
            << i;
    }
    std::vector<std::size_t> before;
    for (auto& caller : callers) {
        before.push_back(caller->received().size());
    }
    for (auto& caller : callers) {
        caller->send("g");
    }
    for (int i = 0; i < kCallers; ++i) {
        // The screen is drawn again once the request has returned.
        ASSERT_TRUE(callers[i]->receiveUntil([&before, i](const std::string& received) {
            return screenDrawn(received.substr(before[i]));
        })) << "caller "
            << i;
        callers[i]->send("\x1b");
    }
    for (auto& caller : callers) {
        EXPECT_TRUE(caller->waitForEnd());
    }
    ASSERT_TRUE(listener->waitForSessions());

    const std::vector<Request> requests = requestsIn(board.lines("menu.log"));
    ASSERT_EQ(requests.size(), static_cast<std::size_t>(kCallers));
    std::set<int> nodes;
    std::set<std::string> listed;
    for (const Request& request : requests) {
        nodes.insert(request.node);
        ASSERT_EQ(request.listed.size(), 1u) << "node " << request.node;
        listed.insert(request.listed.front());
    }
    EXPECT_EQ(nodes.size(), static_cast<std::size_t>(kCallers));
    EXPECT_EQ(*nodes.rbegin(), kCallers);  // nodes 1 to 20
    std::set<std::string> tagged;
    for (int n = 1; n <= kCallers; ++n) {
        const TopFile file = numberedFile(n);
        tagged.insert("[" + std::to_string(file.area) + "]" + file.name);
    }
    EXPECT_EQ(listed, tagged);
    EXPECT_EQ(startedNodes().size(), static_cast<std::size_t>(kCallers));
    EXPECT_TRUE(board.listFiles().empty());
}

}  // namespace
}  // namespace qv
