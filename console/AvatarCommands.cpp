// The AVATAR half of the interpreter: ^V commands with their argument
// bytes, ^Y (repeat a character), ^V^Y (repeat a pattern) and insert mode.
#include <array>

#include "base/ControlBytes.h"
#include "base/TextAttribute.h"
#include "console/TerminalInterpreter.h"

namespace qv {

namespace {

using namespace avatar;

// Argument bytes each pending command collects before it acts; 0 for a
// command that acts at once. ^Y takes its character and its count.
int argumentCount(int command) {
    switch (command) {
        case kSetAttribute:
            return 1;
        case kGoto:
            return 2;
        case kScrollUp:
        case kScrollDown:
            return 5;
        case kClearArea:
            return 3;
        case kFillArea:
            return 4;
        case control::kPendingRepeat:
            return 2;
        default:
            return 0;
    }
}

// A corner number of a scroll area: counted from 1, 0 read as 1.
int corner(std::uint8_t value) {
    return value == 0 ? 0 : value - 1;
}

}  // namespace

void TerminalInterpreter::avatarCommand(std::uint8_t byte) {
    if (pendingCommand_ == control::kPendingRepeat) {
        runBuffer_[0] = byte;  // the character to repeat, whatever its value
        runLength_ = 1;
        state_ = &TerminalInterpreter::avatarArguments;
        return;
    }
    if (byte == kRepeatPattern) {
        pendingCommand_ = control::kPendingPattern;
        state_ = &TerminalInterpreter::avatarArguments;
        return;
    }
    if (argumentCount(byte) > 0) {
        pendingCommand_ = byte;
        insertMode_ = 0;
        runLength_ = 0;
        state_ = &TerminalInterpreter::avatarArguments;
        return;
    }
    actOnAvatarCommand(byte, nullptr);
    if (byte != kInsertOn) {
        insertMode_ = 0;
    }
    completeAvatarCommand();
}

void TerminalInterpreter::avatarArguments(std::uint8_t byte) {
    if (pendingCommand_ == control::kPendingPattern) {
        repeatPatternByte(byte);
        return;
    }
    const int needed = argumentCount(pendingCommand_);
    if (runLength_ < needed) {
        runBuffer_[static_cast<std::size_t>(runLength_++)] = byte;
    }
    if (runLength_ >= needed) {
        actOnAvatarCommand(static_cast<std::uint8_t>(pendingCommand_), runBuffer_.data());
        completeAvatarCommand();
    }
}

void TerminalInterpreter::completeAvatarCommand() {
    pendingCommand_ = 0;
    runLength_ = 0;
    state_ = &TerminalInterpreter::plainText;
}

// Acts on a command whose argument bytes, if any, are complete. Cursor
// results are clamped by the window.
void TerminalInterpreter::actOnAvatarCommand(std::uint8_t command, const std::uint8_t* arguments) {
    const int x = window_.cursorX();
    const int y = window_.cursorY();
    switch (command) {
        case kSetAttribute:
            window_.setAttribute(arguments[0] & ~attribute::kBlink);
            break;
        case kBlinkOn:
            window_.setAttribute(window_.attribute() | attribute::kBlink);
            break;
        case kCursorUp:
            window_.moveCursorTo(x, y - 1);
            break;
        case kCursorDown:
            window_.moveCursorTo(x, y + 1);
            break;
        case kCursorLeft:
            window_.moveCursorTo(x - 1, y);
            break;
        case kCursorRight:
            window_.moveCursorTo(x + 1, y);
            break;
        case kClearToEol:
            window_.fillCells(window_.cursorX(), window_.cursorY(),
                              static_cast<std::int16_t>(window_.width() - x));
            break;
        case kGoto:
            window_.moveCursorTo(arguments[1] - 1, arguments[0] - 1);
            break;
        case kInsertOn:
            insertMode_ = 1;
            break;
        case kScrollUp:
        case kScrollDown:
            scrollArea(command, arguments);
            break;
        case kClearArea:
            window_.setAttribute(arguments[0] & ~attribute::kBlink);
            window_.fillArea(arguments[2], arguments[1], ' ');
            break;
        case kFillArea:
            window_.setAttribute(arguments[0]);
            window_.fillArea(arguments[3], arguments[2], arguments[1]);
            break;
        case kDeleteChar:
            window_.deleteChar();
            break;
        case control::kPendingRepeat:
            repeatCharacter(arguments[0], arguments[1]);
            break;
        default:
            break;  // unknown command: the byte is consumed
    }
}

// Arguments: lines, upper, left, lower, right; the corners count from 1 and
// both are included.
void TerminalInterpreter::scrollArea(std::uint8_t command, const std::uint8_t* arguments) {
    const auto lines = static_cast<std::int16_t>(arguments[0]);
    const auto top = static_cast<std::int16_t>(corner(arguments[1]));
    const auto left = static_cast<std::int16_t>(corner(arguments[2]));
    const auto bottom = static_cast<std::int16_t>(corner(arguments[3]) + 1);
    const auto right = static_cast<std::int16_t>(corner(arguments[4]) + 1);
    if (command == kScrollUp) {
        window_.scrollAreaUp(left, top, right, bottom, lines);
    } else {
        window_.scrollAreaDown(left, top, right, bottom, lines);
    }
}

// One byte per write, so a control character acts as a control; insert mode
// does not apply.
void TerminalInterpreter::repeatCharacter(std::uint8_t ch, std::uint8_t count) {
    for (int i = 0; i < count; ++i) {
        window_.writeText(&ch, 1);
    }
}

// ^V^Y: a length byte (a 0 is skipped), that many pattern bytes, then the
// count, which expands the pattern.
void TerminalInterpreter::repeatPatternByte(std::uint8_t byte) {
    if (patternLength_ == 0) {
        patternLength_ = byte;
        patternFill_ = 0;
        return;
    }
    if (patternFill_ < patternLength_) {
        pattern_[static_cast<std::size_t>(patternFill_++)] = byte;
        return;
    }
    for (int round = 0; round < byte; ++round) {
        for (int i = 0; i < patternLength_; ++i) {
            expandPatternByte(pattern_[static_cast<std::size_t>(i)]);
        }
    }
    writeRun();
    patternLength_ = 0;
    patternFill_ = 0;
    completeAvatarCommand();
}

// A pattern byte as plain text takes it, except that the expansion keeps the
// state to itself: ^V, ^Y and ESC only write the text collected so far.
void TerminalInterpreter::expandPatternByte(std::uint8_t byte) {
    switch (byte) {
        case control::kFormFeed:
            clearWithAvatarAttribute();
            break;
        case control::kEscape:
            writeRun();
            insertMode_ = 0;
            break;
        case control::kAvatarLead:
        case control::kRepeat:
            writeRun();
            break;
        default:
            appendText(byte);
            break;
    }
}

}  // namespace qv
