// Turns the bytes of a display file into drawing on a TextWindow: the ANSI
// control sequences (ESC [ parameters final) and the AVATAR commands (^L, ^Y
// and ^V ...), in any file and any mix. A byte-at-a-time state machine whose
// state lives in the object, so input split anywhere draws the same. Plain
// text is collected into runs of up to 256 bytes and written in one call.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/SequenceParameters.h"
#include "console/TextWindow.h"
#include "platform/PcScreen.h"

namespace qv {

class TerminalInterpreter {
  public:
    static constexpr std::size_t kBufferSize = 256;

    // Plain-text state, nothing pending, insert mode off, and the window
    // created with the same two arguments.
    TerminalInterpreter(PcScreen& screen, const WindowRect& rect, std::int16_t restoreOnClose);
    // Flushes the text run, then closes the window.
    virtual ~TerminalInterpreter();
    TerminalInterpreter(const TerminalInterpreter&) = delete;
    TerminalInterpreter& operator=(const TerminalInterpreter&) = delete;

    // filterByte first; unless it consumed the byte, the current state takes it.
    void feed(std::uint8_t byte);
    void feed(const std::uint8_t* bytes, std::size_t count);
    // Writes the collected text run (inserting it while insert mode is on).
    // In the middle of a control sequence or an AVATAR command the buffer
    // holds its parameters, not text: they stay pending and nothing is drawn.
    void flush();

    TextWindow& window() { return window_; }
    const TextWindow& window() const { return window_; }
    bool insertMode() const { return insertMode_ != 0; }

  protected:
    // Sees every byte before the state handler; a nonzero result consumes
    // it. This version returns 0.
    virtual std::int16_t filterByte(std::uint8_t byte);

  private:
    using StateHandler = void (TerminalInterpreter::*)(std::uint8_t);

    // States (this file's .cpp).
    void plainText(std::uint8_t byte);
    void afterEscape(std::uint8_t byte);
    void controlSequence(std::uint8_t byte);
    // Writes the run that the buffer holds as text.
    void writeRun();
    void appendText(std::uint8_t byte);
    void clearWithAvatarAttribute();

    // ANSI control sequences (AnsiSequences.cpp), one per family of final
    // bytes. Cursor results are clamped by the window.
    void actOnSequence(std::uint8_t finalByte, const SequenceParameters& parameters);
    void cursorPosition(const SequenceParameters& parameters);
    void cursorMove(std::uint8_t finalByte, const SequenceParameters& parameters);
    void eraseInDisplay(const SequenceParameters& parameters);
    void eraseInLine(const SequenceParameters& parameters);
    void insertLines(const SequenceParameters& parameters);
    void deleteLines(const SequenceParameters& parameters);
    void insertBlanks(const SequenceParameters& parameters);
    void deleteCharacters(const SequenceParameters& parameters);
    void setWrapMode(std::uint8_t finalByte, const SequenceParameters& parameters);
    void selectGraphicRendition(const SequenceParameters& parameters);
    void saveCursor(const SequenceParameters& parameters);
    void restoreCursor(const SequenceParameters& parameters);

    // AVATAR commands (AvatarCommands.cpp).
    void avatarCommand(std::uint8_t byte);
    void avatarArguments(std::uint8_t byte);
    void actOnAvatarCommand(std::uint8_t command, const std::uint8_t* arguments);
    void completeAvatarCommand();
    void repeatCharacter(std::uint8_t ch, std::uint8_t count);
    void repeatPatternByte(std::uint8_t byte);
    void expandPatternByte(std::uint8_t byte);
    void scrollArea(std::uint8_t command, const std::uint8_t* arguments);

    std::array<std::uint8_t, kBufferSize> runBuffer_{};
    std::int16_t runLength_ = 0;
    std::int16_t pendingCommand_ = 0;
    std::int16_t insertMode_ = 0;
    StateHandler state_ = &TerminalInterpreter::plainText;
    TextWindow window_;
    std::int16_t patternLength_ = 0;
    std::int16_t patternFill_ = 0;
    std::array<std::uint8_t, kBufferSize> pattern_{};
};

}  // namespace qv
