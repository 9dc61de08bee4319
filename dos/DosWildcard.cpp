/*
 * Matches a name against a pattern half by half: both are split the same way, and base and
 * extension must each match. Each half is walked forward once without backtracking, which suffices
 * because a star ends its half.
 */
#include "dos/DosWildcard.h"

namespace qv {
namespace {

struct NameHalves {
    std::string_view base;
    std::string_view extension;
};

NameHalves splitAtLastDot(std::string_view name) {
    if (name == "." || name == "..") {
        return {name, {}};
    }
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return {name, {}};
    }
    return {name.substr(0, dot), name.substr(dot + 1)};
}

char upperAscii(char ch) {
    return (ch >= 'a' && ch <= 'z') ? char(ch - 'a' + 'A') : ch;
}

// One half of a name against one half of a pattern.
bool matchesHalf(std::string_view text, std::string_view pattern) {
    std::size_t t = 0;
    for (char p : pattern) {
        if (p == '*') {
            return true;
        }
        if (p == '?') {
            // At the end of the text the ? takes nothing: AB? matches AB, while A?B fails on A at
            // its B.
            if (t < text.size()) {
                ++t;
            }
            continue;
        }
        if (t >= text.size() || upperAscii(text[t]) != upperAscii(p)) {
            return false;
        }
        ++t;
    }
    // Text left over is a mismatch: the pattern AB does not match ABC.
    return t == text.size();
}

}  // namespace

bool matchesDosPattern(std::string_view name, std::string_view pattern) {
    const NameHalves n = splitAtLastDot(name);
    const NameHalves p = splitAtLastDot(pattern);
    return matchesHalf(n.base, p.base) && matchesHalf(n.extension, p.extension);
}

bool hasDosWildcards(std::string_view pattern) {
    return pattern.find_first_of("*?") != std::string_view::npos;
}

}  // namespace qv
