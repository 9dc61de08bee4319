#include "bbshost/session/KeySequenceTranslator.h"

#include <string_view>

#include "base/ControlBytes.h"
#include "platform/ControlSequenceBytes.h"

namespace qv {

namespace {

constexpr char kCsiIntro = '[';
constexpr char kSs3Intro = 'O';

// The module's forms (its decoder's Esc [ finals).
constexpr std::string_view kUp = "\x1b[A";
constexpr std::string_view kDown = "\x1b[B";
constexpr std::string_view kRight = "\x1b[C";
constexpr std::string_view kLeft = "\x1b[D";
constexpr std::string_view kHome = "\x1b[H";
constexpr std::string_view kEnd = "\x1b[K";
constexpr std::string_view kIns = "\x1b[R";
constexpr std::string_view kDel = "\x1b[S";

struct KeyForm {
    // The sequence as a terminal sends it, its modifier parameter left out
    // (CSI 1;5A is looked up as CSI A, CSI 5;5~ and rxvt's CSI 5^ as CSI 5~).
    std::string_view sent;
    std::string_view module;
    // Whether the sequence still names the key with a modifier.
    bool modifiable;
};

// What terminals send for the keys the module knows, as termbox2 keeps it:
// xterm, PuTTY, VT220 and the Linux console (CSI), the cursor keys in
// application mode (SS3), rxvt (n~ for Home and End, a..d with Shift or
// Ctrl), and the keypad in application mode.
constexpr KeyForm kKeyForms[] = {
    {"\x1b[A", kUp, true},
    {"\x1b[B", kDown, true},
    {"\x1b[C", kRight, true},
    {"\x1b[D", kLeft, true},
    {"\x1bOA", kUp, true},
    {"\x1bOB", kDown, true},
    {"\x1bOC", kRight, true},
    {"\x1bOD", kLeft, true},
    {"\x1b[a", kUp, false},
    {"\x1b[b", kDown, false},
    {"\x1b[c", kRight, false},
    {"\x1b[d", kLeft, false},
    {"\x1bOa", kUp, false},
    {"\x1bOb", kDown, false},
    {"\x1bOc", kRight, false},
    {"\x1bOd", kLeft, false},
    {"\x1b[H", kHome, true},
    {"\x1bOH", kHome, true},
    {"\x1b[1~", kHome, true},
    {"\x1b[7~", kHome, true},
    {"\x1b[F", kEnd, true},
    {"\x1bOF", kEnd, true},
    {"\x1b[4~", kEnd, true},
    {"\x1b[8~", kEnd, true},
    {"\x1b[2~", kIns, true},
    {"\x1b[3~", kDel, true},
    {"\x1b[5~", kLeft, true},
    {"\x1b[6~", kRight, true},
    // The module's own End, Ins and Del; with a modifier CSI R and S are
    // xterm's F3 and F4.
    {"\x1b[K", kEnd, false},
    {"\x1b[R", kIns, false},
    {"\x1b[S", kDel, false},
    {"\x1bOp", "0", false},
    {"\x1bOq", "1", false},
    {"\x1bOr", "2", false},
    {"\x1bOs", "3", false},
    {"\x1bOt", "4", false},
    {"\x1bOu", "5", false},
    {"\x1bOv", "6", false},
    {"\x1bOw", "7", false},
    {"\x1bOx", "8", false},
    {"\x1bOy", "9", false},
    {"\x1bOM", "\r", false},
};

bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The final bytes of CSI n ~ and of rxvt's Shift, Ctrl and Ctrl-Shift forms
// of the same keys.
bool isTildeFinal(std::uint8_t final) {
    return final == '~' || final == '$' || final == '^' || final == '@';
}

// The module's form of a finished sequence; empty when it names no key the
// module knows.
std::string_view moduleForm(char intro, std::string_view parameters, std::uint8_t final) {
    std::string sent = "\x1b";
    sent += intro;
    bool modified = false;
    if (intro == kCsiIntro && isTildeFinal(final)) {
        const std::size_t modifierAt = parameters.find(';');
        sent.append(parameters.substr(0, modifierAt));
        sent += '~';
        modified = final != '~' || modifierAt != std::string_view::npos;
    } else {
        sent += static_cast<char>(final);
        modified = !parameters.empty();
    }
    for (const KeyForm& form : kKeyForms) {
        if (form.sent == sent && (form.modifiable || !modified)) {
            return form.module;
        }
    }
    return {};
}

}  // namespace

void KeySequenceTranslator::feed(std::uint8_t byte, std::string& keys) {
    switch (state_) {
        case State::kGround:
            ground(byte, keys);
            break;
        case State::kEscape:
            escape(byte, keys);
            break;
        case State::kCsi:
            controlSequence(byte, keys);
            break;
        case State::kSs3:
            // Old xterms put a modifier between SS3 and the final byte.
            sequenceByte(byte, false, keys);
            break;
        case State::kLinuxFunctionKey:
            // F1..F5 of the Linux console are CSI [ A..E: the letter ends them.
            reset();
            break;
    }
}

void KeySequenceTranslator::release(std::string& keys) {
    keys += held_;
    reset();
}

void KeySequenceTranslator::reset() {
    state_ = State::kGround;
    held_.clear();
    parameters_.clear();
}

void KeySequenceTranslator::keep(std::uint8_t byte) {
    if (held_.size() < kMaxKept) {
        held_ += static_cast<char>(byte);
    }
}

void KeySequenceTranslator::keepParameter(std::uint8_t byte) {
    keep(byte);
    if (parameters_.size() < kMaxKept) {
        parameters_ += static_cast<char>(byte);
    }
}

void KeySequenceTranslator::ground(std::uint8_t byte, std::string& keys) {
    if (byte != control::kEscape) {
        keys += static_cast<char>(byte);
        return;
    }
    held_.assign(1, static_cast<char>(control::kEscape));
    state_ = State::kEscape;
}

void KeySequenceTranslator::escape(std::uint8_t byte, std::string& keys) {
    if (byte == kCsiIntro || byte == kSs3Intro) {
        keep(byte);
        state_ = byte == kCsiIntro ? State::kCsi : State::kSs3;
        return;
    }
    // Esc, then a key that starts no sequence (Alt with a key, or a second
    // Esc, which is held in its turn).
    keys += static_cast<char>(control::kEscape);
    reset();
    ground(byte, keys);
}

void KeySequenceTranslator::controlSequence(std::uint8_t byte, std::string& keys) {
    if (byte == kCsiIntro && held_.size() == 2) {
        state_ = State::kLinuxFunctionKey;
        return;
    }
    // rxvt ends its Shift forms of CSI n ~ with '$', which ECMA-48 counts as
    // an intermediate byte.
    if (byte == '$' && allDigits(parameters_)) {
        finish(byte, keys);
        return;
    }
    sequenceByte(byte, isIntermediateByte(byte), keys);
}

void KeySequenceTranslator::sequenceByte(std::uint8_t byte, bool intermediate, std::string& keys) {
    if (isParameterByte(byte) || intermediate) {
        keepParameter(byte);
        return;
    }
    if (isFinalByte(byte)) {
        finish(byte, keys);
        return;
    }
    abandon(byte, keys);
}

void KeySequenceTranslator::finish(std::uint8_t final, std::string& keys) {
    keys.append(moduleForm(held_[1], parameters_, final));
    reset();
}

void KeySequenceTranslator::abandon(std::uint8_t byte, std::string& keys) {
    reset();
    ground(byte, keys);
}

}  // namespace qv
