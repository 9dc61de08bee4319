// The console binding: DOS console output into the emulated text memory,
// keys from the terminal keyboard, the screen presented before every wait.
#include "bindings/console/ConsoleHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localfiles/LocalFileServices.h"
#include "platform/PcScreen.h"
#include "terminal/TerminalKeyboard.h"
#include "tests/support/FakeTerminalInput.h"

namespace qv {
namespace {

// Counts the presents and remembers how far the keys had been read by each.
class CountingPresenter : public ScreenPresenter {
  public:
    // Keeps a reference, so the source must outlive the presenter.
    explicit CountingPresenter(const StringSource& source) : source_(source) {}
    // Stores the input position instead of the screen: an entry of 0 means that the present came
    // before any key was read.
    void present(const PcScreen&) override { keysReadAt.push_back(source_.consumed()); }
    bool presented() const override { return !keysReadAt.empty(); }
    std::vector<std::size_t> keysReadAt;

  private:
    const StringSource& source_;
};

// The members are built in the order they are declared, and presenter, keyboard and host take
// references to earlier ones, so source, clock and screen must stay above them.
struct Console {
    explicit Console(std::string keys = "") : source(std::move(keys)) {}
    PcScreen screen;
    FakeClock clock;
    StringSource source;
    CountingPresenter presenter{source};
    TerminalKeyboard keyboard{source, clock};
    LocalFileServices files;
    ConsoleHost host{screen, presenter, keyboard, files, clock, std::string("/nowhere")};

