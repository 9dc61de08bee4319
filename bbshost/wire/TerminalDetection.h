// How the host tells a caller's terminal from what it learns before the
// first screen: the cursor position probe (a character of two UTF-8 bytes
// drawn at the line's start, then DSR 6, "Esc [6n"; a UTF-8 terminal moves
// one column, a code page 437 terminal two, and answers with the cursor
// position report "Esc [ row ; column R"), the reports taken out of the
// caller's input, and one description made of the facts and the sysop's
// options. No I/O here: TerminalLearning runs it on the line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bbshost/wire/CallerTerminal.h"

namespace qv {

// The probe: CR, U+00E9 in UTF-8, DSR 6.
constexpr std::string_view kCursorProbe = "\r\xC3\xA9\x1b[6n";
// What erases the probe's glyphs again: CR and EL.
constexpr std::string_view kCursorProbeErase = "\r\x1b[K";
// The longest the first screen waits for the probe's answer and the
// terminal's negotiations, from their start.
constexpr int kLearningMilliseconds = 500;

// Takes the cursor position reports out of the caller's data, wherever the
// data is cut; every other byte passes in order. A report's parameters are
// at most kLongest bytes: a longer one passes as data.
class CursorReportFilter {
  public:
    static constexpr std::size_t kLongest = 12;

    // Appends to passed what of data is no report.
    void feed(std::string_view data, std::string& passed);
    // Appends what is held (an Esc or a report begun) to passed.
    void release(std::string& passed);
    // The column of the first report; none before one came.
    std::optional<int> column() const { return column_; }

  private:
    enum class State : std::uint8_t { kData, kEscape, kParameters };
    void report();

    State state_ = State::kData;
    std::string held_;  // Esc, "[" and the parameters so far
    std::optional<int> column_;
};

// The character set a probe's answer shows: UTF-8 when the cursor went one
// column, code page 437 otherwise.
GlyphEncoding glyphsOfProbeColumn(int column);

// What the caller's side said of its terminal.
struct TerminalFacts {
    // Telnet's TERMINAL-TYPE, or an SSH session's TERM.
    std::optional<std::string> type;
    // Telnet's CHARSET, or the locale of an SSH session.
    std::optional<GlyphEncoding> announcedGlyphs;
    std::optional<TerminalSize> size;
    // The column the probe's answer reported.
    std::optional<int> probeColumn;
};

// The description of the terminal: the kind as given; the character set as
// given (--utf8, --cp437), else the probe's answer, else as announced, else
// code page 437; the colour form of the type's family, else SGR 90-97 for a
// UTF-8 answer to the probe, else bold.
CallerTerminal describeTerminal(TerminalKind kind, std::optional<GlyphEncoding> givenGlyphs,
                                const TerminalFacts& facts);

// ", learned: type xterm-256color, UTF-8, colours SGR 90-97, window 80 x 25"
// for the session's start line in the system log (type and window only when
// known); empty when the caller's side said nothing.
std::string learnedTerminalText(const CallerTerminal& terminal, const TerminalFacts& facts);

}  // namespace qv
