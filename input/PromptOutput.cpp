// showPrompt: writes a converted prompt through the host.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "input/PromptFile.h"
#include "input/PromptText.h"

namespace qv {

namespace {

using namespace promptCode;

// Interprets one converted prompt in a single pass: run() sends plain bytes out and leaves codes
// to code() and special(), which move at_ past what they used. text_ is only a view, so the text
// must outlive the writer.
class PromptWriter {
  public:
    // The colour byte of a code may be 0 (black on black); a NUL anywhere
    // else ends the text.
    PromptWriter(HostServices& host, std::string_view text, std::string directory)
        : host_(host), text_(text), directory_(std::move(directory)) {
        colours_ = (host.terminalFlags() & kTerminalAnsiOrAvatar) != 0;
    }

    void run() {
        while (at_ < text_.size()) {
            const auto byte = static_cast<std::uint8_t>(text_[at_]);
            if (byte == kEscape) {
                // code() steps over its argument, so the zero in 5C 00 41 is taken as a colour and
                // not as the end; then the A is written.
                code();
            } else if (byte == 0) {
                return;
            } else {
                host_.writeChar(byte);
                ++at_;
            }
        }
    }

  private:
    std::uint8_t byteAt(std::size_t offset) const {
        return at_ + offset < text_.size() ? static_cast<std::uint8_t>(text_[at_ + offset]) : 0;
    }

    void code() {
        const std::uint8_t colour = byteAt(1);
        // A 5C as the last byte has no argument. byteAt() gives 0 for it, which would pass for
        // colour 0, so the size is tested first.
        if (at_ + 1 >= text_.size()) {
            at_ = text_.size();
        } else if (colour != kSpecial) {
            // Without colour support the code is still skipped, or its colour byte would be
            // written as text.
            if (colours_) {
                host_.setColour(colour);
            }
            at_ += 2;
        } else {
            special(byteAt(2));
        }
    }

    void special(std::uint8_t kind) {
        if (kind == kBackslash) {
            host_.writeChar('\\');
            at_ += 3;
            return;
        }
        if (kind != kDisplayFile && kind != kProgram) {
            at_ += 2;
            return;
        }
        // For 5C 80 81 03 A B C the name starts 4 bytes on and at_ moves by 7. A length that
        // passes the end gives what is left.
        const std::size_t start = std::min(at_ + 4, text_.size());
        const std::string name(text_.substr(start, byteAt(3)));
        at_ = start + name.size();
        if (kind == kDisplayFile) {
            host_.showDisplayFile(directory_, name);
        } else {
            host_.runMenuFunction(kRunProgramFunction, name);
        }
    }

    static constexpr std::uint16_t kRunProgramFunction = 60;

    HostServices& host_;
    std::string_view text_;
    std::string directory_;
    bool colours_ = true;
    std::size_t at_ = 0;
};

}  // namespace

void PromptFile::showPrompt(HostServices& host, int number) {
    if (!loadPrompt(number)) {
        return;
    }
    const CachedPrompt* prompt = cached(number);
    if (prompt != nullptr) {
        PromptWriter(host, prompt->text, displayDirectory()).run();
    }
}

}  // namespace qv
