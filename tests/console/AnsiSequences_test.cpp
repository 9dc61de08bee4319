// ANSI control sequences through the interpreter: each table is a list of
// byte streams and the screen, cursor and attribute they must leave on an
// 80 x 25 window (a smaller one where the last row or column matters).
#include <gtest/gtest.h>

#include "tests/console/ScreenChecks.h"

namespace qv {
namespace {

// A std::string, so that the tables can join it to literals with +.
const std::string kEsc = "\x1b[";

// The attribute holds the foreground in bits 0 to 2, bright in bit 3, the background in bits 4 to
// 6 and blink in bit 7. ANSI numbers red 1 and blue 4, the screen the reverse, so 31 gives 4 and
// 44 gives 10h. For the swap, 1;5;34;42 makes A9h; exchanging colours 1 and 2 under the same
// bright and blink bits gives 9Ah.
TEST(AnsiSequences, SelectGraphicRenditionChangesTheAttribute) {
    // After the name, the bytes and the expected rows come the cursor's column, its row and the
    // attribute, with both positions counted from 0.
    expectStreams({
        {"no parameter resets", kEsc + "1;44m" + kEsc + "m", {}, 0, 0, 0x07},
        {"0 resets", kEsc + "1;5;44m" + kEsc + "0m", {}, 0, 0, 0x07},
        {"bright red keeps the background", kEsc + "44m" + kEsc + "1;31m", {}, 0, 0, 0x1C},
        {"bright red on black", kEsc + "1;31m", {}, 0, 0, 0x0C},
        {"2 clears bright", kEsc + "1m" + kEsc + "2m", {}, 0, 0, 0x07},
        {"4 gives a blue foreground", kEsc + "42;4m", {}, 0, 0, 0x21},
        {"5 sets blink", kEsc + "5m", {}, 0, 0, 0x87},
        {"7 swaps colours, keeps bright and blink",
         kEsc + "1;5;34;42m" + kEsc + "7m",
         {},
         0,
         0,
         0x9A},
        {"8 copies the background", kEsc + "33;41m" + kEsc + "8m", {}, 0, 0, 0x44},
        {"colour map swaps red and blue", kEsc + "36;43m", {}, 0, 0, 0x63},
        {"unknown parameters change nothing", kEsc + "1;3;6;22;39;49;38;99m", {}, 0, 0, 0x0F},
        {"empty fields are skipped", kEsc + ";1m", {}, 0, 0, 0x0F},
        {"applied in order", kEsc + "1;31;0;32m", {}, 0, 0, 0x02},
        {"a 16-bit wrap of 65567 is 31", kEsc + "65567m", {}, 0, 0, 0x04},
    });
}

// An attribute belongs to the cell it was drawn with, so a later reset affects only the text that
// follows. These rows give column, row, glyph and attribute.
TEST(AnsiSequences, TextTakesTheCurrentAttribute) {
    expectCells({
        {"bright yellow", kEsc + "1;33mA", 0, 0, 'A', 0x0E},
        {"after a reset", kEsc + "1;33mA" + kEsc + "mB", 1, 0, 'B', 0x07},
        {"blink on cyan", kEsc + "5;46;30mC", 0, 0, 'C', 0xB0},
    });
}

// H takes row then column from 1, while the table expects column then row from 0. Empty fields are
// dropped before counting, so ;5H has one parameter, the row. The column counts only when there
// are exactly two parameters, and a move uses its count only when it is the sole one. Numbers wrap
// to signed 16 bits: 40000 becomes -25536, so 40000C moves left from column 9 and stops at 0.
TEST(AnsiSequences, CursorPositionAndMovesAreClampedAtEveryEdge) {
    expectStreams({
        {"row 5 column 10", kEsc + "5;10H", {}, 9, 4},
        {"f acts as H", kEsc + "2;3f", {}, 2, 1},
        {"empty row field: row 5 column 1", kEsc + ";5H", {}, 0, 4},
        {"three parameters: the column is 1", kEsc + "5;10;3H", {}, 0, 4},
        {"zeros count as 1", kEsc + "7;7H" + kEsc + "0;0H", {}, 0, 0},
        {"no parameter homes", kEsc + "7;7H" + kEsc + "H", {}, 0, 0},
        {"past the bottom right", kEsc + "99;199H", {}, 79, 24},
        {"a wrapped negative row", kEsc + "40000;5H", {}, 4, 0},
        {"up 3 from row 1 stops at row 0", kEsc + "2;1H" + kEsc + "3A", {}, 0, 0},
        {"up 0 moves one row", kEsc + "3;1H" + kEsc + "0A", {}, 0, 1},
        {"two parameters move one", kEsc + "10;10H" + kEsc + "2;5A", {}, 9, 8},
        {"down", kEsc + "5B", {}, 0, 5},
        {"down past the bottom", kEsc + "100B", {}, 0, 24},
        {"right then left", kEsc + "10C" + kEsc + "3D", {}, 7, 0},
        {"right past the edge", kEsc + "200C", {}, 79, 0},
        {"left past the edge", kEsc + "5D", {}, 0, 0},
        {"65537 wraps to 1", kEsc + "10;10H" + kEsc + "65537C", {}, 10, 9},
        {"a negative count moves the other way, clamped",
         kEsc + "10;10H" + kEsc + "40000C",
         {},
         0,
         9},
    });
}

TEST(AnsiSequences, EraseInDisplayInItsThreeForms) {
    // The last sequence leaves the cursor on the third B, at column 2 of row 1. The carriage
    // returns are needed because a line feed alone keeps the column.
    const std::string prefill = "AAAA\r\nBBBB\r\nCCCC" + kEsc + "2;3H";
    // 1J stops short of the cursor's cell, so row 1 keeps its last two letters. Only the forms
    // that clear the whole screen move the cursor.
    expectStreams({
        {"J clears from the cursor on", prefill + kEsc + "J", {"AAAA", "BB"}, 2, 1},
        {"0J", prefill + kEsc + "0J", {"AAAA", "BB"}, 2, 1},
        {"1J keeps the cursor's cell", prefill + kEsc + "1J", {"", "  BB", "CCCC"}, 2, 1},
        {"2J clears and homes", prefill + kEsc + "2J", {}, 0, 0},
        {"3J acts as 2J", prefill + kEsc + "3J", {}, 0, 0},
    });
}

// Unlike 2J, 2K leaves the cursor in place. 1K blanks columns 0 and 1 and keeps the cell under the
// cursor, as 1J does.
TEST(AnsiSequences, EraseInLineInItsThreeForms) {
    const std::string prefill = "AAAA\r\nBBBB\r\nCCCC" + kEsc + "2;3H";
    expectStreams({
        {"K to the end", prefill + kEsc + "K", {"AAAA", "BB", "CCCC"}, 2, 1},
        {"1K up to the cell before the cursor",
         prefill + kEsc + "1K",
         {"AAAA", "  BB", "CCCC"},
         2,
         1},
        {"2K the whole row", prefill + kEsc + "2K", {"AAAA", "", "CCCC"}, 2, 1},
    });
}

// Blanks get the attribute in force, not the default: 44 over the default 07h gives 17h. Looking
// at column 79, and at the bottom right cell for 2J, shows that erasing reaches the edge.
TEST(AnsiSequences, ErasedCellsTakeTheCurrentAttribute) {
    expectCells({
        {"J", "AB" + kEsc + "44m" + kEsc + "1;2H" + kEsc + "J", 1, 0, ' ', 0x17},
        {"J leaves cells before the cursor", "AB" + kEsc + "44m" + kEsc + "1;2H" + kEsc + "J", 0, 0,
         'A', 0x07},
        {"2J", kEsc + "31;42m" + kEsc + "2J", 79, 24, ' ', 0x24},
        {"K", "AB" + kEsc + "41m" + kEsc + "1;1H" + kEsc + "K", 79, 0, ' ', 0x47},
    });
}

TEST(AnsiSequences, InsertAndDeleteLinesInsideTheWindow) {
    // With four rows, a row pushed off the bottom is lost: inserting at row 1 turns A, B, C, D
    // into A, blank, B, C.
    const WindowRect fourRows{0, 0, 80, 4};
    // There is no line end after D, as a line feed on the last row would scroll A away.
    const std::string prefill = "A\r\nB\r\nC\r\nD";
    expectStreams(
        {
            {"L pushes the rows below down",
             prefill + kEsc + "2;1H" + kEsc + "L",
             {"A", "", "B", "C"},
             0,
             1},
            {"2L", prefill + kEsc + "2;1H" + kEsc + "2L", {"A", "", "", "B"}, 0, 1},
            {"L beyond the window", prefill + kEsc + "2;1H" + kEsc + "9L", {"A"}, 0, 1},
            {"L on the last row fills it",
             prefill + kEsc + "4;1H" + kEsc + "L",
             {"A", "B", "C"},
             0,
             3},
            {"M pulls the rows below up",
             prefill + kEsc + "2;1H" + kEsc + "M",
             {"A", "C", "D"},
             0,
             1},
            {"2M", prefill + kEsc + "2;1H" + kEsc + "2M", {"A", "D"}, 0, 1},
            {"M on the last row fills it",
             prefill + kEsc + "4;1H" + kEsc + "M",
             {"A", "B", "C"},
             0,
             3},
            {"a huge count is no slower than the window",
             prefill + kEsc + "1;1H" + kEsc + "32767M",
             {},
             0,
             0},
        },
        fourRows);
}

// Inserting moves the cursor past the new blanks: 2@ at column 2 ends at column 4, and one blank
// in the last column wraps to the next row. Deleting leaves the cursor where it was.
TEST(AnsiSequences, InsertAndDeleteCharactersInTheRow) {
    const WindowRect sixColumns{0, 0, 6, 4};
    expectStreams(
        {
            {"@ shifts right, the last cell drops out",
             "ABCDEF" + kEsc + "1;1H" + kEsc + "@",
             {" ABCDE"},
             1,
             0},
            {"2@ ends after the blanks", "ABCD" + kEsc + "1;3H" + kEsc + "2@", {"AB  CD"}, 4, 0},
            {"@ in the last column wraps", "ABCDEF" + kEsc + "1;6H" + kEsc + "@", {"ABCDE"}, 0, 1},
            {"P pulls the row left", "ABCDEF" + kEsc + "1;3H" + kEsc + "2P", {"ABEF"}, 2, 0},
            {"P in the last column blanks it",
             "ABCDEF" + kEsc + "1;6H" + kEsc + "P",
             {"ABCDE"},
             5,
             0},
            {"P with a huge count", "ABCDEF" + kEsc + "1;2H" + kEsc + "30000P", {"A"}, 1, 0},
        },
        sixColumns);
}

TEST(AnsiSequences, ManyInsertedBlanksLeaveTheSameScreenAsFew) {
    // Counts at, just past and far past 2 x width x height + width, where
    // the count is reduced: one sequence must leave what as many single
    // blanks leave.
    const WindowRect sixColumns{0, 0, 6, 4};
    // For this window the limit is 2 x 6 x 4 + 6 = 54, and 32767 is the largest positive 16-bit
    // count.
    for (int count : {54, 61, 32767}) {
        std::string input = "ABCDEF\r\nGH" + kEsc + std::to_string(count) + "@";
        Rendered fast(input, sixColumns);
        Rendered slow("ABCDEF\r\nGH", sixColumns);
        for (int i = 0; i < count; ++i) {
            slow.feed(kEsc + "@");
        }
        SCOPED_TRACE(count);
        for (int r = 0; r < 4; ++r) {
            EXPECT_EQ(fast.row(r), slow.row(r));
        }
        // Each blank moves the cursor one column, so a reduced count must keep the remainder by
        // the width. From column 2, 54 blanks end at column 2 again, but 61 and 32767 end at
        // column 3.
        EXPECT_EQ(fast.window().cursorX(), slow.window().cursorX());
        EXPECT_EQ(fast.window().cursorY(), slow.window().cursorY());
    }
}

TEST(AnsiSequences, WrapAtTheRightEdgeOnAndOff) {
    // Stops one short of the width, so the next glyph is the one that lands in the last column.
    const std::string line79 = std::string(79, 'x');
    // Filling column 79 moves the cursor down at once, and the CR LF then adds a second row. With
    // wrapping off, the cursor stays at column 79 and the last glyph wins.
    expectStreams({
        {"80 glyphs then CR LF end two rows down",
         std::string(80, 'x') + "\r\n",
         {std::string(80, 'x')},
         0,
         2},
        {"the wrap is immediate", std::string(80, 'x'), {std::string(80, 'x')}, 0, 1},
        {"?7l keeps overwriting the last column",
         kEsc + "?7l" + line79 + "abcdef",
         {line79 + "f"},
         79,
         0},
        {"=7l acts the same", kEsc + "=7l" + line79 + "ab", {line79 + "b"}, 79, 0},
        {"7h turns wrapping back on",
         kEsc + "7l" + kEsc + "7h" + line79 + "ab",
         {line79 + "a", "b"},
         1,
         1},
        {"h with another mode changes nothing",
         kEsc + "?25l" + line79 + "ab",
         {line79 + "a", "b"},
         1,
         1},
    });
}

TEST(AnsiSequences, TheBottomRightCellScrollsAtOnce) {
    // Z is drawn on row 24, and the scroll that follows lifts it to row 23 and TOP off the screen.
    // That makes 23 empty rows above it.
    std::vector<std::string> scrolled(23, "");
    scrolled.push_back(std::string(79, ' ') + "Z");
    expectStreams({
        {"glyph in the last cell", "TOP" + kEsc + "25;80HZ", scrolled, 0, 24},
        {"a line feed on the last row keeps the column", "TOP" + kEsc + "25;5H\n", {}, 4, 24},
    });
}

// The second row holds only if a save from the first does not carry over.
TEST(AnsiSequences, SaveAndRestoreTheCursor) {
    expectStreams({
        {"u returns to s", kEsc + "5;5H" + kEsc + "s" + kEsc + "10;10H" + kEsc + "u", {}, 4, 4},
        {"u without s goes home", kEsc + "5;5H" + kEsc + "u", {}, 0, 0},
    });
}

// A backspace only steps back: in AB, backspace, C the cursor returns to column 1 and C replaces
// B. A tab takes a single cell and does not jump to a tab stop.
TEST(AnsiSequences, TheWindowInterpretsCarriageReturnLineFeedBackspaceAndBell) {
    expectStreams({
        {"backspace at column 0 does nothing", "\b", {}, 0, 0},
        {"backspace then overwrite", "AB\bC", {"AC"}, 2, 0},
        {"bell draws nothing", "A\aB", {"AB"}, 2, 0},
        {"tab is a glyph", "\tA", {"\tA"}, 2, 0},
        {"line feed keeps the column", "AB\nC", {"AB", "  C"}, 3, 1},
    });
}

// The CR row would read XELLO if the carriage return were also carried out. The literal after the
// second ESC is split because A and B are hex digits and would join the escape.
TEST(AnsiSequences, EscapeSwallowsAndMalformedSequencesVanish) {
    expectStreams({
        {"ESC swallows the next byte", "\x1bZhello", {"hello"}, 5, 0},
        {"ESC [ ESC swallows the second ESC",
         "\x1b[\x1b"
         "AB",
         {"AB"},
         2,
         0},
        {"a CR ends an unfinished sequence and does not return",
         "HELLO\x1b[1\rX",
         {"HELLOX"},
         6,
         0},
        {"unknown final byte", kEsc + "31xA", {"A"}, 1, 0, 0x07},
        {"the status request is not answered", "A" + kEsc + "6n", {"A"}, 1, 0},
        {"ESC at the very end", "AB\x1b", {"AB"}, 2, 0},
        {"an unfinished sequence at the end", "AB\x1b[12;", {"AB"}, 2, 0},
    });
}

// The _bytes suffix keeps the literal's full length; a std::string made from a plain literal would
// stop at the first NUL.
TEST(AnsiSequences, NulAndEndOfFileBytesAreGlyphs) {
    expectStreams({
        {"NUL and 1Ah",
         "A\0B\x1a"
         "C"_bytes,
         {"A\0B\x1a"
          "C"_bytes},
         5,
         0},
        {"a NUL run", "\0\0\0X"_bytes, {"\0\0\0X"_bytes}, 4, 0},
    });
}

// The 600 glyphs fill seven rows and 40 cells of the eighth, leaving the cursor at column 40 of
// row 7. As 80 is not a multiple of 26, row 0 starts with A and row 1 with C, which helps to show
// a piece lost or drawn twice.
TEST(AnsiSequences, RunsLongerThanTheBufferDrawInPieces) {
    std::string text;
    for (int i = 0; i < 600; ++i) {
        text.push_back(static_cast<char>('A' + i % 26));
    }
    Rendered rendered(text);
    for (int r = 0; r < 8; ++r) {
        const std::size_t from = static_cast<std::size_t>(r) * 80;
        EXPECT_EQ(rendered.row(r), from < text.size() ? text.substr(from, 80) : "") << r;
    }
    EXPECT_EQ(rendered.window().cursorX(), 600 % 80);
    EXPECT_EQ(rendered.window().cursorY(), 600 / 80);
}

}  // namespace
}  // namespace qv
