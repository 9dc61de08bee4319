// bbshost end to end with pipes as the caller's line: the test sends keys
// and reads what the caller receives while the session runs.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "formats/ConfigPro.h"
#include "formats/LanguageFile.h"
#include "tests/bbshost/CallerBoard.h"
#include "tests/support/SauceBytes.h"
#include "tests/support/ScopedEnv.h"

namespace qv {
namespace {

constexpr std::uint8_t kHighColour = 30;

std::vector<TopFile> threeFiles() {
    return {{900, 12, "FOO.ZIP", "The foo"},
            {800, 3, "BAR.ARJ", "The bar"},
            {700, 7, "BAZ.LZH", "The baz"}};
}

class CallerSessionTest : public ::testing::Test {
  protected:
    CallerBoard board;
};

TEST_F(CallerSessionTest, AnAnsiDownFromTheCallerMovesTheHighlight) {
    board.writeNumberedIndex(5);
    auto host = board.start();
    ASSERT_TRUE(host->receiveUntil(screenDrawn));
    EXPECT_EQ(rowWithAttribute(callerScreen(host->received()), kHighColour), 3);
    host->send("\x1b[B");
    EXPECT_TRUE(host->receiveUntil([](const std::string& received) {
        return rowWithAttribute(callerScreen(received), kHighColour) == 4;
    }));
    host->send("\x1b");
    EXPECT_EQ(host->wait(), 0);
}

TEST_F(CallerSessionTest, RequestsReachTheMenuLogAndTheListFileIsGoneAfterwards) {
    board.writeIndex(threeFiles());
    auto host = board.start({"--node", "7"});
    host->send("\r \x1b[B g\x1b");
    EXPECT_EQ(host->wait(), 0);
    const std::string listPath = board.systemPath("TOPFILES.7");
    EXPECT_EQ(board.lines("menu.log"), (std::vector<std::string>{"32 /F=[12]FOO.ZIP /K=Z /Q",
                                                                 "32 /F=@" + listPath + " /K=Z /Q",
                                                                 "  [12]FOO.ZIP", "  [7]BAZ.LZH"}));
    EXPECT_TRUE(board.listFiles().empty());
}

TEST_F(CallerSessionTest, TheCallersProtocolKeyGoesIntoTheCommand) {
    board.writeIndex(threeFiles());
    auto host = board.start({"--protocol", "x"});
    host->send("\r\x1b");
    EXPECT_EQ(host->wait(), 0);
    EXPECT_EQ(board.lines("menu.log"), (std::vector<std::string>{"32 /F=[12]FOO.ZIP /K=x /Q"}));
}

TEST_F(CallerSessionTest, ACallerWithoutAnsiGetsTheMessageAlone) {
    board.writeIndex(threeFiles());
    auto host = board.start({"--terminal", "tty"});
    EXPECT_EQ(host->wait(), 0);
    const std::string received = host->received();
    EXPECT_TRUE(contains(received, "Quorvik requires ANSI or AVATAR to run."));
    EXPECT_FALSE(contains(received, "\x1b"));
    EXPECT_EQ(received.find_first_not_of("\r\n\t"), received.find("Quorvik"));
    EXPECT_TRUE(board.lines("menu.log").empty());
    EXPECT_TRUE(board.moduleLogLines().empty());
}

TEST_F(CallerSessionTest, AMissingIndexIsToldToTheCallerAndTheSystemLog) {
    auto host = board.start();
    EXPECT_EQ(host->wait(), 0);
    EXPECT_TRUE(contains(host->received(), "Quorvik cannot find the index. Inform the Sysop."));
    EXPECT_EQ(board.moduleLogLines(),
              (std::vector<std::string>{"Quorvik: cannot find TOPFILES.IDX",
                                        "Quorvik: run 'QELUTIL TF' to create"}));
}

// An index that is there but cannot be read gets the module's lines and the
// host's line of what stands in the way. (Root reads every file, so an
// unreadable one is a case only for an ordinary user.)
TEST_F(CallerSessionTest, AnIndexThatCannotBeReadIsNamedWithItsReasonInTheSystemLog) {
    struct Case {
        const char* what;
        std::function<void(CallerBoard&)> make;
        std::string reason;
    };
    const std::string index = board.dir.file("TOPFILES.IDX");
    std::vector<Case> cases = {
        {"a directory", [](CallerBoard& b) { b.dir.makeDirectory("TOPFILES.IDX"); },
         "Is a directory"},
        {"a FIFO", [&](CallerBoard&) { ::mkfifo(index.c_str(), 0644); },
         "not a regular file (a FIFO)"},
    };
    if (::geteuid() != 0) {
        cases.push_back({"unreadable",
                         [&](CallerBoard& b) {
                             b.writeNumberedIndex(5);
                             ::chmod(index.c_str(), 0200);
                         },
                         "Permission denied"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(index);
        std::filesystem::remove(board.systemLog());
        c.make(board);
        auto host = board.start();
        EXPECT_EQ(host->wait(), 0);
        EXPECT_TRUE(contains(host->received(), "Quorvik cannot find the index. Inform the Sysop."));
        const std::vector<std::string> lines = board.lines("system.log");
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "file not opened for reading: " + index + ": " + c.reason),
                  lines.end())
            << ::testing::PrintToString(lines);
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Quorvik: cannot find TOPFILES.IDX"),
                  lines.end());
    }
}

// g whose list file cannot be made sends nothing, and the system log says
// why: a directory in the way (and, for an ordinary user, a system directory
// without write permission).
TEST_F(CallerSessionTest, AListFileThatCannotBeMadeIsNamedWithItsReasonInTheSystemLog) {
    board.writeNumberedIndex(5);
    const std::string list = board.dir.file("TOPFILES.1");
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<void()> undo;
        std::string reason;
    };
    std::vector<Case> cases = {
        {"a directory in the way", [&] { board.dir.makeDirectory("TOPFILES.1"); },
         [&] { std::filesystem::remove(list); }, "Is a directory"},
    };
    if (::geteuid() != 0) {
        // The logs are there already, so that the host can append to them.
        cases.push_back({"a read-only system directory",
                         [&] {
                             board.dir.write("system.log", "");
                             board.dir.write("menu.log", "");
                             ::chmod(board.dir.path().c_str(), 0555);
                         },
                         [&] { ::chmod(board.dir.path().c_str(), 0755); }, "Permission denied"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        auto host = board.start();
        host->send(" g\x1b");
        EXPECT_EQ(host->wait(), 0);
        c.undo();
        const std::string log = board.dir.read("system.log");
        EXPECT_TRUE(contains(log, "file not opened for writing: " + list + ": " + c.reason + "\n"))
            << log;
        EXPECT_EQ(board.lines("menu.log"), std::vector<std::string>{});
        std::filesystem::remove(board.systemLog());
    }
}

// A CONFIG.PRO naming the display-file directory, however long.
std::string configWithDisplayDirectory(const std::string& directory) {
    ConfigBlock config;
    config.setField(ConfigBlock::kDisplayFileDirectory, directory, ConfigBlock::kSize);
    return std::string(config.bytes.begin(), config.bytes.end());
}

// CONFIG.PRO naming a display-file directory, and a language file whose
// prompt 1 shows the display file NEWS.
void writeStatusPromptBoard(CallerBoard& board) {
    board.writeNumberedIndex(5);
    board.writeSettings("[Quorvik]\nStatusPrompt=1\n");
    board.dir.write("ENGLISH.PBL",
                    language::encodeFile("", "", {{0x03, 0x0F, "@ANEWS@ more", ""}}));
    board.dir.write("CONFIG.PRO", configWithDisplayDirectory(board.dir.path() + "/TXT\\"));
    board.dir.makeDirectory("TXT");
    board.dir.write("TXT/NEWS.ANS", "<ans>\x1b[1;31m\xC4</ans>");
    board.dir.write("TXT/news.avt", "<avt>\x16\x01\x1c</avt>");
}

TEST_F(CallerSessionTest, AStatusPromptsDisplayFileIsSentToTheCaller) {
    writeStatusPromptBoard(board);
    struct Case {
        std::vector<std::string> options;
        std::string sent;
        // Where the interpreter can show it (code page 437): at the prompt's
        // place, row 24 from column 1, with the rest of the prompt after it.
        std::string row24;
    };
    const Case cases[] = {
        {{}, "<ans>\x1b[1;31m\xC4</ans>", "<ans>\xC4</ans> more"},
        {{"--terminal", "avatar"}, "<avt>\x16\x01\x1c</avt>", "<avt></avt> more"},
        {{"--utf8"}, "<ans>\x1b[1;31m\xE2\x94\x80</ans>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        auto host = board.start(c.options);
        ASSERT_TRUE(host->receiveUntil([&](const std::string& received) {
            return contains(received, c.sent) &&
                   (c.row24.empty() || callerScreen(received).trimmedRow(24) == c.row24);
        })) << callerScreen(host->received());
        host->send("\x1b");
        EXPECT_EQ(host->wait(), 0);
    }
    EXPECT_EQ(board.lines("menu.log").front(), "5 NEWS");
}

TEST_F(CallerSessionTest, ADisplayFilesSauceRecordStaysWithTheHost) {
    writeStatusPromptBoard(board);
    // Art with a 1Ah of its own, then the 1Ah before a comment block and the
    // record.
    const std::string art = "<ans>\x1b[1;31m\x1a</ans>";
    board.dir.write("TXT/NEWS.ANS", art + "\x1a" + "COMNT" + std::string(64, 'c') +
                                        sauceRecord("Record title", 1, 80, 25, 1, ""));
    auto host = board.start();
    ASSERT_TRUE(host->receiveUntil([&](const std::string& received) {
        return contains(received, art) && contains(received, "more");
    }));
    host->send("\x1b");
    EXPECT_EQ(host->wait(), 0);
    const std::string received = host->received();
    const std::size_t sent = received.find(art) + art.size();
    EXPECT_NE(received[sent], '\x1a');
    EXPECT_FALSE(contains(received, "COMNT"));
    EXPECT_FALSE(contains(received, "Record title"));
}

// A display file that is not there, or on a drive that is not mapped, is
// one line in the system log for the session, however often it is asked
// for: the name, each path tried and why it failed.
TEST_F(CallerSessionTest, ADisplayFileNotShownIsALogLineWithThePathsTried) {
    writeStatusPromptBoard(board);
    ScopedEnv noDriveQ("DOSDRIVE_Q", std::nullopt);
    const std::string txt = board.dir.file("TXT");
    const struct {
        const char* what;
        std::string directory;  // CONFIG.PRO's display-file directory
        std::string line;
    } cases[] = {
        {"missing", board.dir.path() + "/TXT\\",
         "display file NEWS not shown: " + txt + "/NEWS.ANS: No such file or directory; " + txt +
             "/NEWS.ASC: No such file or directory"},
        {"unmapped drive", "Q:\\TXT\\",
         "display file NEWS not shown: Q:\\TXT\\NEWS.ANS: drive Q: is not mapped (set DOSDRIVE_Q "
         "to its directory); Q:\\TXT\\NEWS.ASC: drive Q: is not mapped (set DOSDRIVE_Q to its "
         "directory)"},
    };
    std::filesystem::remove(board.dir.file("TXT/NEWS.ANS"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        board.dir.write("CONFIG.PRO", configWithDisplayDirectory(c.directory));
        std::filesystem::remove(board.systemLog());
        auto host = board.start();
        ASSERT_TRUE(host->receiveUntil([](const std::string& r) { return contains(r, "more"); }));
        host->send("\r\r\x1b");  // the whole screen drawn again after each request
        EXPECT_EQ(host->wait(), 0);
        EXPECT_EQ(board.moduleLogLines(), std::vector<std::string>{c.line});
        const std::vector<std::string> menus = board.lines("menu.log");
        EXPECT_GT(std::count(menus.begin(), menus.end(), "5 NEWS"), 1);
        std::filesystem::remove(board.menuLog());
    }
}

TEST_F(CallerSessionTest, TheEndOfTheCallersInputIsALostCarrier) {
    board.writeNumberedIndex(5);
    auto host = board.start({"--node", "3"});
    host->send("sg");
    host->closeInput();
    EXPECT_EQ(host->wait(), 3);
    EXPECT_TRUE(contains(board.dir.read("stderr.txt"), "bbshost: carrier lost"));
    EXPECT_EQ(board.lines("menu.log").size(), 6u);  // the request and its five entries
    EXPECT_TRUE(board.listFiles().empty());
}

TEST_F(CallerSessionTest, AHangUpIsALostCarrier) {
    board.writeNumberedIndex(5);
    auto host = board.start();
    ASSERT_TRUE(host->receiveUntil(screenDrawn));
    ::kill(host->pid(), SIGHUP);
    EXPECT_EQ(host->wait(), 3);
    EXPECT_TRUE(contains(board.dir.read("stderr.txt"), "bbshost: carrier lost"));
}

// A BBS or a sysop that ends the door with SIGTERM or SIGINT gets the same
// clean end as a hang-up (the module leaves by its own way, no list file
// stays, exit code 3), told as the sysop's end with the signal's name.
TEST_F(CallerSessionTest, TerminatingSignalsEndTheSessionAsTheSysops) {
    for (const auto& [signal, name] :
         {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGINT, "SIGINT"}}) {
        SCOPED_TRACE(name);
        board.writeNumberedIndex(5);
        auto host = board.start();
        ASSERT_TRUE(host->receiveUntil(screenDrawn));
        ::kill(host->pid(), signal);
        EXPECT_EQ(host->wait(), 3);
        EXPECT_TRUE(board.listFiles().empty());
        EXPECT_EQ(board.dir.read("stderr.txt"), std::string("bbshost: ended by ") + name + "\n");
        EXPECT_EQ(board.lines("system.log").back(),
                  std::string("session end: node 1, user -, terminal ANSI, ended by the sysop (") +
                      name + ")");
    }
}

TEST_F(CallerSessionTest, AHangUpEndsAWriteThatTheCallerKeepsWaiting) {
    board.writeNumberedIndex(20);
    auto host = board.start();
    // The host is up (its hang-up handler in place) before the caller stops
    // reading.
    ASSERT_TRUE(host->receiveUntil(screenDrawn));
    host->sendOnly(std::string(200, 'd'));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(host->pid(), SIGHUP);
    EXPECT_EQ(host->wait(HostProcess::kMilliseconds, false), 3);
    EXPECT_TRUE(board.listFiles().empty());
}

// On a pipe, and over telnet, where the limit is on by default.
TEST_F(CallerSessionTest, AnIdleCallerHearsABellAndIsSentAway) {
    board.writeNumberedIndex(5);
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--idle", "2"},
          std::vector<std::string>{"--telnet", "--idle", "2"}}) {
        SCOPED_TRACE(options.front());
        auto host = board.start(options);
        ASSERT_TRUE(host->receiveUntil(screenDrawn));
        const std::size_t drawn = host->received().size();
        EXPECT_EQ(host->wait(), 4);
        EXPECT_NE(host->received().find('\a', drawn), std::string::npos);
        EXPECT_TRUE(contains(board.dir.read("stderr.txt"), "bbshost: idle limit reached"));
        EXPECT_TRUE(contains(board.dir.read("system.log"), "idle limit"));
    }
}

// However the session ends, where the line still takes bytes the last of
// them are SGR 0 and CR LF, the cursor at the start of a fresh line below
// the module's last text; at the idle limit the caller reads why first.
TEST_F(CallerSessionTest, EveryEndLeavesTheTerminalResetOnAFreshLine) {
    struct Ending {
        const char* name;
        std::vector<std::string> options;
        const char* keys;  // sent once the screen is drawn
        bool closeInput;   // then the caller's input ends
        int exitCode;
        const char* row24;  // what row 24 shows at the end
    };
    const Ending endings[] = {
        {"Esc", {}, "\x1b", false, 0, "Quorvik top files tagger, a Velmorant module"},
        {"idle limit", {"--idle", "2"}, "", false, 4, "No key for 2 seconds: goodbye."},
        {"idle limit over telnet",
         {"--telnet", "--idle", "2"},
         "",
         false,
         4,
         "No key for 2 seconds: goodbye."},
        {"lost carrier", {}, "", true, 3, nullptr},
    };
    board.writeNumberedIndex(5);
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        auto host = board.start(ending.options);
        ASSERT_TRUE(host->receiveUntil(screenDrawn));
        host->send(ending.keys);
        if (ending.closeInput) {
            host->closeInput();
        }
        EXPECT_EQ(host->wait(), ending.exitCode);
        // Without BINARY, telnet's CR goes as CR NUL.
        std::string received;
        for (char c : host->received()) {
            if (!(c == '\0' && !received.empty() && received.back() == '\r')) {
                received += c;
            }
        }
        ASSERT_GE(received.size(), 6u);
        EXPECT_EQ(received.substr(received.size() - 6), "\x1b[0m\r\n");
        EXPECT_EQ(callerCursor(received).column, 1);
        if (ending.row24 != nullptr) {
            EXPECT_TRUE(contains(callerScreen(received).trimmedRow(24), ending.row24))
                << callerScreen(received);
            EXPECT_EQ(callerCursor(received).row, 25);
        }
    }
}

