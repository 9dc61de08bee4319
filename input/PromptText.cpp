/*
 * Turns stored prompt text into the coded byte string that showPrompt() interprets.
 * PromptConverter goes through the text once: step() looks at the current character, writes its
 * converted form and moves position_ past all it used. Output passes through ConvertedText, which
 * guards the length limit and, once full, ends the conversion.
 */
#include "input/PromptText.h"

#include <optional>

namespace qv {

namespace {

using namespace promptCode;

// Colour letters of "\H" and "\L", in the PC text palette.
std::optional<std::uint8_t> colourOfLetter(char letter) {
    switch (letter) {
        case 'B':
            return 1;
        case 'G':
            return 2;
        case 'C':
            return 3;
        case 'R':
            return 4;
        case 'P':
            return 5;
        case 'Y':
            return 6;
        case 'W':
            return 7;
        // Small letters have no colour here, so "\Hw" ends as the normal colour.
        default:
            return std::nullopt;
    }
}

std::optional<int> hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return std::nullopt;
}

// Builds the converted text; refuses every code once one did not fit.
class ConvertedText {
  public:
    void append(std::string_view bytes) {
        // A piece goes in whole or not at all. full_ stays set: at 4094 bytes a two-byte colour is
        // refused, and a single character after it, which would still fit, must not slip in.
        if (full_ || out_.size() + bytes.size() > kMaxConvertedPrompt) {
            full_ = true;
            return;
        }
        out_.append(bytes);
    }
    void appendChar(char c) { append(std::string_view(&c, 1)); }
    void appendColour(std::uint8_t colour) {
        // 0x80 in second place would be read as the start of a longer code.
        const char code[] = {static_cast<char>(kEscape),
                             static_cast<char>(colour == kSpecial ? 0x00 : colour)};
        append(std::string_view(code, 2));
    }
    // Takes back the byte written last, if there is one.
    void takeBack() {
        if (!full_ && !out_.empty()) {
            out_.pop_back();
        }
    }
    bool full() const { return full_; }
    std::string take() { return std::move(out_); }

  private:
    std::string out_;
    bool full_ = false;
};

class PromptConverter {
  public:
    PromptConverter(std::string_view text, std::uint8_t normal, std::uint8_t highlight)
        : text_(text), normal_(normal), highlight_(highlight) {}

    std::string run() {
        out_.appendColour(normal_);
        while (position_ < text_.size() && !out_.full()) {
            step();
        }
        return out_.take();
    }

  private:
    // The character `ahead` places after the current one, when the text has it.
    std::optional<char> peek(std::size_t ahead) const {
        const std::size_t at = position_ + ahead;
        return at < text_.size() ? std::optional<char>(text_[at]) : std::nullopt;
    }

    void step() {
        const char c = text_[position_];
        if (c == '\n') {
            out_.append("\n\r");
            position_ += 1;
        } else if (c == '^') {
            // highlightOn_ tells what the next "^" selects and starts true: "a^b^c" gives b in
            // highlight and c in normal again. A colour set by a backslash code leaves it alone.
            out_.appendColour(highlightOn_ ? highlight_ : normal_);
            highlightOn_ = !highlightOn_;
            position_ += 1;
        } else if (c == '\\') {
            backslash();
        } else if (c == '@') {
            atSign();
        } else {
            out_.appendChar(c);
            position_ += 1;
        }
    }

    void backslash() {
        const std::optional<char> first = peek(1);
        const std::optional<char> second = peek(2);
        // The third character decides: three backslashes write one, exactly two take back the byte
        // before, so "AB\\C" gives "AC".
        if (first == '\\') {
            if (second == '\\') {
                writeBackslash();
                position_ += 3;
            } else {
                out_.takeBack();
                position_ += 2;
            }
        } else if (first == '^') {
            out_.appendChar('^');
            position_ += 2;
        } else if (first && second) {
            out_.appendColour(colourCode(*first, *second));
            position_ += 3;
        } else {
            // A backslash with fewer than two characters after it stands for
            // itself.
            writeBackslash();
            position_ += 1;
        }
    }

    // "\H" or "\L" with a colour letter, else two hex digits; an undefined
    // code gives the prompt's normal colour.
    std::uint8_t colourCode(char first, char second) const {
        // "\HY" gives 6 + 8 = 14 and "\LY" gives 6. H and L are no hex digits, so with an unknown
        // letter they end in the normal colour.
        if (first == 'H' || first == 'L') {
            if (const std::optional<std::uint8_t> colour = colourOfLetter(second)) {
                return static_cast<std::uint8_t>(*colour + (first == 'H' ? 8 : 0));
            }
        }
        const std::optional<int> high = hexDigit(first);
        if (!high) {
            return normal_;
        }
        const std::optional<int> low = hexDigit(second);
        // "\1E" gives 1 * 16 + 14 = 30. If the second is no hex digit the first counts alone:
        // "\1Z" gives 1, and the Z is used up all the same.
        return static_cast<std::uint8_t>(low ? *high * 16 + *low : *high);
    }

    void writeBackslash() {
        // A plain backslash has the value of kEscape, so written raw it would start a code.
        const char code[] = {static_cast<char>(kEscape), static_cast<char>(kSpecial),
                             static_cast<char>(kBackslash)};
        out_.append(std::string_view(code, 3));
    }

    // "@", letter A or P, name of 1 to 8 characters, "@".
    void atSign() {
        const std::size_t closing = text_.find('@', position_ + 1);
        // Without a closing "@" the subtraction would wrap, so the length becomes 0 and the test
        // below keeps the "@" as text.
        const std::size_t between = closing == std::string_view::npos ? 0 : closing - position_ - 1;
        const char letter = between > 0 ? text_[position_ + 1] : '\0';
        const bool display = letter == 'A' || letter == 'a';
        const bool program = letter == 'P' || letter == 'p';
        // The letter counts too, hence 2 to 9 for names of 1 to 8. After a refused "@" the scan
        // goes on with the next character, so the second "@" may still open a code.
        if (between < 2 || between > 9 || !(display || program)) {
            out_.appendChar('@');
            position_ += 1;
            return;
        }
        std::string code;
        code.push_back(static_cast<char>(kEscape));
        code.push_back(static_cast<char>(kSpecial));
        code.push_back(static_cast<char>(display ? kDisplayFile : kProgram));
        code.push_back(static_cast<char>(between - 1));
        code.append(text_.substr(position_ + 2, between - 1));
        // "@Amenu@" gives 5C 80 81 04 and "menu", appended in one piece so that the limit cannot
        // cut it in the middle.
        out_.append(code);
        position_ = closing + 1;
    }

    std::string_view text_;
    std::uint8_t normal_;
    std::uint8_t highlight_;
    std::size_t position_ = 0;
    bool highlightOn_ = true;
    ConvertedText out_;
};

}  // namespace

std::string convertPrompt(std::string_view text, std::uint8_t normalColour,
                          std::uint8_t highlightColour) {
    return PromptConverter(text, normalColour, highlightColour).run();
}

}  // namespace qv
