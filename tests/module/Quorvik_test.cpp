// The whole module through the recording host: start-up failures, the
// commands, the status rule and the exit.
#include "module/Quorvik.h"
#include "formats/LanguageFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/ControlBytes.h"
#include "input/ConsoleKeySource.h"
#include "input/KeyQueue.h"
#include "input/QueuedKeySource.h"
#include "tests/module/Board.h"

namespace qv {
namespace {

// Runs the module against a recording host: a test writes the index, scripts keys that end in Esc,
// calls runQuorvik, and then reads the screen, menu calls, log and directory. The fixture's run()
// also hooks the menu function to copy the list file and screen at each request, because the list
// is removed and the screen redrawn before the run ends. Where the screen during the run matters,
// a special key source stores a picture before each read in screensBeforeKeys, a variable shared
// between tests and emptied in SetUp.
constexpr char kEsc = static_cast<char>(control::kEscape);
// Screens as they stood before each key was read.
std::vector<RecordedScreen> screensBeforeKeys;

// The console reader, taking a picture of the recorded screen before it
// reads each key.
class SnapshotKeySource : public ConsoleKeySource {
  public:
    // host_ keeps the recording type, whose screen() the pictures are taken from.
    explicit SnapshotKeySource(RecordingHost& host) : ConsoleKeySource(host), host_(host) {}
    // The picture comes before the read, so there is one for each key asked for, and it shows the
    // result of the keys before it.
    std::uint16_t getKey(std::uint16_t* local) override {
        screensBeforeKeys.push_back(host_.screen());
        return ConsoleKeySource::getKey(local);
    }

  private:
    RecordingHost& host_;
};

// The module makes its key source through this factory and passes only a HostServices. The cast to
// a reference throws std::bad_cast if the host is not a RecordingHost.
std::unique_ptr<KeySource> makeSnapshotKeySource(HostServices& host) {
    return std::make_unique<SnapshotKeySource>(dynamic_cast<RecordingHost&>(host));
}

// Both rules are 79 characters wide, 71 + 6 + 2 here and 64 + 13 + 2 below, so either one covers
// the other completely.
const std::string kMoreRule = std::string(71, '\xC4') + "(more)" + std::string(2, '\xC4');
const std::string kEndRule = std::string(64, '\xC4') + "(end of list)" + std::string(2, '\xC4');

class QuorvikTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The shared queue outlives a test, so keys left by one run could otherwise be read by the
        // next.
        KeyQueue::shared().clear();
        screensBeforeKeys.clear();
    }

    // Expects the script to end the run: it must hold an Esc that the module gets to. Both lists
    // filled by the hook gain one element per menu call, in step with menuCalls().
    std::int16_t run(KeySourceFactory factory = &makeConsoleKeySource) {
        board.host.setMenuFunctionHook([this](const MenuCall&) {
            listFiles.push_back(board.dir.exists("TOPFILES.1") ? board.dir.read("TOPFILES.1")
                                                               : "<none>");
            screensAtRequest.push_back(board.host.screen());
        });
        const std::int16_t result = runQuorvik(board.host, factory);
        EXPECT_FALSE(board.host.scriptExhausted()) << "the module did not end with its Esc";
        return result;
    }

    // The screen row on which the name field is highlighted, or 0.
    int highlightedRow() const {
        // Rows 3 to 22 are the 20 entry rows of a page, so 0 can stand for no highlight.
        for (int row = 3; row <= 22; ++row) {
            if (board.host.screen().at(1, row).attribute == 30) {
                return row;
            }
        }
        return 0;
    }
    // Text index 1 is column 2. Ten characters hold exactly a name such as FILE01.ZIP; a longer
    // one would be cut.
    std::string nameOnRow(int row) const { return board.host.rowText(row).substr(1, 10); }
    // An entry is tagged when columns 16 and 17 both hold the byte 0x10.
    bool taggedOnRow(int row) const { return board.host.rowText(row).substr(15, 2) == "\x10\x10"; }

    Board board;
    std::vector<std::string> listFiles;  // TOPFILES.1 as it was at each request
    std::vector<RecordedScreen> screensAtRequest;
};

