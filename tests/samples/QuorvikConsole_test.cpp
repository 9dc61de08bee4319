// quorvik-console end to end on the sample board: in a real pseudo-terminal
// (tmux), and scripted through pipes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "formats/TopFilesIndex.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/ShellCommand.h"

namespace qv {
namespace {

const std::string kBin = QV_BIN_DIR;
const std::string kSources = QV_SOURCE_DIR "/samples/board";

std::string run(const std::string& command) {
    return shellOutput(command);
}

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

// The text of a file, trailing line ends cut; empty when it does not exist.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    while (!s.empty() && s.back() == '\n') {
        s.pop_back();
    }
    return s;
}

// Polls until the condition holds. The limit is generous for a loaded machine
// (tests in parallel under the sanitizers); a passing check returns at once.
bool eventually(const std::function<bool()>& condition, int milliseconds = 30000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

// A sample board made by the system's own tools in a scratch directory. Its
// CONFIG.PRO names drive C:, the board itself, for every program run here.
class Board {
  public:
    Board() : driveC_("DOSDRIVE_C", board()) {
        std::string log = run(kBin + "/make-sample-board " + quoted(kSources) + " " +
                              quoted(board()) + " 2>&1 && cd / && PROBOARD=" + quoted(board()) +
                              " " + kBin + "/qelutil TF 2>&1 && PROBOARD=" + quoted(board()) + " " +
                              kBin + "/qelutil LI ENGLISH 2>&1");
        made = scratch.exists("bbs/TOPFILES.IDX") && scratch.exists("bbs/ENGLISH.PLI");
        if (!made) {
            ADD_FAILURE() << "sample board not made:\n" << log;
        }
    }
    std::string board() const { return scratch.path() + "/bbs"; }
    std::string file(const std::string& name) const { return scratch.file(name); }

    ScratchDirectory scratch;
    bool made = false;

  private:
    ScopedEnv driveC_;
};

// A private tmux server with one pane of a fixed size and no status line.
class Tmux {
  public:
    Tmux(const Board& board, int columns, int rows) : board_(board) {
        static int serial = 0;
        socket_ = "qvtest-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
        std::ofstream(board.file("tmux.conf")) << "set -g status off\n";
        columns_ = columns;
        rows_ = rows;
    }
    ~Tmux() { tmux("kill-server"); }

    static bool available() { return std::system("tmux -V > /dev/null 2>&1") == 0; }

    std::string tmux(const std::string& arguments) const {
        return run("tmux -L " + socket_ + " -f " + quoted(board_.file("tmux.conf")) + " " +
                   arguments + " 2>/dev/null");
    }
    // Starts a shell command in the pane; it stays open after the command ends.
    // The command goes through a script file, so that it is quoted as usual.
    void start(const std::string& command) {
        std::ofstream(board_.file("pane.sh")) << command << "\nsleep 600\n";
        tmux("new-session -d -x " + std::to_string(columns_) + " -y " + std::to_string(rows_) +
             " " + quoted("sh " + board_.file("pane.sh")));
    }
    void keys(const std::string& keyNames) { tmux("send-keys " + keyNames); }
    // The pane's rows as text, or with -e its colours as escape sequences too.
    std::vector<std::string> screen(bool colours = false) const {
        std::vector<std::string> rows;
        std::istringstream in(tmux(std::string("capture-pane -p") + (colours ? " -e" : "")));
        for (std::string row; std::getline(in, row);) {
            rows.push_back(row);
        }
        rows.resize(static_cast<std::size_t>(rows_));
        return rows;
    }
    bool shows(int row, const std::string& text) const {
        return screen()[static_cast<std::size_t>(row - 1)].find(text) != std::string::npos;
    }

  private:
    const Board& board_;
    std::string socket_;
    int columns_;
    int rows_;
};

class QuorvikConsoleInATerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!Tmux::available()) {
            GTEST_SKIP() << "tmux is not installed";
        }
        ASSERT_TRUE(board.made);
    }
    // The program in the pane, with the terminal's modes recorded before and
    // after and the exit code kept.
    std::string command(const std::string& proboard, bool recordPid = false) const {
        // With recordPid, a shell writes its process number and becomes the
        // program, which thus runs in the foreground under a known number.
        std::string program = "DOSDRIVE_C=" + board.board() + " PROBOARD=" + proboard + " " + kBin +
                              "/quorvik-console";
        if (recordPid) {
            program = "sh -c 'echo $$ > " + board.file("pid") + "; exec env " + program + "'";
        }
        // The exit code is written last, so that once it is there the
        // modes after the run are too.
        return "stty -g > " + quoted(board.file("before")) + "; " + program +
               "; rc=$?; stty -g > " + quoted(board.file("after")) + "; echo $rc > " +
               quoted(board.file("rc"));
    }
    bool ended() const { return !fileText(board.file("rc")).empty(); }

    Board board;
};

