/*
 * Runs display-file bytes through a state machine: feed offers a byte to filterByte and then to
 * the handler in state_, which may set the handler for the next byte. runBuffer_ is shared: it
 * holds text in the plain state and parameter characters within a control sequence, so the text
 * run has to be written before plainText hands over to another state. Drawing goes through
 * window_.
 */
#include "console/TerminalInterpreter.h"

#include "base/ControlBytes.h"

namespace qv {

TerminalInterpreter::TerminalInterpreter(PcScreen& screen, const WindowRect& rect,
                                         std::int16_t restoreOnClose)
    : window_(screen, rect, restoreOnClose) {}

TerminalInterpreter::~TerminalInterpreter() {
    // The last text has to be drawn before close, which may put the saved cells back over it.
    flush();
    window_.close();
}

std::int16_t TerminalInterpreter::filterByte(std::uint8_t) {
    return 0;
}

void TerminalInterpreter::feed(std::uint8_t byte) {
    if (filterByte(byte) != 0) {
        return;
    }
    (this->*state_)(byte);
}

void TerminalInterpreter::feed(const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        feed(bytes[i]);
    }
}

void TerminalInterpreter::flush() {
    if (state_ == &TerminalInterpreter::plainText) {
        writeRun();
    }
}

void TerminalInterpreter::writeRun() {
    if (runLength_ == 0) {
        return;
    }
    if (insertMode_ != 0) {
        // One call for each byte, because insertChar shifts the rest of the row by a single cell.
        for (int i = 0; i < runLength_; ++i) {
            window_.insertChar(runBuffer_[static_cast<std::size_t>(i)]);
        }
    } else {
        window_.writeText(runBuffer_.data(), runLength_);
    }
    runLength_ = 0;
}

void TerminalInterpreter::appendText(std::uint8_t byte) {
    // Byte 257 of a run first writes out the 256 collected ones, so the index below stays in
    // range.
    if (runLength_ == static_cast<std::int16_t>(kBufferSize)) {
        writeRun();
    }
    runBuffer_[static_cast<std::size_t>(runLength_++)] = byte;
}

void TerminalInterpreter::clearWithAvatarAttribute() {
    // Text collected so far must be drawn before the clear; left in the buffer, it would appear on
    // the cleared window.
    writeRun();
    window_.setAttribute(control::kClearAttribute);
    window_.clearWindow();
}

void TerminalInterpreter::plainText(std::uint8_t byte) {
    switch (byte) {
        case control::kFormFeed:
            clearWithAvatarAttribute();
            break;
        case control::kAvatarLead:
            writeRun();
            state_ = &TerminalInterpreter::avatarCommand;
            break;
        case control::kRepeat:
            pendingCommand_ = control::kPendingRepeat;
            writeRun();
            state_ = &TerminalInterpreter::avatarCommand;
            break;
        case control::kEscape:
            writeRun();
            // ESC ends insert mode whatever byte follows it. The run is written first, so text
            // that came before ESC is still inserted.
            insertMode_ = 0;
            state_ = &TerminalInterpreter::afterEscape;
            break;
        default:
            appendText(byte);
            break;
    }
}

// The byte after ESC: only '[' starts a sequence; any other is swallowed.
void TerminalInterpreter::afterEscape(std::uint8_t byte) {
    runLength_ = 0;
    state_ = byte == control::kSequenceIntro ? &TerminalInterpreter::controlSequence
                                             : &TerminalInterpreter::plainText;
}

// Parameter characters collect (cut at 256); '?' and '=' are private-mode
// markers and are ignored; any other byte is the final byte.
void TerminalInterpreter::controlSequence(std::uint8_t byte) {
    if ((byte >= '0' && byte <= '9') || byte == ';') {
        if (runLength_ < static_cast<std::int16_t>(kBufferSize)) {
            runBuffer_[static_cast<std::size_t>(runLength_++)] = byte;
        }
        return;
    }
    if (byte == '?' || byte == '=') {
        return;
    }
    const SequenceParameters parameters =
        parseSequenceParameters(runBuffer_.data(), static_cast<std::size_t>(runLength_));
    actOnSequence(byte, parameters);
    // Emptied before plain text resumes, or the parameter characters would be drawn as text.
    runLength_ = 0;
    state_ = &TerminalInterpreter::plainText;
}

}  // namespace qv