TEST_F(QuorvikTest, AMissingOrEmptyIndexStopsTheStart) {
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty index" : "no index");
        // Each case needs a directory of its own, since the fixture's board would carry an index
        // from one to the next.
        Board fresh;
        if (empty) {
            fresh.writeIndex({});
        }
        fresh.host.scriptKeys("x");
        EXPECT_EQ(runQuorvik(fresh.host, &makeConsoleKeySource), 1);
        EXPECT_EQ(fresh.host.trimmedRow(1), "");
        EXPECT_EQ(fresh.host.trimmedRow(2), "Quorvik cannot find the index. Inform the Sysop.");
        EXPECT_EQ(fresh.host.cursorRow(), 3);
        EXPECT_EQ(fresh.host.cursorColumn(), 9);  // after the tab
        EXPECT_EQ(fresh.host.logLines(),
                  (std::vector<std::string>{"Quorvik: cannot find TOPFILES.IDX",
                                            "Quorvik: run 'QELUTIL TF' to create"}));
        EXPECT_EQ(fresh.host.clearScreenCount(), 0);
        EXPECT_EQ(fresh.host.keysLeft(), 1u);  // no key was read
    }
}

// 2 GiB of index (sparse here): the module shows the first entries of the
// cap at once and tells the log where it stopped.
TEST_F(QuorvikTest, AnIndexBeyondTheCapIsShownUpToItAndLogged) {
    board.writeNumberedIndex(1);
    // truncate makes the file longer here and fills the rest with zeros, so FILE01 stays the first
    // record. The off_t matters: 2 << 30 does not fit a 32-bit int.
    ASSERT_EQ(::truncate(board.dir.file("TOPFILES.IDX").c_str(), off_t{2} << 30), 0);
    board.host.scriptKeys(std::string(1, kEsc));
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(nameOnRow(3), "FILE01.ZIP");
    EXPECT_EQ(board.host.logLines(),
              (std::vector<std::string>{"Quorvik: " + board.systemPath("TOPFILES.IDX") +
                                        " holds more than 100000 entries; only the first 100000 "
                                        "are shown"}));
}

TEST_F(QuorvikTest, ATerminalWithoutAnsiGetsOnlyTheMessage) {
    board.writeNumberedIndex(5);
    board.host.setTerminalFlags(0);
    EXPECT_EQ(runQuorvik(board.host, &makeQueuedKeySource), 1);
    EXPECT_EQ(board.host.trimmedRow(2), "Quorvik requires ANSI or AVATAR to run.");
    EXPECT_TRUE(board.host.logLines().empty());
    // The key handler was registered once and is gone again, so the early return still has to undo
    // the registration.
    EXPECT_EQ(board.host.handlerRegistrations(), 1);
    EXPECT_TRUE(board.host.keyHandlers().empty());
}

TEST_F(QuorvikTest, ARunShowsTheFrameAndEndsWithTheFadedCredit) {
    board.writeNumberedIndex(5);
    board.host.scriptKey(kEsc);
    EXPECT_EQ(run(&makeQueuedKeySource), 0);
    const RecordedScreen& screen = board.host.screen();
    EXPECT_EQ(board.host.rowText(1).substr(0, 17), "Velmorant v3.0r1 ");
    EXPECT_EQ(board.host.rowText(2).substr(57, 20), "(download top files)");
    // Entry n stands on row n + 2, so row 8 is the first one below five entries.
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(nameOnRow(2 + n), numberedFile(n).name);
    }
    EXPECT_EQ(board.host.trimmedRow(8), "");
    EXPECT_EQ(board.host.rowText(23).substr(0, 79), kEndRule);
    EXPECT_EQ(highlightedRow(), 3);
    // Row 24: the credit alone, centred, in colour 8; the key help is gone.
    const std::string credit = board.host.trimmedRow(24);
    // start counts from 0 and screen columns from 1. A credit of 40 characters, for example, has
    // to start in column 20, which is index 19.
    const std::size_t start = credit.find_first_not_of(' ');
    const std::size_t length = credit.size() - start;
    EXPECT_EQ(start + 1, (80 - length) / 2);  // the column, counted from 1
    EXPECT_EQ(credit.find("(esc)"), std::string::npos);
    EXPECT_EQ(screen.at(static_cast<int>(start) + 1, 24).attribute, 8);
    EXPECT_EQ(screen.at(1, 24).attribute, 0);
    // The parentheses make five elements of 125; braces would make the two elements 5 and 125.
    EXPECT_EQ(board.host.pauses(), std::vector<std::uint32_t>(5, 125));
    EXPECT_TRUE(board.host.keyHandlers().empty());
}

