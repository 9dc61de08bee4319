// The byte forms of the caller's terminal: the shortest cursor move and the
// shortest colour change each kind has, and a black background always the
// terminal's default one.
#include "bbshost/screen/TerminalForms.h"

#include <gtest/gtest.h>

#include "bbshost/screen/TerminalKind.h"

namespace qv {
namespace {

// Tables of from and to states go through the ANSI and AVATAR forms, and the bytes that come back
// are compared exactly, so a correct but longer form fails too. An unset from is a cursor or
// colour that isn't known, where nothing can be left out. Moves and colours return their bytes;
// clearScreen instead appends to a string and updates a TerminalState, so its checks depend on
// their order.
struct MoveCase {
    std::optional<ScreenPosition> from;
    ScreenPosition to;
    std::string ansi;
    std::string avatar;
};

TEST(TerminalForms, CursorMovesTakeTheShortestForm) {
    // Positions are column then row, the sent forms row then column: {5, 10} becomes ESC [10;5H.
    // Three rows down are three line feeds, a byte less than ESC [3B; five down are ESC [5B, a
    // byte less than five line feeds.
    const MoveCase cases[] = {
        {std::nullopt, {1, 1}, "\x1b[H", "\x16\x08\x01\x01"},
        {std::nullopt, {5, 10}, "\x1b[10;5H", "\x16\x08\x0a\x05"},
        {std::nullopt, {1, 7}, "\x1b[7H", "\x16\x08\x07\x01"},
        {ScreenPosition{5, 4}, {5, 4}, "", ""},
        {ScreenPosition{30, 4}, {1, 4}, "\r", "\r"},
        {ScreenPosition{30, 4}, {1, 5}, "\r\n", "\r\n"},
        {ScreenPosition{3, 4}, {3, 5}, "\n", "\n"},
        {ScreenPosition{3, 4}, {3, 7}, "\n\n\n", "\n\n\n"},
        {ScreenPosition{3, 4}, {3, 9}, "\x1b[5B", "\x16\x08\x09\x03"},
        {ScreenPosition{3, 9}, {3, 4}, "\x1b[5A", "\x16\x08\x04\x03"},
        {ScreenPosition{3, 5}, {3, 4}, "\x1b[A", "\x16\x03"},
        {ScreenPosition{3, 4}, {4, 4}, "\x1b[C", "\x16\x06"},
        {ScreenPosition{3, 4}, {13, 4}, "\x1b[10C", "\x16\x08\x04\x0d"},
        {ScreenPosition{13, 4}, {11, 4}, "\b\b", "\b\b"},
        {ScreenPosition{13, 4}, {2, 4}, "\r\x1b[C", "\r\x16\x06"},
        {ScreenPosition{13, 4}, {3, 5}, "\x1b[5;3H", "\x16\x08\x05\x03"},
        {ScreenPosition{10, 20}, {70, 3}, "\x1b[3;70H", "\x16\x08\x03\x46"},
    };
    for (const MoveCase& c : cases) {
        // Names the target only, so the two cases that end at 3,5 show the same trace.
        SCOPED_TRACE(std::to_string(c.to.column) + "," + std::to_string(c.to.row));
        EXPECT_EQ(formsOf(TerminalKind::kAnsi)->moveForm(c.from, c.to), c.ansi);
        EXPECT_EQ(formsOf(TerminalKind::kAvatar)->moveForm(c.from, c.to), c.avatar);
    }
}

// Colours are attribute bytes: 0x07 masks the foreground, 0x08 is bright, 0x70 the background,
// 0x80 blink. 0x1E gives 1 for bright, 33 for the foreground and 44 for the background.
struct ColourCase {
    std::optional<std::uint8_t> from;
    std::uint8_t to;
    std::string ansi;
    // May hold a zero byte, so black on black is built with its length, 3; the bare literal would
    // end after two bytes.
    std::string avatar;
};

TEST(TerminalForms, ColoursChangeOnlyWhatDiffers) {
    // Taking bright or blink away needs a reset, which also drops the colours, so 0x09 to 0x01
    // sends 0;34 although the foreground stays blue. AVATAR's attribute command ends blink by
    // itself, and blink is added after it.
    const ColourCase cases[] = {
        {std::nullopt, 0x07, "\x1b[0m", "\x16\x01\x07"},
        {std::nullopt, 0x1E, "\x1b[0;1;33;44m", "\x16\x01\x1e"},             // yellow on blue
        {std::nullopt, 0x8C, "\x1b[0;1;5;31m", "\x16\x01\x0c\x16\x02"},      // blinking red
        {std::nullopt, 0x00, "\x1b[0;30m", std::string("\x16\x01\x00", 3)},  // black on black
        {0x0E, 0x0E, "", ""},
        {0x0E, 0x0F, "\x1b[37m", "\x16\x01\x0f"},  // only the foreground changes
        {0x01, 0x09, "\x1b[1m", "\x16\x01\x09"},   // bright is added
        {0x09, 0x01, "\x1b[0;34m", "\x16\x01\x01"},
        {0x0E, 0x1E, "\x1b[44m", "\x16\x01\x1e"},  // only the background changes
        {0x0F, 0x8F, "\x1b[5m", "\x16\x02"},       // blink is added
        {0x8F, 0x0F, "\x1b[0;1m", "\x16\x01\x0f"},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.to));
        EXPECT_EQ(formsOf(TerminalKind::kAnsi)->colourForm(c.from, c.to), c.ansi);
        EXPECT_EQ(formsOf(TerminalKind::kAvatar)->colourForm(c.from, c.to), c.avatar);
    }
}

