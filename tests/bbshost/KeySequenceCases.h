// What terminals send for their keys, and what the module is to get for
// each through the host: the bytes its decoder reads, and the key codes it
// makes of them. Shared by the translator's, the session's and the
// end-to-end tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "input/KeyCodes.h"
#include "tests/support/TestNames.h"

namespace qv {

// The bytes with the control bytes and those from 7Fh up in hex, for a
// failing case.
inline std::string printable(const std::string& bytes) {
    std::string text;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", byte);
            text += hex;
        } else {
            text += c;
        }
    }
    return text;
}

struct KeySequenceCase {
    std::string what;
    std::string sent;
    std::string module;               // the bytes the module's decoder reads
    std::vector<std::uint16_t> keys;  // the codes it makes of them
};

inline const std::vector<KeySequenceCase> kKeySequenceCases = {
    // The cursor keys: xterm, VT and PuTTY, in normal and application mode,
    // with modifiers (xterm's CSI 1;m, old xterms' SS3 m), and rxvt's Shift
    // and Ctrl forms.
    {"Up", "\x1b[A", "\x1b[A", {key::kUp}},
    {"Down", "\x1b[B", "\x1b[B", {key::kDown}},
    {"Right", "\x1b[C", "\x1b[C", {key::kRight}},
    {"Left", "\x1b[D", "\x1b[D", {key::kLeft}},
    {"application Up", "\x1bOA", "\x1b[A", {key::kUp}},
    {"application Down", "\x1bOB", "\x1b[B", {key::kDown}},
    {"application Right", "\x1bOC", "\x1b[C", {key::kRight}},
    {"application Left", "\x1bOD", "\x1b[D", {key::kLeft}},
    {"Ctrl Up", "\x1b[1;5A", "\x1b[A", {key::kUp}},
    {"Shift Right", "\x1b[1;2C", "\x1b[C", {key::kRight}},
    {"old xterm Alt Down", "\x1bO3B", "\x1b[B", {key::kDown}},
    {"rxvt Shift Up", "\x1b[a", "\x1b[A", {key::kUp}},
    {"rxvt Ctrl Left", "\x1bOd", "\x1b[D", {key::kLeft}},
    // Home and End: xterm, the application forms, VT220 and the Linux
    // console (1~ 4~), rxvt (7~ 8~ and its modified forms).
    {"Home", "\x1b[H", "\x1b[H", {key::kHome}},
    {"application Home", "\x1bOH", "\x1b[H", {key::kHome}},
    {"VT Home", "\x1b[1~", "\x1b[H", {key::kHome}},
    {"rxvt Home", "\x1b[7~", "\x1b[H", {key::kHome}},
    {"Ctrl Home", "\x1b[1;5H", "\x1b[H", {key::kHome}},
    {"rxvt Shift Home", "\x1b[7$", "\x1b[H", {key::kHome}},
    {"End", "\x1b[F", "\x1b[K", {key::kEnd}},
    {"application End", "\x1bOF", "\x1b[K", {key::kEnd}},
    {"VT End", "\x1b[4~", "\x1b[K", {key::kEnd}},
    {"rxvt End", "\x1b[8~", "\x1b[K", {key::kEnd}},
    {"Ctrl End", "\x1b[1;5F", "\x1b[K", {key::kEnd}},
    {"rxvt Ctrl End", "\x1b[8^", "\x1b[K", {key::kEnd}},
    // Ins and Del, PgUp and PgDn (the module's previous and next page).
    {"Ins", "\x1b[2~", "\x1b[R", {key::kIns}},
    {"Del", "\x1b[3~", "\x1b[S", {key::kDel}},
    {"Ctrl Del", "\x1b[3;5~", "\x1b[S", {key::kDel}},
    {"PgUp", "\x1b[5~", "\x1b[D", {key::kLeft}},
    {"PgDn", "\x1b[6~", "\x1b[C", {key::kRight}},
    {"Shift PgDn", "\x1b[6;2~", "\x1b[C", {key::kRight}},
    // The module's own forms of End, Ins and Del.
    {"module End", "\x1b[K", "\x1b[K", {key::kEnd}},
    {"module Ins", "\x1b[R", "\x1b[R", {key::kIns}},
    {"module Del", "\x1b[S", "\x1b[S", {key::kDel}},
    // The keypad in application mode: digits (the module's cursor layout)
    // and Enter.
    {"keypad 8", "\x1bOx", "8", {'8'}},
    {"keypad 0", "\x1bOp", "0", {'0'}},
    {"keypad Enter", "\x1bOM", "\r", {13}},
    // Dropped: function keys (xterm, VT220, the Linux console), modified
    // F3, Shift-Tab, focus and mouse reports, a cursor position report, a
    // device attributes answer.
    {"F1", "\x1bOP", "", {}},
    {"F4", "\x1bOS", "", {}},
    {"F5", "\x1b[15~", "", {}},
    {"F12", "\x1b[24~", "", {}},
    {"Ctrl F3", "\x1b[1;5R", "", {}},
    {"Linux console F1", "\x1b[[A", "", {}},
    {"Shift Tab", "\x1b[Z", "", {}},
    {"focus in", "\x1b[I", "", {}},
    {"focus out", "\x1b[O", "", {}},
    {"SGR mouse", "\x1b[<0;12;5M", "", {}},
    {"cursor position report", "\x1b[24;80R", "", {}},
    {"device attributes", "\x1b[?1;2c", "", {}},
};

// How a case prints in a test's output.
inline void PrintTo(const KeySequenceCase& c, std::ostream* out) {
    *out << c.what << " (" << printable(c.sent) << ")";
}

}  // namespace qv
