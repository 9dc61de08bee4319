/*
 * Output calls store character and attribute pairs in the active page's text memory, and the
 * terminal sees them once present() runs, which pause and the key calls do first. The screen
 * itself holds the cursor, so a write reads it, moves a local Position and stores it back. Control
 * bytes go through applyTeletypeControl, which calls back into the private teletype overrides
 * here. Keys come from the terminal keyboard one byte at a time.
 */
#include "bindings/console/ConsoleHost.h"

#include <algorithm>

#include "base/ControlBytes.h"
#include "config/BbsPaths.h"
#include "console/DisplayFile.h"

namespace qv {

ConsoleHost::ConsoleHost(PcScreen& screen, ScreenPresenter& presenter, TerminalKeyboard& keyboard,
                         FileServices& files, Clock& clock,
                         std::optional<std::string> systemDirectory)
    : screen_(screen),
      presenter_(presenter),
      keyboard_(keyboard),
      files_(files),
      clock_(clock),
      ticks_(clock),
      systemDirectory_(std::move(systemDirectory)) {}

ConsoleHost::Position ConsoleHost::cursor() const {
    // The low byte is the column and the high byte the row: 0x0A05 is column 5, row 10.
    std::uint16_t position = screen_.cursor(screen_.activePage());
    Position at{position & 0xFF, position >> 8};
    // The cursor may have been put anywhere by a video service: clamp once.
    at.column = std::clamp(at.column, 0, screen_.columns() - 1);
    at.row = std::clamp(at.row, 0, PcScreen::kRows - 1);
    return at;
}

void ConsoleHost::setCursor(Position position) {
    screen_.setCursor(screen_.activePage(), static_cast<std::uint8_t>(position.row),
                      static_cast<std::uint8_t>(position.column));
}

std::uint8_t* ConsoleHost::cells() {
    return screen_.pageMemory(screen_.activePage());
}

void ConsoleHost::put(Position at, std::uint8_t ch, std::uint8_t attribute) {
    std::uint8_t* memory = cells();
    if (memory == nullptr) {
        return;
    }
    // A cell takes two bytes, character first: with 80 columns, row 1, column 2 is cell 82 at byte
    // 164.
    std::size_t i = (static_cast<std::size_t>(at.row) * screen_.columns() + at.column) * 2;
    memory[i] = ch;
    memory[i + 1] = attribute;
}

void ConsoleHost::scrollUp() {
    std::uint8_t* memory = cells();
    if (memory == nullptr) {
        return;
    }
    std::size_t rowBytes = static_cast<std::size_t>(screen_.columns()) * 2;
    // Source and target overlap; a forward copy is right because the target starts one row
    // earlier. The last row keeps its old cells until the loop below blanks it.
    std::copy(memory + rowBytes, memory + rowBytes * PcScreen::kRows, memory);
    for (int column = 0; column < screen_.columns(); ++column) {
        put({column, PcScreen::kRows - 1}, ' ', kBlankAttribute);
    }
}

void ConsoleHost::lineFeed(Position& position) {
    if (position.row == PcScreen::kRows - 1) {
        scrollUp();
    } else {
        ++position.row;
    }
}

void ConsoleHost::advance(Position& position) {
    // With 80 columns, a glyph at column 79 wraps at once to column 0 of the next row, so filling
    // the bottom right cell scrolls the screen immediately.
    if (++position.column < screen_.columns()) {
        return;
    }
    position.column = 0;
    lineFeed(position);
}

void ConsoleHost::setTeletypeColumn(int column) {
    setCursor({column, cursor().row});
}

void ConsoleHost::lineFeed() {
    Position at = cursor();
    lineFeed(at);
    setCursor(at);
}

void ConsoleHost::drawGlyph(std::uint8_t ch) {
    Position at = cursor();
    put(at, ch, colour_);
    advance(at);
    setCursor(at);
}

// The console has no bell; the cursor stays, within the screen.
void ConsoleHost::bell() {
    setCursor(cursor());
}

void ConsoleHost::writeChar(std::uint8_t ch) {
    // Without text memory the byte is dropped here, so the cursor does not move either.
    if (cells() == nullptr) {
        return;
    }
    // A true result means the byte was carried out as a control and must not be drawn too.
    if (!applyTeletypeControl(*this, ch)) {
        drawGlyph(ch);
    }
}

void ConsoleHost::writeText(std::string_view text) {
    for (char c : text) {
        if (c == '\n') {
            // LF alone keeps the column, so a CR goes first: "a\n" is written as 'a', CR, LF.
            writeChar(control::kCarriageReturn);
        }
        writeChar(static_cast<std::uint8_t>(c));
    }
}

void ConsoleHost::writeData(std::string_view text) {
    if (cells() == nullptr) {
        return;
    }
    // The cursor is read and stored once for the whole text; in between, only the local position
    // moves.
    Position at = cursor();
    for (char c : text) {
        put(at, static_cast<std::uint8_t>(c), colour_);
        advance(at);
    }
    setCursor(at);
}

void ConsoleHost::moveCursor(int column, int row) {
    // Arguments count from 1, positions from 0: column 0 or 1 gives 0, and 100 on an 80-column
    // screen gives 79.
    setCursor(
        {std::clamp(column, 1, screen_.columns()) - 1, std::clamp(row, 1, PcScreen::kRows) - 1});
}

void ConsoleHost::clearToEndOfLine() {
    Position at = cursor();
    for (int column = at.column; column < screen_.columns(); ++column) {
        put({column, at.row}, ' ', colour_);
    }
}

void ConsoleHost::clearScreen() {
    for (int row = 0; row < PcScreen::kRows; ++row) {
        for (int column = 0; column < screen_.columns(); ++column) {
            put({column, row}, ' ', colour_);
        }
    }
    setCursor({0, 0});
}

void ConsoleHost::pause(std::uint32_t milliseconds) {
    // The screen goes out before the sleep, or the latest output would stay unseen during the
    // pause.
    present();
    clock_.sleep(milliseconds);
}

int ConsoleHost::waitConsoleChar() {
    present();
    // While no key comes, the screen is presented again now and then, so
    // that a terminal that was resized is drawn afresh without a key.
    while (!keyboard_.waitReady(kRepresentMilliseconds)) {
        present();
    }
    return takeByte();
}

bool ConsoleHost::consoleCharReady() {
    present();
    return byteWaits();
}

bool ConsoleHost::pollKey(std::uint16_t& key, std::uint16_t& local) {
    present();
    if (!byteWaits()) {
        return false;
    }
    // This read follows a true byteWaits(), so a byte or the end of the input is already there.
    key = static_cast<std::uint16_t>(takeByte());
    // The console's keys go through the escape decoder like a caller's.
    local = 0;
    return true;
}

bool ConsoleHost::byteWaits() {
    // The end counts as ready; otherwise a polling loop would never get the Esc that takeByte
    // makes of it.
    return keyboard_.ready() || keyboard_.ended();
}

int ConsoleHost::takeByte() {
    int byte = keyboard_.waitByte();
    return byte == TerminalKeyboard::kEnd ? control::kEscape : byte;
}

void ConsoleHost::showDisplayFile(const std::string& languageDirectory,
                                  const std::string& baseName) {
    // The qualifier is needed: inside the class the plain name finds this method, not the free
    // function.
    qv::showDisplayFile(screen_, BbsPaths(files_, systemDirectory_), languageDirectory, baseName);
}

}  // namespace qv
