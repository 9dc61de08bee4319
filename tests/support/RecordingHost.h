// RecordingHost: the binding of HostServices that the tests use. It keeps an
// 80 x 25 screen of (character, attribute) cells with a cursor, serves keys
// from a script against a tick clock of its own, and records what the module
// asks of the host (menu functions, log lines, display files, pauses).
//
// Screen rules, those of a DOS console:
// - writeChar draws the byte at the cursor in the current colour and moves
//   right, wrapping to column 1 of the next row after column 80; below row 25
//   the screen scrolls up one row and the new row is blank in attribute 07h.
//   CR moves to column 1, LF one row down in the same column, BS one column
//   left (not past column 1), TAB writes spaces up to the next tab stop (columns
//   9, 17, ...), BEL does nothing; every other byte is drawn.
// - writeText writes each byte as writeChar does, except that LF moves to
//   column 1 of the next row, as "\n" does in the host's formatted write.
// - writeData draws every byte, controls included, as its glyph.
// - clearToEndOfLine fills from the cursor to column 80 with spaces in the
//   current colour and leaves the cursor where it is.
// - clearScreen fills the screen with spaces in the current colour and puts
//   the cursor at (1, 1).
//
// Key rules: each scripted byte becomes available at a tick of the clock.
// Every poll that finds nothing available (pollKey, consoleCharReady) moves
// the clock one tick on, so a wait measured in ticks ends after a known number
// of empty polls. waitConsoleChar jumps the clock to the next scripted byte.
// When the script is used up, waitConsoleChar and (after kExhaustedGraceTicks
// empty polls) pollKey deliver Esc, so a module under test always ends;
// scriptExhausted() tells a test that this happened.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/HostServices.h"
#include "localfiles/LocalFileServices.h"
#include "platform/Teletype.h"

namespace qv {

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attribute = 0x07;

    bool operator==(const Cell& other) const {
        return ch == other.ch && attribute == other.attribute;
    }
    bool operator!=(const Cell& other) const { return !(*this == other); }
};
std::ostream& operator<<(std::ostream& out, const Cell& cell);

// The recorded screen. Columns 1 to 80, rows 1 to 25.
class RecordedScreen {
  public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;

    RecordedScreen() = default;

    Cell& at(int column, int row);
    const Cell& at(int column, int row) const;
    void fill(Cell cell);
    void scrollUp();

    // The characters of a row (80 bytes), optionally from column `from` for
    // `count` columns.
    std::string rowText(int row, int from = 1, int count = kColumns) const;
    // The attributes of a row, one byte per column.
    std::vector<std::uint8_t> rowAttributes(int row, int from = 1, int count = kColumns) const;
    // rowText with the trailing spaces removed.
    std::string trimmedRow(int row) const;

    bool operator==(const RecordedScreen& other) const { return cells_ == other.cells_; }
    bool operator!=(const RecordedScreen& other) const { return !(*this == other); }

  private:
    std::vector<Cell> cells_ = std::vector<Cell>(kColumns * kRows);
};
// Prints the screen as a picture: each row as text (bytes outside 32..126
// shown as '.'), followed by its attributes in hex.
std::ostream& operator<<(std::ostream& out, const RecordedScreen& screen);

struct MenuCall {
    std::uint16_t function;
    std::string data;
    bool operator==(const MenuCall& other) const {
        return function == other.function && data == other.data;
    }
};
std::ostream& operator<<(std::ostream& out, const MenuCall& call);

struct DisplayFileRequest {
    std::string languageDirectory;
    std::string baseName;
    bool operator==(const DisplayFileRequest& other) const {
        return languageDirectory == other.languageDirectory && baseName == other.baseName;
    }
};
std::ostream& operator<<(std::ostream& out, const DisplayFileRequest& request);

class RecordingHost : public HostServices, private TeletypeScreen {
  public:
    static constexpr std::uint32_t kExhaustedGraceTicks = 100;

    RecordingHost() = default;

    // --- HostServices ---
    FileServices& files() override { return files_; }
    void writeChar(std::uint8_t ch) override;
    void writeText(std::string_view text) override;
    void writeData(std::string_view text) override;
    void moveCursor(int column, int row) override;
    void setColour(std::uint8_t attribute) override { colour_ = attribute; }
    void clearToEndOfLine() override;
    void clearScreen() override;
    void pause(std::uint32_t milliseconds) override { pauses_.push_back(milliseconds); }
    int waitConsoleChar() override;
    bool consoleCharReady() override;
    bool pollKey(std::uint16_t& key, std::uint16_t& local) override;
    std::uint32_t tickCount() override { return clock_; }
    void registerKeyHandler(int kind, KeyHandler handler) override;
    void removeKeyHandler(int kind, KeyHandler handler) override;
    void runMenuFunction(std::uint16_t function, const std::string& data) override;
    void writeLog(const std::string& line) override { logLines_.push_back(line); }
    void showDisplayFile(const std::string& languageDirectory,
                         const std::string& baseName) override;
    int nodeNumber() override { return nodeNumber_; }
    std::optional<std::string> systemDirectory() override { return systemDirectory_; }
    std::string language() override { return language_; }
    std::uint8_t protocolKey() override { return protocolKey_; }
    std::uint32_t terminalFlags() override { return terminalFlags_; }