TEST_F(QuorvikTest, SetThenGetAsksForEveryEntry) {
    board.writeNumberedIndex(3);
    // s tags every entry, g asks for the tagged ones and Esc ends the run.
    board.host.scriptKeys("sg\x1b");
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(board.host.menuCalls().size(), 1u);
    EXPECT_EQ(board.host.menuCalls()[0],
              (MenuCall{32, "/F=@" + board.systemPath("TOPFILES.1") + " /K=Z /Q"}));
    // This is the copy taken by the hook; by now the file itself has been removed.
    EXPECT_EQ(listFiles[0], "[1]FILE01.ZIP\r\n[2]FILE02.ZIP\r\n[3]FILE03.ZIP\r\n");
    EXPECT_FALSE(board.dir.exists("TOPFILES.1"));
    // The screen was cleared for the request and redrawn after it, tags kept.
    EXPECT_EQ(screensAtRequest[0].trimmedRow(1), "");
    EXPECT_TRUE(taggedOnRow(3) && taggedOnRow(4) && taggedOnRow(5));
}

TEST_F(QuorvikTest, ResetThenGetAsksForAnEmptyList) {
    board.writeNumberedIndex(3);
    // r takes back the three tags, yet g still sends a request, with a list file that is empty.
    board.host.scriptKeys("srg\x1b");
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(listFiles.size(), 1u);
    EXPECT_EQ(listFiles[0], "");
    EXPECT_FALSE(taggedOnRow(3) || taggedOnRow(4) || taggedOnRow(5));
}

TEST_F(QuorvikTest, EnterAsksForTheCurrentEntry) {
    board.writeNumberedIndex(3);
    board.host.setProtocolKey('x');
    // Down moves from entry 1 on row 3 to entry 2 on row 4, so Enter has to name area 2 and
    // FILE02.ZIP.
    board.host.scriptExtendedKey(0x50);  // Down
    board.host.scriptKeys("\r\x1b");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(board.host.menuCalls(), (std::vector<MenuCall>{{32, "/F=[2]FILE02.ZIP /K=x /Q"}}));
    EXPECT_EQ(screensAtRequest[0].trimmedRow(1), "");
    EXPECT_EQ(highlightedRow(), 4);  // the redraw keeps the place
    EXPECT_EQ(board.host.rowText(1).substr(0, 9), "Velmorant");
}

// A damaged or hand-made index whose names would be read as more of the
// command (" /F=", " /K=") or as more lines of the list file: Enter asks
// for nothing, g leaves those entries out, and the log says which.
TEST_F(QuorvikTest, NamesThatWouldJoinTheCommandAreNotRequested) {
    board.writeIndex({{1, 1, "X /F=[9]A.Z", ""},
                      {1, 1, "A /K=X", ""},
                      {1, 1, "X\r\n[9]SEC.Z", ""},
                      {1, 1, "GOOD.ZIP", ""}});
    board.host.scriptKeys("\r");  // the first entry
    board.host.scriptKeys("s");   // all tagged
    board.host.scriptKeys("g\x1b");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(board.host.menuCalls(),
              (std::vector<MenuCall>{{32, "/F=@" + board.systemPath("TOPFILES.1") + " /K=Z /Q"}}));
    ASSERT_EQ(listFiles.size(), 1u);
    // The refused names do not stop the request: the one good entry is still sent.
    EXPECT_EQ(listFiles[0], "[1]GOOD.ZIP\r\n");
    const std::string why = " not requested: its name holds a space, a slash or a control byte";
    // Four lines for three bad names: Enter refuses the first entry, then g refuses it again along
    // with the other two, in list order.
    EXPECT_EQ(
        board.host.logLines(),
        (std::vector<std::string>{"Quorvik: [1]X /F=[9]A.Z" + why, "Quorvik: [1]X /F=[9]A.Z" + why,
                                  "Quorvik: [1]A /K=X" + why, "Quorvik: [1]X??[9]SEC.Z" + why}));
}