// Row of the highlighted entry: the name field in yellow on blue.
int highlightedRow(const Tmux& tmux) {
    std::vector<std::string> rows = tmux.screen(true);
    for (int row = 3; row <= 22; ++row) {
        const std::string& text = rows[static_cast<std::size_t>(row - 1)];
        if (text.find("44m[") != std::string::npos) {
            return row;
        }
    }
    return 0;
}

int taggedRows(const Tmux& tmux) {
    int count = 0;
    std::vector<std::string> rows = tmux.screen();
    for (int row = 3; row <= 22; ++row) {
        count += rows[static_cast<std::size_t>(row - 1)].find("\u25BA\u25BA") != std::string::npos;
    }
    return count;
}

// In a terminal of 80 x 24, the size most terminals open with.
TEST_F(QuorvikConsoleInATerminal, EveryKeyOfTheKeyHelpWorksAndTheTerminalIsRestored) {
    Tmux tmux(board, 80, 24);
    tmux.start(command(board.board()));
    // tmux takes in a screen in pieces: the key help row is drawn last, so
    // once it shows, the rows above it are there too.
    ASSERT_TRUE(eventually([&] { return tmux.shows(24, "esc done"); }));
    EXPECT_TRUE(tmux.shows(2, "(download top files)"));
    EXPECT_TRUE(tmux.shows(1, "Velmorant v3.0r1 [quorvik module]"));
    EXPECT_TRUE(tmux.shows(3, "[PKZ204G.EXE ]"));
    EXPECT_TRUE(tmux.shows(3, "(1893 dls)"));
    EXPECT_TRUE(tmux.shows(23, "(more)"));
    // The status prompt, with the display file it names drawn in its place.
    EXPECT_TRUE(tmux.shows(24, "\u00ABQ\u00BB esc done  space tag  set"));
    EXPECT_EQ(highlightedRow(tmux), 3);

    tmux.keys("Down");
    EXPECT_TRUE(eventually([&] { return highlightedRow(tmux) == 4; }));
    tmux.keys("Space");  // tags ARJ250.EXE and moves on
    EXPECT_TRUE(
        eventually([&] { return highlightedRow(tmux) == 5 && tmux.shows(4, "\u25BA\u25BA"); }));
    EXPECT_EQ(taggedRows(tmux), 1);
    tmux.keys("KP2");  // a keypad digit is the digit: Down
    EXPECT_TRUE(eventually([&] { return highlightedRow(tmux) == 6; }));
    tmux.keys("End");
    EXPECT_TRUE(eventually([&] { return highlightedRow(tmux) == 22; }));
    tmux.keys("Home");
    EXPECT_TRUE(eventually([&] { return highlightedRow(tmux) == 3; }));
    tmux.keys("Up");
    EXPECT_TRUE(eventually([&] { return highlightedRow(tmux) == 22; }));
    tmux.keys("s");
    EXPECT_TRUE(eventually([&] { return taggedRows(tmux) == 20; }));
    tmux.keys("r");
    EXPECT_TRUE(eventually([&] { return taggedRows(tmux) == 0; }));

    tmux.keys("Right");  // the last page: entries 12 to 31
    EXPECT_TRUE(eventually([&] { return tmux.shows(22, "[NODELIST.ZIP]"); }));
    EXPECT_TRUE(tmux.shows(3, "[SCANV118.ZIP]"));
    EXPECT_TRUE(eventually([&] { return tmux.shows(23, "(end of list)"); }));
    tmux.keys("Left");
    EXPECT_TRUE(eventually([&] { return tmux.shows(3, "[PKZ204G.EXE ]"); }));
    EXPECT_TRUE(eventually([&] { return tmux.shows(23, "(more)"); }));

    tmux.keys("g");  // gets the tagged files: clears, then draws everything again
    tmux.keys("d");
    tmux.keys("Enter");
    EXPECT_TRUE(eventually([&] { return tmux.shows(2, "(download top files)"); }));
    EXPECT_TRUE(tmux.shows(24, "esc done"));

    tmux.keys("Escape");
    ASSERT_TRUE(eventually([&] { return ended(); }));
    EXPECT_EQ(fileText(board.file("rc")), "0");
    EXPECT_EQ(fileText(board.file("after")), fileText(board.file("before")));
    // The alternate screen is gone: the shell's own screen is back (tmux may
    // take in the program's last output after the shell has moved on).
    EXPECT_TRUE(eventually([&] { return !tmux.shows(2, "(download top files)"); }));
    EXPECT_FALSE(board.scratch.exists("bbs/TOPFILES.1")) << "the tag list was deleted";
}

