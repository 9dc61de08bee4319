// The console binding of HostServices: the local PC screen and keyboard of
// quorvik-console. Output is stored into the emulated text memory as a DOS
// console would; the presenter mirrors the screen before every wait for a
// key and every pause; keys come from the terminal keyboard; files from the
// local file binding.
//
// Screen rules, those of a DOS console on the active page:
// - writeChar draws the byte at the hardware cursor in the current colour
//   and moves right, wrapping to column 1 of the next row after the last
//   column; below row 25 the screen scrolls up one row and the new row is
//   blank in attribute 07h. CR moves to column 1, LF one row down in the same
//   column, BS one column left (not past column 1), TAB writes spaces up to
//   the next tab stop (columns 9, 17, ...), BEL does nothing; every other
//   byte is drawn.
// - writeText writes each byte as writeChar does, except that LF moves to
//   column 1 of the next row, as "\n" does in a formatted write.
// - writeData draws every byte, controls included, as its glyph.
// - moveCursor clamps to the screen; clearToEndOfLine fills from the cursor
//   to the last column in the current colour; clearScreen fills the screen in
//   the current colour and homes the cursor.
// In a graphics mode (no text memory) output is dropped.
//
// Keys: the end of the input reads as Esc, again and again, so that the
// module always ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/TextAttribute.h"
#include "host/HostServices.h"
#include "platform/PcScreen.h"
#include "platform/Teletype.h"
#include "platform/TickClock.h"
#include "terminal/TerminalKeyboard.h"
#include "terminal/TerminalOutput.h"

namespace qv {

class ConsoleHost : public HostServices, private TeletypeScreen {
  public:
    // None of the references is owned; all outlive the host. systemDirectory:
    // the PROBOARD environment variable, none when it is not set.
    ConsoleHost(PcScreen& screen, ScreenPresenter& presenter, TerminalKeyboard& keyboard,
                FileServices& files, Clock& clock, std::optional<std::string> systemDirectory);

    FileServices& files() override { return files_; }

    void writeChar(std::uint8_t ch) override;
    void writeText(std::string_view text) override;
    void writeData(std::string_view text) override;
    void moveCursor(int column, int row) override;
    void setColour(std::uint8_t attribute) override { colour_ = attribute; }
    void clearToEndOfLine() override;
    void clearScreen() override;
    void pause(std::uint32_t milliseconds) override;

    int waitConsoleChar() override;
    bool consoleCharReady() override;
    bool pollKey(std::uint16_t& key, std::uint16_t& local) override;
    std::uint32_t tickCount() override { return ticks_.ticks(); }
    void registerKeyHandler(int, KeyHandler) override {}
    void removeKeyHandler(int, KeyHandler) override {}

    void runMenuFunction(std::uint16_t, const std::string&) override {}
    void writeLog(const std::string&) override {}
    void showDisplayFile(const std::string& languageDirectory,
                         const std::string& baseName) override;

    int nodeNumber() override { return 1; }
    std::optional<std::string> systemDirectory() override { return systemDirectory_; }
    std::string language() override { return "ENGLISH"; }
    std::uint8_t protocolKey() override { return 0; }
    std::uint32_t terminalFlags() override { return kTerminalAnsiOrAvatar; }

    // The current colour (attribute).
    std::uint8_t colour() const { return colour_; }

  private:
    static constexpr std::uint8_t kBlankAttribute = attribute::kNormal;
    static constexpr int kRepresentMilliseconds = 250;

    struct Position {
        int column;  // from 0
        int row;     // from 0
    };
    Position cursor() const;
    void setCursor(Position position);
    // The text memory of the active page, null in a graphics mode.
    std::uint8_t* cells();
    void put(Position at, std::uint8_t ch, std::uint8_t attribute);
    // Moves the cursor one cell on after a glyph, wrapping and scrolling.
    void advance(Position& position);
    void lineFeed(Position& position);
    void scrollUp();
    // The teletype's screen: the PC screen's cursor, as a write moves it.
    int teletypeColumn() const override { return cursor().column; }
    void setTeletypeColumn(int column) override;
    void lineFeed() override;
    void drawGlyph(std::uint8_t ch) override;
    void bell() override;
    void present() { presenter_.present(screen_); }
    // A byte of the input stream waits, or the input has ended.
    bool byteWaits();
    // The next byte of the input stream; Esc once the input has ended.
    int takeByte();

    PcScreen& screen_;
    ScreenPresenter& presenter_;
    TerminalKeyboard& keyboard_;
    FileServices& files_;
    Clock& clock_;
    TickClock ticks_;
    std::optional<std::string> systemDirectory_;
    std::uint8_t colour_ = 0x07;
};

}  // namespace qv
