#include "bbshost/wire/KeySequenceTranslator.h"

#include <array>
#include <string_view>

#include "base/ControlBytes.h"
#include "base/KeySequences.h"
#include "terminal/ControlSequenceBytes.h"

namespace qv {

namespace {

constexpr char kCsiIntro = '[';
constexpr char kSs3Intro = 'O';

// The families of key sequences the host translates: every terminal's
// common forms, rxvt's modified cursor keys, the module's own forms and the
// keypad's digits and Enter.
constexpr KeyFamilies kHostFamilies =
    familyBit(KeyFamily::kCommon) | familyBit(KeyFamily::kRxvtModified) |
    familyBit(KeyFamily::kModuleForm) | familyBit(KeyFamily::kKeypadDigit);

struct ModuleForm {
    TerminalKey key;
    std::string_view form;
};

// The module's form of each key (its decoder's Esc [ finals); PgUp and PgDn
// are its previous and next page.
constexpr std::array<ModuleForm, 10> kModuleForms = {{
    {TerminalKey::kUp, "\x1b[A"},
    {TerminalKey::kDown, "\x1b[B"},
    {TerminalKey::kRight, "\x1b[C"},
    {TerminalKey::kLeft, "\x1b[D"},
    {TerminalKey::kHome, "\x1b[H"},
    {TerminalKey::kEnd, "\x1b[K"},
    {TerminalKey::kIns, "\x1b[R"},
    {TerminalKey::kDel, "\x1b[S"},
    {TerminalKey::kPgUp, "\x1b[D"},
    {TerminalKey::kPgDn, "\x1b[C"},
}};

// What the module is to get for a row of the table: the key's form, or the
// keypad key's character.
std::string_view formOf(const KeySequence& sequence) {
    if (sequence.key == TerminalKey::kCharacter) {
        return std::string_view(&sequence.character, 1);
    }
    for (const ModuleForm& form : kModuleForms) {
        if (form.key == sequence.key) {
            return form.form;
        }
    }
    return {};
}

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
    const KeySequence* sequence = findKeySequence(sent, kHostFamilies);
    if (sequence == nullptr || (modified && !sequence->modifiable)) {
        return {};
    }
    return formOf(*sequence);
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
