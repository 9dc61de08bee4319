/*
 * Turns screen operations into terminal bytes by keeping two states: the model (cursor_, colour_)
 * and what the terminal is known to have (terminalCursor_, terminalColour_). moveCursor and
 * setColour change only the model; syncCursor and syncColour send the difference when something is
 * about to be drawn. Each method that sends bytes must then update the terminal state, or later
 * moves and colours are left out or start from the wrong place. An empty terminal state means
 * unknown and forces the next sync to send.
 */
#include "bbshost/ScreenEncoder.h"

#include <algorithm>

#include "bbshost/TerminalForms.h"
#include "platform/Cp437.h"

namespace qv {

namespace {

constexpr std::uint8_t kNul = 0;
constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kAvatarLead = 22;
constexpr std::uint8_t kAvatarRepeat = 25;
constexpr std::uint8_t kEsc = 27;
constexpr int kTabWidth = 8;

// The attribute an AVATAR terminal takes on a form feed.
constexpr std::uint8_t kAvatarClearAttribute = 0x03;
constexpr char kAvatarClearToEnd = 7;
constexpr char kAvatarClearArea = 12;

bool actsOnTerminal(std::uint8_t ch) {
    return ch == kNul || ch == kFormFeed || ch == kAvatarLead || ch == kAvatarRepeat || ch == kEsc;
}

}  // namespace

void ScreenEncoder::syncCursor(std::string& out) {
    // An unset terminalCursor_ compares unequal to any position, so an unknown cursor leads to a
    // move. While the terminal is being followed there is no known target to move to.
    if (followingTerminal_ || terminalCursor_ == cursor_) {
        return;
    }
    // Nothing can be sent to this kind, so the positions are just declared equal.
    if (kind_ == TerminalKind::kTty) {
        terminalCursor_ = cursor_;
        return;
    }
    // Left empty when the cursor is unknown, which makes the move absolute.
    std::optional<int> column;
    std::optional<int> row;
    if (terminalCursor_) {
        column = terminalCursor_->column;
        row = terminalCursor_->row;
    }
    out += kind_ == TerminalKind::kAnsi
               ? ansiCursorMove(column, row, cursor_.column, cursor_.row)
               : avatarCursorMove(column, row, cursor_.column, cursor_.row);
    terminalCursor_ = cursor_;
}

void ScreenEncoder::syncColour(std::string& out) {
    if (terminalColour_ == colour_ || kind_ == TerminalKind::kTty) {
        return;
    }
    out +=
        kind_ == TerminalKind::kAnsi ? ansiColour(terminalColour_, colour_) : avatarColour(colour_);
    terminalColour_ = colour_;
}

void ScreenEncoder::lineFeed() {
    // On the last row the row stays, as the screen scrolls instead.
    cursor_.row = std::min(cursor_.row + 1, kRows);
}

void ScreenEncoder::drawGlyph(std::uint8_t ch, std::string& out) {
    syncCursor(out);
    syncColour(out);
    // In UTF-8 each byte becomes a picture character, so the control codes need no separate test
    // here.
    if (glyphs_ == GlyphEncoding::kUtf8) {
        out += cp437ToUtf8(ch);
    } else if (actsOnTerminal(ch)) {
        out += terminalGlyph(ch, GlyphEncoding::kCp437);
    } else {
        out += static_cast<char>(ch);
    }
    // Glyphs do not advance the model here, since the real position is unknown; the terminal moves
    // its own cursor.
    if (followingTerminal_) {
        return;
    }
    if (cursor_.column < kColumns) {
        ++cursor_.column;
        terminalCursor_ = cursor_;
        return;
    }
    // After the last column terminals differ (wrap at once, or on the next
    // glyph): the terminal's cursor is not known until the next move.
    cursor_.column = 1;
    lineFeed();
    terminalCursor_.reset();
}

// Controls act on the terminal as they do on the model, from a cursor that
// is in sync.
void ScreenEncoder::control(std::uint8_t ch, std::string& out) {
    syncCursor(out);
    switch (ch) {
        case kBackspace:
            cursor_.column = std::max(cursor_.column - 1, 1);
            break;
        case kTab:
            syncColour(out);
            // Tab stops are columns 1, 9, 17 and so on: from column 10, 9 / 8 * 8 + 9 gives 17.
            // From column 73 on the result would be 81, so it is held at 80.
            cursor_.column =
                std::min((cursor_.column - 1) / kTabWidth * kTabWidth + kTabWidth + 1, kColumns);
            break;
        case kLineFeed:
            lineFeed();
            break;
        case kCarriageReturn:
            cursor_.column = 1;
            break;
        default:
            break;
    }
    // BEL comes here with the cursor unchanged; it is sent like the others.
    out += static_cast<char>(ch);
    if (!followingTerminal_) {
        terminalCursor_ = cursor_;
    }
}

void ScreenEncoder::writeChar(std::uint8_t ch, std::string& out) {
    switch (ch) {
        case kBell:
        case kBackspace:
        case kTab:
        case kLineFeed:
        case kCarriageReturn:
            control(ch, out);
            break;
        case kFormFeed:
            clearScreen(out);
            break;
        default:
            drawGlyph(ch, out);
            break;
    }
}

void ScreenEncoder::writeText(std::string_view text, std::string& out) {
    for (char c : text) {
        if (c == '\n') {
            // The CR is sent first, so the LF that writeChar handles next starts from column 1.
            control(kCarriageReturn, out);
        }
        writeChar(static_cast<std::uint8_t>(c), out);
    }
}

void ScreenEncoder::moveCursor(int column, int row) {
    // Out of range positions go to the nearest edge: column 0 becomes 1, row 30 becomes 25.
    cursor_ = Position{std::clamp(column, 1, kColumns), std::clamp(row, 1, kRows)};
    followingTerminal_ = false;
}

void ScreenEncoder::clearToEndOfLine(std::string& out) {
    // Both must be in force first: the clearing starts at the terminal's cursor and uses its
    // current colour.
    syncCursor(out);
    syncColour(out);
    if (kind_ == TerminalKind::kAnsi) {
        out += "\x1b[K";
    } else if (kind_ == TerminalKind::kAvatar) {
        out += static_cast<char>(kAvatarLead);
        out += kAvatarClearToEnd;
    }
}

void ScreenEncoder::clearScreen(std::string& out) {
    if (kind_ == TerminalKind::kAnsi) {
        // The colour goes first because the erase fills with it. The cursor needs no sync, since
        // the home that follows is absolute.
        syncColour(out);
        out += "\x1b[2J\x1b[H";
    } else if (kind_ == TerminalKind::kTty) {
        out += "\r\n";
    } else {
        // The form feed clears in the AVATAR attribute 3; another colour
        // fills the screen again from the home position (^V^L attr rows
        // columns).
        out += static_cast<char>(kFormFeed);
        terminalColour_ = kAvatarClearAttribute;
        if (colour_ != kAvatarClearAttribute) {
            out += static_cast<char>(kAvatarLead);
            out += kAvatarClearArea;
            out += static_cast<char>(colour_);
            out += static_cast<char>(kRows);
            out += static_cast<char>(kColumns);
            // Recorded without the blink bit, so a blinking colour_ still differs and syncColour
            // sends it in full before the next glyph.
            terminalColour_ = static_cast<std::uint8_t>(colour_ & 0x7F);
        }
    }
    // Clearing gives a known position again, which ends the following that forgetTerminal began.
    cursor_ = Position{1, 1};
    terminalCursor_ = cursor_;
    followingTerminal_ = false;
}

void ScreenEncoder::syncTerminal(std::string& out) {
    syncCursor(out);
    syncColour(out);
}

void ScreenEncoder::forgetTerminal() {
    terminalCursor_.reset();
    terminalColour_.reset();
    // syncCursor sends nothing while this is set. After moveCursor clears it, the unset
    // terminalCursor_ makes the next move absolute.
    followingTerminal_ = true;
}

}  // namespace qv
