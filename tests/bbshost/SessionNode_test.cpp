// Sessions on one board each hold a node: --node auto takes the lowest free
// one of --nodes, a fixed node that another session holds is refused, a full
// range is refused, and a node is free again as soon as its holder has gone,
// however it went.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bbshost/session/NodeLock.h"
#include "tests/bbshost/CallerBoard.h"
#include "tests/support/TestNames.h"

namespace qv {
namespace {

bool logHas(const CallerBoard& board, const std::string& line) {
    for (const std::string& logged : board.lines("system.log")) {
        if (logged == line) {
            return true;
        }
    }
    return false;
}

// Holds the nodes as another session would.
std::vector<std::unique_ptr<NodeLock>> hold(const std::string& directory,
                                            const std::vector<std::uint16_t>& nodes) {
    std::vector<std::unique_ptr<NodeLock>> locks;
    for (std::uint16_t node : nodes) {
        Result<NodeClaim> claim = claimNode(directory, node);
        EXPECT_TRUE(claim && claim->lock) << node << ": " << claim.error();
        if (claim) {
            locks.push_back(std::move(claim->lock));
        }
    }
    return locks;
}

struct NodeCase {
    const char* name;
    std::vector<std::uint16_t> held;
    std::vector<std::string> options;
    // A session that runs: its node. A refused one: 0, and what standard
    // error, the caller and the system log are told.
    int node;
    const char* refusal = "";
    const char* callerLine = "";
};

void PrintTo(const NodeCase& c, std::ostream* out) {
    *out << c.name;
}

class SessionNodeTest : public ::testing::TestWithParam<NodeCase> {
  protected:
    CallerBoard board;
};

TEST_P(SessionNodeTest, TakesItsNodeOrIsRefused) {
    const NodeCase& c = GetParam();
    board.writeNumberedIndex(5);
    const std::vector<std::unique_ptr<NodeLock>> others = hold(board.dir.path(), c.held);
    auto host = board.start(c.options);
    if (c.node == 0) {
        EXPECT_EQ(host->wait(), 5);
        EXPECT_TRUE(contains(host->received(), c.callerLine)) << host->received();
        EXPECT_TRUE(contains(board.dir.read("stderr.txt"), std::string("bbshost: ") + c.refusal))
            << board.dir.read("stderr.txt");
        EXPECT_TRUE(logHas(board, std::string("session refused: ") + c.refusal));
        return;
    }
    ASSERT_TRUE(host->receiveUntil(screenDrawn));
    host->send("\x1b");
    EXPECT_EQ(host->wait(), 0);
    const std::string session = "node " + std::to_string(c.node) + ", user -, terminal ANSI";
    EXPECT_TRUE(logHas(board, "session start: " + session)) << board.dir.read("system.log");
    EXPECT_TRUE(logHas(board, "session end: " + session + ", extension returned"));
}

const NodeCase kNodeCases[] = {
    {"AutoWithAllNodesFree", {}, {"--node", "auto"}, 1},
    {"AutoWithNodesOneAndTwoHeld", {1, 2}, {"--node", "auto"}, 3},
    {"AutoWithAGapTakesTheLowest", {1, 3}, {"--node", "auto"}, 2},
    {"AutoInARange", {5}, {"--node", "auto", "--nodes", "5-9"}, 6},
    {"AFixedNodeThatIsFree", {1}, {"--node", "2"}, 2},
    {"AFixedNodeThatIsHeld",
     {2},
     {"--node", "2"},
     0,
     "node 2 is in use",
     "Node 2 is in use. Please call again later."},
    {"TheDefaultNodeHeld", {1}, {}, 0, "node 1 is in use", "Node 1 is in use."},
    {"TheRangeFull",
     {3, 4},
     {"--node", "auto", "--nodes", "3-4"},
     0,
     "all 2 nodes are busy",
     "All 2 nodes are busy. Please call again later."},
};

INSTANTIATE_TEST_SUITE_P(Nodes, SessionNodeTest, ::testing::ValuesIn(kNodeCases),
                         NamedBy<&NodeCase::name>());

// A telnet caller reads the refusal as a line of its own.
TEST(SessionNodeRefusalTest, ATelnetCallerReadsItOnALineOfItsOwn) {
    CallerBoard board;
    board.writeNumberedIndex(5);
    const auto others = hold(board.dir.path(), {1});
    auto host = board.start({"--telnet", "--node", "1"});
    EXPECT_EQ(host->wait(), 5);
    EXPECT_TRUE(contains(host->received(), "\r\nNode 1 is in use. Please call again later.\r\n"))
        << host->received();
}

TEST(SessionNodeLifeTest, ANodeIsFreeAgainAtOnceWhenItsHolderIsKilled) {
    CallerBoard board;
    board.writeNumberedIndex(5);
    auto holder = board.start({"--node", "auto"});
    ASSERT_TRUE(holder->receiveUntil(screenDrawn));
    {
        auto refused = board.start({"--node", "1"});
        EXPECT_EQ(refused->wait(), 5);
    }
    ::kill(holder->pid(), SIGKILL);
    EXPECT_EQ(holder->wait(), -1);  // ended by the signal
    auto next = board.start({"--node", "1"});
    ASSERT_TRUE(next->receiveUntil(screenDrawn));
    next->send("\x1b");
    EXPECT_EQ(next->wait(), 0);
}

TEST(SessionNodeLifeTest, TheLockFilesAreInTheRunDirectory) {
    CallerBoard board;
    ScratchDirectory run;
    board.writeNumberedIndex(5);
    const auto others = hold(run.path(), {1});
    auto host = board.start({"--node", "auto", "--run-dir", run.path()});
    ASSERT_TRUE(host->receiveUntil(screenDrawn));
    EXPECT_TRUE(run.exists("bbshost-node-2.lock"));
    EXPECT_FALSE(board.dir.exists("bbshost-node-2.lock"));
    host->send("\x1b");
    EXPECT_EQ(host->wait(), 0);
    EXPECT_TRUE(logHas(board, "session start: node 2, user -, terminal ANSI"));
}

// A run directory where no lock file can be made: the session is refused
// with the file's path and the system's reason, and the caller is told
// nothing about nodes.
TEST(SessionNodeLifeTest, ALockFileThatCannotBeMadeRefusesTheSessionAndSaysWhy) {
    CallerBoard board;
    board.writeNumberedIndex(5);
    const std::string missing = board.dir.path() + "/no-such-dir";
    auto host = board.start({"--node", "auto", "--run-dir", missing});
    EXPECT_EQ(host->wait(), 2);
    const std::string reason =
        "cannot lock a node: " + missing + "/bbshost-node-1.lock: No such file or directory";
    EXPECT_TRUE(contains(board.dir.read("stderr.txt"), "bbshost: " + reason))
        << board.dir.read("stderr.txt");
    EXPECT_TRUE(logHas(board, "session refused: " + reason)) << board.dir.read("system.log");
    EXPECT_FALSE(contains(host->received(), "Node")) << host->received();
}

// Processes that claim a node at the same moment, each holding what it got
// until all have answered: never the same node twice, and none passed over
// for a lock file that another was making at that moment (each round in a
// new run directory, where no lock file is there yet).
TEST(NodeLockTest, ClaimsAtTheSameMomentNeverShareANode) {
    constexpr int kRounds = 40;
    constexpr int kClaimers = 8;
    for (int round = 0; round < kRounds; ++round) {
        ScratchDirectory run;
        int go[2];
        int answers[2];
        int release[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(answers), 0);
        ASSERT_EQ(::pipe(release), 0);
        std::vector<pid_t> claimers;
        for (int i = 0; i < kClaimers; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                char byte = 0;
                ::close(go[1]);
                ::close(release[1]);
                // All start when the go pipe closes.
                while (::read(go[0], &byte, 1) > 0) {
                }
                Result<NodeClaim> claim = claimLowestNode(run.path(), NodeRange{1, 255});
                const std::uint16_t node = claim && claim->lock ? claim->lock->node() : 0;
                [[maybe_unused]] const ssize_t put = ::write(answers[1], &node, sizeof node);
                [[maybe_unused]] const ssize_t got = ::read(release[0], &byte, 1);
                ::_exit(0);
            }
            claimers.push_back(pid);
        }
        ::close(go[0]);
        ::close(go[1]);
        ::close(answers[1]);
        ::close(release[0]);
        std::set<std::uint16_t> nodes;
        for (int i = 0; i < kClaimers; ++i) {
            std::uint16_t node = 0;
            ASSERT_EQ(::read(answers[0], &node, sizeof node), static_cast<ssize_t>(sizeof node));
            nodes.insert(node);
        }
        ::close(release[1]);
        ::close(answers[0]);
        for (pid_t pid : claimers) {
            ::waitpid(pid, nullptr, 0);
        }
        EXPECT_EQ(nodes, (std::set<std::uint16_t>{1, 2, 3, 4, 5, 6, 7, 8})) << "round " << round;
    }
}

}  // namespace
}  // namespace qv