TEST_F(CallerSessionTest, TelnetCommandsAreTakenOutOfTheCallersKeysWhereverTheyStand) {
    board.writeNumberedIndex(5);
    auto host = board.start({"--telnet"});
    // WILL ECHO, WILL SUPPRESS-GO-AHEAD, WILL BINARY and DO BINARY come first.
    ASSERT_TRUE(host->receiveUntil(screenDrawn));
    EXPECT_EQ(host->received().substr(0, 12),
              std::string("\xff\xfb\x01\xff\xfb\x03\xff\xfb\x00\xff\xfd\x00", 12));
    // DO ECHO and BINARY, then a Down cut by a window-size subnegotiation.
    const char cut[] =
        "\xff\xfd\x01\xff\xfd\x00\xff\xfb\x00\x1b[\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0"
        "B";
    host->send(std::string(cut, sizeof cut - 1));
    EXPECT_TRUE(host->receiveUntil([](const std::string& received) {
        return rowWithAttribute(callerScreen(received.substr(12)), kHighColour) == 4;
    }));
    host->send("\x1b");
    EXPECT_EQ(host->wait(), 0);
}

// Whatever the idle limit says (none on a pipe, five minutes over telnet).
TEST_F(CallerSessionTest, ACallerWhoTakesNoOutputIsGoneAfterTheWriteLimit) {
    board.writeNumberedIndex(20);
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--write-timeout", "2"},
          std::vector<std::string>{"--telnet", "--write-timeout", "2"}}) {
        SCOPED_TRACE(options.front());
        auto host = board.start(options);
        const auto start = std::chrono::steady_clock::now();
        // Each d, sent once the last one's screen has come, redraws the whole
        // screen; nothing of it is read, until the line takes no more.
        std::size_t unread = 0;
        for (int i = 0; i < 200; ++i) {
            host->sendOnly("d");
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (host->unread() == unread && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (host->unread() == unread) {
                break;  // the host waits in its write
            }
            unread = host->unread();
        }
        EXPECT_EQ(host->wait(HostProcess::kMilliseconds, false), 3);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        EXPECT_TRUE(contains(board.dir.read("stderr.txt"), "bbshost: carrier lost"));
        EXPECT_TRUE(board.listFiles().empty());
    }
}

