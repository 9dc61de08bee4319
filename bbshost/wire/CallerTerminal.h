// What the host knows of the caller's terminal: one description (kind,
// character set, colour form, window size), learned before the first screen
// (TerminalDetection) and read by the screen encoder and the session. The
// sysop's options win over what is learned.
#pragma once

#include <optional>
#include <string_view>

#include "bbshost/screen/TerminalForms.h"
#include "bbshost/screen/TerminalKind.h"
#include "terminal/TerminalGlyphs.h"
#include "terminal/TerminalSize.h"

namespace qv {

struct CallerTerminal {
    TerminalKind kind = kDefaultTerminalKind;
    GlyphEncoding glyphs = GlyphEncoding::kCp437;
    ColourForm colours = ColourForm::kBoldBright;
    // None: the caller did not say, and the window is taken to be large
    // enough.
    std::optional<TerminalSize> size;
};

// The smallest window the module's screen fits: 80 columns, 24 rows (its
// 25th row is the status line, which may wrap away).
constexpr TerminalSize kNeededSize{80, 24};

// True when a known size is smaller than kNeededSize either way.
bool tooSmall(const std::optional<TerminalSize>& size);

// What a family of terminal types (telnet's TERMINAL-TYPE, TERM) is known
// to draw: a type matches a row when it begins with the row's name, case
// ignored, followed by its end or by "-", "." or a digit.
struct TerminalTypeFamily {
    const char* name;
    ColourForm colours;
};

constexpr TerminalTypeFamily kTerminalTypeFamilies[] = {
    // The xterm family draws SGR 90-97; many of them draw bold in the normal
    // colour.
    {"xterm", ColourForm::kBrightCodes},
    {"rxvt", ColourForm::kBrightCodes},
    {"urxvt", ColourForm::kBrightCodes},
    {"screen", ColourForm::kBrightCodes},
    {"tmux", ColourForm::kBrightCodes},
    {"alacritty", ColourForm::kBrightCodes},
    {"kitty", ColourForm::kBrightCodes},
    {"foot", ColourForm::kBrightCodes},
    {"st", ColourForm::kBrightCodes},
    {"gnome", ColourForm::kBrightCodes},
    {"konsole", ColourForm::kBrightCodes},
    {"vte", ColourForm::kBrightCodes},
    {"putty", ColourForm::kBrightCodes},
    {"wezterm", ColourForm::kBrightCodes},
    // ANSI.SYS-class terminals know SGR 0, 1, 5, 7, 30-37 and 40-47 alone.
    {"ansi", ColourForm::kBoldBright},
    {"pcansi", ColourForm::kBoldBright},
    {"syncterm", ColourForm::kBoldBright},
    {"cterm", ColourForm::kBoldBright},
    {"netrunner", ColourForm::kBoldBright},
    {"qodem", ColourForm::kBoldBright},
    {"vt", ColourForm::kBoldBright},
};

// The colour form of a terminal type's family; none for a type of no family.
std::optional<ColourForm> colourFormOfType(std::string_view type);

}  // namespace qv
