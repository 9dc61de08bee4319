#include "bbshost/screen/TerminalKind.h"

namespace qv {

std::optional<TerminalKind> terminalKindOfOption(std::string_view word) {
    for (const TerminalKindNames& names : kTerminalKinds) {
        if (word == names.option) {
            return names.kind;
        }
    }
    return std::nullopt;
}

std::optional<TerminalKind> terminalKindOfEmulation(int emulation) {
    for (const TerminalKindNames& names : kTerminalKinds) {
        if (emulation >= 0 && emulation < 8 && (names.emulations >> emulation & 1) != 0) {
            return names.kind;
        }
    }
    return std::nullopt;
}

std::string terminalOptionWords() {
    std::string words;
    const std::size_t count = std::size(kTerminalKinds);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            words += i + 1 == count ? " or " : ", ";
        }
        words += kTerminalKinds[i].option;
    }
    return words;
}

bool reportsCursor(TerminalKind kind) {
    for (const TerminalKindNames& names : kTerminalKinds) {
        if (names.kind == kind) {
            return names.reportsCursor;
        }
    }
    return false;
}

const char* terminalLogName(TerminalKind kind) {
    for (const TerminalKindNames& names : kTerminalKinds) {
        if (names.kind == kind) {
            return names.logName;
        }
    }
    return "";
}

}  // namespace qv
