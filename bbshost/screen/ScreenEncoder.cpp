#include "bbshost/screen/ScreenEncoder.h"

#include <optional>

#include "base/ControlBytes.h"
#include "base/TextAttribute.h"
#include "bbshost/screen/ScreenDifference.h"
#include "bbshost/screen/ScreenModel.h"
#include "bbshost/screen/TerminalEnding.h"
#include "bbshost/screen/TerminalForms.h"
#include "codepage/Cp437.h"
#include "platform/Teletype.h"

namespace qv {

using namespace control;

namespace {

// The module's screen is 80 x 24: a farewell goes on its last row.
constexpr int kFarewellRow = 24;
constexpr std::uint8_t kFarewellColour = 0x07;

// A kind that addresses its cursor: the module draws into the screen model,
// and an update sends the difference from what the caller holds in the
// kind's forms.
class AddressedDrawing : public ScreenEncoder {
  public:
    AddressedDrawing(const TerminalForms& forms, GlyphEncoding glyphs)
        : forms_(forms), glyphs_(glyphs), model_(glyphs), difference_(forms, glyphs) {}

    void writeChar(std::uint8_t ch) override { model_.writeChar(ch); }
    void writeText(std::string_view text) override { model_.writeText(text); }
    void writeData(std::string_view text) override { model_.writeData(text); }
    void moveCursor(int column, int row) override { model_.moveCursor(column, row); }
    void setColour(std::uint8_t attribute) override { model_.setColour(attribute); }
    void clearToEndOfLine() override { model_.clearToEndOfLine(); }
    void clearScreen() override { model_.clearScreen(); }
    bool pending() const override { return model_.changed() || cursorAstray(); }

    // The difference, then the caller's cursor to the module's, as curses
    // leaves it after a refresh.
    void update(std::string& out) override {
        if (model_.changed()) {
            const ScreenModel::Changes changes = model_.takeChanges();
            if (changes.cleared) {
                shown_.reset();
            }
            difference_.send(model_.image(), shown_, terminal_, out);
            out.append(static_cast<std::size_t>(changes.bells), static_cast<char>(kBell));
        } else if (!cursorAstray()) {
            return;
        }
        forms_.move(terminal_, model_.cursor(), out);
    }

    void settle(std::string& out) override {
        update(out);
        forms_.move(terminal_, model_.cursor(), out);
    }

    void sendDisplayFile(std::string_view content, std::string& out) override {
        settle(out);
        // The file starts in the module's colour.
        forms_.colour(terminal_, model_.colour(), out);
        out += glyphs_ == GlyphEncoding::kUtf8 ? highBytesAsUtf8(content) : std::string(content);
        cursorHidden_ = cursorHiddenAfter(content, cursorHidden_);
        model_.drawDisplayFile(content);
        model_.takeChanges();
        if (shown_) {
            shown_ = model_.image();
        }
        terminal_ = TerminalState{};
    }

    void forgetCaller() override {
        shown_.reset();
        terminal_ = TerminalState{};
    }

    void leave(std::string_view farewell, std::string& out) override {
        if (!farewell.empty()) {
            model_.moveCursor(1, kFarewellRow);
            model_.setColour(kFarewellColour);
            model_.clearToEndOfLine();
            model_.writeText(farewell);
        }
        settle(out);
        out += terminalEnding(&forms_, cursorHidden_);
        forgetCaller();
    }

    void notice(std::string_view text, std::string& out) override {
        forgetCaller();
        forms_.clearScreen(terminal_, ScreenCell{' ', attribute::kNormal}, out);
        forms_.move(terminal_, ScreenPosition{1, 1}, out);
        out += text;
        forgetCaller();
    }

    void redraw(std::string& out) override {
        forgetCaller();
        model_.takeChanges();
        difference_.send(model_.image(), shown_, terminal_, out);
        forms_.move(terminal_, model_.cursor(), out);
    }

  private:
    // The module moved its cursor alone, away from where the caller's is
    // known to be. Where that is not known (bytes went behind the screen's
    // back) nothing is sent until the module draws.
    bool cursorAstray() const { return terminal_.cursor && *terminal_.cursor != model_.cursor(); }

    const TerminalForms& forms_;
    GlyphEncoding glyphs_;
    ScreenModel model_;
    ScreenDifference difference_;
    std::optional<ScreenImage> shown_;
    TerminalState terminal_;
    bool cursorHidden_ = false;  // by a display file
};

// kTty: the module's text as it is written, the teletype's controls acting
// and a clear screen as a new line; cursor moves, colours and clearing to
// the end of the line are not sent.
class TeletypeDrawing : public ScreenEncoder {
  public:
    explicit TeletypeDrawing(GlyphEncoding glyphs) : glyphs_(glyphs) {}

    void writeChar(std::uint8_t ch) override {
        if (isTeletypeControl(ch)) {
            stream_ += static_cast<char>(ch);
        } else if (ch == kFormFeed) {
            stream_ += "\r\n";
        } else {
            stream_ += encodedGlyph(shownTextByte(ch, glyphs_), glyphs_);
        }
    }
    void writeText(std::string_view text) override {
        for (char c : text) {
            if (c == '\n') {
                writeChar(kCarriageReturn);
            }
            writeChar(static_cast<std::uint8_t>(c));
        }
    }
    void writeData(std::string_view text) override {
        for (char c : text) {
            stream_ += encodedGlyph(shownDataByte(static_cast<std::uint8_t>(c), glyphs_), glyphs_);
        }
    }
    void moveCursor(int, int) override {}
    void setColour(std::uint8_t) override {}
    void clearToEndOfLine() override {}
    void clearScreen() override { writeChar(kFormFeed); }
    bool pending() const override { return !stream_.empty(); }

    void update(std::string& out) override {
        out += stream_;
        stream_.clear();
    }
    void settle(std::string& out) override { update(out); }
    void sendDisplayFile(std::string_view content, std::string& out) override {
        settle(out);
        out += glyphs_ == GlyphEncoding::kUtf8 ? highBytesAsUtf8(content) : std::string(content);
    }
    void leave(std::string_view farewell, std::string& out) override {
        if (!farewell.empty()) {
            writeText("\n");
            writeText(farewell);
        }
        update(out);
        out += terminalEnding(nullptr, false);
    }
    void forgetCaller() override {}
    void notice(std::string_view text, std::string& out) override {
        out += "\r\n";
        out += text;
        out += "\r\n";
    }
    void redraw(std::string& out) override { update(out); }

  private:
    GlyphEncoding glyphs_;
    std::string stream_;
};

}  // namespace

std::unique_ptr<ScreenEncoder> screenEncoderFor(TerminalKind kind, GlyphEncoding glyphs,
                                                ColourForm colours) {
    if (const TerminalForms* forms = formsOf(kind, colours)) {
        return std::make_unique<AddressedDrawing>(*forms, glyphs);
    }
    return std::make_unique<TeletypeDrawing>(glyphs);
}

std::string highBytesAsUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            text += cp437ToUtf8(byte);
        }
    }
    return text;
}

}  // namespace qv
