/*
 * Draws text and moves cells inside a rectangle of a PC text page by writing character and
 * attribute pairs straight into its memory. The constructor first gets a text mode, then fits the
 * rectangle, places the cursor and saves the cells, as the later steps use the results of the
 * earlier ones; close undoes the setup once. Positions are relative to the window, except in
 * moveBlock, which takes screen coordinates. The cursor is kept in the object, and placeCursor
 * copies it to the screen.
 */
#include "console/TextWindow.h"
#include "base/ControlBytes.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace qv {

namespace {

constexpr std::uint8_t kTextMode80 = 3;
constexpr std::uint8_t kMonoMode = 7;
constexpr int kCellBytes = 2;

bool isTextModeNumber(std::uint8_t mode) {
    return mode <= 3 || mode == kMonoMode;
}

// When high is below low, the result is low.
int clampInt(int value, int low, int high) {
    return std::max(low, std::min(value, high));
}

}  // namespace

TextWindow::TextWindow(PcScreen& screen, const WindowRect& rect, std::int16_t restoreOnClose)
    : screen_(screen), restoreOnClose_(restoreOnClose) {
    if (!obtainTextMode()) {
        failed_ = 1;
        return;
    }
    // The BIOS cursor query (INT 10h AH=03h): shape and position of the page.
    cursorShape_ = screen_.cursorShape();
    // The row is in the high byte and the column in the low byte: 0x0A05 is row 10, column 5.
    screenCursor_ = screen_.cursor(static_cast<std::uint8_t>(page_));
    fitRect(rect);
    moveCursorTo(screenCursor_ & 0xFF, screenCursor_ >> 8);
    attribute_ = kDefaultAttribute;
    saveCells();
}

TextWindow::~TextWindow() {
    close();
}

// The video state (INT 10h AH=0Fh), a switch to mode 3 when the screen is in
// a graphics mode, and the page's text memory passed through the
// multitasker's shadow-buffer query (AH=FEh). false when no text mode could
// be had.
bool TextWindow::obtainTextMode() {
    PcScreen::VideoState state = screen_.videoState();
    previousMode_ = state.mode;
    if (!isTextModeNumber(state.mode)) {
        screen_.setMode(kTextMode80);
        modeChanged_ = true;
        // Read again, because the page and column count used below must belong to the new mode.
        state = screen_.videoState();
        if (state.mode != kTextMode80) {
            return false;
        }
        restoreOnClose_ = 0;  // a screen that was not in a text mode is never restored
    }
    videoMode_ = state.mode;
    page_ = state.page;
    screenColumns_ = state.columns;
    screenRows_ = kScreenRows;
    textMemory_ = screen_.shadowBuffer(screen_.pageMemory(state.page));
    return textMemory_ != nullptr;
}

// The rectangle cut to the screen's 25 rows and its columns. Negative values
// count as 0, so a negative size gives an empty window.
void TextWindow::fitRect(const WindowRect& rect) {
    const int columns = screenColumns_;
    const int left = clampInt(rect.left, 0, std::max(0, columns - 1));
    const int top = clampInt(rect.top, 0, kScreenRows - 1);
    left_ = static_cast<std::int16_t>(left);
    top_ = static_cast<std::int16_t>(top);
    // Left is already cut, so the width is limited by what remains to its right: on 80 columns,
    // left 70 with width 20 gives width 10.
    width_ = static_cast<std::int16_t>(clampInt(rect.width, 0, columns - left));
    height_ = static_cast<std::int16_t>(clampInt(rect.height, 0, kScreenRows - top));
}