    // --- Settings of the binding ---
    void setNodeNumber(int node) { nodeNumber_ = node; }
    void setSystemDirectory(std::optional<std::string> directory) {
        systemDirectory_ = std::move(directory);
    }
    void setLanguage(std::string language) { language_ = std::move(language); }
    void setProtocolKey(std::uint8_t key) { protocolKey_ = key; }
    void setTerminalFlags(std::uint32_t flags) { terminalFlags_ = flags; }
    // Called with every menu function call as it happens, so that a test can
    // look at files that exist only while the host works.
    void setMenuFunctionHook(std::function<void(const MenuCall&)> hook) {
        menuHook_ = std::move(hook);
    }

    // --- Key script ---
    // Each byte becomes available at the tick given (default: now).
    void scriptKeys(std::string_view bytes, std::uint16_t local = 0);
    void scriptKeysAt(std::uint32_t tick, std::string_view bytes, std::uint16_t local = 0);
    void scriptKey(std::uint8_t byte, std::uint16_t local = 0) {
        scriptKeysAt(clock_, std::string(1, static_cast<char>(byte)), local);
    }
    // An extended key as the DOS console delivers it: NUL, then the scan code.
    void scriptExtendedKey(std::uint8_t scanCode);
    // Bytes still scripted and not yet read.
    std::size_t keysLeft() const { return script_.size(); }
    bool scriptExhausted() const { return exhausted_; }
    void advanceClock(std::uint32_t ticks) { clock_ += ticks; }

    // --- Screen ---
    const RecordedScreen& screen() const { return screen_; }
    RecordedScreen& screen() { return screen_; }
    int cursorColumn() const { return column_; }
    int cursorRow() const { return row_; }
    std::uint8_t colour() const { return colour_; }
    std::string rowText(int row) const { return screen_.rowText(row); }
    std::string trimmedRow(int row) const { return screen_.trimmedRow(row); }
    std::vector<std::uint8_t> rowAttributes(int row) const { return screen_.rowAttributes(row); }
    // Cells drawn by writeChar/writeText and cleared by clearToEndOfLine
    // since the last resetCellCount (clearScreen counts the whole screen).
    std::size_t cellsWritten() const { return cellsWritten_; }
    void resetCellCount() { cellsWritten_ = 0; }

    // --- Records ---
    const std::vector<MenuCall>& menuCalls() const { return menuCalls_; }
    const std::vector<std::string>& logLines() const { return logLines_; }
    const std::vector<DisplayFileRequest>& displayFiles() const { return displayFiles_; }
    const std::vector<std::uint32_t>& pauses() const { return pauses_; }
    int clearScreenCount() const { return clearScreenCount_; }
    // Handlers currently registered, as (kind, handler).
    const std::vector<std::pair<int, KeyHandler>>& keyHandlers() const { return handlers_; }
    int handlerRegistrations() const { return registrations_; }

  private:
    struct ScriptedByte {
        std::uint32_t tick;
        std::uint8_t byte;
        std::uint16_t local;
    };

    bool byteAvailable() const { return !script_.empty() && script_.front().tick <= clock_; }
    // One empty poll: the clock moves on; true when the grace after the end
    // of the script has run out and an Esc is due.
    bool emptyPoll();
    // The teletype's screen.
    int teletypeColumn() const override { return column_ - 1; }
    void setTeletypeColumn(int column) override { column_ = column + 1; }
    void lineFeed() override { newLine(); }
    void drawGlyph(std::uint8_t ch) override;
    void newLine();
    void advanceCursor();

    LocalFileServices files_;
    RecordedScreen screen_;
    int column_ = 1;
    int row_ = 1;
    std::uint8_t colour_ = 0x07;
    std::size_t cellsWritten_ = 0;

    std::deque<ScriptedByte> script_;
    std::uint32_t clock_ = 0;
    std::uint32_t emptyPollsAfterEnd_ = 0;
    bool exhausted_ = false;

    int nodeNumber_ = 1;
    std::optional<std::string> systemDirectory_;
    std::string language_ = "ENGLISH";
    std::uint8_t protocolKey_ = 0;
    std::uint32_t terminalFlags_ = kTerminalAnsiOrAvatar;

    std::vector<MenuCall> menuCalls_;
    std::function<void(const MenuCall&)> menuHook_;
    std::vector<std::string> logLines_;
    std::vector<DisplayFileRequest> displayFiles_;
    std::vector<std::uint32_t> pauses_;
    std::vector<std::pair<int, KeyHandler>> handlers_;
    int registrations_ = 0;
    int clearScreenCount_ = 0;
};

}  // namespace qv
