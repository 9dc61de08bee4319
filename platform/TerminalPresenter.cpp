/*
 * Keeps a copy of what the terminal was last sent and, on each present, compares the screen's
 * visible cells with it to send only the differences. Rows are cut into runs, and each run moves
 * the cursor, sets colours and sends glyphs, all collected in one buffer that goes to the sink in
 * a single write. The remembered colours, cursor position and visibility let controls be left out
 * when they would change nothing, so they must match what was really sent.
 */
#include "platform/TerminalPresenter.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace qv {

namespace {

// Unchanged cells between two changed ones that are sent again rather than
// jumped over: a cursor position costs about as much as this many cells.
constexpr int kMaxGap = 4;

// ANSI colour number of each PC colour (the PC has blue in bit 0, ANSI red).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

std::uint8_t bit(std::uint8_t attribute, int n) {
    return (attribute >> n) & 1;
}

// Attribute 1Eh has colour 6 with bit 3 set, giving 90 + 3 = 93; its background, colour 1, gives
// 40 + 4 = 44.
int foregroundCode(std::uint8_t attribute) {
    int base = bit(attribute, 3) ? 90 : 30;
    return base + kAnsiColour[attribute & 7];
}

int backgroundCode(std::uint8_t attribute) {
    return 40 + kAnsiColour[(attribute >> 4) & 7];
}

void appendParameter(std::string& sgr, int value) {
    if (!sgr.empty())
        sgr += ';';
    sgr += std::to_string(value);
}

}  // namespace

TerminalPresenter::TerminalPresenter(ByteSink& sink, GlyphEncoding encoding, int rows)
    : sink_(sink), encoding_(encoding), rows_(std::clamp(rows, 1, PcScreen::kRows)) {}

// Zero columns differ from those of a text screen, so the next present takes its new-geometry
// path, which clears the terminal and marks each cell unknown.
void TerminalPresenter::invalidate() {
    columns_ = 0;
    shown_.clear();
    attribute_.reset();
    cursorRow_ = cursorColumn_ = -1;
    cursorVisible_.reset();
}

void TerminalPresenter::present(const PcScreen& screen) {
    const std::uint8_t* cells = screen.visibleCells();
    if (cells == nullptr)
        return;  // a graphics mode has no text to show
    out_.clear();
    if (screen.columns() != columns_) {
        // A new geometry: what the terminal shows is of no use any more.
        columns_ = screen.columns();
        shown_.assign(static_cast<std::size_t>(columns_) * rows_, Shown{});
        // Colours are reset before the clear, as many terminals erase with the background in
        // force.
        out_ += "\x1b[0m\x1b[2J";
        attribute_.reset();
        cursorRow_ = cursorColumn_ = -1;
    }
    for (int row = 0; row < rows_; ++row) {
        presentRow(cells, row, columns_);
    }
    // Comes after the rows, since drawing them moves the terminal's cursor.
    placeCursor(screen);
    if (!out_.empty()) {
        sink_.write(out_);
        presented_ = true;
    }
}

void TerminalPresenter::presentRow(const std::uint8_t* cells, int row, int columns) {
    auto changed = [&](int column) {
        std::size_t i = static_cast<std::size_t>(row) * columns + column;
        const Shown& shown = shown_[i];
        return !shown.known || shown.ch != cells[i * 2] || shown.attribute != cells[i * 2 + 1];
    };
    int column = 0;
    while (column < columns) {
        if (!changed(column)) {
            ++column;
            continue;
        }
        int end = column + 1;  // one past the last changed cell of the run
        // With cells 10 and 15 changed, end is 11 and 15 - 11 = 4 is within kMaxGap, so one run
        // covers 10 to 15; had the second been 16, a new run would start there.
        for (int next = end; next < columns && next - end <= kMaxGap; ++next) {
            if (changed(next))
                end = next + 1;
        }
        sendRun(cells, row, column, end);
        column = end;
    }
}

void TerminalPresenter::sendRun(const std::uint8_t* cells, int row, int from, int to) {
    moveTo(row, from);
    for (int column = from; column < to; ++column) {
        std::size_t i = static_cast<std::size_t>(row) * columns_ + column;
        std::uint8_t ch = cells[i * 2];
        std::uint8_t attribute = cells[i * 2 + 1];
        setAttribute(attribute);
        sendGlyph(ch);
        shown_[i] = Shown{ch, attribute, true};
    }
    // After the last column the terminal waits to wrap: its position is not
    // to be relied on.
    cursorColumn_ = to < columns_ ? to : -1;
}

void TerminalPresenter::moveTo(int row, int column) {
    if (row == cursorRow_ && column == cursorColumn_)
        return;
    out_ += "\x1b[";
    out_ += std::to_string(row + 1);
    // A missing column parameter means column 1, so row 4, column 0 is sent as 5H.
    if (column > 0) {
        out_ += ';';
        out_ += std::to_string(column + 1);
    }
    out_ += 'H';
    cursorRow_ = row;
    cursorColumn_ = column;
}

void TerminalPresenter::setAttribute(std::uint8_t attribute) {
    if (attribute_ && *attribute_ == attribute)
        return;
    std::string sgr;
    // With the colours unknown, the leading 0 clears whatever was set, and blink then needs no
    // explicit off.
    if (!attribute_) {
        appendParameter(sgr, 0);
        appendParameter(sgr, foregroundCode(attribute));
        appendParameter(sgr, backgroundCode(attribute));
        if (bit(attribute, 7))
            appendParameter(sgr, 5);
    } else {
        // Only the differing parts are sent: 07h to 1Fh gives "97;44". The three masks cover all
        // eight bits, so sgr is never empty here; an empty one would reset the colours.
        std::uint8_t old = *attribute_;
        if ((old & 0x0F) != (attribute & 0x0F))
            appendParameter(sgr, foregroundCode(attribute));
        if ((old & 0x70) != (attribute & 0x70))
            appendParameter(sgr, backgroundCode(attribute));
        if (bit(old, 7) != bit(attribute, 7))
            appendParameter(sgr, bit(attribute, 7) ? 5 : 25);
    }
    out_ += "\x1b[";
    out_ += sgr;
    out_ += 'm';
    attribute_ = attribute;
}

void TerminalPresenter::sendGlyph(std::uint8_t ch) {
    out_ += terminalGlyph(ch, encoding_);
}

void TerminalPresenter::placeCursor(const PcScreen& screen) {
    std::uint16_t position = screen.cursor(screen.activePage());
    int row = position >> 8;
    int column = position & 0xFF;
    // The cursor is also hidden when it lies below the mirrored rows or past the last column, and
    // then it is not moved.
    bool visible = (screen.cursorShape() & 0x2000) == 0 && row < rows_ && column < columns_;
    if (visible)
        moveTo(row, column);
    if (!cursorVisible_ || *cursorVisible_ != visible) {
        out_ += visible ? "\x1b[?25h" : "\x1b[?25l";
        cursorVisible_ = visible;
    }
}

}  // namespace qv
