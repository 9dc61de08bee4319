// A picture of the caller's 80 x 25 PC screen: each cell the byte it shows
// and its PC attribute. The host keeps two: the screen the module has drawn
// and the screen the caller is known to hold.
//
// Two cells look the same when they hold the same byte in the same
// attribute, or when both are blanks (spaces) on the same background: the
// foreground of a blank shows nowhere. Bit 7 counts as background here, as
// terminals that show it as a bright background do.
#pragma once

#include <array>
#include <cstdint>

namespace qv {

struct ScreenCell {
    std::uint8_t ch = ' ';
    std::uint8_t attribute = 0x07;

    bool blank() const { return ch == ' '; }
    std::uint8_t background() const { return attribute & 0xF0; }
    bool looksLike(const ScreenCell& other) const {
        return ch == other.ch &&
               (attribute == other.attribute || (blank() && background() == other.background()));
    }
};

// Columns and rows from 1.
struct ScreenPosition {
    int column = 1;
    int row = 1;
    bool operator==(const ScreenPosition& other) const {
        return column == other.column && row == other.row;
    }
    bool operator!=(const ScreenPosition& other) const { return !(*this == other); }
};

class ScreenImage {
  public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;

    // Blank in attribute 07h.
    ScreenImage() { fill(ScreenCell{}); }

    // column 1..80, row 1..25.
    ScreenCell& at(int column, int row) { return cells_[index(column, row)]; }
    const ScreenCell& at(int column, int row) const { return cells_[index(column, row)]; }
    void fill(ScreenCell cell) { cells_.fill(cell); }
    // Fills columns from..80 of the row.
    void fillRow(int row, int from, ScreenCell cell);
    // Every row one up; the last row blank in attribute 07h.
    void scrollUp();
    // True when every cell of the row looks like its cell in other.
    bool rowLooksLike(const ScreenImage& other, int row) const;

  private:
    static int index(int column, int row) { return (row - 1) * kColumns + (column - 1); }

    std::array<ScreenCell, kColumns * kRows> cells_;
};

}  // namespace qv
