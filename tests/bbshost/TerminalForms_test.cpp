// The byte forms of the caller's terminal: the shortest cursor move, colours
// sent only as far as they change, and the encoder sending nothing the
// terminal already shows.
#include "bbshost/TerminalForms.h"

#include <gtest/gtest.h>

#include "bbshost/ScreenEncoder.h"

namespace qv {
namespace {

// An empty fromColumn and fromRow stand for a cursor whose place is unknown. Only an absolute move
// can be right then, so the first three cases expect one even where a step would be shorter.
struct MoveCase {
    std::optional<int> fromColumn;
    std::optional<int> fromRow;
    int column;
    int row;
    std::string ansi;
    std::string avatar;
};

TEST(TerminalForms, CursorMovesTakeTheShortestForm) {
    // Both absolute forms put the row before the column: column 5, row 10 is "10;5" in ANSI and
    // the raw bytes 0x0a 0x05 in AVATAR. The two terminals can choose differently for one move.
    // From 30,4 to 1,5 a return and a step down take four bytes in ANSI, as many as "\x1b[5H", but
    // three in AVATAR, where the absolute form takes four.
    const MoveCase cases[] = {
        {std::nullopt, std::nullopt, 1, 1, "\x1b[H", "\x16\x08\x01\x01"},
        {std::nullopt, std::nullopt, 5, 10, "\x1b[10;5H", "\x16\x08\x0a\x05"},
        {std::nullopt, std::nullopt, 1, 7, "\x1b[7H", "\x16\x08\x07\x01"},
        {30, 4, 1, 4, "\r", "\r"},
        {30, 4, 1, 5, "\x1b[5H", "\r\x16\x04"},  // a tie goes to the absolute form
        {3, 4, 3, 5, "\x1b[B", "\x16\x04"},
        {3, 9, 3, 4, "\x1b[5A", "\x16\x08\x04\x03"},
        {3, 4, 4, 4, "\x1b[C", "\x16\x06"},
        {3, 4, 13, 4, "\x1b[10C", "\x16\x08\x04\x0d"},
        {13, 4, 11, 4, "\x1b[2D", "\x16\x08\x04\x0b"},
        {10, 20, 70, 3, "\x1b[3;70H", "\x16\x08\x03\x46"},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
        EXPECT_EQ(ansiCursorMove(c.fromColumn, c.fromRow, c.column, c.row), c.ansi);
        EXPECT_EQ(avatarCursorMove(c.fromColumn, c.fromRow, c.column, c.row), c.avatar);
    }
}

// An empty from means that the terminal's colours are unknown, so the expected bytes begin with a
// reset and build the attribute up from there.
struct ColourCase {
    std::optional<std::uint8_t> from;
    std::uint8_t attribute;
    std::string ansi;
};

TEST(TerminalForms, AnsiColoursFromThePcAttribute) {
    // The low three bits are the foreground, bit 3 is bright, bits 4 to 6 are the background and
    // bit 7 is blink. PC and ANSI number the colours differently: in 0x1E foreground 6 becomes 33
    // and background 1 becomes 44. Light grey on black is what a reset leaves, so 0x07 needs
    // nothing after it, and 0x8F to 0x0F restates bright alone.
    const ColourCase cases[] = {
        {std::nullopt, 0x07, "\x1b[0m"},
        {std::nullopt, 0x1E, "\x1b[0;1;33;44m"},  // yellow on blue
        {std::nullopt, 0x8C, "\x1b[0;1;5;31m"},   // blinking bright red
        {std::nullopt, 0x00, "\x1b[0;30m"},
        {0x0E, 0x0F, "\x1b[37m"},    // only the foreground changes
        {0x01, 0x09, "\x1b[1m"},     // bright is added
        {0x09, 0x01, "\x1b[0;34m"},  // bright off needs a reset
        {0x1E, 0x0E, "\x1b[40m"},    // only the background changes
        {0x8F, 0x0F, "\x1b[0;1m"},   // blink off needs a reset
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.attribute));
        EXPECT_EQ(ansiColour(c.from, c.attribute), c.ansi);
    }
}

TEST(TerminalForms, AvatarColoursCarryBlinkApart) {
    // The colour byte has its top bit cleared, and blink follows as a command of its own: 0x9E
    // goes out as 0x1e and then 0x16 0x02.
    EXPECT_EQ(avatarColour(0x1E), "\x16\x01\x1e");
    EXPECT_EQ(avatarColour(0x9E), "\x16\x01\x1e\x16\x02");
}