void TextWindow::saveCells() {
    // Room for the whole screen, 80 x 25 x 2 = 4000 bytes, though the window's rows are packed at
    // its own width from the start of the buffer.
    const std::size_t bytes = static_cast<std::size_t>(screenColumns_) * screenRows_ * kCellBytes;
    saveBuffer_.reset(new (std::nothrow) std::uint8_t[bytes]);
    if (!saveBuffer_) {
        // Without memory for the copy the window still works; close then finds no buffer and
        // restores nothing.
        return;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * kCellBytes;
    for (int row = 0; row < height_; ++row) {
        std::memcpy(saveBuffer_.get() + row * rowBytes, cellAt(0, row), rowBytes);
    }
}

// The caller must have checked saveBuffer_. Rows are read back in the packed layout of saveCells,
// so the window's rectangle must be the same as when they were saved.
void TextWindow::restoreCells() {
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * kCellBytes;
    for (int row = 0; row < height_; ++row) {
        std::memcpy(cellAt(0, row), saveBuffer_.get() + row * rowBytes, rowBytes);
    }
    screen_.setCursor(static_cast<std::uint8_t>(page_), screenCursor_ >> 8, screenCursor_ & 0xFF);
}

void TextWindow::close() {
    // An explicit close is followed by another from the destructor, which must not restore a
    // second time.
    if (closed_) {
        return;
    }
    closed_ = true;
    attribute_ = kDefaultAttribute;
    // Comes before the failure check, because obtainTextMode can change the mode and still fail.
    if (modeChanged_) {
        screen_.setMode(static_cast<std::uint8_t>(previousMode_));  // wipes the screen
    }
    // After a failure no cursor shape was read and no cells were saved, so there is nothing more
    // to put back.
    if (failed_ != 0) {
        return;
    }
    // Exactly 1 asks for the restore; other nonzero values do not.
    if (restoreOnClose_ == 1 && saveBuffer_) {
        restoreCells();
    }
    saveBuffer_.reset();
    screen_.setCursorShape(cursorShape_);
}

std::uint8_t* TextWindow::cellAt(int x, int y) const {
    // Rows are as long as the screen, not the window. With 80 columns, left_ 10 and top_ 5, cell
    // (0, 1) has index 6 * 80 + 10 = 490 and starts at byte 980. There is no range check: callers
    // must stay inside the window.
    const std::size_t index = static_cast<std::size_t>(top_ + y) * screenColumns_ + left_ + x;
    return textMemory_ + index * kCellBytes;
}

// Can leave cursorX_ equal to width_, one past the last column, so advanceAfterGlyph has to run
// before the next glyph is stored.
void TextWindow::storeGlyph(std::uint8_t ch) {
    std::uint8_t* cell = cellAt(cursorX_, cursorY_);
    cell[0] = ch;
    cell[1] = attribute_;
    ++cursorX_;
}

// The wrap is immediate: a glyph in the last column takes the cursor to the
// next row at once.
void TextWindow::advanceAfterGlyph() {
    if (cursorX_ >= width_) {
        if (wrapAtEdge_ != 0) {
            cursorX_ = 0;
            ++cursorY_;
        } else {
            // With wrapping off the cursor stays in the last column, where further glyphs
            // overwrite one another.
            cursorX_ = static_cast<std::int16_t>(width_ - 1);
        }
    }
}

void TextWindow::scrollIfBelow() {
    if (cursorY_ < height_) {
        return;
    }
    // The top row is lost and the last one is filled. In a window of one row the move has nothing
    // to copy, and the fill alone clears it.
    if (scrollAtBottom_ != 0) {
        moveBlock(left_, static_cast<std::int16_t>(top_ + 1),
                  static_cast<std::int16_t>(left_ + width_),
                  static_cast<std::int16_t>(top_ + height_), left_, top_);
        fillCells(0, static_cast<std::int16_t>(height_ - 1), width_);
    }
    // With scrolling off this is the whole effect: later text goes over the last row.
    cursorY_ = static_cast<std::int16_t>(height_ - 1);
}

void TextWindow::writeText(const std::uint8_t* bytes, std::int16_t count) {
    if (!drawable()) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        const std::uint8_t byte = bytes[i];
        switch (byte) {
            case control::kBell:
                break;
            case control::kBackspace:
                // Backspace stops at column 0 and does not go back to the row above.
                if (cursorX_ > 0) {
                    --cursorX_;
                }
                break;
            case control::kLineFeed:
                // The column is kept; a carriage return is needed to go back to the left edge.
                ++cursorY_;
                break;
            case control::kCarriageReturn:
                cursorX_ = 0;
                break;
            default:
                storeGlyph(byte);
                break;
        }
        // The wrap comes first because it can add the row that scrollIfBelow must handle. Control
        // bytes pass through here too, as a line feed can leave the cursor below the window.
        advanceAfterGlyph();
        scrollIfBelow();
    }
}

