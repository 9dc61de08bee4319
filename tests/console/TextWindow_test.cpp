// The text window on the emulated screen: where it takes its geometry and
// cursor from, which memory it draws into in each mode, and what close puts
// back.
#include "console/TextWindow.h"

#include <gtest/gtest.h>

#include "tests/console/ScreenChecks.h"

namespace qv {
namespace {

// Also asked for in 40-column modes, where the window cuts it to 40 wide.
constexpr WindowRect kWhole{0, 0, 80, 25};

// Goes straight to the window with no interpreter between. The length is passed as 16 bits, so
// text must stay below 32768 bytes.
void write(TextWindow& window, std::string_view text) {
    window.writeText(reinterpret_cast<const std::uint8_t*>(text.data()),
                     static_cast<std::int16_t>(text.size()));
}

TEST(TextWindow, TheRectangleIsFittedOntoTheScreen) {
    struct FitCase {
        std::uint8_t mode;
        WindowRect asked;
        WindowRect made;
    };
    // The corner is moved onto the screen first, then the size is cut to what is left: from 70,20
    // there remain 10 columns and 5 rows, and 100,30 becomes the last cell, 79,24. A corner at -5
    // moves to 0 and keeps the full size of 10; a negative width becomes 0.
    const FitCase cases[] = {
        {3, {0, 0, 80, 25}, {0, 0, 80, 25}},   {1, {0, 0, 80, 25}, {0, 0, 40, 25}},  // 40 columns
        {0, {10, 0, 80, 25}, {10, 0, 30, 25}},                                       // 40 columns
        {7, {0, 0, 80, 25}, {0, 0, 80, 25}},   {3, {70, 20, 80, 25}, {70, 20, 10, 5}},
        {3, {100, 30, 5, 5}, {79, 24, 1, 1}},  {3, {-5, -5, 10, 10}, {0, 0, 10, 10}},
        {3, {0, 0, -3, 4}, {0, 0, 0, 4}},
    };
    for (const FitCase& c : cases) {
        PcScreen screen;
        screen.setMode(c.mode);
        TextWindow window(screen, c.asked, 0);
        SCOPED_TRACE(::testing::Message()
                     << "mode " << int(c.mode) << " asked " << c.asked.left << "," << c.asked.top
                     << " " << c.asked.width << "x" << c.asked.height);
        EXPECT_EQ(window.left(), c.made.left);
        EXPECT_EQ(window.top(), c.made.top);
        EXPECT_EQ(window.width(), c.made.width);
        EXPECT_EQ(window.height(), c.made.height);
        // Holds for the zero-width window as well: being empty is not a failure.
        EXPECT_FALSE(window.failed());
    }
}

TEST(TextWindow, TheCursorStartsAtTheHardwareCursorLimitedToTheWindow) {
    PcScreen screen;
    // The arguments are page, row, column, while the window reports x before y.
    screen.setCursor(0, 5, 10);
    {
        TextWindow window(screen, kWhole, 0);
        EXPECT_EQ(window.cursorX(), 10);
        EXPECT_EQ(window.cursorY(), 5);
        write(window, "A");
        window.placeCursor();
    }
    EXPECT_EQ(charAt(screen, 10, 5), 'A');
    // The row is in the high byte and the column in the low one; A at column 10 leaves the cursor
    // at 11.
    EXPECT_EQ(screen.cursor(0), (5 << 8) | 11);

    // Column 70, row 20 lies past the right and bottom edges of the small window, so its cursor
    // starts in the last cell, 19,4 counted from the window's own corner.
    screen.setCursor(0, 20, 70);
    TextWindow small(screen, {2, 3, 20, 5}, 0);
    EXPECT_EQ(small.cursorX(), 19);
    EXPECT_EQ(small.cursorY(), 4);
}

TEST(TextWindow, PlaceCursorCountsFromTheWindowCorner) {
    PcScreen screen;
    TextWindow window(screen, {10, 5, 20, 5}, 0);
    window.moveCursorTo(3, 2);
    window.placeCursor();
    // Row 5 + 2 and column 10 + 3.
    EXPECT_EQ(screen.cursor(0), (7 << 8) | 13);
}

TEST(TextWindow, ModeSevenDrawsIntoTheMonochromeSegment) {
    PcScreen screen;
    screen.setMode(7);
    std::uint8_t* colour = screen.segment(PcScreen::kColourSegment);
    // Marked after the mode is set, to show that drawing leaves the colour segment alone.
    colour[0] = 'c';
    {
        TextWindow window(screen, kWhole, 0);
        write(window, "M");
    }
    EXPECT_EQ(screen.segment(PcScreen::kMonoSegment)[0], 'M');
    EXPECT_EQ(colour[0], 'c');
    EXPECT_EQ(screen.mode(), 7);
}

TEST(TextWindow, FortyColumnsWrapAtColumnForty) {
    // The 45 characters fill row 0 and put five on row 1. Column 80 in the last sequence is then
    // limited to the fortieth, index 39.
    Rendered rendered(std::string(45, 'x') + "\x1b[1;80H", kWhole, 1);
    EXPECT_EQ(rendered.window().width(), 40);
    EXPECT_EQ(rendered.row(0), std::string(40, 'x'));
    EXPECT_EQ(rendered.row(1), std::string(5, 'x'));
    EXPECT_EQ(rendered.window().cursorX(), 39);
    EXPECT_EQ(rendered.window().cursorY(), 0);
}

TEST(TextWindow, AGraphicsModeIsSwitchedToTextAndBackOnClose) {
    PcScreen screen;
    screen.setMode(0x13);
    {
        TextWindow window(screen, kWhole, 1);
        EXPECT_FALSE(window.failed());
        EXPECT_EQ(screen.mode(), 3);
        EXPECT_EQ(window.videoMode(), 3);
        write(window, "G");
        // Read while the window is open, because after close the graphics mode has no visible
        // cells and charAt would read through a null pointer.
        EXPECT_EQ(charAt(screen, 0, 0), 'G');
    }
    EXPECT_EQ(screen.mode(), 0x13);
    EXPECT_EQ(screen.visibleCells(), nullptr);
}

TEST(TextWindow, TheActivePageIsDrawnInto) {
    PcScreen screen;
    screen.setActivePage(2);
    // Page 2 has its own cursor, at row 1, column 4, and the window must start from that one.
    screen.setCursor(2, 1, 4);
    {
        TextWindow window(screen, kWhole, 0);
        EXPECT_EQ(window.page(), 2);
        write(window, "P");
        window.placeCursor();
    }
    // Both pages are read directly, so the check does not depend on which page is visible.
    EXPECT_EQ(screen.pageMemory(2)[(1 * 80 + 4) * 2], 'P');
    EXPECT_EQ(screen.pageMemory(0)[(1 * 80 + 4) * 2], ' ');
    EXPECT_EQ(screen.cursor(2), (1 << 8) | 5);
}

TEST(TextWindow, CloseRestoresTheSavedCellsOnlyWhenAsked) {
    for (std::int16_t restore : {0, 1}) {
        PcScreen screen;
        // Row 3, column 2 is the window's first cell, the one that "drawn" overwrites.
        screen.pageMemory(0)[(3 * 80 + 2) * 2] = 'u';
        screen.setCursor(0, 0, 0);
        screen.setCursorShape(0x2000);
        {
            TextWindow window(screen, {2, 3, 10, 4}, restore);
            write(window, "drawn");
            window.setAttribute(0x1E);
            window.placeCursor();
            // Changed while the window is open; close puts the old shape back whether or not
            // restoring was asked for.
            screen.setCursorShape(0x0F0F);
        }
        SCOPED_TRACE(restore);
        EXPECT_EQ(rowText(screen, 3), restore ? "  u" : "  drawn");
        // Without restoring, the cursor stays where placeCursor put it: column 2 + 5 letters, row
        // 3. With it, the cursor returns to 0,0.
        EXPECT_EQ(screen.cursor(0), restore ? 0 : (3 << 8) | 7);
        EXPECT_EQ(screen.cursorShape(), 0x2000);
    }
}

TEST(TextWindow, ScrollingMovesOnlyTheWindow) {
    PcScreen screen;
    // A row is 160 bytes, so these letters mark columns 0 and 79, just outside the window's
    // columns 1 to 78.
    for (int row = 0; row < 25; ++row) {
        screen.pageMemory(0)[row * 160] = static_cast<std::uint8_t>('a' + row);
        screen.pageMemory(0)[row * 160 + 158] = static_cast<std::uint8_t>('A' + row);
    }
    {
        TextWindow window(screen, {1, 1, 78, 3}, 0);
        // Four lines in three rows scroll once, so "one" is lost and "two" moves to the top, while
        // the letters at both sides keep their rows.
        write(window, "one\r\ntwo\r\nthree\r\nfour");
    }
    EXPECT_EQ(rowText(screen, 0), "a" + std::string(78, ' ') + "A");
    EXPECT_EQ(rowText(screen, 1), "btwo" + std::string(75, ' ') + "B");
    EXPECT_EQ(rowText(screen, 2), "cthree" + std::string(73, ' ') + "C");
    EXPECT_EQ(rowText(screen, 3), "dfour" + std::string(74, ' ') + "D");
    EXPECT_EQ(rowText(screen, 4), "e" + std::string(78, ' ') + "E");
}

TEST(TextWindow, AnEmptyWindowDrawsNothing) {
    PcScreen screen;
    {
        // Opened without restoring, so close would not hide anything drawn by these calls.
        TextWindow window(screen, {5, 5, 0, 0}, 0);
        write(window, "text");
        window.clearWindow();
        // The sizes here and in the scroll go far beyond the empty window and have to be limited
        // to nothing.
        window.fillArea(10, 10, '#');
        window.insertChar('i');
        window.deleteChar();
        window.scrollAreaUp(0, 0, 80, 25, 1);
    }
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(rowText(screen, row), "") << row;
    }
}

}  // namespace
}  // namespace qv
