// Two caller's terminals that know only their own rules, for the colours
// and character sets a caller meets:
// - kAnsiSys, as ANSI.SYS: SGR 0, 1, 5, 7, 30-37 and 40-47 alone, bold the
//   bright foreground;
// - kBoldPlain, as Alacritty's or GNOME Terminal's defaults: bold changes no
//   colour, SGR 90-97 are the bright foregrounds (and 22, 25, 27, 39, 49).
// Both know CR, LF, BS, BEL, CUP, CUU, CUD, CUF, CUB, EL, ED 2 and DSR 6
// (which they count, as an answering terminal would answer it), wrap late
// after column 80 and scroll below the last row. Glyphs are code page 437
// bytes, or UTF-8 decoded to them; anything else is a fault. A cell's
// attribute is the PC colour it shows.
#pragma once

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/TextAttribute.h"
#include "codepage/Cp437.h"
#include "codepage/Utf8Text.h"
#include "terminal/TerminalGlyphs.h"
#include "tests/support/RecordingHost.h"

namespace qv {

// The two sets differ in just two places: rendition() accepts more codes under kBoldPlain, and
// attribute() takes brightness from bold_ under kAnsiSys but from brightCode_ under kBoldPlain.
enum class SgrRules { kAnsiSys, kBoldPlain };

// Bytes go from feed() through step(), which hands escape sequences to sequence() and glyphs to
// put(). Cells take their attribute when they are written, so a later SGR leaves earlier cells
// alone. Unknown input is added to faults_ and parsing goes on, so a caller has to look at
// faults() to notice it.
class SgrTerminal {
  public:
    SgrTerminal(SgrRules rules, GlyphEncoding glyphs) : rules_(rules), glyphs_(glyphs) {}

    // Input may be cut anywhere, even inside a sequence or a UTF-8 character: the unfinished tail
    // stays in pending_ and is parsed again from its first byte at the next call.
    void feed(std::string_view bytes) {
        pending_ += bytes;
        std::size_t at = 0;
        while (at < pending_.size()) {
            const std::size_t used = step(std::string_view(pending_).substr(at));
            if (used == 0) {
                break;  // an incomplete sequence: wait for more
            }
            at += used;
        }
        // Erased only after the loop, because step() is given views into pending_ that an earlier
        // erase would invalidate.
        pending_.erase(0, at);
    }

    const RecordedScreen& screen() const { return screen_; }
    const std::vector<std::string>& faults() const { return faults_; }
    int cursorReportsAsked() const { return reportsAsked_; }
    int column() const { return column_; }
    int row() const { return row_; }

  private:
    // One control, sequence or glyph at the start of bytes: the bytes used, 0
    // when it is not complete yet.
    std::size_t step(std::string_view bytes) {
        const auto byte = static_cast<std::uint8_t>(bytes[0]);
        if (byte == 0x1B) {
            return sequence(bytes);
        }
        if (byte == '\r') {
            column_ = 1;
            // Without this, CR LF after a glyph in column 80 would still leave a wrap pending, and
            // the next glyph would go down a second row.
            wrapPending_ = false;
        } else if (byte == '\n') {
            lineFeed();
        } else if (byte == '\b') {
            column_ = column_ > 1 ? column_ - 1 : 1;
            wrapPending_ = false;
        } else if (byte == 0x07) {
        } else if (glyphs_ == GlyphEncoding::kUtf8 && byte >= 0x80) {
            // The lead byte gives the length: 0xE2 needs 3 bytes. A stray continuation byte (0x80
            // to 0xBF) or 0xF8 and above gets 1, which is recorded as a fault below.
            const std::size_t need = (byte & 0xE0) == 0xC0   ? 2
                                     : (byte & 0xF0) == 0xE0 ? 3
                                     : (byte & 0xF8) == 0xF0 ? 4
                                                             : 1;
            if (bytes.size() < need) {
                return 0;
            }
            std::size_t at = 0;
            const std::optional<char32_t> code = decodeUtf8At(bytes.substr(0, need), at);
            if (!code || need == 1) {
                faults_.push_back("bad UTF-8");
                // Just one byte is dropped, so parsing resumes at the next byte and a valid
                // character after the bad one is not lost.
                return 1;
            }
            const std::optional<std::uint8_t> glyph = unicodeToCp437(*code);
            if (!glyph) {
                faults_.push_back("no code page 437 glyph");
            }
            // A character without a glyph still takes a cell, as '?', so the columns after it stay
            // in step.
            put(glyph.value_or('?'));
            return need;
        } else if (byte < 0x20) {
            faults_.push_back("control " + std::to_string(byte));
        } else {
            put(byte);
        }
        return 1;
    }