// Bytes of a fixed random sequence, Esc left out when asked.
std::string noise(unsigned seed, std::size_t size, bool withEsc) {
    std::mt19937 random(seed);
    std::string bytes;
    while (bytes.size() < size) {
        const auto c = static_cast<char>(random() & 0xFF);
        if (withEsc || c != '\x1b') {
            bytes += c;
        }
    }
    return bytes;
}

TEST_F(CallerSessionTest, RandomBytesEndCleanly) {
    board.writeNumberedIndex(30);
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--telnet"}}) {
        SCOPED_TRACE(options.empty() ? "plain" : "telnet");
        auto host = board.start(options);
        host->send(noise(8, 100000, true));
        host->closeInput();
        const int code = host->wait();
        EXPECT_TRUE(code == 0 || code == 3) << code;
        EXPECT_TRUE(board.listFiles().empty());
    }
}

TEST_F(CallerSessionTest, RandomBytesWithoutEscKeepTheSessionGoing) {
    board.writeNumberedIndex(30);
    auto host = board.start();
    host->send(noise(9, 20000, false));
    host->send("\x1b");
    EXPECT_EQ(host->wait(), 0);
    EXPECT_TRUE(board.listFiles().empty());
}

TEST_F(CallerSessionTest, TheSysopsKeysComeThroughTheLocalKeyFile) {
    board.writeNumberedIndex(5);
    const std::string fifo = board.dir.file("local");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto host = board.start({"--local", fifo});
    ASSERT_TRUE(host->receiveUntil(screenDrawn));
    board.dir.write("local", "5000\n3b00\n5000\n");
    EXPECT_TRUE(host->receiveUntil([](const std::string& received) {
        return rowWithAttribute(callerScreen(received), kHighColour) == 5;
    }));
    host->send("\x1b");
    EXPECT_EQ(host->wait(), 0);
}