TEST_F(QuorvikTest, UpperCaseCommandsActLikeLowerCase) {
    const struct {
        const char* lower;
        const char* upper;
    } cases[] = {{"sg", "SG"}, {"sr", "SR"}, {" sd", " SD"}, {"sRg", "SrG"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.upper);
        Board lower;
        lower.writeNumberedIndex(25);
        lower.host.scriptKeys(std::string(c.lower) + kEsc);
        EXPECT_EQ(runQuorvik(lower.host, &makeConsoleKeySource), 0);
        Board upper;
        upper.writeNumberedIndex(25);
        upper.host.scriptKeys(std::string(c.upper) + kEsc);
        EXPECT_EQ(runQuorvik(upper.host, &makeConsoleKeySource), 0);
        // The menu calls name each board's own directory.
        ASSERT_EQ(upper.host.menuCalls().size(), lower.host.menuCalls().size());
        EXPECT_EQ(upper.host.screen(), lower.host.screen());
        // A d redraws the same screen, so an ignored D would pass the screen comparison; the
        // number of clears gives it away.
        EXPECT_EQ(upper.host.clearScreenCount(), lower.host.clearScreenCount());
    }
}

TEST_F(QuorvikTest, SpaceAtTheBottomOfAPageTagsAndWrapsToTheTop) {
    board.writeNumberedIndex(25);
    // End goes to the last entry of the page, number 20 on row 22, and not to entry 25. Space then
    // tags it and returns to row 3 of the same page.
    board.host.scriptExtendedKey(0x4F);  // End
    board.host.scriptKeys(" ");
    board.host.scriptKey(kEsc);
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(taggedOnRow(22));
    EXPECT_EQ(nameOnRow(22), "FILE20.ZIP");
    EXPECT_FALSE(taggedOnRow(21));
    EXPECT_EQ(highlightedRow(), 3);
    EXPECT_EQ(board.host.rowText(23).substr(0, 79), kMoreRule);
}

TEST_F(QuorvikTest, RightOnTwentyOneEntriesShowsAFullLastPage) {
    board.writeNumberedIndex(21);
    // The last page is filled backwards: it starts at entry 2 and does not show entry 21 alone.
    board.host.scriptExtendedKey(0x4D);  // Right: 2 to 21
    board.host.scriptKey(kEsc);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(nameOnRow(3), "FILE02.ZIP");
    EXPECT_EQ(nameOnRow(22), "FILE21.ZIP");
    EXPECT_EQ(board.host.rowText(23).substr(0, 80), kEndRule + " ");
}

TEST_F(QuorvikTest, TheStatusRuleChangesWithNothingLeftBehind) {
    board.writeNumberedIndex(25);
    board.host.scriptExtendedKey(0x4D);  // Right
    board.host.scriptExtendedKey(0x4B);  // Left
    board.host.scriptKey(kEsc);
    EXPECT_EQ(run(), 0);
    // The comparison takes in the whole row, so a piece of the other rule left in any column would
    // fail it.
    EXPECT_EQ(board.host.rowText(23), kMoreRule + " ");
    EXPECT_EQ(nameOnRow(3), "FILE01.ZIP");
}

TEST_F(QuorvikTest, ExtendedKeysReachTheView) {
    board.writeNumberedIndex(5);
    board.host.scriptExtendedKey(0x50);  // Down
    // From row 3 the two Downs lead to row 5, Up to row 4 and the keypad 2 back to row 5.
    board.host.scriptExtendedKey(0x50);
    board.host.scriptExtendedKey(0x48);  // Up
    board.host.scriptKeys("2x");         // keypad 2 is Down; x does nothing
    board.host.scriptKey(kEsc);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(highlightedRow(), 5);
    EXPECT_TRUE(board.host.menuCalls().empty());
}