    // Returns 0 while the final byte has not come, so nothing is carried out from a partial
    // sequence. The first byte that is neither a digit nor ';' is taken as the final one.
    std::size_t sequence(std::string_view bytes) {
        if (bytes.size() < 2) {
            return 0;
        }
        if (bytes[1] != '[') {
            faults_.push_back("Esc " + std::string(1, bytes[1]));
            return 2;
        }
        std::size_t end = 2;
        while (end < bytes.size() &&
               (std::isdigit(static_cast<unsigned char>(bytes[end])) != 0 || bytes[end] == ';')) {
            ++end;
        }
        if (end == bytes.size()) {
            return 0;
        }
        const std::string parameters(bytes.substr(2, end - 2));
        control(bytes[end], numbers(parameters));
        return end + 1;
    }

    // An omitted parameter becomes -1, to tell it from a written 0: "5;;12" gives 5, -1, 12. Empty
    // text gives a single -1, so the result is never empty and Esc [ m still reaches rendition()
    // once.
    static std::vector<int> numbers(const std::string& text) {
        std::vector<int> values;
        int value = -1;
        for (char c : text) {
            if (c == ';') {
                values.push_back(value);
                value = -1;
            } else {
                value = (value < 0 ? 0 : value * 10) + (c - '0');
            }
        }
        values.push_back(value);
        return values;
    }

    // Zero counts as omitted here, so Esc [ 0 A moves up one row just as Esc [ A does.
    static int first(const std::vector<int>& values, int otherwise) {
        return values.empty() || values[0] <= 0 ? otherwise : values[0];
    }

    void control(char final, const std::vector<int>& values) {
        // This holds for every sequence, colour changes included: after a glyph in column 80, the
        // next one then overwrites column 80 instead of wrapping.
        wrapPending_ = false;
        switch (final) {
            case 'H':
            case 'f':
                // Positions are row first, counted from 1, and held to the screen: 30;90 lands on
                // row 25, column 80.
                row_ = clamp(first(values, 1), 25);
                column_ = clamp(values.size() > 1 && values[1] > 0 ? values[1] : 1, 80);
                break;
            case 'A':
                row_ = clamp(row_ - first(values, 1), 25);
                break;
            case 'B':
                row_ = clamp(row_ + first(values, 1), 25);
                break;
            case 'C':
                column_ = clamp(column_ + first(values, 1), 80);
                break;
            case 'D':
                column_ = clamp(column_ - first(values, 1), 80);
                break;
            case 'K':
                for (int c = column_; c <= 80; ++c) {
                    screen_.at(c, row_) = Cell{' ', blankAttribute()};
                }
                break;
            case 'J':
                if (first(values, 0) != 2) {
                    faults_.push_back("ED " + std::to_string(first(values, 0)));
                }
                // The cursor stays where it is; a sender that wants it at the top left has to move
                // it.
                screen_.fill(Cell{' ', blankAttribute()});
                break;
            case 'n':
                if (first(values, 0) == 6) {
                    ++reportsAsked_;
                } else {
                    faults_.push_back("DSR");
                }
                break;
            case 'm':
                for (int value : values) {
                    // Parameters apply from left to right, so 0;1;31 resets first and then sets
                    // bold and red.
                    rendition(value < 0 ? 0 : value);
                }
                break;
            default:
                faults_.push_back(std::string("CSI ") + final);
        }
    }

