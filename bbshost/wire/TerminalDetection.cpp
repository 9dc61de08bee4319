/*
 * Takes cursor position reports out of the caller's input and turns what is known of a terminal
 * into a CallerTerminal and a log text. CursorReportFilter keeps its state and the bytes of a
 * possible report between calls to feed, so a report may be cut anywhere; bytes that prove to be
 * something else are passed on in order. The column it finds is meant as the probeColumn of the
 * facts that describeTerminal weighs.
 */
#include "bbshost/wire/TerminalDetection.h"

#include <cctype>

#include "base/ControlBytes.h"
#include "base/PrintableText.h"

namespace qv {

void CursorReportFilter::feed(std::string_view data, std::string& passed) {
    for (char c : data) {
        switch (state_) {
            case State::kData:
                if (c == static_cast<char>(control::kEscape)) {
                    held_.assign(1, c);
                    state_ = State::kEscape;
                } else {
                    passed += c;
                }
                break;
            case State::kEscape:
                held_ += c;
                if (c == '[') {
                    state_ = State::kParameters;
                } else {
                    release(passed);
                }
                break;
            case State::kParameters:
                held_ += c;
                // R is tested before the length, so a report with exactly 12 parameter bytes is
                // still taken out; a 13th makes held_ 15 bytes long, above kLongest + 2, and
                // releases it.
                if (c == 'R') {
                    report();
                } else if ((std::isdigit(static_cast<unsigned char>(c)) == 0 && c != ';') ||
                           held_.size() > kLongest + 2) {
                    release(passed);
                }
                break;
        }
    }
}

void CursorReportFilter::release(std::string& passed) {
    passed += held_;
    held_.clear();
    state_ = State::kData;
}

// held_ is Esc [ row ; column R: the first report's column is kept, and
// every report is taken out.
void CursorReportFilter::report() {
    const std::size_t semicolon = held_.find(';');
    // For Esc [ 1 ; 2 R held_ has 6 bytes and the semicolon is at 3, so one digit, "2", is cut
    // out. With nothing between ';' and R the test fails and column_ stays unset, so a later
    // report can still fill it.
    if (!column_ && semicolon != std::string::npos && semicolon + 2 < held_.size()) {
        const std::string digits = held_.substr(semicolon + 1, held_.size() - semicolon - 2);
        // Four digits at most keep the sum below far within an int.
        if (!digits.empty() && digits.size() <= 4 && digits.find(';') == std::string::npos) {
            int column = 0;
            for (char digit : digits) {
                column = column * 10 + (digit - '0');
            }
            column_ = column;
        }
    }
    held_.clear();
    state_ = State::kData;
}

GlyphEncoding glyphsOfProbeColumn(int column) {
    return column == 2 ? GlyphEncoding::kUtf8 : GlyphEncoding::kCp437;
}

CallerTerminal describeTerminal(TerminalKind kind, std::optional<GlyphEncoding> givenGlyphs,
                                const TerminalFacts& facts) {
    CallerTerminal terminal;
    terminal.kind = kind;
    terminal.size = facts.size;
    terminal.glyphs = facts.announcedGlyphs.value_or(GlyphEncoding::kCp437);
    // Remembered apart from terminal.glyphs, which givenGlyphs may override: a terminal that
    // answered as UTF-8 but is set to code page 437 still gets kBrightCodes when its type decides
    // nothing.
    bool probedUtf8 = false;
    if (facts.probeColumn) {
        terminal.glyphs = glyphsOfProbeColumn(*facts.probeColumn);
        probedUtf8 = terminal.glyphs == GlyphEncoding::kUtf8;
    }
    if (givenGlyphs) {
        terminal.glyphs = *givenGlyphs;
    }
    const std::optional<ColourForm> ofType =
        facts.type ? colourFormOfType(*facts.type) : std::nullopt;
    if (ofType) {
        terminal.colours = *ofType;
    } else if (probedUtf8) {
        terminal.colours = ColourForm::kBrightCodes;
    }
    return terminal;
}

std::string learnedTerminalText(const CallerTerminal& terminal, const TerminalFacts& facts) {
    // Only the facts count here: a character set that was merely given yields no text.
    if (!facts.type && !facts.announcedGlyphs && !facts.size && !facts.probeColumn) {
        return {};
    }
    std::string line = ", learned: ";
    if (facts.type) {
        line += "type " + printable(*facts.type) + ", ";
    }
    line += terminal.glyphs == GlyphEncoding::kUtf8 ? "UTF-8" : "code page 437";
    line += terminal.colours == ColourForm::kBrightCodes ? ", colours SGR 90-97" : ", colours bold";
    if (terminal.size) {
        line += ", window " + std::to_string(terminal.size->columns) + " x " +
                std::to_string(terminal.size->rows);
    }
    return line;
}

}  // namespace qv
