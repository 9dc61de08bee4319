// The key sequences of today's terminals and the keys they name, once: the
// console's key decoder makes PC scan codes of them, the host's key
// translator the forms of the module's decoder. CSI is Esc [ and SS3 is
// Esc O (ECMA-48); a sequence is listed without its modifier parameter.
#pragma once

#include <cstdint>
#include <string_view>

namespace qv {

// A key that a terminal names by a sequence.
enum class TerminalKey : std::uint8_t {
    kUp,
    kDown,
    kRight,
    kLeft,
    kHome,
    kEnd,
    kIns,
    kDel,
    kPgUp,
    kPgDn,
    // A key of the keypad in application mode: it stands for a character.
    kCharacter,
};

// The groups of forms; each reader knows the groups it was made for.
enum class KeyFamily : std::uint8_t {
    // xterm, VT220, PuTTY and the Linux console: the cursor keys in normal
    // and application mode, Home and End (also rxvt's 7~ and 8~), Ins, Del,
    // PgUp, PgDn.
    kCommon,
    // rxvt's cursor keys with Shift (CSI a..d) or Ctrl (SS3 a..d).
    kRxvtModified,
    // The module's own forms of End, Ins and Del (CSI K, R, S).
    kModuleForm,
    // The keypad's digits and Enter.
    kKeypadDigit,
    // The keypad's * + , - . / =.
    kKeypadOperator,
};

// A set of families, one bit each.
using KeyFamilies = unsigned;

constexpr KeyFamilies familyBit(KeyFamily family) {
    return 1u << static_cast<unsigned>(family);
}

struct KeySequence {
    // As sent, without a modifier parameter: CSI 1;5A is looked up as CSI A,
    // CSI 5;5~ as CSI 5~.
    std::string_view sent;
    TerminalKey key;
    // The character of a keypad key; 0 for the others.
    char character;
    // Whether the sequence still names the key when a modifier comes with it
    // (xterm's CSI 1;5A is Ctrl-Up; CSI 1;5R is F3, not Ins).
    bool modifiable;
    KeyFamily family;
};

inline constexpr KeySequence kKeySequences[] = {
    {"\x1b[A", TerminalKey::kUp, 0, true, KeyFamily::kCommon},
    {"\x1b[B", TerminalKey::kDown, 0, true, KeyFamily::kCommon},
    {"\x1b[C", TerminalKey::kRight, 0, true, KeyFamily::kCommon},
    {"\x1b[D", TerminalKey::kLeft, 0, true, KeyFamily::kCommon},
    {"\x1bOA", TerminalKey::kUp, 0, true, KeyFamily::kCommon},
    {"\x1bOB", TerminalKey::kDown, 0, true, KeyFamily::kCommon},
    {"\x1bOC", TerminalKey::kRight, 0, true, KeyFamily::kCommon},
    {"\x1bOD", TerminalKey::kLeft, 0, true, KeyFamily::kCommon},
    {"\x1b[H", TerminalKey::kHome, 0, true, KeyFamily::kCommon},
    {"\x1bOH", TerminalKey::kHome, 0, true, KeyFamily::kCommon},
    {"\x1b[1~", TerminalKey::kHome, 0, true, KeyFamily::kCommon},
    {"\x1b[7~", TerminalKey::kHome, 0, true, KeyFamily::kCommon},
    {"\x1b[F", TerminalKey::kEnd, 0, true, KeyFamily::kCommon},
    {"\x1bOF", TerminalKey::kEnd, 0, true, KeyFamily::kCommon},
    {"\x1b[4~", TerminalKey::kEnd, 0, true, KeyFamily::kCommon},
    {"\x1b[8~", TerminalKey::kEnd, 0, true, KeyFamily::kCommon},
    {"\x1b[2~", TerminalKey::kIns, 0, true, KeyFamily::kCommon},
    {"\x1b[3~", TerminalKey::kDel, 0, true, KeyFamily::kCommon},
    {"\x1b[5~", TerminalKey::kPgUp, 0, true, KeyFamily::kCommon},
    {"\x1b[6~", TerminalKey::kPgDn, 0, true, KeyFamily::kCommon},
    {"\x1b[a", TerminalKey::kUp, 0, false, KeyFamily::kRxvtModified},
    {"\x1b[b", TerminalKey::kDown, 0, false, KeyFamily::kRxvtModified},
    {"\x1b[c", TerminalKey::kRight, 0, false, KeyFamily::kRxvtModified},
    {"\x1b[d", TerminalKey::kLeft, 0, false, KeyFamily::kRxvtModified},
    {"\x1bOa", TerminalKey::kUp, 0, false, KeyFamily::kRxvtModified},
    {"\x1bOb", TerminalKey::kDown, 0, false, KeyFamily::kRxvtModified},
    {"\x1bOc", TerminalKey::kRight, 0, false, KeyFamily::kRxvtModified},
    {"\x1bOd", TerminalKey::kLeft, 0, false, KeyFamily::kRxvtModified},
    {"\x1b[K", TerminalKey::kEnd, 0, false, KeyFamily::kModuleForm},
    {"\x1b[R", TerminalKey::kIns, 0, false, KeyFamily::kModuleForm},
    {"\x1b[S", TerminalKey::kDel, 0, false, KeyFamily::kModuleForm},
    {"\x1bOp", TerminalKey::kCharacter, '0', false, KeyFamily::kKeypadDigit},
    {"\x1bOq", TerminalKey::kCharacter, '1', false, KeyFamily::kKeypadDigit},
    {"\x1bOr", TerminalKey::kCharacter, '2', false, KeyFamily::kKeypadDigit},
    {"\x1bOs", TerminalKey::kCharacter, '3', false, KeyFamily::kKeypadDigit},
    {"\x1bOt", TerminalKey::kCharacter, '4', false, KeyFamily::kKeypadDigit},
    {"\x1bOu", TerminalKey::kCharacter, '5', false, KeyFamily::kKeypadDigit},
    {"\x1bOv", TerminalKey::kCharacter, '6', false, KeyFamily::kKeypadDigit},
    {"\x1bOw", TerminalKey::kCharacter, '7', false, KeyFamily::kKeypadDigit},
    {"\x1bOx", TerminalKey::kCharacter, '8', false, KeyFamily::kKeypadDigit},
    {"\x1bOy", TerminalKey::kCharacter, '9', false, KeyFamily::kKeypadDigit},
    {"\x1bOM", TerminalKey::kCharacter, '\r', false, KeyFamily::kKeypadDigit},
    {"\x1bOj", TerminalKey::kCharacter, '*', false, KeyFamily::kKeypadOperator},
    {"\x1bOk", TerminalKey::kCharacter, '+', false, KeyFamily::kKeypadOperator},
    {"\x1bOl", TerminalKey::kCharacter, ',', false, KeyFamily::kKeypadOperator},
    {"\x1bOm", TerminalKey::kCharacter, '-', false, KeyFamily::kKeypadOperator},
    {"\x1bOn", TerminalKey::kCharacter, '.', false, KeyFamily::kKeypadOperator},
    {"\x1bOo", TerminalKey::kCharacter, '/', false, KeyFamily::kKeypadOperator},
    {"\x1bOX", TerminalKey::kCharacter, '=', false, KeyFamily::kKeypadOperator},
};

// The row of families whose form is sent (no two rows share a form); null
// when none of those families has it.
constexpr const KeySequence* findKeySequence(std::string_view sent, KeyFamilies families) {
    for (const KeySequence& row : kKeySequences) {
        if ((families & familyBit(row.family)) != 0 && row.sent == sent) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace qv
