// The ProBoard binding of HostServices: every operation is a slot of the
// host's service table, and the host's data comes from the HostCells and
// the UserRecord they point to. The extension's entry makes one over its
// exported table and cells.
//
// - Text goes to the formatted write (slot 27) as the argument of "%s", so
//   no text is ever a format; a NUL inside a text goes through slot 23.
// - Text of the board's data goes to this host's slot 255, which draws it as
//   glyphs; a host without it gets the data as text (a single character
//   through slot 23).
// - The screen is cleared by writing a form feed.
// - A key poll is slot 179; its character is taken as a signed 8-bit value
//   (128..255 arrive as 0xFF80..0xFFFF); slot 187 then tells the caller's
//   keys from the sysop's.
// - The tick count is interrupt 1Ah function 00h (slot 52).
// - A display file named in a prompt is host menu function 5.
#pragma once

#include <cstdint>

#include "bindings/proboard/SlotFileServices.h"
#include "bindings/proboard/SlotTable.h"
#include "host/HostServices.h"

namespace qv {

class ProBoardHost : public HostServices {
  public:
    // Neither the table nor the cells (cells::kSize bytes) are owned; both
    // outlive the host.
    ProBoardHost(const QvSlot* table, const std::uint8_t* cells);

    FileServices& files() override { return files_; }

    void writeChar(std::uint8_t ch) override;
    void writeText(std::string_view text) override;
    void writeData(std::string_view text) override;
    void moveCursor(int column, int row) override;
    void setColour(std::uint8_t attribute) override;
    void clearToEndOfLine() override;
    void clearScreen() override;
    void pause(std::uint32_t milliseconds) override;

    // The console's character input, on the key poll; a key seen by
    // consoleCharReady is held for the next read.
    int waitConsoleChar() override;
    bool consoleCharReady() override;
    bool pollKey(std::uint16_t& key, std::uint16_t& local) override;
    std::uint32_t tickCount() override;
    // One handler at a time is served; registering another replaces it.
    void registerKeyHandler(int kind, KeyHandler handler) override;
    void removeKeyHandler(int kind, KeyHandler handler) override;

    void runMenuFunction(std::uint16_t function, const std::string& data) override;
    void writeLog(const std::string& line) override;
    void showDisplayFile(const std::string& languageDirectory,
                         const std::string& baseName) override;

    int nodeNumber() override;
    std::optional<std::string> systemDirectory() override;
    std::string language() override;
    std::uint8_t protocolKey() override;
    std::uint32_t terminalFlags() override;

  private:
    static constexpr std::uint16_t kDisplayFileFunction = 5;

    // The UserRecord, null when the host gave none.
    const std::uint8_t* userRecord() const;
    void writeRun(std::string_view text);
    // Slots 179 and 187 once.
    bool pollSlot(std::uint16_t& key, std::uint16_t& local);

    SlotTable slots_;
    const std::uint8_t* cells_;
    SlotFileServices files_;
    bool havePolled_ = false;
    std::uint16_t polled_ = 0;
    std::uint16_t polledLocal_ = 0;
};

}  // namespace qv