// --- The command line ---

int runHost(const CallerBoard& board, const std::vector<std::string>& arguments,
            std::string& errors) {
    HostProcess host(arguments, board.errors());
    host.closeInput();
    const int code = host.wait();
    errors = board.dir.read("stderr.txt");
    return code;
}

TEST_F(CallerSessionTest, WrongOptionsAreNamedAndExitWithTwo) {
    ::unsetenv("PROBOARD");
    const std::string extension = std::string(QV_BIN_DIR) + "/quorvik.so";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--node", "0", extension}, "--node"},
        {{"--node", "65536", extension}, "--node"},
        {{"--node=x", extension}, "--node"},
        {{"--terminal", "vt52", extension}, "--terminal"},
        {{"--protocol", "xy", extension}, "--protocol"},
        {{"--language", "..\\SECRET", extension}, "--language"},
        {{"--idle", "-1", extension}, "--idle"},
        {{"--idle", extension}, "--idle"},
        {{"--write-timeout", "1.5", extension}, "--write-timeout"},
        {{"--node", "automatic", extension}, "--node"},
        {{"--nodes", "9-3", extension}, "--nodes"},
        {{"--nodes", "0-3", extension}, "--nodes"},
        {{"--nodes", "7", extension}, "--nodes"},
        {{"--run-dir"}, "--run-dir"},
        // A run directory where no lock file can be made: its path and why.
        {{"--sysdir", board.dir.path(), "--run-dir", board.dir.file("no/such"), extension},
         board.dir.file("no/such") + "/bbshost-node-1.lock: No such file"},
        {{"--receiver-wait", "3601", extension}, "--receiver-wait"},
        {{"--sysdir"}, "--sysdir"},
        {{"--colour", extension}, "--colour"},
        {{"--telnet=yes", extension}, "--telnet"},
        {{"--sysdir", board.dir.path(), "--menu-log", board.dir.file("no/such/dir/log"), extension},
         "--menu-log"},
        {{"--sysdir", board.dir.path(), "--local", board.dir.file("none"), extension}, "--local"},
        {{}, "EXTENSION"},
        {{extension}, "PROBOARD"},  // no --sysdir, and the test's PROBOARD is unset
    };
    for (const auto& [arguments, named] : cases) {
        SCOPED_TRACE(arguments.empty() ? "(none)" : arguments.front());
        std::string errors;
        EXPECT_EQ(runHost(board, arguments, errors), 2);
        EXPECT_TRUE(contains(errors, named)) << errors;
    }
}