void TextWindow::fillCells(std::int16_t x, std::int16_t y, std::int16_t count) {
    if (!drawable() || y < 0 || y >= height_) {
        return;
    }
    // A start left of the window shortens the run instead of shifting it: x = -2 with count 5
    // fills columns 0 to 2.
    const int from = std::max<int>(x, 0);
    const int to = std::min<int>(x + count, width_);
    if (from >= to) {
        return;
    }
    std::uint8_t* cell = cellAt(from, y);
    for (int column = from; column < to; ++column, cell += kCellBytes) {
        cell[0] = fillChar_;
        cell[1] = attribute_;
    }
}

void TextWindow::fillRows(int fromRow, int toRow) {
    for (int row = fromRow; row < toRow; ++row) {
        fillCells(0, static_cast<std::int16_t>(row), width_);
    }
}

void TextWindow::clearWindow() {
    fillRows(0, height_);
    cursorX_ = 0;
    cursorY_ = 0;
}

// Starts with the cursor's own cell, while clearToStart stops just before it, so together they
// cover the window once. Neither moves the cursor.
void TextWindow::clearToEnd() {
    fillCells(cursorX_, cursorY_, static_cast<std::int16_t>(width_ - cursorX_));
    fillRows(cursorY_ + 1, height_);
}

void TextWindow::clearToStart() {
    fillRows(0, cursorY_);
    fillCells(0, cursorY_, cursorX_);
}

void TextWindow::moveBlock(std::int16_t left, std::int16_t top, std::int16_t right,
                           std::int16_t bottom, std::int16_t toLeft, std::int16_t toTop) {
    if (!drawable()) {
        return;
    }
    // Window-relative source, cut so that both it and its destination lie
    // inside the window.
    const int dx = toLeft - left;
    const int dy = toTop - top;
    // Right and bottom are exclusive. The -dx and -dy terms drop cells that would land left of or
    // above the window: moving columns 0 to 79 left by 2 starts at column 2, which lands on column
    // 0.
    const int x0 = std::max({left - left_, 0, -dx});
    const int y0 = std::max({top - top_, 0, -dy});
    const int x1 = std::min({right - left_, int{width_}, width_ - dx});
    const int y1 = std::min({bottom - top_, int{height_}, height_ - dy});
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(x1 - x0) * kCellBytes;
    if (dx == 0 && x1 - x0 == screenColumns_) {
        // Whole screen rows lie one after another: one move does them all.
        std::memmove(cellAt(x0, y0 + dy), cellAt(x0, y0),
                     rowBytes * static_cast<std::size_t>(y1 - y0));
        return;
    }
    // Moving down copies the last row first, so that no source row is overwritten before it is
    // copied; moving up needs the opposite order. Overlap within a row is left to memmove.
    if (dy > 0) {
        for (int row = y1 - 1; row >= y0; --row) {
            std::memmove(cellAt(x0 + dx, row + dy), cellAt(x0, row), rowBytes);
        }
    } else {
        for (int row = y0; row < y1; ++row) {
            std::memmove(cellAt(x0 + dx, row + dy), cellAt(x0, row), rowBytes);
        }
    }
}

void TextWindow::scrollAreaUp(std::int16_t left, std::int16_t top, std::int16_t right,
                              std::int16_t bottom, std::int16_t lines) {
    scrollArea(left, top, right, bottom, lines, true);
}

void TextWindow::scrollAreaDown(std::int16_t left, std::int16_t top, std::int16_t right,
                                std::int16_t bottom, std::int16_t lines) {
    scrollArea(left, top, right, bottom, lines, false);
}

