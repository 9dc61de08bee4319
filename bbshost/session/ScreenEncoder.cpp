/*
 * Turns what a session writes into bytes for the caller's terminal. For kTty the bytes collect in
 * stream_ until update hands them over. For other kinds text is drawn into model_, and update
 * sends the model's image against shown_, the picture the caller is taken to have, with terminal_
 * carried from one send to the next.
 */
#include "bbshost/session/ScreenEncoder.h"

#include "console/ControlBytes.h"
#include "platform/Cp437.h"

namespace qv {

using namespace control;

ScreenEncoder::ScreenEncoder(TerminalKind kind, GlyphEncoding glyphs)
    : kind_(kind), glyphs_(glyphs), model_(glyphs), difference_(formsOf(kind), glyphs) {}

void ScreenEncoder::streamChar(std::uint8_t ch) {
    switch (ch) {
        case kBell:
        case kBackspace:
        case kTab:
        case kLineFeed:
        case kCarriageReturn:
            stream_ += static_cast<char>(ch);
            break;
        // A plain stream has no screen to clear, so a form feed, also from clearScreen, becomes a
        // line end.
        case kFormFeed:
            stream_ += "\r\n";
            break;
        default:
            stream_ += difference_.glyph(shownTextByte(ch, glyphs_));
            break;
    }
}

void ScreenEncoder::writeChar(std::uint8_t ch) {
    if (kind_ == TerminalKind::kTty) {
        streamChar(ch);
    } else {
        model_.writeChar(ch);
    }
}

void ScreenEncoder::writeText(std::string_view text) {
    if (kind_ != TerminalKind::kTty) {
        model_.writeText(text);
        return;
    }
    for (char c : text) {
        // "a\nb" goes out as a, CR, LF, b; writeChar adds no CR.
        if (c == '\n') {
            streamChar(kCarriageReturn);
        }
        streamChar(static_cast<std::uint8_t>(c));
    }
}

void ScreenEncoder::writeData(std::string_view text) {
    if (kind_ != TerminalKind::kTty) {
        model_.writeData(text);
        return;
    }
    for (char c : text) {
        // Bypasses streamChar's switch, so a LF or bell byte is looked up as a glyph.
        stream_ += difference_.glyph(shownDataByte(static_cast<std::uint8_t>(c), glyphs_));
    }
}

void ScreenEncoder::clearScreen() {
    if (kind_ == TerminalKind::kTty) {
        streamChar(kFormFeed);
        return;
    }
    model_.clearScreen();
}

bool ScreenEncoder::pending() const {
    return kind_ == TerminalKind::kTty ? !stream_.empty() : model_.changed();
}

void ScreenEncoder::update(std::string& out) {
    if (kind_ == TerminalKind::kTty) {
        out += stream_;
        stream_.clear();
        return;
    }
    if (!model_.changed()) {
        return;
    }
    const ScreenModel::Changes changes = model_.takeChanges();
    if (changes.cleared) {
        shown_.reset();
    }
    difference_.send(model_.image(), shown_, terminal_, out);
    out.append(static_cast<std::size_t>(changes.bells), static_cast<char>(kBell));
}

void ScreenEncoder::settle(std::string& out) {
    update(out);
    if (kind_ != TerminalKind::kTty) {
        // update returns early when nothing changed, so the cursor is placed here in either case.
        formsOf(kind_).move(terminal_, model_.cursor(), out);
    }
}

void ScreenEncoder::sendDisplayFile(std::string_view content, std::string& out) {
    settle(out);
    if (kind_ != TerminalKind::kTty) {
        // The file starts in the module's colour.
        formsOf(kind_).colour(terminal_, model_.colour(), out);
    }
    out += glyphs_ == GlyphEncoding::kUtf8 ? highBytesAsUtf8(content) : std::string(content);
    if (kind_ == TerminalKind::kTty) {
        return;
    }
    // The caller already has the file's raw bytes: the model replays them to keep step, and the
    // resulting changes are dropped lest the next update repeat its bells or clearing.
    model_.drawDisplayFile(content);
    model_.takeChanges();
    if (shown_) {
        shown_ = model_.image();
    }
    // The file's own sequences may have left any colour or cursor position.
    terminal_ = TerminalState{};
}

void ScreenEncoder::forgetCaller() {
    shown_.reset();
    terminal_ = TerminalState{};
}

std::string highBytesAsUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        // ASCII, escape sequences included, passes unchanged; 0xC4 becomes the three bytes E2 94
        // 80.
        if (byte < 0x80) {
            text += c;
        } else {
            text += cp437ToUtf8(byte);
        }
    }
    return text;
}

}  // namespace qv