TEST_F(CallerSessionTest, WithoutSysdirTheSystemDirectoryIsProboard) {
    board.writeIndex(threeFiles());
    ::setenv("PROBOARD", board.dir.path().c_str(), 1);
    HostProcess host({"--menu-log", board.menuLog(), std::string(QV_BIN_DIR) + "/quorvik.so"},
                     board.errors());
    ::unsetenv("PROBOARD");
    host.send("\r\x1b");
    EXPECT_EQ(host.wait(), 0);
    EXPECT_EQ(board.lines("menu.log"), (std::vector<std::string>{"32 /F=[12]FOO.ZIP /K=Z /Q"}));
}

TEST_F(CallerSessionTest, HelpListsEveryOption) {
    HostProcess host({"--help"}, board.errors());
    EXPECT_EQ(host.wait(), 0);
    for (const char* option :
         {"--sysdir", "--node", "--language", "--protocol", "--terminal", "--menu-log",
          "--system-log", "--local", "--telnet", "--utf8", "--idle", "--receiver-wait", "--help",
          "--nodes", "--run-dir", "--write-timeout"}) {
        EXPECT_TRUE(contains(host.received(), option)) << option;
    }
}

// The path of the loaded C library: a shared library without a service table.
std::string cLibraryPath() {
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&::kill), &info);
    return info.dli_fname != nullptr ? info.dli_fname : "";
}

TEST_F(CallerSessionTest, AnExtensionThatCannotBeUsedIsAMessageAndExitTwo) {
    board.dir.write("TEXT.SO", "not a library");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {board.dir.file("NONE.SO"), "No such file"},
        {board.dir.file("TEXT.SO"), "not a loadable library"},
        {board.dir.path(), "not a file"},
        {cLibraryPath(), "not an extension"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        std::string errors;
        EXPECT_EQ(runHost(board, {"--sysdir", board.dir.path(), path}, errors), 2);
        EXPECT_TRUE(contains(errors, reason)) << errors;
        EXPECT_TRUE(contains(errors, path)) << errors;
    }
}

}  // namespace
}  // namespace qv
