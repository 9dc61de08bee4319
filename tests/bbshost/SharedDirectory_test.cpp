// Files of a session in directories that others may write (mode 1777): what
// another user plants there (a link, a file of theirs, a FIFO, locks they
// hold) never leads the host into a file it did not make, and never keeps a
// node from a session while others are free. Where the tests run as root,
// the other user is a uid that no account has, in a child process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "tests/bbshost/CallerBoard.h"
#include "tests/support/OtherUser.h"
#include "tests/support/TestNames.h"

namespace qv {
namespace {

// A directory of mode 1777 in a scratch directory that anyone may pass
// through, as /tmp or a shared run directory is.
struct SharedDirectory {
    SharedDirectory() {
        ::chmod(top.path().c_str(), 0711);
        top.makeDirectory("shared");
        ::chmod(path().c_str(), 01777);
    }
    std::string path() const { return top.file("shared"); }
    std::string file(const std::string& name) const { return path() + "/" + name; }

    ScratchDirectory top;
};

// What a hostile user puts at a name: made by the other user where the
// tests run as root, by the tests' own user otherwise (for the cases in
// which whose it is does not matter). Returns false when it could not be
// made.
using Plant = std::function<bool(const std::string& path, const std::string& victim)>;

bool plantLink(const std::string& path, const std::string& victim) {
    return ::symlink(victim.c_str(), path.c_str()) == 0;
}

bool plantFifo(const std::string& path, const std::string&) {
    return ::mkfifo(path.c_str(), 0666) == 0;
}

// A file of the planter's, open to all, and locked as long as it lives when
// lock is set.
Plant plantOpenFile(bool lock) {
    return [lock](const std::string& path, const std::string&) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
        return fd >= 0 && ::fchmod(fd, 0666) == 0 && ::write(fd, "theirs\n", 7) == 7 &&
               (!lock || ::flock(fd, LOCK_EX) == 0);
    };
}

// A file of the planter's under a second name too.
bool plantSecondName(const std::string& path, const std::string&) {
    const std::string first = path + ".first";
    return plantOpenFile(false)(first, "") && ::link(first.c_str(), path.c_str()) == 0;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The victim: a file of root's (or the tests' user's) that nothing of the
// host may change.
constexpr const char* kVictimText = "not the host's\n";

struct Planted {
    const char* name;  // in the shared directory
    Plant plant;
};

// Plants each thing, as the other user when needsOtherUser; holds what the
// other user opened (their locks) while the object lives.
class Planter {
  public:
    Planter(const SharedDirectory& shared, const std::vector<Planted>& things, bool needsOtherUser)
        : victim_(shared.top.file("victim")) {
        shared.top.write("victim", kVictimText);
        ::chmod(victim_.c_str(), 0444);
        const std::optional<OtherUser> other = OtherUser::find();
        if (needsOtherUser && !other) {
            skip_ = true;
            return;
        }
        auto work = [this, &shared, things] {
            for (const Planted& thing : things) {
                if (!thing.plant(shared.file(thing.name), victim_)) {
                    return false;
                }
            }
            return true;
        };
        if (other) {
            process_.emplace(*other, work);
            planted_ = process_->ready();
        } else {
            planted_ = work();
        }
    }
    bool skip() const { return skip_; }
    bool planted() const { return planted_; }

    // The victim as it was: its bytes and mode 0444.
    void expectVictimUntouched() const {
        struct stat status {};
        ASSERT_EQ(::stat(victim_.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0444u);
        EXPECT_EQ(readFile(victim_), kVictimText);
    }

  private:
    std::string victim_;
    bool skip_ = false;
    bool planted_ = false;
    std::optional<ProcessAs> process_;
};

// True when a line of the system log begins with start.
bool logHas(const CallerBoard& board, const std::string& start) {
    for (const std::string& logged : board.lines("system.log")) {
        if (logged.rfind(start, 0) == 0) {
            return true;
        }
    }
    return false;
}

struct LockCase {
    const char* name;
    std::vector<Planted> planted;
    bool needsOtherUser;
    std::vector<std::string> options;
    int node;  // the session's node; 0: refused with exit 2 and reason
    // What the log says of the first planted thing (after "PATH: "), or
    // how it begins.
    const char* why;
};

void PrintTo(const LockCase& c, std::ostream* out) {
    *out << c.name;
}

class SharedRunDirectoryTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(SharedRunDirectoryTest, ASessionPassesOverWhatIsNotItsOwn) {
    const LockCase& c = GetParam();
    CallerBoard board;
    board.writeNumberedIndex(5);
    SharedDirectory run;
    Planter planter(run, c.planted, c.needsOtherUser);
    if (planter.skip()) {
        GTEST_SKIP() << OtherUser::kWhyNot;
    }
    ASSERT_TRUE(planter.planted());
    std::vector<std::string> options = {"--run-dir", run.path()};
    options.insert(options.end(), c.options.begin(), c.options.end());
    auto host = board.start(options);
    const std::string first = run.file(c.planted.front().name);
    if (c.node == 0) {
        EXPECT_EQ(host->wait(), 2);
        const std::string reason = "cannot lock a node: " + first + ": " + c.why;
        EXPECT_TRUE(contains(board.dir.read("stderr.txt"), "bbshost: " + reason))
            << board.dir.read("stderr.txt");
        EXPECT_TRUE(logHas(board, "session refused: " + reason)) << board.dir.read("system.log");
    } else {
        ASSERT_TRUE(host->receiveUntil(screenDrawn)) << board.dir.read("stderr.txt");
        host->send("\x1b");
        EXPECT_EQ(host->wait(), 0);
        EXPECT_TRUE(logHas(
            board, "session start: node " + std::to_string(c.node) + ", user -, terminal ANSI"))
            << board.dir.read("system.log");
        const std::string passed = "node 1 passed over: " + first + ": " + c.why;
        EXPECT_TRUE(logHas(board, passed)) << board.dir.read("system.log");
        EXPECT_TRUE(contains(board.dir.read("stderr.txt"), "bbshost: " + passed));
    }
    planter.expectVictimUntouched();
    // What another user made is theirs as they made it.
    for (const Planted& thing : c.planted) {
        const std::string path = run.file(thing.name);
        struct stat status {};
        ASSERT_EQ(::lstat(path.c_str(), &status), 0) << path;
        if (S_ISREG(status.st_mode)) {
            EXPECT_EQ(readFile(path), "theirs\n") << path;
        }
    }
}

const LockCase kLockCases[] = {
    {"ALinkAtNodeOneWhileTwoAndThreeAreFree",
     {{"bbshost-node-1.lock", plantLink}},
     false,
     {"--node", "auto", "--nodes", "1-3"},
     2,
     "a symbolic link, which is not followed"},
    {"ALinkToNowhereAtNodeOne",
     {{"bbshost-node-1.lock",
       [](const std::string& path, const std::string&) {
           return ::symlink("/nonexistent-for-a-test", path.c_str()) == 0;
       }}},
     false,
     {"--node", "auto"},
     2,
     "a symbolic link, which is not followed"},
    {"AFifoAtNodeOne",
     {{"bbshost-node-1.lock", plantFifo}},
     false,
     {"--node", "auto"},
     2,
     "not a regular file but a FIFO"},
    {"ASecondNameOfAnotherFileAtNodeOne",
     {{"bbshost-node-1.lock", plantSecondName}},
     false,
     {"--node", "auto"},
     2,
     "a file of 2 links"},
    {"AnotherUsersLockedAndUnlockedFilesAndALink",
     {{"bbshost-node-1.lock", plantOpenFile(false)},
      {"bbshost-node-2.lock", plantOpenFile(true)},
      {"bbshost-node-3.lock", plantLink}},
     true,
     {"--node", "auto", "--nodes", "1-4"},
     4,
     "another user's file (uid "},
    {"AFixedNodeWhoseFileIsALink",
     {{"bbshost-node-1.lock", plantLink}},
     false,
     {"--node", "1"},
     0,
     "a symbolic link, which is not followed"},
};

INSTANTIATE_TEST_SUITE_P(Planted, SharedRunDirectoryTest, ::testing::ValuesIn(kLockCases),
                         NamedBy<&LockCase::name>());

struct OpenCase {
    const char* name;
    const char* option;  // its file is "file" in the shared directory
    Plant plant;
    bool needsOtherUser;
    const char* why;  // after "OPTION: cannot open PATH: ", or how it begins
};

void PrintTo(const OpenCase& c, std::ostream* out) {
    *out << c.name;
}

class SharedFileOptionTest : public ::testing::TestWithParam<OpenCase> {};

// The session does not start: the file named cannot be opened, with the path
// and why, and what stands there and what it may lead to stay as they were.
TEST_P(SharedFileOptionTest, WhatIsPlantedAtTheNameIsNotOpened) {
    const OpenCase& c = GetParam();
    CallerBoard board;
    board.writeNumberedIndex(5);
    SharedDirectory shared;
    Planter planter(shared, {{"file", c.plant}}, c.needsOtherUser);
    if (planter.skip()) {
        GTEST_SKIP() << OtherUser::kWhyNot;
    }
    ASSERT_TRUE(planter.planted());
    auto host = board.start({c.option, shared.file("file")});
    // A FIFO without a reader must not hold the host.
    EXPECT_EQ(host->wait(10000), 2);
    const std::string message =
        std::string("bbshost: ") + c.option + ": cannot open " + shared.file("file") + ": " + c.why;
    EXPECT_TRUE(contains(board.dir.read("stderr.txt"), message)) << board.dir.read("stderr.txt");
    planter.expectVictimUntouched();
    struct stat status {};
    ASSERT_EQ(::lstat(shared.file("file").c_str(), &status), 0);
    if (S_ISREG(status.st_mode)) {
        EXPECT_EQ(readFile(shared.file("file")), "theirs\n");
    }
}

const OpenCase kOpenCases[] = {
    {"ALinkAtTheSystemLog", "--system-log", plantLink, false,
     "a symbolic link, which is not followed"},
    {"ALinkAtTheMenuLog", "--menu-log", plantLink, false, "a symbolic link, which is not followed"},
    {"ALinkAtTheLocalKeys", "--local", plantLink, false, "a symbolic link, which is not followed"},
    {"AFifoAtTheSystemLog", "--system-log", plantFifo, false, "not a regular file but a FIFO"},
    {"AnotherUsersSystemLog", "--system-log", plantOpenFile(false), true,
     "another user's file (uid "},
    {"AFileOfTwoNamesAtTheMenuLog", "--menu-log", plantSecondName, false, "a file of 2 links"},
    {"AnotherUsersKeyFile", "--local", plantOpenFile(false), true, "another user's file (uid "},
    {"AnotherUsersKeyFifo", "--local", plantFifo, true, "another user's FIFO (uid "},
};

INSTANTIATE_TEST_SUITE_P(Planted, SharedFileOptionTest, ::testing::ValuesIn(kOpenCases),
                         NamedBy<&OpenCase::name>());

// The host's own logs and keys in a shared directory serve as anywhere; a log
// it makes is open to its user and group alone, whatever the umask.
TEST(SharedFileOptionTest, ItsOwnFilesThereServeAndANewLogIsMode0640) {
    CallerBoard board;
    board.writeNumberedIndex(5);
    SharedDirectory shared;
    ASSERT_EQ(::mkfifo(shared.file("keys").c_str(), 0600), 0);
    const mode_t umask = ::umask(0);
    auto host = board.start({"--system-log", shared.file("system.log"), "--menu-log",
                             shared.file("menu.log"), "--local", shared.file("keys")});
    ::umask(umask);
    ASSERT_TRUE(host->receiveUntil(screenDrawn)) << board.dir.read("stderr.txt");
    host->send("\x1b");
    EXPECT_EQ(host->wait(), 0);
    for (const char* log : {"system.log", "menu.log"}) {
        struct stat status {};
        ASSERT_EQ(::stat(shared.file(log).c_str(), &status), 0) << log;
        EXPECT_EQ(status.st_mode & 07777, 0640u) << log;
    }
    EXPECT_TRUE(contains(readFile(shared.file("system.log")), "session end: node 1"))
        << readFile(shared.file("system.log"));
}

}  // namespace
}  // namespace qv
