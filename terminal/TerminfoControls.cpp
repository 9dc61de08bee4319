#include "terminal/TerminfoControls.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

// Last: term.h defines a macro for every capability name.
#include <term.h>

namespace qv {

namespace {

// The PC colour number (blue in bit 0) of each ANSI colour (red in bit 0):
// the numbering of the old setf and setb capabilities.
constexpr std::array<int, 8> kPcColour = {0, 4, 2, 6, 1, 5, 3, 7};

// The string without its padding delays ("$<5>", "$<2.5*/>"), which only a
// terminal on a slow serial line needs and which would otherwise be sent
// as text.
std::string withoutPadding(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "$<") == 0) {
            std::size_t end = text.find('>', i + 2);
            if (end != std::string_view::npos &&
                text.substr(i + 2, end - i - 2).find_first_not_of("0123456789.*/") ==
                    std::string_view::npos) {
                i = end;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The raw string capability, empty when the terminal has none.
std::string rawCapability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) {
        return {};
    }
    return value;
}

std::string capability(const char* name) {
    return withoutPadding(rawCapability(name));
}

// The parameterised capability with its arguments filled in; empty when
// the terminal has none.
std::string withParameters(const std::string& raw, int first, int second = 0) {
    if (raw.empty()) {
        return {};
    }
    const char* value = tiparm(raw.c_str(), first, second);
    return value != nullptr ? withoutPadding(value) : std::string();
}

// The colour strings by ANSI colour number, from setaf/setab or else from
// the PC-numbered setf/setb; count of them as the terminal has colours.
std::vector<std::string> colourStrings(const char* ansiName, const char* pcName, int count) {
    const std::string ansi = rawCapability(ansiName);
    const std::string pc = rawCapability(pcName);
    std::vector<std::string> colours;
    if (ansi.empty() && pc.empty()) {
        return colours;
    }
    for (int colour = 0; colour < count; ++colour) {
        colours.push_back(ansi.empty() ? withParameters(pc, kPcColour[colour % 8] + (colour & 8))
                                       : withParameters(ansi, colour));
    }
    return colours;
}

// 16 when the terminal has bright colours of their own, 8, or none.
int usableColours() {
    const int colours = tigetnum("colors");
    if (colours >= 16) {
        return 16;
    }
    return colours >= 8 ? 8 : 0;
}

TerminalControls controlsOfCurrentTerminal() {
    TerminalControls controls;
    std::string cup = rawCapability("cup");
    if (!cup.empty()) {
        controls.moveCursor = [cup = std::move(cup)](int row, int column) {
            return withParameters(cup, row, column);
        };
    }
    controls.clearScreen = capability("clear");
    controls.resetAttributes = capability("sgr0");
    controls.bold = capability("bold");
    controls.blink = capability("blink");
    controls.reverse = capability("rev");
    const int colours = usableColours();
    controls.foreground = colourStrings("setaf", "setf", colours);
    controls.background = colourStrings("setab", "setb", colours);
    if (controls.background.size() != controls.foreground.size()) {
        controls.foreground.clear();
        controls.background.clear();
    }
    controls.showCursor = capability("cnorm");
    controls.hideCursor = capability("civis");
    controls.enterAlternateScreen = capability("smcup");
    controls.leaveAlternateScreen = capability("rmcup");
    controls.normalKeypad = capability("rmkx");
    return controls;
}

}  // namespace

Result<TerminalControls> terminfoControls(const std::string& terminalType) {
    int status = 0;
    // The descriptor only tells ncurses the line's speed; the entry alone
    // decides the strings.
    if (setupterm(terminalType.c_str(), STDOUT_FILENO, &status) != 0) {
        return failure(status == 0 ? "the terminfo database has no entry for the terminal type '" +
                                         terminalType + "'"
                                   : "the terminfo database cannot be found");
    }
    TerminalControls controls = controlsOfCurrentTerminal();
    del_curterm(cur_term);
    return controls;
}

Result<TerminalControls> fullScreenControls() {
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') {
        return failure("TERM is not set: it names the terminal type, such as xterm-256color");
    }
    Result<TerminalControls> controls = terminfoControls(type);
    if (controls && !controls->addressesCursor()) {
        return failure(std::string("the terminal type '") + type + "' cannot place its cursor");
    }
    return controls;
}

}  // namespace qv
