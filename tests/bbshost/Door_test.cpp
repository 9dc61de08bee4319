// bbshost end to end on the sample board, as a door: a caller that sends
// keys and runs Debian's rz when the transfer starts, on a socket passed
// through DOOR32.SYS (telnet) and on pipes (the local terminal of comm type
// 0); what goes wrong on the way.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>

#include <fstream>

#include "bbshost/session/NodeLock.h"
#include "formats/Door32Sys.h"
#include "tests/bbshost/CallerScreen.h"
#include "tests/bbshost/DoorCaller.h"
#include "tests/module/Board.h"
#include "tests/bbshost/SampleBoardFixture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

const std::string kBinDir = QV_BIN_DIR;

constexpr int kDoorHandle = 10;  // the socket's number in the host
const std::string kClear = "\x1b[2J\x1b[H";
const std::string kZmodemStart =
    "rz\r**\x18"
    "B00";
// The sender's ZFIN header; its "OO" (over and out) is the last byte of the
// protocol.
const std::string kZmodemFinish =
    "**\x18"
    "B08";
const std::string kZmodemEnd = "OO";

std::string door32(int commType, int node, int minutes = 30, int emulation = 1,
                   const std::string& handle = "ann") {
    DropFile drop;
    drop.commType = static_cast<CommType>(commType);
    drop.commHandle = kDoorHandle;
    drop.baudRate = 115200;
    drop.software = "Test BBS 1.0";
    drop.userRecord = 7;
    drop.realName = "Ann Smith";
    drop.handle = handle;
    drop.securityLevel = 50;
    drop.minutesLeft = minutes;
    drop.emulation = static_cast<Emulation>(emulation);
    drop.node = static_cast<std::uint16_t>(node);
    return door32sys::text(drop);
}

