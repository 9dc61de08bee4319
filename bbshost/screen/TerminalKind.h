// The kinds of terminal a caller may have, and their one name table: the
// word of --terminal, the name in the host's log lines, and the DOOR32.SYS
// emulations that give the kind (0 ASCII to a plain terminal, 1 ANSI, 3 RIP
// and 4 MaxGfx to ANSI, 2 AVATAR to AVATAR/0).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// kTty: a terminal without ANSI or AVATAR; colours, cursor moves and
// clearing to the end of the line are not sent, and a clear screen is a new
// line. kAvatarPlus: AVATAR/0+.
enum class TerminalKind { kAnsi, kAvatar, kAvatarPlus, kTty };

struct TerminalKindNames {
    TerminalKind kind;
    const char* option;   // the word of --terminal
    const char* logName;  // in the session's log lines
    // Bit n set: the drop file's emulation n gives this kind.
    std::uint8_t emulations;
    // The kind's terminals answer DSR 6 with a cursor position report, so
    // that the host may probe them.
    bool reportsCursor;
};

// Every kind, in the order --help and the option's message name them.
constexpr TerminalKindNames kTerminalKinds[] = {
    {TerminalKind::kAnsi, "ansi", "ANSI", 1 << 1 | 1 << 3 | 1 << 4, true},
    {TerminalKind::kAvatar, "avatar", "AVATAR", 1 << 2, false},
    {TerminalKind::kAvatarPlus, "avatar+", "AVATAR/0+", 0, false},
    {TerminalKind::kTty, "tty", "ASCII", 1 << 0, false},
};

// The kind of a --terminal word; none for another word.
std::optional<TerminalKind> terminalKindOfOption(std::string_view word);
// The kind a drop file's emulation number gives; none for a number no kind
// takes.
std::optional<TerminalKind> terminalKindOfEmulation(int emulation);
// "ansi, avatar, avatar+ or tty".
std::string terminalOptionWords();
const char* terminalLogName(TerminalKind kind);
bool reportsCursor(TerminalKind kind);

}  // namespace qv
