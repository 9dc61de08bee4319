// The emulated text screen: where each mode keeps its cells and what a mode
// switch leaves behind.
#include "platform/PcScreen.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Checks the emulated screen through its public calls: the width and segment of each mode, the
// spacing of pages, and what a mode switch resets. The mode decides the layout, so setMode comes
// before the page calls that depend on it. Page memory is handed out as byte pointers, which lets
// the tests measure page distances by subtraction and write cells directly.
struct ModeCase {
    std::uint8_t mode;
    bool text;
    int columns;
    std::uint16_t segment;
};

TEST(PcScreen, EachModeHasItsGeometryAndMemory) {
    const ModeCase cases[] = {
        {0, true, 40, PcScreen::kColourSegment},  {1, true, 40, PcScreen::kColourSegment},
        {2, true, 80, PcScreen::kColourSegment},  {3, true, 80, PcScreen::kColourSegment},
        {7, true, 80, PcScreen::kMonoSegment},    {4, false, 80, 0},
        {0x13, false, 80, 0},
    };
    for (const ModeCase& c : cases) {
        // A new screen for each row, so nothing carries over from the mode before.
        PcScreen screen;
        screen.setMode(c.mode);
        SCOPED_TRACE(int(c.mode));
        EXPECT_EQ(screen.isTextMode(), c.text);
        EXPECT_EQ(screen.videoState().mode, c.mode);
        EXPECT_EQ(screen.videoState().page, 0);
        if (c.text) {
            EXPECT_EQ(screen.videoState().columns, c.columns);
            EXPECT_EQ(screen.pageMemory(0), screen.segment(c.segment));
        } else {
            EXPECT_EQ(screen.pageMemory(0), nullptr);
            EXPECT_EQ(screen.visibleCells(), nullptr);
        }
    }
}

TEST(PcScreen, PagesFollowOneAnotherByOneScreenOfCells) {
    PcScreen screen;
    // A cell takes two bytes, so an 80-column page is 4000 bytes. No mode has been set yet: this
    // also relies on a new screen starting with 80 columns.
    EXPECT_EQ(screen.pageMemory(1) - screen.pageMemory(0), 25 * 80 * 2);
    screen.setMode(1);
    EXPECT_EQ(screen.pageMemory(3) - screen.pageMemory(0), 3 * 25 * 40 * 2);
    EXPECT_EQ(screen.pageMemory(PcScreen::kPages), nullptr);
    screen.setActivePage(2);
    EXPECT_EQ(screen.visibleCells(), screen.pageMemory(2));
    screen.setActivePage(PcScreen::kPages);  // no such page: ignored
    EXPECT_EQ(screen.activePage(), 2);
}

TEST(PcScreen, SettingAModeBlanksItsMemoryAndHomesTheCursors) {
    PcScreen screen;
    // The pointer is kept across setMode, so the checks below look at the same bytes that were
    // written here.
    std::uint8_t* cells = screen.pageMemory(0);
    cells[0] = 'A';
    cells[1] = 0x1F;
    screen.setCursor(0, 12, 40);
    screen.setCursor(5, 1, 2);
    screen.setMode(3);
    EXPECT_EQ(cells[0], 0x20);
    EXPECT_EQ(cells[1], 0x07);
    EXPECT_EQ(screen.cursor(0), 0);
    // Page 5 is not the active page, yet its cursor goes home too.
    EXPECT_EQ(screen.cursor(5), 0);
}

TEST(PcScreen, CursorWordHoldsRowHighAndColumnLow) {
    PcScreen screen;
    screen.setCursor(0, 24, 79);
    // Row 24 is 0x18 and column 79 is 0x4F.
    EXPECT_EQ(screen.cursor(0), 0x184F);
    EXPECT_EQ(screen.cursorShape(), PcScreen::kDefaultCursorShape);
    std::uint8_t byte = 0;
    EXPECT_EQ(screen.shadowBuffer(&byte), &byte);
}

}  // namespace
}  // namespace qv
