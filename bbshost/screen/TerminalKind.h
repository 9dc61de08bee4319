// The kinds of terminal a caller may have, and their one table: each kind's
// row holds all that the host knows of the kind (its words, its drawing, its
// display files, its user-record flags, whether it is probed), and the code
// asks the row by what it needs, never the kind by name. A new kind is a new
// enumerator and its row, in the same place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bbshost/screen/TerminalForms.h"
#include "host/HostServices.h"

namespace qv {

// kTty: a terminal without ANSI or AVATAR; colours, cursor moves and
// clearing to the end of the line are not sent, and a clear screen is a new
// line. kAvatarPlus: AVATAR/0+.
enum class TerminalKind { kAnsi, kAvatar, kAvatarPlus, kTty };

struct TerminalKindFacts {
    TerminalKind kind;
    const char* option;  // the word of --terminal
    // The standard --help names after the word, none when the word says it.
    const char* standard;
    const char* logName;  // in the session's log lines
    // Bit n set: the drop file's emulation n (0 ASCII, 1 ANSI, 2 AVATAR,
    // 3 RIP, 4 MaxGfx) gives this kind.
    std::uint8_t emulations;
    // The forms of a kind that addresses its cursor, given the caller's
    // colour form (ColourForm, used by the ANSI forms); none for a kind
    // drawn as a teletype's stream.
    const TerminalForms& (*forms)(ColourForm colours);
    // The extension of display files in the kind's own codes, tried before
    // .ANS and .ASC; none for a kind that has no own display files.
    const char* displayFileExtension;
    // The caller's terminal flags in the user record the module reads.
    std::uint32_t terminalFlags;
    // The kind's terminals answer DSR 6 with a cursor position report, so
    // that the host may probe them.
    bool reportsCursor;
};

// Every kind at the index of its enumerator, in the order --help and the
// option's message name them.
constexpr TerminalKindFacts kTerminalKinds[] = {
    {TerminalKind::kAnsi, "ansi", nullptr, "ANSI", 1 << 1 | 1 << 3 | 1 << 4, &ansiForms, nullptr,
     kTerminalAnsiOrAvatar, true},
    {TerminalKind::kAvatar, "avatar", "AVATAR/0", "AVATAR", 1 << 2, &avatarForms, ".AVT",
     kTerminalAnsiOrAvatar, false},
    {TerminalKind::kAvatarPlus, "avatar+", "AVATAR/0+", "AVATAR/0+", 0, &avatarPlusForms, ".AVT",
     kTerminalAnsiOrAvatar, false},
    {TerminalKind::kTty, "tty", nullptr, "ASCII", 1 << 0, nullptr, nullptr, 0, false},
};

constexpr bool rowsInKindOrder() {
    for (std::size_t i = 0; i < std::size(kTerminalKinds); ++i) {
        if (static_cast<std::size_t>(kTerminalKinds[i].kind) != i) {
            return false;
        }
    }
    return true;
}
static_assert(rowsInKindOrder(), "each kind's row is at the index of its enumerator");

// The kind of a caller of whom nothing else is said: without --terminal,
// and for a drop file's emulation that no kind takes.
constexpr TerminalKind kDefaultTerminalKind = TerminalKind::kAnsi;

// The row of a kind.
const TerminalKindFacts& factsOf(TerminalKind kind);

// The kind of a --terminal word; none for another word.
std::optional<TerminalKind> terminalKindOfOption(std::string_view word);
// The kind a drop file's emulation number gives; none for a number no kind
// takes.
std::optional<TerminalKind> terminalKindOfEmulation(int emulation);
// "ansi, avatar, avatar+ or tty".
std::string terminalOptionWords();
// "ansi, avatar (AVATAR/0), avatar+ (AVATAR/0+) or tty", for --help.
std::string terminalHelpWords();
const char* terminalLogName(TerminalKind kind);
bool reportsCursor(TerminalKind kind);
// The forms of a kind that addresses its cursor (colours: the ANSI forms'
// colour form); none for a kind drawn as a teletype's stream.
const TerminalForms* formsOf(TerminalKind kind, ColourForm colours = ColourForm::kBoldBright);

}  // namespace qv
