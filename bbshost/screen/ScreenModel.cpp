/*
 * Applies text, board data and cursor operations to a grid of cells with a 1-based cursor. Text
 * bytes are tried as teletype controls first and drawn when they are none; data bytes go straight
 * to drawGlyph, which steps the cursor, wraps and scrolls. A display file takes another path: the
 * cells are copied into a PcScreen, an interpreter draws there, and the page is copied back.
 * Drawing marks changes_, which takeChanges hands over and resets.
 */
#include "bbshost/screen/ScreenModel.h"

#include <algorithm>

#include "base/ControlBytes.h"
#include "console/TerminalInterpreter.h"
#include "platform/PcScreen.h"

namespace qv {

namespace {

using namespace control;

// Keeps the first byte of the glyph's form, as a cell has room for one.
std::uint8_t standIn(std::uint8_t ch) {
    return static_cast<std::uint8_t>(terminalGlyph(ch, GlyphEncoding::kCp437)[0]);
}

}  // namespace

std::uint8_t shownTextByte(std::uint8_t ch, GlyphEncoding glyphs) {
    const bool acts = ch == kNul || ch == kAvatarLead || ch == kRepeat || ch == kEscape;
    return glyphs == GlyphEncoding::kCp437 && acts ? standIn(ch) : ch;
}

std::uint8_t shownDataByte(std::uint8_t ch, GlyphEncoding glyphs) {
    const bool control = ch < 0x20 || ch == kDelete;
    return glyphs == GlyphEncoding::kCp437 && control ? standIn(ch) : ch;
}

void ScreenModel::lineFeed() {
    // The column is left as it is, so a bare LF goes straight down. On the last row the cursor
    // stays and the image moves up instead.
    if (cursor_.row < ScreenImage::kRows) {
        ++cursor_.row;
        return;
    }
    image_.scrollUp();
    changes_.drawn = true;
}

void ScreenModel::drawGlyph(std::uint8_t shown) {
    image_.at(cursor_.column, cursor_.row) = ScreenCell{shown, colour_};
    changes_.drawn = true;
    // The wrap is immediate: a glyph in column 80 of row 25 scrolls the image at once and leaves
    // the cursor at column 1 of row 25.
    if (cursor_.column < ScreenImage::kColumns) {
        ++cursor_.column;
        return;
    }
    cursor_.column = 1;
    lineFeed();
}

void ScreenModel::writeChar(std::uint8_t ch) {
    if (ch == kFormFeed) {
        clearScreen();
    } else if (!applyTeletypeControl(*this, ch)) {
        drawGlyph(shownTextByte(ch, glyphs_));
    }
}

void ScreenModel::writeText(std::string_view text) {
    for (char c : text) {
        if (c == '\n') {
            cursor_.column = 1;
        }
        writeChar(static_cast<std::uint8_t>(c));
    }
}

void ScreenModel::writeData(std::string_view text) {
    for (char c : text) {
        drawGlyph(shownDataByte(static_cast<std::uint8_t>(c), glyphs_));
    }
}

void ScreenModel::moveCursor(int column, int row) {
    cursor_ = ScreenPosition{std::clamp(column, 1, ScreenImage::kColumns),
                             std::clamp(row, 1, ScreenImage::kRows)};
}

void ScreenModel::clearToEndOfLine() {
    image_.fillRow(cursor_.row, cursor_.column, ScreenCell{' ', colour_});
    changes_.drawn = true;
}

void ScreenModel::clearScreen() {
    image_.fill(ScreenCell{' ', colour_});
    cursor_ = ScreenPosition{1, 1};
    changes_.drawn = true;
    changes_.cleared = true;
}

void ScreenModel::drawDisplayFile(std::string_view content) {
    PcScreen screen;
    std::uint8_t* memory = screen.pageMemory(screen.activePage());
    for (int row = 1; row <= ScreenImage::kRows; ++row) {
        for (int column = 1; column <= ScreenImage::kColumns; ++column) {
            const ScreenCell& cell = image_.at(column, row);
            // Two bytes a cell, character then attribute: column 3 of row 2 is at (80 + 2) * 2 =
            // 164.
            const std::size_t at = ((row - 1) * ScreenImage::kColumns + (column - 1)) * 2;
            memory[at] = cell.ch;
            memory[at + 1] = cell.attribute;
        }
    }
    // The PcScreen cursor takes the row first and counts from 0, hence the subtractions here and
    // the additions when the window's cursor is read back.
    screen.setCursor(screen.activePage(), static_cast<std::uint8_t>(cursor_.row - 1),
                     static_cast<std::uint8_t>(cursor_.column - 1));
    {
        TerminalInterpreter interpreter(
            screen, WindowRect{0, 0, ScreenImage::kColumns, ScreenImage::kRows}, 0);
        interpreter.window().setAttribute(colour_);
        interpreter.feed(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
        // The flush comes before the cursor is read and the page copied back, so that both include
        // anything the interpreter still held.
        interpreter.flush();
        moveCursor(interpreter.window().cursorX() + 1, interpreter.window().cursorY() + 1);
    }
    for (int row = 1; row <= ScreenImage::kRows; ++row) {
        for (int column = 1; column <= ScreenImage::kColumns; ++column) {
            const std::size_t at = ((row - 1) * ScreenImage::kColumns + (column - 1)) * 2;
            image_.at(column, row) = ScreenCell{memory[at], memory[at + 1]};
        }
    }
    changes_.drawn = true;
}

ScreenModel::Changes ScreenModel::takeChanges() {
    const Changes taken = changes_;
    changes_ = Changes{};
    return taken;
}

}  // namespace qv
