/*
 * Builds the byte sequences for cursor moves and colours on ANSI and AVATAR terminals. The
 * functions keep no state: the caller passes what the terminal has now, or nothing if unknown. For
 * cursor moves and ANSI colours, a form that relies on the known state competes with one that does
 * not, and the shorter is returned. With an unknown state only the independent form is used.
 */
#include "bbshost/TerminalForms.h"

#include <array>

namespace qv {

namespace {

constexpr char kEsc = 27;
constexpr char kAvatarLead = 22;  // ^V
constexpr char kAvatarAttribute = 1;
constexpr char kAvatarBlink = 2;
constexpr char kAvatarUp = 3;
constexpr char kAvatarDown = 4;
constexpr char kAvatarLeft = 5;
constexpr char kAvatarRight = 6;
constexpr char kAvatarGoto = 8;

constexpr std::uint8_t kForeground = 0x07;
constexpr std::uint8_t kBright = 0x08;
constexpr std::uint8_t kBackground = 0x70;
constexpr std::uint8_t kBlink = 0x80;
// What SGR 0 leaves in force.
constexpr std::uint8_t kResetAttribute = 0x07;

// PC colour numbers (blue bit 0, red bit 2) to ANSI ones (red bit 0).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

std::string csi(const std::string& parameters, char final) {
    return std::string(1, kEsc) + "[" + parameters + final;
}

// CUU, CUD, CUF, CUB with a count; the count 1 is left out.
std::string relative(int count, char final) {
    return csi(count == 1 ? std::string() : std::to_string(count), final);
}

// The row comes first, and parameters equal to 1 are left out where the terminal assumes them:
// home is ESC [ H, and column 1 of row 5 is ESC [ 5 H.
std::string ansiAbsolute(int column, int row) {
    if (column == 1 && row == 1) {
        return csi("", 'H');
    }
    if (column == 1) {
        return csi(std::to_string(row), 'H');
    }
    return csi(std::to_string(row) + ";" + std::to_string(column), 'H');
}

std::string ansiRelative(int fromColumn, int fromRow, int column, int row) {
    std::string form;
    int at = fromColumn;
    // A CR reaches column 1 in one byte, so the horizontal distance is then counted from there.
    // From column 40, row 10 to column 1, row 11 this gives CR ESC [ B, 4 bytes against 5 for ESC
    // [ 11 H.
    if (column == 1 && fromColumn != 1) {
        form += '\r';
        at = 1;
    }
    if (row < fromRow) {
        form += relative(fromRow - row, 'A');
    } else if (row > fromRow) {
        form += relative(row - fromRow, 'B');
    }
    if (column > at) {
        form += relative(column - at, 'C');
    } else if (column < at) {
        form += relative(at - column, 'D');
    }
    return form;
}

// There is no count in this form: each step costs two bytes, and a count of 0 gives an empty
// string.
std::string avatarSteps(int count, char direction) {
    std::string form;
    for (int i = 0; i < count; ++i) {
        form += kAvatarLead;
        form += direction;
    }
    return form;
}

// The absolute form takes four bytes, so this one wins only with a CR, a single step, or a CR and
// one vertical step.
std::string avatarRelative(int fromColumn, int fromRow, int column, int row) {
    std::string form;
    int at = fromColumn;
    if (column == 1 && fromColumn != 1) {
        form += '\r';
        at = 1;
    }
    form += row < fromRow ? avatarSteps(fromRow - row, kAvatarUp)
                          : avatarSteps(row - fromRow, kAvatarDown);
    form += column < at ? avatarSteps(at - column, kAvatarLeft)
                        : avatarSteps(column - at, kAvatarRight);
    return form;
}

std::string avatarAbsolute(int column, int row) {
    // Row and column go out as raw bytes, row first, unlike the order of the parameters here.
    return std::string{kAvatarLead, kAvatarGoto, static_cast<char>(row), static_cast<char>(column)};
}

// On equal length a is returned, which makes the absolute move or the full colour win a tie. The
// result refers to an argument, so it must be copied before temporaries passed in are gone.
const std::string& shorter(const std::string& a, const std::string& b) {
    return b.size() < a.size() ? b : a;
}

void addParameter(std::string& parameters, int value) {
    if (!parameters.empty()) {
        parameters += ';';
    }
    parameters += std::to_string(value);
}

// The SGR parameters that turn attribute from into attribute, when no bit
// must be turned off (only a reset does that); none otherwise.
std::optional<std::string> changedParameters(std::uint8_t from, std::uint8_t attribute) {
    // Only bright and blink are tested, since a foreground or background can be replaced without a
    // reset.
    for (std::uint8_t bit : {kBright, kBlink}) {
        if ((from & bit) != 0 && (attribute & bit) == 0) {
            return std::nullopt;
        }
    }
    std::string parameters;
    // From 0x07 to 0x1E: bright comes on (1), foreground 6 becomes 33 and background 1 becomes 44,
    // so the result is "1;33;44".
    if ((attribute & kBright) != 0 && (from & kBright) == 0) {
        addParameter(parameters, 1);
    }
    if ((attribute & kBlink) != 0 && (from & kBlink) == 0) {
        addParameter(parameters, 5);
    }
    if ((attribute & kForeground) != (from & kForeground)) {
        addParameter(parameters, 30 + kAnsiColour[attribute & kForeground]);
    }
    if ((attribute & kBackground) != (from & kBackground)) {
        addParameter(parameters, 40 + kAnsiColour[(attribute & kBackground) >> 4]);
    }
    return parameters;
}

// A reset (to light grey on black) and what changes from there.
std::string fullColour(std::uint8_t attribute) {
    std::string parameters = "0";
    // The value is there for any attribute, because the reset attribute has neither bright nor
    // blink set and so nothing must be turned off.
    const std::string changes = *changedParameters(kResetAttribute, attribute);
    if (!changes.empty()) {
        parameters += ";" + changes;
    }
    return csi(parameters, 'm');
}

// A move from a known place: the shorter of the absolute and the relative
// form.
template <class Absolute, class Relative>
std::string shortestMove(std::optional<int> fromColumn, std::optional<int> fromRow, int column,
                         int row, Absolute absolute, Relative relative) {
    const std::string direct = absolute(column, row);
    // One known coordinate is not enough for a relative move.
    if (!fromColumn || !fromRow) {
        return direct;
    }
    return shorter(direct, relative(*fromColumn, *fromRow, column, row));
}

}  // namespace

std::string ansiCursorMove(std::optional<int> fromColumn, std::optional<int> fromRow, int column,
                           int row) {
    return shortestMove(fromColumn, fromRow, column, row, ansiAbsolute, ansiRelative);
}

std::string avatarCursorMove(std::optional<int> fromColumn, std::optional<int> fromRow, int column,
                             int row) {
    return shortestMove(fromColumn, fromRow, column, row, avatarAbsolute, avatarRelative);
}

// The attribute passed as from must differ from the wanted one, as syncColour ensures, because an
// empty parameter list acts as a reset.
std::string ansiColour(std::optional<std::uint8_t> from, std::uint8_t attribute) {
    const std::string full = fullColour(attribute);
    if (!from) {
        return full;
    }
    const std::optional<std::string> changed = changedParameters(*from, attribute);
    // The full form can win even when no reset is needed: from 0x70 to 0x07 the changes are
    // "37;40", but the reset alone is "0". From 0x1E to 0x17 bright must go off, so only the full
    // form "0;44" will do.
    return changed ? shorter(full, csi(*changed, 'm')) : full;
}

std::string avatarColour(std::uint8_t attribute) {
    // Blink is a command of its own and follows the attribute: 0x9E is sent as attribute 0x1E and
    // then the blink command.
    std::string form{kAvatarLead, kAvatarAttribute, static_cast<char>(attribute & ~kBlink)};
    if ((attribute & kBlink) != 0) {
        form += kAvatarLead;
        form += kAvatarBlink;
    }
    return form;
}

}  // namespace qv