TEST(ScreenEncoder, SendsNothingTheTerminalAlreadyShows) {
    ScreenEncoder screen(TerminalKind::kAnsi, GlyphEncoding::kCp437);
    std::string out;
    // Neither the move nor the colour is given the output string. They are kept until writeText,
    // which sends both ahead of the first character.
    screen.moveCursor(5, 3);
    screen.setColour(0x0E);
    screen.writeText("ab", out);
    EXPECT_EQ(out, "\x1b[3;5H\x1b[0;1;33mab");
    out.clear();
    // Writing "ab" from column 5 left the cursor at column 7, so this move asks for where it
    // already is and costs no bytes.
    screen.moveCursor(7, 3);
    screen.setColour(0x0E);
    screen.writeChar('c', out);
    EXPECT_EQ(out, "c");
    out.clear();
    // Moves and colours that are overtaken before anything is drawn cost
    // nothing.
    screen.moveCursor(1, 20);
    screen.setColour(0x40);
    screen.moveCursor(9, 3);
    screen.setColour(0x0E);
    screen.writeChar('d', out);
    // The cursor stood at column 8 after the 'c', so the last move asked for is one step right.
    // Row 20 and colour 0x40 leave no trace.
    EXPECT_EQ(out,
              "\x1b[C"
              "d");
}

TEST(ScreenEncoder, BytesThatWouldActOnTheTerminalAreSentAsPictures) {
    ScreenEncoder screen(TerminalKind::kAvatar, GlyphEncoding::kCp437);
    std::string out;
    screen.setColour(0x07);
    screen.moveCursor(1, 1);
    screen.writeChar(0x1B, out);
    screen.writeChar(0x16, out);
    screen.writeChar(0x10, out);
    screen.writeChar(0xC4, out);
    // Only the tail is compared, which leaves the opening move and colour out of this test. 0x1B
    // and 0x16 would start a command on this terminal and are replaced by one look-alike character
    // each, so the column count still holds; 0x10 and 0xC4 pass unchanged.
    EXPECT_EQ(out.substr(out.size() - 4), "<_\x10\xC4");
}

TEST(ScreenEncoder, Utf8SendsTheGlyphs) {
    ScreenEncoder screen(TerminalKind::kAnsi, GlyphEncoding::kUtf8);
    std::string out;
    screen.setColour(0x07);
    screen.moveCursor(1, 1);
    screen.writeText("\x10\xC4", out);
    // Each code page 437 byte becomes one three-byte glyph: 0x10 is U+25BA and 0xC4 is U+2500.
    EXPECT_EQ(out.substr(out.size() - 6), "\xE2\x96\xBA\xE2\x94\x80");
}

TEST(ScreenEncoder, AfterTheLastColumnTheNextMoveIsAbsolute) {
    ScreenEncoder screen(TerminalKind::kAnsi, GlyphEncoding::kCp437);
    std::string out;
    screen.setColour(0x07);
    // Terminals differ in whether the cursor wraps at once after column 80 or waits there. If the
    // encoder took it to be at 1,3, it would send a single step right for the next move, which
    // goes wrong on a terminal that waits.
    screen.moveCursor(80, 2);
    screen.writeChar('x', out);
    out.clear();
    screen.moveCursor(2, 3);
    screen.writeChar('y', out);
    EXPECT_EQ(out, "\x1b[3;2Hy");
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST(ScreenEncoder, AfterBytesBehindItsBackTheTextFollowsThemUntilAMove) {
    ScreenEncoder screen(TerminalKind::kAnsi, GlyphEncoding::kCp437);
    std::string out;
    screen.setColour(0x03);
    screen.moveCursor(1, 24);
    // Sends the pending move and colour without any text, for output that is about to bypass the
    // encoder.
    screen.syncTerminal(out);
    EXPECT_EQ(out, "\x1b[24H\x1b[0;36m");
    out.clear();
    screen.forgetTerminal();  // a display file went out
    // No move was asked for since forgetTerminal, so the text goes wherever the other bytes left
    // the cursor. The colour is unknown too and is sent again in full.
    screen.writeText(" more", out);
    EXPECT_EQ(out, "\x1b[0;36m more");
    out.clear();
    screen.moveCursor(1, 24);
    screen.writeChar('x', out);
    // The same position as before is sent again, because the encoder can't know it any more. The
    // colour is not, as writing " more" made it known.
    EXPECT_EQ(out, "\x1b[24Hx");
}

}  // namespace
}  // namespace qv