// One session of bbshost for a caller; either on a socket pair (door,
// telnet) or on two pipes (plain).
class DoorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        signal(SIGPIPE, SIG_IGN);
        // Programs that the host leaves behind would become ours.
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        ASSERT_TRUE(board_.made);
        tmp_.makeDirectory("caller");
    }

    void TearDown() override {
        if (host_ > 0 && waitpid(host_, nullptr, WNOHANG) == 0) {
            kill(host_, SIGKILL);
            waitpid(host_, nullptr, 0);
        }
        if (caller_) {
            caller_->stop();
        }
        for (int fd : fds_) {
            close(fd);
        }
    }

    // Starts the host with a drop file of that text; extra options before
    // the extension.
    void launch(bool socket, const std::string& dropText, std::vector<std::string> options = {}) {
        telnet_ = socket;
        if (caller_) {
            caller_->stop();
        }
        if (terminal_ < 0) {  // a pseudo-terminal serves every launch of a test
            for (int fd : fds_) {
                close(fd);
            }
            fds_.clear();
        }
        tmp_.write("DOOR32.SYS", dropText);
        const std::vector<std::string> argv = hostArguments(options);
        int err = open(tmp_.file("stderr").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        int null = open("/dev/null", O_RDWR | O_CLOEXEC);
        fds_.push_back(err);
        fds_.push_back(null);
        if (terminal_ >= 0) {
            host_ = spawnProgram(argv, terminal_, terminal_, err);
            caller_ = std::make_unique<DoorCaller>(master_, master_, false);
        } else if (socket) {
            int pair[2];
            socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
            host_ = spawnProgram(argv, null, null, err, {{pair[0], kDoorHandle}});
            close(pair[0]);
            fds_.push_back(pair[1]);
            caller_ = std::make_unique<DoorCaller>(pair[1], pair[1], true);
        } else {
            int down[2], up[2];
            pipe2(down, O_CLOEXEC);
            pipe2(up, O_CLOEXEC);
            host_ = spawnProgram(argv, up[0], down[1], err);
            close(up[0]);
            close(down[1]);
            fds_.push_back(down[0]);
            fds_.push_back(up[1]);
            caller_ = std::make_unique<DoorCaller>(down[0], up[1], false);
        }
        ASSERT_GT(host_, 0);
    }

    // bbshost with the drop file, the board, both logs and the extra options.
    std::vector<std::string> hostArguments(const std::vector<std::string>& options) const {
        std::vector<std::string> argv = {
            kBinDir + "/bbshost",   "--dropfile", tmp_.file("door32.sys"), "--sysdir",
            board_.path(),          "--menu-log", tmp_.file("menu.log"),   "--system-log",
            tmp_.file("system.log")};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(kBinDir + "/quorvik.so");
        return argv;
    }

    // Replaces the board's TOPFILES.IDX with one of these entries, as a
    // damaged or hand-made index would stand.
    void writeIndex(const std::vector<TopFile>& files) {
        std::vector<std::uint8_t> bytes;
        for (const TopFile& file : files) {
            const TopFileEntry::Record record = recordOf(file);
            bytes.insert(bytes.end(), record.begin(), record.end());
        }
        board_.scratch.write("bbs/TOPFILES.IDX", bytes);
    }

    // Starts the host for a caller on node, and waits for the list.
    void start(bool socket, int node, std::vector<std::string> options = {}) {
        node_ = node;
        launch(socket, door32(socket ? 2 : 0, node), options);
        ASSERT_TRUE(caller_->waitForText("PKZ204G.EXE")) << caller_->received();
    }

    // The host's exit code once it has ended by itself.
    int exitCode() {
        int status = waitProgram(host_);
        host_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Sends key; rz starts when the sender does, as a terminal program's
    // automatic download. rz's wait status. mark: where in what the caller
    // received the transfer began.
    int downloadWith(const std::string& key, std::size_t& mark) {
        mark = caller_->received().size();
        caller_->receiveOnZmodemStart(tmp_.file("caller"));
        caller_->send(key);
        return caller_->waitForReceiver();
    }

    // Esc, and the host's exit status. (Keys that come within moments of a
    // transfer's end are thrown away with the receiver's last bytes, so a
    // test waits for the screen first, as a caller would.)
    int leave() {
        caller_->send("\x1b");
        int status = waitProgram(host_);
        host_ = -1;
        return status;
    }

    std::string areaFile(const std::string& lowerName) const {
        return board_.file("files/area1/" + lowerName);
    }
    std::string listFile() const { return "TOPFILES." + std::to_string(node_); }

    // The bytes from the screen's clearing before the transfer that began
    // after mark up to the Zmodem start, and from the Zmodem end to the next
    // byte of the screen; both must be empty.
    void expectNothingAroundTheTransfer(std::size_t mark) {
        std::string all = caller_->received();
        std::size_t start = all.find(kZmodemStart, mark);
        ASSERT_NE(start, std::string::npos);
        std::size_t clear = all.rfind(kClear, start);
        ASSERT_NE(clear, std::string::npos);
        EXPECT_EQ(all.substr(clear + kClear.size(), start - clear - kClear.size()), "");
        std::size_t finish = all.find(kZmodemFinish, start);
        ASSERT_NE(finish, std::string::npos);
        std::size_t end = all.find(kZmodemEnd, finish);
        ASSERT_NE(end, std::string::npos);
        ASSERT_TRUE(caller_->waitForText(kClear, end));  // the module's redraw
        all = caller_->received();
        std::size_t redraw = end + kZmodemEnd.size();
        EXPECT_EQ(all.compare(redraw, 1, "\x1b"), 0)
            << "after the transfer: " << all.substr(redraw, 40);
    }

    std::vector<std::string> logLines(const std::string& name) const {
        std::vector<std::string> lines;
        std::string text = tmp_.read(name);
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return lines;
    }
    bool logHas(const std::string& name, const std::string& line) const {
        for (const std::string& l : logLines(name)) {
            if (l.find(line) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    void enterThenTagged(bool socket, int node);

    // The host's standard input and output become a pseudo-terminal.
    void onTerminal() {
        ASSERT_EQ(openpty(&master_, &terminal_, nullptr, nullptr, nullptr), 0);
        fcntl(master_, F_SETFD, FD_CLOEXEC);
        fcntl(terminal_, F_SETFD, FD_CLOEXEC);
        fds_.push_back(master_);
        fds_.push_back(terminal_);
    }
    int master_ = -1;
    int terminal_ = -1;

    ChildWatch children_;
    SampleBoardFixture board_;
    ScratchDirectory tmp_;
    std::unique_ptr<DoorCaller> caller_;
    std::vector<int> fds_;
    pid_t host_ = -1;
    bool telnet_ = false;
    int node_ = 1;
};

// Enter sends the current entry, Space Space g the two tagged ones, each
// byte for byte, with no byte of the host's around the transfers.
void DoorTest::enterThenTagged(bool socket, int node) {
    start(socket, node);
    std::size_t mark = 0;
    ASSERT_EQ(downloadWith("\r", mark), 0);
    EXPECT_EQ(tmp_.read("caller/pkz204g.exe"), areaFile("pkz204g.exe"));
    expectNothingAroundTheTransfer(mark);

    caller_->send("  ");  // tags PKZ204G.EXE and ARJ250.EXE
    ASSERT_TRUE(caller_->waitForText("LHA255E.EXE", mark));
    std::remove(tmp_.file("caller/pkz204g.exe").c_str());
    ASSERT_EQ(downloadWith("g", mark), 0);
    EXPECT_EQ(tmp_.read("caller/pkz204g.exe"), areaFile("pkz204g.exe"));
    EXPECT_EQ(tmp_.read("caller/arj250.exe"), areaFile("arj250.exe"));
    expectNothingAroundTheTransfer(mark);

    EXPECT_EQ(leave(), 0);
    EXPECT_FALSE(board_.scratch.exists("bbs/" + listFile()));
    EXPECT_TRUE(logHas("menu.log", "  [1]ARJ250.EXE"));
    std::string session = "node " + std::to_string(node) + ", user ann, terminal ANSI";
    EXPECT_TRUE(logHas("system.log", "session start: " + session));
    EXPECT_TRUE(
        logHas("system.log", "download [1]pkz204g.exe 15778 bytes Zmodem: completed (exit 0)"));
    EXPECT_TRUE(
        logHas("system.log", "download [1]arj250.exe 2823 bytes Zmodem: completed (exit 0)"));
    EXPECT_TRUE(logHas("system.log", "session end: " + session + ", extension returned"));
    EXPECT_TRUE(children_.noChildLeft());
}

TEST_F(DoorTest, EnterAndTaggedEntriesOverTheDoorSocket) {
    enterThenTagged(true, 3);
}

TEST_F(DoorTest, EnterAndTaggedEntriesOverPipes) {
    enterThenTagged(false, 5);
}

TEST_F(DoorTest, AFileMissingFromItsAreaIsSkippedAndTheRestSent) {
    std::remove((board_.path() + "/files/area1/arj250.exe").c_str());
    start(false, 2);
    caller_->send("  ");
    ASSERT_TRUE(caller_->waitForText("LHA255E.EXE"));
    std::size_t mark = 0;
    ASSERT_EQ(downloadWith("g", mark), 0);
    EXPECT_EQ(tmp_.read("caller/pkz204g.exe"), areaFile("pkz204g.exe"));
    EXPECT_FALSE(tmp_.exists("caller/arj250.exe"));
    std::string all = caller_->received();
    std::size_t told = all.find("[1]ARJ250.EXE: not in file area 1, skipped\r\n", mark);
    EXPECT_NE(told, std::string::npos);
    EXPECT_LT(told, all.find(kZmodemStart, mark));
    ASSERT_TRUE(caller_->waitForText(kClear, all.find(kZmodemFinish, mark)));
    EXPECT_EQ(leave(), 0);
    EXPECT_TRUE(logHas("system.log", "download [1]ARJ250.EXE: not in file area 1, skipped"));
    EXPECT_TRUE(logHas("system.log", "download [1]pkz204g.exe 15778 bytes Zmodem: completed"));
    EXPECT_FALSE(board_.scratch.exists("bbs/" + listFile()));
    EXPECT_TRUE(children_.noChildLeft());
}

TEST_F(DoorTest, AnUnknownProtocolKeySendsNothingAndTheSessionGoesOn) {
    start(false, 1, {"--protocol", "Q"});
    std::size_t mark = caller_->received().size();
    caller_->send("\r");
    ASSERT_TRUE(caller_->waitForText("Protocol Q is not known; nothing sent.", mark));
    ASSERT_TRUE(caller_->waitForText("Press a key to go on.", mark));
    mark = caller_->received().size();
    caller_->send("x");
    ASSERT_TRUE(caller_->waitForText("PKZ204G.EXE", mark));  // the module's redraw
    EXPECT_EQ(leave(), 0);
    EXPECT_TRUE(logHas("system.log", "download: Protocol Q is not known; nothing sent."));
    EXPECT_TRUE(logHas("menu.log", "32 /F=[1]PKZ204G.EXE /K=Q /Q"));
}

// A BBS that ends the door while the host waits for a key of its own.
TEST_F(DoorTest, ATerminatingSignalEndsTheWaitForAKeyToGoOn) {
    start(false, 1, {"--protocol", "Q"});
    std::size_t mark = caller_->received().size();
    caller_->send("\r");
    ASSERT_TRUE(caller_->waitForText("Press a key to go on.", mark));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(host_, SIGTERM);
    const int status = waitProgram(host_, 10000);
    host_ = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    EXPECT_TRUE(
        logHas("system.log",
               "session end: node 1, user ann, terminal ANSI, ended by the sysop (SIGTERM)"));
}

// Over telnet the host sees the Ctrl-X and stops the program; on a plain
// stream the program sees them itself and gives up.
TEST_F(DoorTest, ATransferTheReceiverAbortsLeavesTheSessionSound) {
    for (bool socket : {true, false}) {
        start(socket, 4);
        std::size_t mark = caller_->received().size();
        caller_->send("\r");
        ASSERT_TRUE(caller_->waitForText(kZmodemStart, mark));
        caller_->send(std::string(8, '\x18') + std::string(8, '\b'));  // a receiver's abort
        std::size_t start = caller_->received().find(kZmodemStart, mark);
        ASSERT_TRUE(caller_->waitForText("PKZ204G.EXE", start));
        EXPECT_EQ(leave(), 0);
        EXPECT_TRUE(logHas("system.log",
                           socket ? "Zmodem: aborted by the caller" : "Zmodem: failed (exit "));
        EXPECT_TRUE(logHas("system.log",
                           "session end: node 4, user ann, terminal ANSI, extension returned"));
        EXPECT_TRUE(children_.noChildLeft());
        std::remove(tmp_.file("system.log").c_str());
    }
}

// A caller whose terminal starts no receive (a plain telnet client, a pipe)
// sees, once the host has given up waiting, a screen with one line that
// says so and what can receive; the session goes on, and the log says "no
// receiver".
TEST_F(DoorTest, ACallerWhoseTerminalStartsNoReceiveIsToldWhatCan) {
    const std::string told =
        "Your terminal did not start a Zmodem receive: use one with Zmodem, or ztelnet.";
    for (bool socket : {true, false}) {
        SCOPED_TRACE(socket ? "telnet socket" : "pipes");
        start(socket, 2, {"--receiver-wait", "1"});
        std::size_t mark = caller_->received().size();
        const auto asked = std::chrono::steady_clock::now();
        caller_->send("\r");
        ASSERT_TRUE(caller_->waitForText("Press a key to go on.", mark));
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(10));
        const RecordedScreen screen = callerScreen(caller_->received().substr(mark));
        EXPECT_EQ(screen.trimmedRow(1), told) << screen;
        EXPECT_EQ(screen.trimmedRow(2), "Press a key to go on.") << screen;
        mark = caller_->received().size();
        caller_->send("x");
        ASSERT_TRUE(caller_->waitForText("PKZ204G.EXE", mark));  // the module's redraw
        EXPECT_EQ(leave(), 0);
        EXPECT_TRUE(logHas("system.log",
                           "download [1]pkz204g.exe 15778 bytes Zmodem: no receiver (no receiver "
                           "answered in 1 second)"));
        EXPECT_TRUE(children_.noChildLeft());
        std::remove(tmp_.file("system.log").c_str());
    }
}

TEST_F(DoorTest, ALostCarrierInTheMiddleOfATransferEndsTheSession) {
    for (bool socket : {false, true}) {
        start(socket, 6);
        caller_->send("  ");
        ASSERT_TRUE(caller_->waitForText("LHA255E.EXE"));
        std::size_t mark = caller_->received().size();
        caller_->send("g");
        ASSERT_TRUE(caller_->waitForText(kZmodemStart, mark));
        EXPECT_TRUE(board_.scratch.exists("bbs/" + listFile()));
        caller_->stop();
        for (int fd : fds_) {
            close(fd);
        }
        fds_.clear();
        EXPECT_EQ(exitCode(), 3) << socket;
        EXPECT_EQ(tmp_.read("stderr"), "bbshost: carrier lost\n");
        EXPECT_FALSE(board_.scratch.exists("bbs/" + listFile()));
        EXPECT_TRUE(logHas("system.log", "Zmodem: carrier lost"));
        EXPECT_TRUE(
            logHas("system.log", "session end: node 6, user ann, terminal ANSI, carrier lost"));
        EXPECT_TRUE(children_.noChildLeft());
        std::remove(tmp_.file("system.log").c_str());
        std::remove(tmp_.file("stderr").c_str());
    }
}

TEST_F(DoorTest, TheDropFileSetsTerminalNodeAndTimeAndTheCommandLineWins) {
    launch(false, door32(0, 3, 30, 0));  // ASCII
    EXPECT_EQ(exitCode(), 0);
    EXPECT_NE(caller_->received().find("Quorvik requires ANSI or AVATAR to run."),
              std::string::npos);
    EXPECT_TRUE(logHas("system.log", "session start: node 3, user ann, terminal ASCII"));

    launch(false, door32(0, 3, 30, 0), {"--terminal", "avatar", "--node", "9"});
    ASSERT_TRUE(caller_->waitForText("PKZ204G.EXE"));
    EXPECT_EQ(leave(), 0);
    EXPECT_TRUE(logHas("system.log", "session start: node 9, user ann, terminal AVATAR"));

    launch(false, door32(0, 3, 0, 1));  // no time left
    EXPECT_EQ(exitCode(), 4);
    EXPECT_EQ(tmp_.read("stderr"), "bbshost: time limit reached\n");
    EXPECT_TRUE(logHas("system.log", "session end: node 3, user ann, terminal ANSI, time limit"));
}

// The drop file's node is as fixed as --node N.
TEST_F(DoorTest, TheDropFilesNodeHeldByAnotherSessionIsRefused) {
    Result<NodeClaim> other = claimNode(board_.path(), 3);
    ASSERT_TRUE(other && other->lock) << other.error();
    launch(false, door32(0, 3));
    EXPECT_EQ(exitCode(), 5);
    EXPECT_EQ(tmp_.read("stderr"), "bbshost: node 3 is in use\n");
    EXPECT_TRUE(caller_->waitForText("Node 3 is in use. Please call again later."));
    EXPECT_TRUE(logHas("system.log", "session refused: node 3 is in use"));
}

// The children of a process, from /proc.
std::vector<pid_t> childrenOf(pid_t pid) {
    std::vector<pid_t> children;
    std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                       "/children");
    for (pid_t child = 0; list >> child;) {
        children.push_back(child);
    }
    return children;
}

// A transfer program that lives on after its host was killed holds none of
// the host's node: the next session gets that node at once.
TEST_F(DoorTest, AProgramThatOutlivesItsHostHoldsNoNode) {
    start(false, 3, {"--protocol-command", "Z=tail -f"});
    caller_->send("\r");  // tail -f on the file, for ever
    std::vector<pid_t> programs;
    ASSERT_TRUE(eventually([&] { return !(programs = childrenOf(host_)).empty(); }));
    ::kill(host_, SIGKILL);
    waitProgram(host_);
    host_ = -1;
    ASSERT_EQ(::kill(programs.front(), 0), 0);  // still there
    Result<NodeClaim> next = claimNode(board_.path(), 3);
    EXPECT_TRUE(next && next->lock) << next.error();
    for (pid_t program : programs) {
        ::kill(program, SIGKILL);
        waitProgram(program);
    }
    EXPECT_TRUE(children_.noChildLeft());
}

// The launcher of dist/door as a BBS package's external program runs it:
// with the example drop file, whose handle the socket takes in the door's
// process, for a caller who downloads and leaves.
TEST_F(DoorTest, TheDoorLauncherServesTheCallerOfTheExampleDropFile) {
    const std::string example = QV_SOURCE_DIR "/dist/door/DOOR32.SYS";
    std::ifstream drop(example);
    std::string commType, handle;
    std::getline(drop, commType);
    std::getline(drop, handle);
    ASSERT_EQ(commType, "2\r");
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    fds_.push_back(pair[1]);
    int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    fds_.push_back(null);
    host_ = spawnProgram(
        {"sh", QV_SOURCE_DIR "/dist/door/quorvik-door", example}, null, null, null,
        {{pair[0], std::stoi(handle)}},
        {"QUORVIK_BOARD=" + board_.path(), "QUORVIK_BBSHOST=" + kBinDir + "/bbshost",
         "QUORVIK_EXTENSION=" + kBinDir + "/quorvik.so", "QUORVIK_LOG=" + tmp_.file("system.log")});
    close(pair[0]);
    ASSERT_GT(host_, 0);
    caller_ = std::make_unique<DoorCaller>(pair[1], pair[1], true);
    ASSERT_TRUE(caller_->waitForText("PKZ204G.EXE")) << caller_->received();
    std::size_t mark = 0;
    ASSERT_EQ(downloadWith("\r", mark), 0);
    EXPECT_EQ(tmp_.read("caller/pkz204g.exe"), areaFile("pkz204g.exe"));
    ASSERT_TRUE(caller_->waitForText(kClear, caller_->received().find(kZmodemFinish, mark)));
    EXPECT_EQ(leave(), 0);
    EXPECT_TRUE(logHas("system.log", "session start: node 1, user ann, terminal ANSI"));
    EXPECT_TRUE(logHas("system.log", "download [1]pkz204g.exe 15778 bytes Zmodem: completed"));
    EXPECT_TRUE(
        logHas("system.log", "session end: node 1, user ann, terminal ANSI, extension returned"));
    EXPECT_TRUE(children_.noChildLeft());
}

TEST_F(DoorTest, ABadDropFileIsAMessageNamingTheFileAndTheLine) {
    const struct {
        std::string text;
        std::string message;  // after "bbshost: PATH"
    } cases[] = {
        {door32(0, 3).substr(0, 20), ":5: the file ends before the user record number line"},
        {"0\r\nten\r\n" + door32(0, 3).substr(5), ":2: comm handle: \"ten\" is not a number"},
        {door32(1, 3), ":1: comm type 1 (a serial port) is not supported"},
    };
    for (const auto& c : cases) {
        std::remove(tmp_.file("stderr").c_str());
        launch(false, c.text);
        EXPECT_EQ(exitCode(), 2);
        EXPECT_EQ(tmp_.read("stderr").rfind("bbshost: " + tmp_.file("door32.sys") + c.message, 0),
                  0u)
            << tmp_.read("stderr");
    }
}

TEST_F(DoorTest, ATerminalIsHandedToTheTransferAndTakenBackInRawMode) {
    onTerminal();
    start(false, 7);  // comm type 0: the local terminal
    termios raw{};
    ASSERT_EQ(tcgetattr(terminal_, &raw), 0);
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
    std::size_t mark = 0;
    ASSERT_EQ(downloadWith("\r", mark), 0);
    EXPECT_EQ(tmp_.read("caller/pkz204g.exe"), areaFile("pkz204g.exe"));
    ASSERT_TRUE(caller_->waitForText(kClear, caller_->received().find(kZmodemFinish, mark)));
    termios after{};
    ASSERT_EQ(tcgetattr(terminal_, &after), 0);
    EXPECT_EQ(after.c_lflag, raw.c_lflag);
    EXPECT_EQ(after.c_iflag, raw.c_iflag);
    EXPECT_EQ(after.c_oflag, raw.c_oflag);
    EXPECT_EQ(leave(), 0);
    EXPECT_TRUE(children_.noChildLeft());
}

// A link in a file area that leads out of it (here to a file beside the
// board; on a real one /etc/shadow) is refused over the door's socket as a
// name not in the area would be, and nothing is sent.
TEST_F(DoorTest, ALinkOutOfItsFileAreaIsNotSent) {
    tmp_.write("secret", "not for callers");
    ASSERT_EQ(
        symlink(tmp_.file("secret").c_str(), (board_.path() + "/files/area1/shadow.zip").c_str()),
        0);
    writeIndex({{9, 1, "SHADOW.ZIP", "a link out"}, {8, 1, "PKZ204G.EXE", ""}});
    start(true, 2);
    std::size_t mark = caller_->received().size();
    caller_->send("\r");
    ASSERT_TRUE(caller_->waitForText("Press a key to go on.", mark));
    const std::string all = caller_->received();
    const RecordedScreen screen = callerScreen(all.substr(mark));
    EXPECT_EQ(screen.trimmedRow(1), "[1]SHADOW.ZIP: outside its file area, skipped") << screen;
    EXPECT_EQ(screen.trimmedRow(2), "There is nothing to send.") << screen;
    EXPECT_EQ(screen.trimmedRow(3), "Press a key to go on.") << screen;
    EXPECT_EQ(all.find(kZmodemStart, mark), std::string::npos);
    EXPECT_EQ(all.find("not for callers"), std::string::npos);
    mark = all.size();
    caller_->send("x");
    ASSERT_TRUE(caller_->waitForText("PKZ204G.EXE", mark));  // the module's redraw
    EXPECT_EQ(leave(), 0);
    EXPECT_TRUE(logHas("system.log", "download [1]SHADOW.ZIP: outside its file area, skipped"));
    EXPECT_TRUE(children_.noChildLeft());
}

// A sysop who keeps an area on another disk links its directory there: the
// files are sent from where they are.
TEST_F(DoorTest, AnAreaWhoseDirectoryIsALinkIsServed) {
    tmp_.makeDirectory("disk2");
    const std::string area = board_.path() + "/files/area1";
    ASSERT_EQ(rename(area.c_str(), tmp_.file("disk2/area1").c_str()), 0);
    ASSERT_EQ(symlink(tmp_.file("disk2/area1").c_str(), area.c_str()), 0);
    start(true, 3);
    std::size_t mark = 0;
    ASSERT_EQ(downloadWith("\r", mark), 0);
    EXPECT_EQ(tmp_.read("caller/pkz204g.exe"), tmp_.read("disk2/area1/pkz204g.exe"));
    EXPECT_FALSE(tmp_.read("caller/pkz204g.exe").empty());
    ASSERT_TRUE(caller_->waitForText(kClear, caller_->received().find(kZmodemFinish, mark)));
    EXPECT_EQ(leave(), 0);
    EXPECT_TRUE(logHas("system.log", "download [1]pkz204g.exe 15778 bytes Zmodem: completed"));
}

// Names of a hand-made TOPFILES.IDX that would read as more of the command
// (" /F=" naming a file that is not in the list) or as more lines of the
// list file: Enter asks for nothing, g sends only the sound entry, and the
// menu log keeps one record a line.
TEST_F(DoorTest, IndexNamesThatWouldJoinTheCommandSendNothingElse) {
    board_.scratch.write("bbs/files/area1/a.z", "not in the list");
    board_.scratch.write("bbs/files/area1/sec.z", "not in the list either");
    writeIndex({{9, 1, "X /F=[1]A.Z", ""}, {8, 1, "X\r\n[1]SEC.Z", ""}, {7, 1, "PKZ204G.EXE", ""}});
    start(true, 4);
    caller_->send("\r");
    ASSERT_TRUE(eventually([&] { return logHas("system.log", "Quorvik: [1]X /F=[1]A.Z not"); }))
        << tmp_.read("system.log");
    std::size_t mark = 0;
    ASSERT_EQ(downloadWith("sg", mark), 0);  // every entry tagged, and asked for
    EXPECT_EQ(tmp_.read("caller/pkz204g.exe"), areaFile("pkz204g.exe"));
    EXPECT_FALSE(tmp_.exists("caller/a.z"));
    EXPECT_FALSE(tmp_.exists("caller/sec.z"));
    ASSERT_TRUE(caller_->waitForText(kClear, caller_->received().find(kZmodemFinish, mark)));
    EXPECT_EQ(leave(), 0);
    const std::string why = " not requested: its name holds a space, a slash or a control byte";
    EXPECT_TRUE(logHas("system.log", "Quorvik: [1]X??[1]SEC.Z" + why));
    std::vector<std::string> requests;  // the menu log without the display files (5)
    for (const std::string& line : logLines("menu.log")) {
        if (!line.empty() && line.rfind("5 ", 0) != 0) {
            requests.push_back(line);
        }
    }
    const std::vector<std::string> expected = {"32 /F=@" + board_.path() + "\\TOPFILES.4 /K=Z /Q",
                                               "  [1]PKZ204G.EXE"};
    EXPECT_EQ(requests, expected);
    EXPECT_EQ(tmp_.read("menu.log").find('\r'), std::string::npos);
    EXPECT_TRUE(children_.noChildLeft());
}

// A telnet caller's handle on a regular file (or on the host's standard
// error) is refused before a byte is written to it; so is node 0, as
// --node 0 is.
TEST_F(DoorTest, ADropFileHandleThatIsNoSocketAndNodeZeroAreRefused) {
    tmp_.write("notes.txt", "the sysop's notes\r\n");
    const struct {
        const char* what;
        std::string drop;
        int handle;           // what the host's descriptor kDoorHandle is open on; -1: nothing
        std::string message;  // after "bbshost: PATH"
    } cases[] = {
        {"a regular file", door32(2, 3), kDoorHandle,
         ":2: comm handle 10 is not a socket (a regular file)"},
        {"standard error", "2\r\n2\r\n" + door32(2, 3).substr(7), -1,
         ":2: comm handle 2 is not a socket (a regular file)"},
        {"node 0", door32(0, 0), -1, ":11: node number 0 is not a node (a number from 1 to 65535)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tmp_.write("DOOR32.SYS", c.drop);
        std::remove(tmp_.file("stderr").c_str());
        const int err = open(tmp_.file("stderr").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
        const int notes = open(tmp_.file("notes.txt").c_str(), O_RDWR | O_CLOEXEC);
        std::vector<std::pair<int, int>> keep;
        if (c.handle >= 0) {
            keep.push_back({notes, c.handle});
        }
        host_ = spawnProgram(hostArguments({}), null, null, err, keep);
        close(err);
        close(null);
        close(notes);
        ASSERT_GT(host_, 0);
        const int status = waitProgram(host_, 10000);
        host_ = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
        EXPECT_EQ(tmp_.read("stderr"), "bbshost: " + tmp_.file("door32.sys") + c.message + "\n");
        EXPECT_EQ(tmp_.read("notes.txt"), "the sysop's notes\r\n");
    }
}

// A drop file's handle as long as the file goes into the log cut short.
TEST_F(DoorTest, ALongHandleIsCutInTheLog) {
    launch(false, door32(0, 3, 30, 1, std::string(5000, 'x') + "\x1b[2J"));
    ASSERT_TRUE(caller_->waitForText("PKZ204G.EXE"));
    EXPECT_EQ(leave(), 0);
    EXPECT_TRUE(logHas("system.log", "session start: node 3, user " + std::string(40, 'x') +
                                         "..., terminal ANSI"));
    for (const std::string& line : logLines("system.log")) {
        EXPECT_LT(line.size(), 200u);
    }
}

}  // namespace
}  // namespace qv