TEST_F(QuorvikConsoleInATerminal, SignalsRestoreTheTerminal) {
    for (const char* signal : {"TERM", "HUP", "INT"}) {
        std::remove(board.file("rc").c_str());
        Tmux tmux(board, 80, 25);
        tmux.start(command(board.board(), true));
        ASSERT_TRUE(eventually([&] { return tmux.shows(2, "(download top files)"); })) << signal;
        run(std::string("kill -") + signal + " " + fileText(board.file("pid")));
        ASSERT_TRUE(eventually([&] { return ended(); })) << signal;
        EXPECT_NE(fileText(board.file("rc")), "0") << signal;
        EXPECT_EQ(fileText(board.file("after")), fileText(board.file("before"))) << signal;
        EXPECT_TRUE(eventually([&] { return !tmux.shows(2, "(download top files)"); })) << signal;
    }
}

TEST_F(QuorvikConsoleInATerminal, StartUpFailuresShowTheirMessageOnTheNormalScreen) {
    struct Case {
        const char* what;
        int columns, rows;
        std::string proboard;
        std::string message;
        std::string environment = "";  // further assignments after PROBOARD's
    };
    const Case cases[] = {
        {"missing index", 80, 25, board.scratch.path() + "/nothing-here",
         "Quorvik cannot find the index. Inform the Sysop."},
        {"terminal too narrow", 79, 24, board.board(), "at least 80 x 24 characters"},
        {"terminal too low", 80, 23, board.board(), "this one is 80 x 23"},
        {"no cursor addressing", 80, 25, board.board(),
         "quorvik-console: the terminal type 'dumb' cannot place its cursor.", " TERM=dumb"},
    };
    for (const Case& c : cases) {
        std::remove(board.file("rc").c_str());
        Tmux tmux(board, c.columns, c.rows);
        tmux.start(command(c.proboard + c.environment));
        ASSERT_TRUE(eventually([&] { return ended(); })) << c.what;
        EXPECT_EQ(fileText(board.file("rc")), "1") << c.what;
        std::string all;
        auto showsMessage = [&] {
            all.clear();
            for (const std::string& row : tmux.screen()) {
                all += row + " ";
            }
            return all.find(c.message) != std::string::npos;
        };
        EXPECT_TRUE(eventually(showsMessage)) << c.what << ": " << all;
        EXPECT_EQ(fileText(board.file("after")), fileText(board.file("before"))) << c.what;
    }
}