    void rendition(int value) {
        const bool plain = rules_ == SgrRules::kBoldPlain;
        if (value == 0) {
            bold_ = blink_ = reverse_ = false;
            foreground_ = 7;
            background_ = 0;
            brightCode_ = false;
        } else if (value == 1) {
            bold_ = true;
        } else if (value == 5) {
            blink_ = true;
        } else if (value == 7) {
            reverse_ = true;
        } else if (value >= 30 && value <= 37) {
            foreground_ = value - 30;
            // An ordinary colour ends a bright one: 91 then 31 shows dark red. bold_ is left
            // alone, so under kAnsiSys 1;31 and 31;1 both show bright red.
            brightCode_ = false;
        } else if (value >= 40 && value <= 47) {
            background_ = value - 40;
        } else if (plain && value >= 90 && value <= 97) {
            foreground_ = value - 90;
            brightCode_ = true;
        } else if (plain && value == 22) {
            bold_ = false;
        } else if (plain && value == 25) {
            blink_ = false;
        } else if (plain && value == 27) {
            reverse_ = false;
        } else if (plain && value == 39) {
            foreground_ = 7;
            brightCode_ = false;
        } else if (plain && value == 49) {
            background_ = 0;
        } else {
            faults_.push_back("SGR " + std::to_string(value));
        }
    }

    // SGR numbers colours with red as 1 and blue as 4, the PC the other way round, hence the
    // table. Under kAnsiSys 1;33;44 gives foreground 6 + 8 = 14 and background 1, so 0x1E.
    std::uint8_t attribute() const {
        const bool bright = rules_ == SgrRules::kAnsiSys ? bold_ : brightCode_;
        int fore =
            attribute::kSwapRedAndBlue[static_cast<std::size_t>(foreground_)] | (bright ? 8 : 0);
        int back = attribute::kSwapRedAndBlue[static_cast<std::size_t>(background_)];
        if (reverse_) {
            // On the default colours reverse turns 0x07 into 0x70.
            std::swap(fore, back);
        }
        return static_cast<std::uint8_t>(fore | back << 4 | (blink_ ? 0x80 : 0));
    }
    // Erased cells keep the background alone: with SGR 44 set, 0x10, without foreground or blink.
    std::uint8_t blankAttribute() const { return attribute() & 0x70; }

    static int clamp(int value, int most) { return value < 1 ? 1 : value > most ? most : value; }

    // The column is kept, so a bare LF goes straight down; only CR or a wrap returns to column 1.
    void lineFeed() {
        if (row_ == 25) {
            screen_.scrollUp();
        } else {
            ++row_;
        }
        wrapPending_ = false;
    }

    // The wrap waits for the next glyph, so filling row 25 up to column 80 does not scroll the
    // screen. Meanwhile column_ stays 80 and wrapPending_ alone tells that the cell is already
    // used.
    void put(std::uint8_t glyph) {
        if (wrapPending_) {
            column_ = 1;
            lineFeed();
        }
        screen_.at(column_, row_) = Cell{glyph, attribute()};
        if (column_ == 80) {
            wrapPending_ = true;
        } else {
            ++column_;
        }
    }

    SgrRules rules_;
    GlyphEncoding glyphs_;
    std::string pending_;
    RecordedScreen screen_;
    std::vector<std::string> faults_;
    // Both count from 1 and stay within 80 columns and 25 rows, as the cell access in put() and
    // the erase loop rely on.
    int column_ = 1;
    int row_ = 1;
    bool wrapPending_ = false;
    bool bold_ = false;
    bool blink_ = false;
    bool reverse_ = false;
    bool brightCode_ = false;
    int foreground_ = 7;
    int background_ = 0;
    int reportsAsked_ = 0;
};

}  // namespace qv
