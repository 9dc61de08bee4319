// AVATAR commands through the interpreter: every ^V command with its
// argument bytes, ^Y, ^V^Y, ^L and insert mode.
#include <gtest/gtest.h>

#include "tests/console/ScreenChecks.h"

namespace qv {
namespace {

// ^V followed by a command byte.
std::string v(char command) {
    // Appending the byte to a std::string, not writing it into one literal, keeps it apart from
    // the escape before it and lets the result be joined to literals with +.
    return std::string("\x16") + command;
}

// ^V^H row column (both from 1).
std::string go(int row, int column) {
    // The casts keep the low eight bits, so 255 arrives as FFh, and a 0 is appended as a real zero
    // byte. go(5, 10) gives 16 08 05 0A and puts the cursor at column 9, row 4, counted from 0.
    return v('\x08') + static_cast<char>(row) + static_cast<char>(column);
}

TEST(AvatarCommands, AttributeCommands) {
    // Each case gives a name, the input, the expected rows from the top, the cursor's column and
    // row, and here the attribute in force afterwards. ^A and ^L drop the top bit (8Fh becomes
    // 0Fh, 9Fh becomes 1Fh), ^B sets it, and ^M takes 8Fh as it is. The one-cell areas leave the
    // cursor at 0, 0.
    expectStreams({
        {"^A clears bit 7", v('\x01') + "\x8f", {}, 0, 0, 0x0F},
        {"^B then sets it", v('\x01') + "\x8f" + v('\x02'), {}, 0, 0, 0x8F},
        {"^M keeps all eight bits", v('\x0d') + "\x8f" + "X\x01\x01", {"X"}, 0, 0, 0x8F},
        {"^M then ^B", v('\x0d') + "\x8f" + "X\x01\x01" + v('\x02'), {"X"}, 0, 0, 0x8F},
        {"^L clears bit 7", v('\x0c') + "\x9f\x01\x01", {}, 0, 0, 0x1F},
    });
}

TEST(AvatarCommands, CursorCommandsMoveOneCellAndStopAtTheEdges) {
    // The commands take the row first and count from 1, while the expected cursor is column, then
    // row, counted from 0. Single steps start from go(5, 5), which is (4, 4), so a step along the
    // wrong axis or no step at all gives another result. At an edge the position is held, with no
    // wrap and no scroll.
    expectStreams({
        {"^H 1 1 is the top-left cell", go(5, 5) + go(1, 1), {}, 0, 0},
        {"^H 0 0 as well", go(5, 5) + go(0, 0), {}, 0, 0},
        {"^H 30 90 is the bottom-right cell", go(30, 90), {}, 79, 24},
        {"^H 255 255", go(255, 255), {}, 79, 24},
        {"^H row 5 column 10", go(5, 10), {}, 9, 4},
        {"^C up", go(5, 5) + v('\x03'), {}, 4, 3},
        {"^D down", go(5, 5) + v('\x04'), {}, 4, 5},
        {"^E left", go(5, 5) + v('\x05'), {}, 3, 4},
        {"^F right", go(5, 5) + v('\x06'), {}, 5, 4},
        {"^C on the top row", v('\x03'), {}, 0, 0},
        {"^E in the first column", v('\x05'), {}, 0, 0},
        {"^D on the last row", go(25, 1) + v('\x04'), {}, 0, 24},
        {"^F in the last column", go(1, 80) + v('\x06'), {}, 79, 0},
    });
}

TEST(AvatarCommands, RowAndCellCommands) {
    // Rows 1 to 23 are empty, TOP stays in row 0 and YZ is pushed on as row 24. A scroll during
    // the delete would take TOP away.
    std::vector<std::string> lastRowAfterTop(24, "");
    lastRowAfterTop[0] = "TOP";
    lastRowAfterTop.push_back("YZ");
    // The carriage return brings the cursor back to column 0, so ^N removes the A and the rest
    // moves left. In the last case the second ^V is used up as the command byte, so the B after it
    // is drawn as text and does not act as ^B.
    expectStreams({
        {"^G clears to the end of the row", "ABCDEF" + go(1, 3) + v('\x07'), {"AB"}, 2, 0},
        {"^N deletes at the cursor", "ABCDEF\r" + v('\x0e'), {"BCDEF"}, 0, 0},
        {"^N on the last row does not scroll", "TOP" + go(25, 1) + "XYZ" + go(25, 1) + v('\x0e'),
         lastRowAfterTop, 0, 24},
        {"an unknown command byte vanishes with its ^V", "A" + v('\x7f') + "B", {"AB"}, 2, 0},
        {"so does ^V ^V", "A" + v('\x16') + "B", {"AB"}, 2, 0},
    });
}

TEST(AvatarCommands, FillAreaStopsAtTheWindowEdge) {
    // ^L 1Fh 2 5 at (10, 3): two rows of five blanks in 1Fh; the cursor stays.
    Rendered block(std::string(4 * 80, 'x') + go(4, 11) + v('\x0c') + "\x1f\x02\x05");
    SCOPED_TRACE(block.picture());
    // The 320 x's fill rows 0 to 3. The area covers columns 10 to 14, so ten x's stay on its left
    // and 65 on its right.
    EXPECT_EQ(block.row(3), std::string(10, 'x') + "     " + std::string(65, 'x'));
    // The filled part of row 4 is blank like the rest of it, so the text alone cannot show that
    // the second row was filled; the attribute at (14, 4) does.
    EXPECT_EQ(block.row(4), "");
    EXPECT_EQ(int{attributeAt(*block.screen, 14, 4)}, 0x1F);
    // Column 15 is the first cell to the right of the area and must keep its old attribute.
    EXPECT_EQ(int{attributeAt(*block.screen, 15, 3)}, 0x07);
    EXPECT_EQ(block.window().cursorX(), 10);
    EXPECT_EQ(block.window().cursorY(), 3);

    // ^M 70h, char DBh (an upper half of the table keeps the attribute),
    // 3 rows of 9 cells at (78, 23): 2 columns and 2 rows remain.
    Rendered edge(go(24, 79) + v('\x0d') + "\x70\xdb\x03\x09");
    // Of the nine cells asked for only columns 78 and 79 exist. The cells that do not fit are
    // dropped, not carried over to the next row.
    EXPECT_EQ(edge.row(23), std::string(78, ' ') + "\xdb\xdb");
    EXPECT_EQ(edge.row(24), std::string(78, ' ') + "\xdb\xdb");
    EXPECT_EQ(int{attributeAt(*edge.screen, 79, 24)}, 0x70);
    // The cell just left of the area shows that the fill did not spread over the row.
    EXPECT_EQ(int{attributeAt(*edge.screen, 77, 24)}, 0x07);
}

TEST(AvatarCommands, ScrollAreas) {
    // This text leaves the cursor at column 4, row 2, which each case using it expects again:
    // scrolling an area does not move the cursor.
    const std::string prefill = "ABCD\r\nEFGH\r\nIJKL";
    std::string whole = "A\r\nB";
    std::vector<std::string> downRows = {"", "A", "B"};
    // The bytes after ^J or ^K are the line count, top row, left column, bottom row and right
    // column. With 01 01 02 02 03 the FG of row 1 replaces BC in row 0, giving AFGD, and leaves E
    // H behind. Inputs holding a zero byte need the _bytes literal, as a plain literal turned into
    // a std::string would end at the zero.
    expectStreams({
        {"^J 1 1 1 25 80 scrolls the window up",
         whole + v('\x0a') + "\x01\x01\x01\x19\x50",
         {"B"},
         1,
         1},
        {"^K 1 1 1 25 80 scrolls it down", whole + v('\x0b') + "\x01\x01\x01\x19\x50", downRows, 1,
         1},
        {"^J of columns 2..3, rows 1..2",
         prefill + v('\x0a') + "\x01\x01\x02\x02\x03",
         {"AFGD", "E  H", "IJKL"},
         4,
         2},
        {"^K of columns 2..3, rows 1..3 by 2",
         prefill + v('\x0b') + "\x02\x01\x02\x03\x03",
         {"A  D", "E  H", "IBCL"},
         4,
         2},
        {"zero corners count as 1",
         prefill + v('\x0a') + "\x01\x00\x00\x02\x01"_bytes,
         {"EBCD", " FGH", "IJKL"},
         4,
         2},
        {"lines 0 change nothing",
         prefill + v('\x0a') + "\x00\x01\x01\x19\x50"_bytes,
         {"ABCD", "EFGH", "IJKL"},
         4,
         2},
        {"more lines than rows clear the area",
         prefill + v('\x0a') + "\x09\x01\x01\x02\x50",
         {"", "", "IJKL"},
         4,
         2},
        {"an inverted area changes nothing",
         prefill + v('\x0a') + "\x01\x03\x03\x01\x01",
         {"ABCD", "EFGH", "IJKL"},
         4,
         2},
        {"an area right of the window changes nothing",
         prefill + v('\x0b') + "\x01\x01\xc8\x19\xff",
         {"ABCD", "EFGH", "IJKL"},
         4,
         2},
        {"an area past the window is cut",
         prefill + v('\x0b') + "\x01\x02\x01\xff\xff",
         {"ABCD", "", "EFGH", "IJKL"},
         4,
         2},
    });
}

TEST(AvatarCommands, RepeatCharacter) {
    // The byte after ^Y is taken as the character even if it is a control code: three carriage
    // returns bring the cursor to column 0, where C overwrites A. Count 255 is three rows of 80
    // and 15 more, so the cursor ends at (15, 3). The literal is split before C because a hex
    // escape would take it in as a digit.
    expectStreams({
        {"count 0 draws nothing", "\x19x\x00"_bytes, {}, 0, 0},
        {"count 5", "\x19x\x05", {"xxxxx"}, 5, 0},
        {"a control character acts",
         "AB\x19\x0d\x03"
         "C",
         {"CB"},
         1,
         0},
        {"the repeated byte may be ^V", "\x19\x16\x02", {"\x16\x16"}, 2, 0},
        {"count 255 wraps",
         "\x19-\xff",
         {std::string(80, '-'), std::string(80, '-'), std::string(80, '-'), std::string(15, '-')},
         15,
         3},
    });
}

TEST(AvatarCommands, RepeatPattern) {
    const std::string y = v('\x19');
    // Length 255 times count 255 is 65025 characters, or 812 full rows and 65 more. After
    // scrolling, the last 24 full rows stand above a bottom row of 65.
    std::vector<std::string> scrolledFull(24, std::string(80, 'z'));
    scrolledFull.push_back(std::string(65025 % 80, 'z'));
    // After ^V^Y come the length, that many pattern bytes and the count. The length also counts
    // bytes that draw nothing: a, ESC, b is a pattern of three and shows as ab. Once the count is
    // read, the next byte is plain text again.
    expectStreams({
        {"abc twice",
         y + "\x03"
             "abc\x02",
         {"abcabc"},
         6,
         0},
        {"a zero length byte is skipped",
         y + "\x00\x03"
             "abc\x01"_bytes,
         {"abc"},
         3,
         0},
        {"count 0 draws nothing",
         y + "\x03"
             "abc\x00"_bytes,
         {},
         0,
         0},
        {"ESC inside only ends the run",
         y + "\x03"
             "a\x1b"
             "b\x02",
         {"abab"},
         4,
         0},
        {"^V and ^Y inside only end the run",
         y + "\x04"
             "a\x16\x19"
             "b\x01",
         {"ab"},
         2,
         0},
        {"the state after it is plain text",
         y + "\x01"
             "a\x01"
             "bc",
         {"abc"},
         3,
         0},
        {"length 255 count 255", y + "\xff" + std::string(255, 'z') + "\xff", scrolledFull,
         65025 % 80, 24},
    });
}

TEST(AvatarCommands, ClearScreenSetsAttributeThree) {
    Rendered plain(
        "ABC\x0c"
        "D");
    EXPECT_EQ(plain.row(0), "D");
    EXPECT_EQ(int{plain.window().attribute()}, 0x03);
    // No text reaches the far corner, so its attribute can only come from the clear itself.
    EXPECT_EQ(int{attributeAt(*plain.screen, 79, 24)}, 0x03);

    Rendered inPattern("XYZ" + v('\x19') +
                       "\x02\x0c"
                       "Q\x01");
    // The ^L inside the two-byte pattern acts when the pattern is played: it wipes XYZ and sends
    // the cursor home, then Q is drawn there.
    EXPECT_EQ(inPattern.row(0), "Q");
    EXPECT_EQ(int{attributeAt(*inPattern.screen, 0, 0)}, 0x03);
}

TEST(AvatarCommands, InsertMode) {
    struct InsertCase {
        const char* what;
        std::string input;
        std::string row;
        int cursorX;
        bool insertOn;
    };
    // In the ^V^F case X is inserted to give XABCDEF, the move passes over A, and Y then
    // overwrites B, giving XAYCDEF. With ^Y, ZZ overwrites AB, but the Q after it is still
    // inserted before C. ESC in a pattern ends the mode before x is drawn, so x and Y replace A
    // and B.
    const InsertCase cases[] = {
        {"text pushes the row right", "ABCDEF\r" + v('\x09') + "XY", "XYABCDEF", 2, true},
        {"^V^F ends it", "ABCDEF\r" + v('\x09') + "X" + v('\x06') + "Y", "XAYCDEF", 3, false},
        {"ESC ends it", "ABC\r" + v('\x09') + "X\x1b[mY", "XYBC", 2, false},
        {"an unknown ^V byte ends it", "XYZ\r" + v('\x09') + v('\x7f') + "AB", "ABZ", 2, false},
        {"a command with arguments ends it",
         "XYZ\r" + v('\x09') + v('\x01') +
             "\x07"
             "AB",
         "ABZ", 2, false},
        {"^Y overwrites and keeps it on", "ABC\r" + v('\x09') + "\x19Z\x02Q", "ZZQC", 3, true},
        {"^V^Y inserts and keeps it on", "ABC\r" + v('\x09') + v('\x19') + "\x02xy\x02", "xyxyABC",
         4, true},
        {"^L keeps it on",
         "ABC" + v('\x09') +
             "\x0c"
             "AB\rX",
         "XAB", 1, true},
        {"ESC inside a pattern ends it",
         "ABC\r" + v('\x09') + v('\x19') +
             "\x02\x1bx\x01"
             "Y",
         "xYC", 2, false},
    };
    for (const InsertCase& c : cases) {
        Rendered rendered(c.input);
        SCOPED_TRACE(::testing::Message() << c.what << rendered.picture());
        EXPECT_EQ(rendered.row(0), c.row);
        EXPECT_EQ(rendered.window().cursorX(), c.cursorX);
        // The flag is checked as well as the text, since in some cases nothing is drawn after the
        // last command to show the mode.
        EXPECT_EQ(rendered.interpreter->insertMode(), c.insertOn);
    }
}

TEST(AvatarCommands, ACommandCutAtTheEndOfTheFileIsDroppedUndone) {
    // Each tail stops at least one byte short: a lone ^V, a ^H without its column, areas without
    // all their arguments, and patterns without their last byte or their count.
    const std::string cut[] = {
        v('\x01'),
        "\x16",
        go(5, 5).substr(0, 3),
        v('\x0a') + "\x01\x01\x01",
        v('\x0b') + "\x01",
        v('\x0c') + "\x1f\x02",
        v('\x0d') +
            "\x1f"
            "X\x02",
        "\x19",
        "\x19x",
        v('\x19'),
        v('\x19') +
            "\x03"
            "ab",
        v('\x19') +
            "\x03"
            "abc",
    };
    for (const std::string& tail : cut) {
        // The leading AB puts the cursor at column 2, so an unwanted move home or a stray
        // character can be seen.
        Rendered rendered("AB" + tail);
        SCOPED_TRACE(::testing::PrintToString(tail) + rendered.picture());
        EXPECT_EQ(rendered.row(0), "AB");
        EXPECT_EQ(rendered.row(1), "");
        EXPECT_EQ(rendered.window().cursorX(), 2);
        // The cut ^L and ^M have already given an attribute of 1Fh, which must not take effect
        // before the command is complete.
        EXPECT_EQ(int{rendered.window().attribute()}, 0x07);
    }
}

}  // namespace
}  // namespace qv
