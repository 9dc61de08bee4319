/*
 * Drawing calls end as cells stamped with the current colour at a cursor that stays within the
 * grid, and what the module asks of the host is appended to lists for a test to inspect. Text goes
 * from writeText to writeChar, which hands controls to the teletype helper and draws the rest
 * through drawGlyph. The cursor and the scrolling are shared by all these paths. The console reads
 * and pollKey consume one key queue and share one clock and one count of empty polls.
 */
#include "tests/support/RecordingHost.h"

#include "base/ControlBytes.h"

#include <algorithm>
#include <iomanip>
#include <ostream>

namespace qv {

namespace {

// Gives one output character per cell, so that the rows of a printed screen stay aligned.
char printable(std::uint8_t ch) {
    return ch >= 32 && ch < 127 ? static_cast<char>(ch) : '.';
}

int clampColumn(int column) {
    return std::clamp(column, 1, RecordedScreen::kColumns);
}
int clampRow(int row) {
    return std::clamp(row, 1, RecordedScreen::kRows);
}

}  // namespace

// setw lasts for one insertion and is set twice, while hex and the fill character persist and are
// put back at the end. The int casts print numbers instead of raw characters.
std::ostream& operator<<(std::ostream& out, const Cell& cell) {
    return out << "Cell{'" << printable(cell.ch) << "' 0x" << std::hex << std::setw(2)
               << std::setfill('0') << int(cell.ch) << ", attr 0x" << std::setw(2)
               << int(cell.attribute) << std::dec << std::setfill(' ') << "}";
}

// Cells lie row by row: column 80 of row 25 is index 24 * 80 + 80 - 1 = 1999, the last of 2000.
// Coordinates outside the screen are clamped to its edge, so at(0, 0) gives the top left cell.
Cell& RecordedScreen::at(int column, int row) {
    return cells_[(clampRow(row) - 1) * kColumns + clampColumn(column) - 1];
}

const Cell& RecordedScreen::at(int column, int row) const {
    return cells_[(clampRow(row) - 1) * kColumns + clampColumn(column) - 1];
}

void RecordedScreen::fill(Cell cell) {
    std::fill(cells_.begin(), cells_.end(), cell);
}

void RecordedScreen::scrollUp() {
    // The ranges overlap, which std::copy permits here because the destination starts before the
    // source.
    std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - kColumns, cells_.end(), Cell{});
}

// Stops at column 80 whatever the count: from 78 with count 10 gives three characters.
std::string RecordedScreen::rowText(int row, int from, int count) const {
    std::string text;
    for (int column = from; column < from + count && column <= kColumns; ++column) {
        text.push_back(static_cast<char>(at(column, row).ch));
    }
    return text;
}

std::vector<std::uint8_t> RecordedScreen::rowAttributes(int row, int from, int count) const {
    std::vector<std::uint8_t> attributes;
    for (int column = from; column < from + count && column <= kColumns; ++column) {
        attributes.push_back(at(column, row).attribute);
    }
    return attributes;
}

std::string RecordedScreen::trimmedRow(int row) const {
    std::string text = rowText(row);
    // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole text is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::ostream& operator<<(std::ostream& out, const RecordedScreen& screen) {
    out << "\n";
    for (int row = 1; row <= RecordedScreen::kRows; ++row) {
        out << std::setw(2) << row << " |";
        for (int column = 1; column <= RecordedScreen::kColumns; ++column) {
            out << printable(screen.at(column, row).ch);
        }
        out << "|\n   |";
        for (int column = 1; column <= RecordedScreen::kColumns; ++column) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            // Only the low four bits are printed, so attributes 17h and 07h both show as 7.
            out << kHex[screen.at(column, row).attribute & 0x0F];
        }
        out << "| (foreground)\n";
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const MenuCall& call) {
    return out << "MenuCall{" << call.function << ", \"" << call.data << "\"}";
}

std::ostream& operator<<(std::ostream& out, const DisplayFileRequest& request) {
    return out << "DisplayFile{\"" << request.languageDirectory << "\", \"" << request.baseName
               << "\"}";
}

// Leaves the column alone because a bare line feed comes here too; callers that want column 1 set
// it first.
void RecordingHost::newLine() {
    if (row_ == RecordedScreen::kRows) {
        screen_.scrollUp();
    } else {
        ++row_;
    }
}

// Wraps as soon as column 80 is filled, so a glyph drawn at column 80 of row 25 scrolls the screen
// at once.
void RecordingHost::advanceCursor() {
    if (column_ < RecordedScreen::kColumns) {
        ++column_;
        return;
    }
    column_ = 1;
    newLine();
}

void RecordingHost::drawGlyph(std::uint8_t ch) {
    screen_.at(column_, row_) = Cell{ch, colour_};
    ++cellsWritten_;
    advanceCursor();
}

void RecordingHost::writeChar(std::uint8_t ch) {
    // The helper moves the cursor through this class's teletype overrides, whose columns count
    // from 0; a true result means that the byte needs no glyph.
    if (!applyTeletypeControl(*this, ch)) {
        drawGlyph(ch);
    }
}