TEST_F(QuorvikTest, AnAnsiCursorKeyFromTheCallerMovesTheHighlight) {
    board.writeNumberedIndex(5);
    board.host.scriptKeys("\x1b[B\x1b[B");
    // A cursor sequence starts with the same byte as the Esc key, so the closing Esc is scripted
    // apart from the sequences, at 100.
    board.host.scriptKeysAt(100, "\x1b");
    EXPECT_EQ(run(&makeQueuedKeySource), 0);
    EXPECT_EQ(highlightedRow(), 5);
}

TEST_F(QuorvikTest, TheStatusPromptReplacesTheKeyHelp) {
    board.writeNumberedIndex(5);
    board.writeSettings("[Quorvik]\nStatusPrompt=1\n");
    // The carets are not shown; they switch to the second colour and back. "your" therefore fills
    // columns 6 to 9 in 0x0E, while "Pick" at column 1 and "files" at column 11 are in 0x03.
    board.dir.write("ENGLISH.PBL",
                    language::encodeFile("", "", {{0x03, 0x0E, "Pick ^your^ files", ""}}));
    board.host.scriptKeys("d\x1b");
    EXPECT_EQ(run(&makeSnapshotKeySource), 0);
    // One picture is from before d and one from after its redraw, so the prompt has to survive the
    // redraw too.
    ASSERT_EQ(screensBeforeKeys.size(), 2u);
    for (const RecordedScreen& screen : screensBeforeKeys) {
        EXPECT_EQ(screen.trimmedRow(24), "Pick your files");
        EXPECT_EQ(screen.at(1, 24).attribute, 0x03);
        EXPECT_EQ(screen.at(6, 24).attribute, 0x0E);
        EXPECT_EQ(screen.at(11, 24).attribute, 0x03);
    }
}

TEST_F(QuorvikTest, TheKeyHelpStandsOnRow24WhileTheModuleRuns) {
    board.writeNumberedIndex(5);
    board.host.scriptKey(kEsc);
    // The key help has to be seen in a picture, because the credit has replaced it on row 24 once
    // the run is over.
    EXPECT_EQ(run(&makeSnapshotKeySource), 0);
    ASSERT_EQ(screensBeforeKeys.size(), 1u);
    EXPECT_EQ(screensBeforeKeys[0].trimmedRow(24).substr(0, 11), "(esc) done ");
}

TEST_F(QuorvikTest, AfterDTheStatusCheckFindsNoChange) {
    board.writeNumberedIndex(25);
    board.host.scriptKeys("d\x1b");
    EXPECT_EQ(run(&makeSnapshotKeySource), 0);
    ASSERT_EQ(screensBeforeKeys.size(), 2u);
    EXPECT_EQ(screensBeforeKeys[0], screensBeforeKeys[1]);
    // One clear belongs to the first drawing and one to d, which shows that d did redraw although
    // the pictures are equal.
    EXPECT_EQ(board.host.clearScreenCount(), 2);
}

TEST_F(QuorvikTest, RandomKeysNeverBreakTheRun) {
    board.writeNumberedIndex(41);
    // A fixed seed gives the same keys on every run, so a failure can be repeated. The unsigned
    // arithmetic wraps by definition.
    std::uint32_t seed = 777;
    std::string bytes;
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 1103515245 + 12345;
        // Takes bits 16 to 23, because the low bits of such a generator repeat after a short
        // period.
        const char byte = static_cast<char>((seed >> 16) & 0xFF);
        // An Esc among the bytes would end the run early and leave the rest untried.
        if (byte != kEsc) {
            bytes.push_back(byte);
        }
    }
    board.host.scriptKeys(bytes);
    board.host.scriptKey(kEsc);
    EXPECT_EQ(run(), 0);
    // The keys may include g, so a list file written along the way has to be gone by the end.
    EXPECT_FALSE(board.dir.exists("TOPFILES.1"));
}

}  // namespace
}  // namespace qv