    // Row (from 1) as text, trailing blanks cut.
    std::string row(int row) const {
        std::string text;
        const std::uint8_t* cells = screen.visibleCells();
        for (int column = 0; column < screen.columns(); ++column) {
            // A cell is two bytes, character then attribute. On an 80-column screen row 2 starts
            // at byte 160.
            text += static_cast<char>(cells[((row - 1) * screen.columns() + column) * 2]);
        }
        // For a blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is
        // erased.
        return text.erase(text.find_last_not_of(' ') + 1);
    }
    std::uint8_t attribute(int column, int row) const {
        // Both arguments count from 1, and the last + 1 picks the attribute byte: column 5 of row
        // 1 is byte 9.
        return screen.visibleCells()[((row - 1) * screen.columns() + column - 1) * 2 + 1];
    }
    // Cursor as (column, row) from 1.
    std::pair<int, int> cursor() const {
        // The cursor word has the row in its high byte and the column in its low byte, both from
        // 0: 0x1800 gives (1, 25).
        std::uint16_t c = screen.cursor(screen.activePage());
        return {(c & 0xFF) + 1, (c >> 8) + 1};
    }
};

struct OutputCase {
    const char* what;
    std::string text;
    std::vector<std::string> rows;  // rows 1, 2, ... as text
    std::pair<int, int> cursor;
};

// Tab stops are eight columns apart: after "ab" the tab leads to column 9, and after "c" to column
// 17, so the cursor ends in column 18. In writeText a line feed also returns to column 1, which
// writeChar does not do.
TEST(ConsoleHost, WritesTextLikeADosConsole) {
    const OutputCase cases[] = {
        {"plain text moves the cursor", "abc", {"abc"}, {4, 1}},
        {"CR returns to column 1", "abc\rX", {"Xbc"}, {2, 1}},
        {"LF in text starts the next line", "ab\ncd", {"ab", "cd"}, {3, 2}},
        {"BS moves back without erasing", "abc\b\bX", {"aXc"}, {3, 1}},
        {"BS stops at column 1", "\b\bX", {"X"}, {2, 1}},
        {"BEL draws nothing", "a\ab", {"ab"}, {3, 1}},
        {"TAB goes to the next tab stop", "ab\tc\td", {"ab      c       d"}, {18, 1}},
        {"other control bytes are glyphs", std::string("a\x10\x1b", 3), {"a\x10\x1b"}, {4, 1}},
        {"column 80 wraps at once",
         std::string(80, 'x') + "y",
         {std::string(80, 'x'), "y"},
         {2, 2}},
    };
    for (const OutputCase& c : cases) {
        Console console;
        console.host.writeText(c.text);
        // Only the rows that a case lists are compared.
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(console.row(static_cast<int>(i) + 1), c.rows[i]) << c.what;
        }
        EXPECT_EQ(console.cursor(), c.cursor) << c.what;
    }
}

TEST(ConsoleHost, DataIsDrawnAsGlyphsControlsIncluded) {
    Console console;
    console.host.setColour(0x0E);
    // The literal is split so that the b does not become part of the hex escape. Each of the eight
    // bytes takes one cell, which puts the cursor in column 9.
    const std::string data(
        "a\r\n\b\t\a\x0c"
        "b",
        8);
    console.host.writeData(data);
    EXPECT_EQ(console.row(1), data);
    EXPECT_EQ(console.cursor(), (std::pair<int, int>{9, 1}));
    EXPECT_EQ(console.attribute(5, 1), 0x0E);
}

TEST(ConsoleHost, WriteCharLineFeedKeepsTheColumn) {
    Console console;
    console.host.writeText("ab");
    console.host.writeChar('\n');
    // The line feed went down from column 3 without going back, so the c lands behind two blanks.
    console.host.writeChar('c');
    EXPECT_EQ(console.row(2), "  c");
}

TEST(ConsoleHost, WritesInTheCurrentColour) {
    Console console;
    console.host.setColour(0x1E);
    console.host.writeChar('a');
    console.host.setColour(0x05);
    // The cursor is in column 2 here, so the tab fills columns 2 to 8 and the b lands in column 9.
    console.host.writeText("\tb");
    EXPECT_EQ(console.attribute(1, 1), 0x1E);
    EXPECT_EQ(console.attribute(2, 1), 0x05);  // the tab's blanks too
    EXPECT_EQ(console.attribute(9, 1), 0x05);
}

TEST(ConsoleHost, ScrollsBelowRow25WithABlankRowOfAttribute7) {
    Console console;
    console.host.setColour(0x4F);
    console.host.moveCursor(1, 1);
    console.host.writeText("first");
    console.host.moveCursor(1, 2);
    console.host.writeText("second");
    console.host.moveCursor(80, 25);
    // The z is drawn on row 25 and moves up to row 24 with the scroll; "first" is lost and
    // "second" takes its place. The new row gets 0x07 although the current colour is 0x4F.
    console.host.writeText("z");  // the bottom-right cell: scrolls at once
    EXPECT_EQ(console.row(1), "second");
    EXPECT_EQ(console.row(24), std::string(79, ' ') + "z");
    EXPECT_EQ(console.row(25), "");
    EXPECT_EQ(console.attribute(1, 25), 0x07);
    EXPECT_EQ(console.cursor(), std::make_pair(1, 25));
    console.host.writeChar('\n');  // a line feed on the last row scrolls too
    EXPECT_EQ(console.row(23), std::string(79, ' ') + "z");
}

TEST(ConsoleHost, MoveCursorClampsToTheScreen) {
    Console console;
    console.host.moveCursor(10, 5);
    EXPECT_EQ(console.cursor(), std::make_pair(10, 5));
    // Column and row are clamped separately, each to its nearest end.
    console.host.moveCursor(0, -3);
    EXPECT_EQ(console.cursor(), std::make_pair(1, 1));
    console.host.moveCursor(500, 99);
    EXPECT_EQ(console.cursor(), std::make_pair(80, 25));
}

TEST(ConsoleHost, ClearsTheScreenAndTheLineInTheCurrentColour) {
    Console console;
    console.host.writeText("hello world");
    // Column 6 is the blank after "hello". The clear includes the cursor's own cell, runs to
    // column 80 and leaves the cursor where it is.
    console.host.moveCursor(6, 1);
    console.host.setColour(0x20);
    console.host.clearToEndOfLine();
    EXPECT_EQ(console.row(1), "hello");
    EXPECT_EQ(console.attribute(6, 1), 0x20);
    EXPECT_EQ(console.attribute(80, 1), 0x20);
    EXPECT_EQ(console.attribute(5, 1), 0x07);
    EXPECT_EQ(console.cursor(), std::make_pair(6, 1));
    console.host.setColour(0x00);
    console.host.clearScreen();
    EXPECT_EQ(console.row(1), "");
    EXPECT_EQ(console.attribute(80, 25), 0x00);
    EXPECT_EQ(console.cursor(), std::make_pair(1, 1));
}

TEST(ConsoleHost, OutputInAGraphicsModeIsDropped) {
    Console console;
    // 0x13 is the VGA 320 by 200 graphics mode. row() reads character and attribute pairs, so text
    // mode 3 is set again before the check.
    console.screen.setMode(0x13);
    console.host.writeText("abc");
    console.host.clearScreen();
    console.screen.setMode(3);
    EXPECT_EQ(console.row(1), "");
}

TEST(ConsoleHost, KeysAreTheDosInputStreamAndTheEndReadsAsEsc) {
    Console console("a\x1b[Bq");
    EXPECT_EQ(console.host.waitConsoleChar(), 'a');
    EXPECT_TRUE(console.host.consoleCharReady());
    // The down arrow arrives as a DOS extended key: a 0, then the scan code 0x50 from the next
    // call.
    EXPECT_EQ(console.host.waitConsoleChar(), 0);
    EXPECT_EQ(console.host.waitConsoleChar(), 0x50);
    std::uint16_t key = 0, local = 0;
    ASSERT_TRUE(console.host.pollKey(key, local));
    EXPECT_EQ(key, 'q');
    EXPECT_EQ(local, 0);
    // The end of the input is not used up by reading it: every further read here gives ESC again,
    // and a key counts as ready, so a caller's key loop can end.
    EXPECT_EQ(console.host.waitConsoleChar(), 27);
    EXPECT_EQ(console.host.waitConsoleChar(), 27);
    EXPECT_TRUE(console.host.consoleCharReady());
    ASSERT_TRUE(console.host.pollKey(key, local));
    EXPECT_EQ(key, 27);
}

TEST(ConsoleHost, PresentsBeforeEveryWaitAndEveryPause) {
    Console console("xy");
    console.host.waitConsoleChar();
    // This check reads the y ahead and keeps it, so two keys are consumed by the time of the
    // pause, and pollKey takes the y without reading on.
    console.host.consoleCharReady();
    console.host.pause(125);
    std::uint16_t key, local;
    console.host.pollKey(key, local);
    // Each present came before the key it waits for was read.
    std::vector<std::size_t> expected = {0, 1, 2, 2};
    EXPECT_EQ(console.presenter.keysReadAt, expected);
    // The fake clock has moved on by the length of the pause.
    EXPECT_EQ(console.clock.now, 125u);
}

TEST(ConsoleHost, WhileWaitingForAKeyTheScreenIsPresentedAgain) {
    // Three waits that time out, then a key: a resized terminal is redrawn
    // without one.
    class SlowSource : public ByteSource {
      public:
        // The count goes up before the test, so reads 1 to 3 time out and the fourth gives the x.
        int read(int) override { return ++reads <= 3 ? kTimedOut : 'x'; }
        int reads = 0;
    } slow;
    Console console;
    // Console's own keyboard and host are tied to its string source, so this test builds others on
    // the slow source and shares the rest.
    TerminalKeyboard keyboard(slow, console.clock);
    ConsoleHost host(console.screen, console.presenter, keyboard, console.files, console.clock,
                     std::nullopt);
    EXPECT_EQ(host.waitConsoleChar(), 'x');
    // One present for each of the four reads. The recorded positions are no use here, since the
    // presenter watches a source that is never read.
    EXPECT_EQ(console.presenter.keysReadAt.size(), 4u);
}

TEST(ConsoleHost, TickCountRunsAt18Point2TicksASecond) {
    Console console;
    EXPECT_EQ(console.host.tickCount(), 0u);
    console.clock.now = 1000;
    EXPECT_EQ(console.host.tickCount(), 18u);
    console.clock.now = 10000;
    // Ten seconds tell 18.2 from a plain 18, which would give 180; after one second both round
    // down to 18.
    EXPECT_EQ(console.host.tickCount(), 182u);
}

TEST(ConsoleHost, ReportsTheConsoleBuildsHostData) {
    Console console;
    EXPECT_EQ(console.host.nodeNumber(), 1);
    EXPECT_EQ(console.host.language(), "ENGLISH");
    EXPECT_EQ(console.host.protocolKey(), 0);
    EXPECT_EQ(console.host.terminalFlags(), kTerminalAnsiOrAvatar);
    EXPECT_EQ(console.host.systemDirectory(), std::optional<std::string>("/nowhere"));
}

}  // namespace
}  // namespace qv
