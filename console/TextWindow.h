// A rectangle of the PC text screen with its own cursor, attribute and fill
// character. It stores character/attribute cells straight into the screen's
// text memory and leaves the hardware cursor alone while drawing; its owner
// places the hardware cursor once, at the end, with placeCursor.
//
// Coordinates and counts are signed 16-bit numbers; the cursor and every
// operation but moveBlock are window-relative. Whatever the arguments, no
// operation stores outside the window.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/PcScreen.h"

namespace qv {

// The shape asked for at creation, in screen cells.
struct WindowRect {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
};

class TextWindow {
  public:
    static constexpr std::int16_t kScreenRows = 25;
    static constexpr std::uint8_t kDefaultAttribute = 0x07;

    // Takes the video state from the screen (switching a graphics mode to
    // mode 3), fits the rectangle onto the screen, starts the cursor where
    // the hardware cursor stands and saves the cells under the window.
    // restoreOnClose 1 puts those cells and the hardware cursor back on close.
    TextWindow(PcScreen& screen, const WindowRect& rect, std::int16_t restoreOnClose);
    // Closes the window if close has not run yet.
    ~TextWindow();
    TextWindow(const TextWindow&) = delete;
    TextWindow& operator=(const TextWindow&) = delete;

    // Attribute 7, the previous video mode back if creation changed it, the
    // saved cells back when asked for, the cursor shape back. Runs once;
    // later calls do nothing.
    void close();

    // Writes count bytes at the cursor: BEL draws nothing, BS, LF and CR move
    // the cursor, every other byte is a glyph. Writing past the last column
    // wraps (or stays on it with wrapAtEdge 0); moving below the last row
    // scrolls the window up one row.
    void writeText(const std::uint8_t* bytes, std::int16_t count);
    // Stores (fillChar, attribute) into count cells of row y from column x,
    // cut to the window.
    void fillCells(std::int16_t x, std::int16_t y, std::int16_t count);
    // Fills every row, then homes the cursor.
    void clearWindow();
    // Fills from the cursor (included) to the end of the window.
    void clearToEnd();
    // Fills from the window's first cell up to the cell before the cursor.
    void clearToStart();
    // Screen coordinates, right and bottom exclusive: copies the block so
    // that its first cell lands on (toLeft, toTop), overlap-safe. Source and
    // destination are cut to the window.
    void moveBlock(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                   std::int16_t toLeft, std::int16_t toTop);
    // A window-relative rectangle (right and bottom exclusive, clipped to the
    // window) moved up or down by lines rows; the rows it uncovers are
    // filled. lines <= 0 or an empty rectangle changes nothing.
    void scrollAreaUp(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                      std::int16_t lines);
    void scrollAreaDown(std::int16_t left, std::int16_t top, std::int16_t right,
                        std::int16_t bottom, std::int16_t lines);
    // Shifts the rest of the cursor's row right by one cell (its last cell
    // drops out), then writes ch as writeText does.
    void insertChar(std::uint8_t ch);
    // Shifts the rest of the cursor's row left by one cell and fills its last
    // cell; the cursor stays.
    void deleteChar();
    // Fills a block of columns x rows at the cursor with ch in the current
    // attribute, stopping at the window's edges; the cursor stays.
    void fillArea(std::int16_t columns, std::int16_t rows, std::uint8_t ch);
    // Moves the hardware cursor of the window's page to the window's cursor.
    void placeCursor();

    // Moves the cursor, clamping each coordinate into the window. Takes any
    // int so that a caller's arithmetic on 16-bit values cannot overflow.
    void moveCursorTo(int x, int y);
    void saveCursor();
    // Back to the place saveCursor stored, (0, 0) before any.
    void restoreCursor();

    std::int16_t left() const { return left_; }
    std::int16_t top() const { return top_; }
    std::int16_t width() const { return width_; }
    std::int16_t height() const { return height_; }
    std::int16_t cursorX() const { return cursorX_; }
    std::int16_t cursorY() const { return cursorY_; }
    std::uint8_t attribute() const { return attribute_; }
    void setAttribute(std::uint8_t attribute) { attribute_ = attribute; }
    bool wrapAtEdge() const { return wrapAtEdge_ != 0; }
    void setWrapAtEdge(bool wrap) { wrapAtEdge_ = wrap ? 1 : 0; }
    bool failed() const { return failed_ != 0; }
    std::int16_t videoMode() const { return videoMode_; }
    std::int16_t page() const { return page_; }
    std::int16_t screenColumns() const { return screenColumns_; }

  private:
    bool obtainTextMode();
    void fitRect(const WindowRect& rect);
    void saveCells();
    void restoreCells();
    // false when nothing may be drawn: no text mode, or an empty window.
    bool drawable() const { return failed_ == 0 && width_ > 0 && height_ > 0; }
    // The cell at a window-relative place that the caller keeps inside.
    std::uint8_t* cellAt(int x, int y) const;
    void storeGlyph(std::uint8_t ch);
    void advanceAfterGlyph();
    void scrollIfBelow();
    // Fills rows [fromRow, toRow) of the window, whole.
    void fillRows(int fromRow, int toRow);
    // What scrollAreaUp (up true) and scrollAreaDown do.
    void scrollArea(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                    std::int16_t lines, bool up);

    PcScreen& screen_;
    std::int16_t left_ = 0;
    std::int16_t top_ = 0;
    std::int16_t width_ = 0;
    std::int16_t height_ = 0;
    std::int16_t cursorX_ = 0;
    std::int16_t cursorY_ = 0;
    std::int16_t scrollAtBottom_ = 1;
    std::int16_t wrapAtEdge_ = 1;
    std::uint8_t fillChar_ = ' ';
    std::int16_t failed_ = 0;
    std::uint8_t attribute_ = kDefaultAttribute;
    std::int16_t videoMode_ = 0;
    std::int16_t page_ = 0;
    std::int16_t screenColumns_ = 0;
    std::int16_t screenRows_ = kScreenRows;
    std::uint16_t cursorShape_ = 0;
    std::uint16_t screenCursor_ = 0;
    std::uint8_t* textMemory_ = nullptr;
    std::int16_t previousMode_ = 0;
    bool modeChanged_ = false;
    bool closed_ = false;
    std::unique_ptr<std::uint8_t[]> saveBuffer_;
    std::int16_t restoreOnClose_ = 0;
    std::int16_t savedX_ = 0;
    std::int16_t savedY_ = 0;
};

}  // namespace qv