// The status prompt's display file also draws on the row below the module's
// screen, then goes back behind its logo: a terminal of 25 rows shows that
// row, one of 24 cuts it, and neither scrolls the module's screen.
TEST_F(QuorvikConsoleInATerminal, WhatADisplayFileDrawsBelowTheWindowIsCut) {
    board.scratch.write("bbs/TXTFILES/QVLOGO.ANS",
                        "\x1b[1;36m\xAE\x1b[1;33mQ\x1b[1;36m\xAF\x1b[0m"
                        "\x1b[25;1HROW 25 OF THE LOGO\x1b[24;4H");
    for (int rows : {25, 24}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        std::remove(board.file("rc").c_str());
        Tmux tmux(board, 80, rows);
        tmux.start(command(board.board()));
        ASSERT_TRUE(eventually([&] { return tmux.shows(24, "\u00ABQ\u00BB esc done"); }));
        if (rows == 25) {
            EXPECT_TRUE(eventually([&] { return tmux.shows(25, "ROW 25 OF THE LOGO"); }));
        }
        tmux.keys("Down");
        EXPECT_TRUE(eventually([&] { return highlightedRow(tmux) == 4; }));
        const std::vector<std::string> screen = tmux.screen();
        EXPECT_NE(screen[0].find("Velmorant v3.0r1 [quorvik module]"), std::string::npos);
        EXPECT_NE(screen[1].find("(download top files)"), std::string::npos);
        EXPECT_NE(screen[2].find("[PKZ204G.EXE ]"), std::string::npos);
        EXPECT_NE(screen[22].find("(more)"), std::string::npos);
        for (int row = 1; row <= 24; ++row) {
            EXPECT_EQ(screen[static_cast<std::size_t>(row - 1)].find("ROW 25"), std::string::npos)
                << "row " << row;
        }
        tmux.keys("Escape");
        ASSERT_TRUE(eventually([&] { return ended(); }));
        EXPECT_EQ(fileText(board.file("rc")), "0");
    }
}

