/*
 * Answers questions about a terminal kind from its row in kTerminalKinds: lookups by option word
 * or emulation number scan the rows, and the rest index the table by the enumerator.
 */
#include "bbshost/screen/TerminalKind.h"

namespace qv {

const TerminalKindFacts& factsOf(TerminalKind kind) {
    // Indexing by enumerator holds because the header's static_assert checks the order of the
    // rows.
    return kTerminalKinds[static_cast<std::size_t>(kind)];
}

std::optional<TerminalKind> terminalKindOfOption(std::string_view word) {
    for (const TerminalKindFacts& facts : kTerminalKinds) {
        if (word == facts.option) {
            return facts.kind;
        }
    }
    return std::nullopt;
}

std::optional<TerminalKind> terminalKindOfEmulation(int emulation) {
    for (const TerminalKindFacts& facts : kTerminalKinds) {
        // The range test comes first because a negative shift count is undefined. Emulation 3
        // against the ANSI row, bits 1, 3 and 4 (26), gives 26 >> 3 & 1 = 1, so ANSI is returned.
        if (emulation >= 0 && emulation < 8 && (facts.emulations >> emulation & 1) != 0) {
            return facts.kind;
        }
    }
    return std::nullopt;
}

namespace {

// The kinds' words, each with its standard in brackets when withStandards.
std::string kindWords(bool withStandards) {
    std::string words;
    const std::size_t count = std::size(kTerminalKinds);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            words += i + 1 == count ? " or " : ", ";
        }
        words += kTerminalKinds[i].option;
        if (withStandards && kTerminalKinds[i].standard != nullptr) {
            words += std::string(" (") + kTerminalKinds[i].standard + ")";
        }
    }
    return words;
}

}  // namespace

std::string terminalOptionWords() {
    return kindWords(false);
}

std::string terminalHelpWords() {
    return kindWords(true);
}

const char* terminalLogName(TerminalKind kind) {
    return factsOf(kind).logName;
}

bool reportsCursor(TerminalKind kind) {
    return factsOf(kind).reportsCursor;
}

const TerminalForms* formsOf(TerminalKind kind, ColourForm colours) {
    const TerminalKindFacts& facts = factsOf(kind);
    // Null tells the caller to treat the terminal as a plain stream; otherwise the pointer is to a
    // shared static object that nobody frees.
    return facts.forms != nullptr ? &facts.forms(colours) : nullptr;
}

}  // namespace qv