void RecordingHost::writeText(std::string_view text) {
    for (char c : text) {
        if (c == '\n') {
            column_ = 1;
            newLine();
        } else {
            writeChar(static_cast<std::uint8_t>(c));
        }
    }
}

void RecordingHost::writeData(std::string_view text) {
    for (char c : text) {
        screen_.at(column_, row_) = Cell{static_cast<std::uint8_t>(c), colour_};
        ++cellsWritten_;
        advanceCursor();
    }
}

// Clamps so that later drawing starts on the screen: (0, 30) becomes (1, 25).
void RecordingHost::moveCursor(int column, int row) {
    column_ = clampColumn(column);
    row_ = clampRow(row);
}

void RecordingHost::clearToEndOfLine() {
    for (int column = column_; column <= RecordedScreen::kColumns; ++column) {
        screen_.at(column, row_) = Cell{' ', colour_};
        ++cellsWritten_;
    }
}

void RecordingHost::clearScreen() {
    screen_.fill(Cell{' ', colour_});
    cellsWritten_ += RecordedScreen::kColumns * RecordedScreen::kRows;
    column_ = 1;
    row_ = 1;
    ++clearScreenCount_;
}

// While bytes are still scripted, only the clock moves. After the end, 99 polls return false and
// the 100th returns true and restarts the count, so another Esc takes 100 more. Scripting new keys
// does not reset the count.
bool RecordingHost::emptyPoll() {
    ++clock_;
    if (!script_.empty()) {
        return false;
    }
    if (++emptyPollsAfterEnd_ < kExhaustedGraceTicks) {
        return false;
    }
    emptyPollsAfterEnd_ = 0;
    exhausted_ = true;
    return true;
}

int RecordingHost::waitConsoleChar() {
    // Needs no grace polls and leaves the clock alone: each call on an empty script returns Esc at
    // once.
    if (script_.empty()) {
        exhausted_ = true;
        return control::kEscape;
    }
    // The maximum keeps the clock from running backwards: at clock 50, a byte for tick 20 leaves
    // it at 50 and one for tick 80 moves it to 80.
    clock_ = std::max(clock_, script_.front().tick);
    const std::uint8_t byte = script_.front().byte;
    script_.pop_front();
    return byte;
}

bool RecordingHost::consoleCharReady() {
    if (byteAvailable()) {
        return true;
    }
    if (emptyPoll()) {
        // Queues the Esc instead of only reporting it, so that the read that follows finds a byte.
        scriptKey(control::kEscape);
        return true;
    }
    return false;
}

// Leaves key and local untouched when it returns false. The Esc due after the grace is handed over
// directly and never enters the queue.
bool RecordingHost::pollKey(std::uint16_t& key, std::uint16_t& local) {
    if (!byteAvailable()) {
        if (!emptyPoll()) {
            return false;
        }
        key = control::kEscape;
        local = 0;
        return true;
    }
    key = script_.front().byte;
    local = script_.front().local;
    script_.pop_front();
    return true;
}

void RecordingHost::scriptKeys(std::string_view bytes, std::uint16_t local) {
    scriptKeysAt(clock_, bytes, local);
}

// Ticks are absolute and shared by all bytes of one call. Bytes are appended without sorting and
// only the front is tested, so a byte for tick 10 queued behind one for tick 50 waits until that
// one is read.
void RecordingHost::scriptKeysAt(std::uint32_t tick, std::string_view bytes, std::uint16_t local) {
    for (char c : bytes) {
        script_.push_back(ScriptedByte{tick, static_cast<std::uint8_t>(c), local});
    }
}

// Both bytes get the current tick, so the scan code is available as soon as the NUL is taken.
void RecordingHost::scriptExtendedKey(std::uint8_t scanCode) {
    scriptKey(0);
    scriptKey(scanCode);
}

void RecordingHost::registerKeyHandler(int kind, KeyHandler handler) {
    handlers_.emplace_back(kind, handler);
    ++registrations_;
}

// Removes the first matching pair only, so a handler registered twice needs two removals; an
// unknown pair is ignored. The count of registrations stays.
void RecordingHost::removeKeyHandler(int kind, KeyHandler handler) {
    const auto found = std::find(handlers_.begin(), handlers_.end(), std::pair{kind, handler});
    if (found != handlers_.end()) {
        handlers_.erase(found);
    }
}

void RecordingHost::runMenuFunction(std::uint16_t function, const std::string& data) {
    // Recorded before the hook runs, so the hook already finds this call in menuCalls().
    menuCalls_.push_back(MenuCall{function, data});
    if (menuHook_) {
        menuHook_(menuCalls_.back());
    }
}

void RecordingHost::showDisplayFile(const std::string& languageDirectory,
                                    const std::string& baseName) {
    displayFiles_.push_back(DisplayFileRequest{languageDirectory, baseName});
}

}  // namespace qv