// Without a terminal: keys from standard input, screens as text frames.
class QuorvikConsoleScripted : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(board.made); }
    int runWith(const std::string& keys, std::string& output) {
        std::ofstream(board.file("keys"), std::ios::binary) << keys;
        int status =
            std::system(("PROBOARD=" + quoted(board.board()) + " " + kBin + "/quorvik-console < " +
                         quoted(board.file("keys")) + " > " + quoted(board.file("out")) + " 2>&1")
                            .c_str());
        std::ifstream in(board.file("out"), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        output = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    Board board;
};

TEST_F(QuorvikConsoleScripted, ReadsKeysFromAPipeAndTheEndOfInputActsAsEsc) {
    std::string output;
    EXPECT_EQ(runWith("\x1b[B ", output), 0);
    // The first frame is the whole screen; Space tagged the second entry.
    std::size_t firstFrame = output.find("\f\n");
    ASSERT_NE(firstFrame, std::string::npos);
    EXPECT_NE(output.find("[PKZ204G.EXE ]"), std::string::npos);
    EXPECT_EQ(output.substr(0, firstFrame).find('\x1b'), std::string::npos) << "plain text";
    EXPECT_NE(output.find("[ARJ250.EXE  ]\u00B7\u25BA\u25BA"), std::string::npos);
}

TEST_F(QuorvikConsoleScripted, AReaderThatGoesAwayEndsNothingBadly) {
    // Many redraws into a pipe whose reader stops after 20 bytes: the writes
    // fail (EPIPE, not a deadly SIGPIPE) and the run goes on to its end.
    std::ofstream(board.file("keys"), std::ios::binary) << std::string(300, 'd');
    std::system(("(PROBOARD=" + quoted(board.board()) + " " + kBin + "/quorvik-console < " +
                 quoted(board.file("keys")) + "; echo $? > " + quoted(board.file("rc")) +
                 ") | head -c 20 > /dev/null")
                    .c_str());
    EXPECT_EQ(fileText(board.file("rc")), "0");
}

// The time the directory was last read (listed); the system keeps it on
// every read while it is older than the last change.
timespec lastRead(const std::string& directory) {
    struct stat status {};
    ::stat(directory.c_str(), &status);
    return status.st_atim;
}

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Marks the directory as last read long ago.
void markReadLongAgo(const std::string& directory) {
    const timespec times[2] = {{946684800, 0}, {0, UTIME_OMIT}};
    ::utimensat(AT_FDCWD, directory.c_str(), times, 0);
}

// g finds every name it uses as spelled: it never lists the system
// directory, however many other files (the lock files of other nodes) are
// there, and the list file is gone afterwards.
TEST_F(QuorvikConsoleScripted, GetsWithoutListingTheSystemDirectory) {
    for (int node = 1; node <= 200; ++node) {
        board.scratch.write("bbs/bbshost-node-" + std::to_string(node) + ".lock", "");
    }
    markReadLongAgo(board.board());
    const timespec longAgo = lastRead(board.board());
    for (const auto& entry : std::filesystem::directory_iterator(board.board())) {
        static_cast<void>(entry);
    }
    if (sameTime(lastRead(board.board()), longAgo)) {
        GTEST_SKIP() << "the file system keeps no time of the last read";
    }
    markReadLongAgo(board.board());
    std::string output;
    EXPECT_EQ(runWith("sgg", output), 0);
    EXPECT_TRUE(sameTime(lastRead(board.board()), longAgo)) << "the system directory was listed";
    EXPECT_FALSE(board.scratch.exists("bbs/TOPFILES.1"));
}

// A link placed at the list file's name (ln -s CONFIG.PRO TOPFILES.1): s
// then g must not write the list through it, nor remove it afterwards.
TEST_F(QuorvikConsoleScripted, TheListFileNeverFollowsALink) {
    const std::string config = fileText(board.board() + "/CONFIG.PRO");
    const std::string link = board.board() + "/TOPFILES.1";
    ASSERT_EQ(::symlink("CONFIG.PRO", link.c_str()), 0);
    std::string output;
    EXPECT_EQ(runWith("sg", output), 0);
    EXPECT_EQ(fileText(board.board() + "/CONFIG.PRO"), config);
    struct stat status {};
    ASSERT_EQ(::lstat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
}

// SIGTERM, SIGHUP or SIGINT while g writes a long list: the program dies of
// the signal and the list file goes with it. The signal is sent as soon as
// the list file shows; a run that ends before that proves nothing and is
// repeated.
TEST_F(QuorvikConsoleScripted, ASignalDuringTheListTakesTheListFile) {
    // 100 000 records.
    std::vector<std::uint8_t> index;
    for (int n = 1; n <= 100000; ++n) {
        const topfiles::Record record =
            topfiles::encode(static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(n % 300 + 1),
                             "F" + std::to_string(n) + ".ZIP", "File number " + std::to_string(n));
        index.insert(index.end(), record.begin(), record.end());
    }
    board.scratch.write("bbs/TOPFILES.IDX", index);
    std::ofstream(board.file("keys"), std::ios::binary) << "sg";
    const std::string list = board.board() + "/TOPFILES.1";
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        bool caught = false;
        for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
            SCOPED_TRACE("signal " + std::to_string(signalNumber));
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                std::freopen(board.file("keys").c_str(), "rb", stdin);
                std::freopen("/dev/null", "wb", stdout);
                ::setenv("PROBOARD", board.board().c_str(), 1);
                const std::string program = kBin + "/quorvik-console";
                ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
                std::_Exit(127);
            }
            int status = 0;
            while (::waitpid(child, &status, WNOHANG) == 0) {
                if (::access(list.c_str(), F_OK) == 0) {
                    ::kill(child, signalNumber);
                    ::waitpid(child, &status, 0);
                    caught = WIFSIGNALED(status);
                    EXPECT_TRUE(caught);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            EXPECT_NE(::access(list.c_str(), F_OK), 0) << "the list file was left";
        }
        EXPECT_TRUE(caught) << "no run was caught writing its list";
    }
}

TEST_F(QuorvikConsoleScripted, RandomKeyBytesNeverCrashIt) {
    std::mt19937 random(1234);
    for (int round = 0; round < 5; ++round) {
        std::string keys;
        for (int i = 0; i < 2000; ++i) {
            int byte = static_cast<int>(random() % 256);
            if (byte != 27) {
                keys += static_cast<char>(byte);  // let the run go on to the end
            }
        }
        std::string output;
        EXPECT_EQ(runWith(keys, output), 0) << "round " << round << ":\n" << output.substr(0, 2000);
    }
}

}  // namespace
}  // namespace qv