// A terminal whose palette black is not its background would show a band
// wherever black was set explicitly.
TEST(TerminalForms, ABlackBackgroundIsTheDefaultOneNeverSgr40) {
    const TerminalForms& ansi = *formsOf(TerminalKind::kAnsi);
    for (int from = 0; from < 256; ++from) {
        for (std::uint8_t to : {0x00, 0x07, 0x0E, 0x8F}) {
            const std::string form = ansi.colourForm(static_cast<std::uint8_t>(from), to);
            SCOPED_TRACE(from);
            EXPECT_EQ(form.find("40"), std::string::npos) << form;
            EXPECT_EQ(form.find("49"), std::string::npos) << form;
            // The old background has to go, and with 40 and 49 ruled out only a reset removes it,
            // so the form must start with one.
            if ((from & 0x70) != 0 && !form.empty()) {
                EXPECT_EQ(form.rfind("\x1b[0", 0), 0u) << form;
            }
        }
    }
}

TEST(TerminalForms, ClearingTheScreen) {
    const TerminalForms& ansi = *formsOf(TerminalKind::kAnsi);
    TerminalState state{ScreenPosition{4, 4}, 0x1E};
    std::string out;
    // Blanks show no foreground, so the black one of 0x00 is not sent: the reset alone gives the
    // background.
    EXPECT_EQ(ansi.clearScreen(state, ScreenCell{' ', 0x00}, out).background(), 0);
    EXPECT_EQ(out, "\x1b[0m\x1b[2J");
    EXPECT_FALSE(state.cursor);  // ED 2 homes the cursor on some terminals only
    out.clear();
    // No colour bytes this time: the first clear left its new colour in state, and the background
    // already fits.
    EXPECT_EQ(ansi.clearScreen(state, ScreenCell{' ', 0x0E}, out).background(), 0);
    EXPECT_EQ(out, "\x1b[2J");
    out.clear();
    // The background goes out before the erase, which fills the screen with the current one.
    EXPECT_EQ(ansi.clearScreen(state, ScreenCell{' ', 0x17}, out).background(), 0x10);
    EXPECT_EQ(out, "\x1b[44m\x1b[2J");

    TerminalState avatar{ScreenPosition{4, 4}, 0x1E};
    out.clear();
    // The form feed sets its own attribute, so the cell returned is 0x03 and not the 0x17 asked
    // for; state must agree with it.
    EXPECT_EQ(
        formsOf(TerminalKind::kAvatar)->clearScreen(avatar, ScreenCell{' ', 0x17}, out).attribute,
        0x03);
    EXPECT_EQ(out, "\f");
    EXPECT_EQ(avatar.cursor, (ScreenPosition{1, 1}));
    EXPECT_EQ(avatar.colour, 0x03);
}

TEST(TerminalForms, OnlyAvatarPlusClearsAreas) {
    EXPECT_FALSE(formsOf(TerminalKind::kAnsi)->clearsAreas());
    EXPECT_FALSE(formsOf(TerminalKind::kAvatar)->clearsAreas());
    EXPECT_TRUE(formsOf(TerminalKind::kAvatarPlus)->clearsAreas());
    // Attribute, rows, columns: 0x81 is sent as 0x01, without its blink bit, and 80 as 0x50.
    EXPECT_EQ(formsOf(TerminalKind::kAvatarPlus)->clearArea(0x81, 3, 80), "\x16\x0c\x01\x03\x50");
    EXPECT_EQ(formsOf(TerminalKind::kAvatar)->repeat('.', 9), "\x19.\x09");
    EXPECT_EQ(formsOf(TerminalKind::kAnsi)->shortestRepeat(), 0);
}

}  // namespace
}  // namespace qv