void TextWindow::scrollArea(std::int16_t left, std::int16_t top, std::int16_t right,
                            std::int16_t bottom, std::int16_t lines, bool up) {
    // The area is relative to the window, with right and bottom exclusive, and is cut to the
    // window before anything moves.
    const int x0 = std::max<int>(left, 0);
    const int y0 = std::max<int>(top, 0);
    const int x1 = std::min<int>(right, width_);
    const int y1 = std::min<int>(bottom, height_);
    if (!drawable() || x0 >= x1 || y0 >= y1 || lines <= 0) {
        return;
    }
    // The rows that stay inside the area move by lines; the rest are filled.
    const int kept = std::max(y1 - y0 - lines, 0);
    if (kept > 0) {
        const int from = up ? y0 + lines : y0;
        const int to = up ? y0 : y0 + lines;
        // The window's origin is added because moveBlock expects screen coordinates.
        moveBlock(static_cast<std::int16_t>(left_ + x0), static_cast<std::int16_t>(top_ + from),
                  static_cast<std::int16_t>(left_ + x1),
                  static_cast<std::int16_t>(top_ + from + kept),
                  static_cast<std::int16_t>(left_ + x0), static_cast<std::int16_t>(top_ + to));
    }
    const int firstFilled = up ? y0 + kept : y0;
    const int endFilled = up ? y1 : y1 - kept;
    const auto columns = static_cast<std::int16_t>(x1 - x0);
    for (int row = firstFilled; row < endFilled; ++row) {
        fillCells(static_cast<std::int16_t>(x0), static_cast<std::int16_t>(row), columns);
    }
}

void TextWindow::insertChar(std::uint8_t ch) {
    if (!drawable()) {
        return;
    }
    // Opens a gap at the cursor and drops the row's last cell: in a window 80 wide with the cursor
    // at 10, cells 10-78 move to 11-79. In the last column there is nothing to shift.
    if (cursorX_ < width_ - 1) {
        const auto row = static_cast<std::int16_t>(top_ + cursorY_);
        moveBlock(static_cast<std::int16_t>(left_ + cursorX_), row,
                  static_cast<std::int16_t>(left_ + width_ - 1), static_cast<std::int16_t>(row + 1),
                  static_cast<std::int16_t>(left_ + cursorX_ + 1), row);
    }
    // Going through writeText gives an inserted glyph the same wrap and scroll as ordinary text.
    writeText(&ch, 1);
}

void TextWindow::deleteChar() {
    if (!drawable()) {
        return;
    }
    if (cursorX_ < width_ - 1) {
        const auto row = static_cast<std::int16_t>(top_ + cursorY_);
        moveBlock(static_cast<std::int16_t>(left_ + cursorX_ + 1), row,
                  static_cast<std::int16_t>(left_ + width_), static_cast<std::int16_t>(row + 1),
                  static_cast<std::int16_t>(left_ + cursorX_), row);
    }
    // The cell freed at the right edge is filled. With the cursor in the last column this fill is
    // the whole deletion.
    fillCells(static_cast<std::int16_t>(width_ - 1), cursorY_, 1);
}

void TextWindow::fillArea(std::int16_t columns, std::int16_t rows, std::uint8_t ch) {
    // The area starts at the cursor and is cut at the window's edges; a count of 0 or less draws
    // nothing.
    const int n = std::min<int>(columns, width_ - cursorX_);
    const int m = std::min<int>(rows, height_ - cursorY_);
    const std::uint8_t previousFill = fillChar_;
    // fillCells takes its character from this field, so it is swapped for the loop and put back,
    // or later clears would fill with ch.
    fillChar_ = ch;
    for (int row = 0; row < m; ++row) {
        fillCells(cursorX_, static_cast<std::int16_t>(cursorY_ + row),
                  static_cast<std::int16_t>(n));
    }
    fillChar_ = previousFill;
}

void TextWindow::placeCursor() {
    if (failed_ != 0) {
        return;
    }
    screen_.setCursor(static_cast<std::uint8_t>(page_), static_cast<std::uint8_t>(top_ + cursorY_),
                      static_cast<std::uint8_t>(left_ + cursorX_));
}

void TextWindow::moveCursorTo(int x, int y) {
    // An empty window has no valid column or row, so the inner max keeps the cursor at 0 instead
    // of -1.
    cursorX_ = static_cast<std::int16_t>(clampInt(x, 0, std::max(0, width_ - 1)));
    cursorY_ = static_cast<std::int16_t>(clampInt(y, 0, std::max(0, height_ - 1)));
}

void TextWindow::saveCursor() {
    savedX_ = cursorX_;
    savedY_ = cursorY_;
}

void TextWindow::restoreCursor() {
    moveCursorTo(savedX_, savedY_);
}

}  // namespace qv
