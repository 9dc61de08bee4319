/*
 * Judges what is known of a terminal: whether its window is too small, and which colour form its
 * type name implies, by a search of the family table that ignores case.
 */
#include "bbshost/wire/CallerTerminal.h"

#include <cctype>

namespace qv {

// 80 by 24 is enough, 79 by 50 is not; an unknown size gives false.
bool tooSmall(const std::optional<TerminalSize>& size) {
    return size && (size->columns < kNeededSize.columns || size->rows < kNeededSize.rows);
}

namespace {

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative char values, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool inFamily(std::string_view type, std::string_view family) {
    if (type.size() < family.size() || !sameLetters(type.substr(0, family.size()), family)) {
        return false;
    }
    if (type.size() == family.size()) {
        return true;
    }
    // "vt100" is of family "vt" and "xterm-256color" of "xterm", but "sterm" is not of "st".
    const char next = type[family.size()];
    return next == '-' || next == '.' || std::isdigit(static_cast<unsigned char>(next)) != 0;
}

}  // namespace

std::optional<ColourForm> colourFormOfType(std::string_view type) {
    for (const TerminalTypeFamily& family : kTerminalTypeFamilies) {
        if (inFamily(type, family.name)) {
            return family.colours;
        }
    }
    return std::nullopt;
}

}  // namespace qv
