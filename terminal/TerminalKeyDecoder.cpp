#include "terminal/TerminalKeyDecoder.h"

#include <array>
#include <optional>

#include "base/ControlBytes.h"
#include "base/KeySequences.h"
#include "codepage/Cp437.h"
#include "terminal/ControlSequenceBytes.h"

namespace qv {

namespace {

// PC scan codes of the extended keys.
namespace scan {
constexpr std::uint8_t kCtrlAt = 0x03;
constexpr std::uint8_t kHome = 0x47;
constexpr std::uint8_t kUp = 0x48;
constexpr std::uint8_t kPgUp = 0x49;
constexpr std::uint8_t kLeft = 0x4B;
constexpr std::uint8_t kRight = 0x4D;
constexpr std::uint8_t kEnd = 0x4F;
constexpr std::uint8_t kDown = 0x50;
constexpr std::uint8_t kPgDn = 0x51;
constexpr std::uint8_t kIns = 0x52;
constexpr std::uint8_t kDel = 0x53;
}  // namespace scan

// The families of key sequences the console knows. Every modifier is
// ignored: CSI 1;5A is Up, SS3 5p is the keypad's 0.
constexpr KeyFamilies kConsoleFamilies = familyBit(KeyFamily::kCommon) |
                                         familyBit(KeyFamily::kKeypadDigit) |
                                         familyBit(KeyFamily::kKeypadOperator);

struct KeyScanCode {
    TerminalKey key;
    std::uint8_t scanCode;
};

// The PC's scan code of each key that a sequence names.
constexpr std::array<KeyScanCode, 10> kScanCodes = {{
    {TerminalKey::kUp, scan::kUp},
    {TerminalKey::kDown, scan::kDown},
    {TerminalKey::kRight, scan::kRight},
    {TerminalKey::kLeft, scan::kLeft},
    {TerminalKey::kHome, scan::kHome},
    {TerminalKey::kEnd, scan::kEnd},
    {TerminalKey::kIns, scan::kIns},
    {TerminalKey::kDel, scan::kDel},
    {TerminalKey::kPgUp, scan::kPgUp},
    {TerminalKey::kPgDn, scan::kPgDn},
}};

std::uint8_t scanCodeOf(TerminalKey key) {
    for (const KeyScanCode& code : kScanCodes) {
        if (code.key == key) {
            return code.scanCode;
        }
    }
    return 0;
}

// The first parameter of a sequence: its leading decimal digits, or 0.
int firstParameter(const std::string& parameters) {
    int value = 0;
    for (char c : parameters) {
        if (c < '0' || c > '9' || value > 1000) {
            break;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

void TerminalKeyDecoder::feed(std::uint8_t byte) {
    switch (state_) {
        case State::kGround:
            ground(byte);
            break;
        case State::kEscape:
            escape(byte);
            break;
        case State::kCsi:
            controlSequence(byte);
            break;
        case State::kSs3:
            singleShift(byte);
            break;
        case State::kUtf8:
            continueCharacter(byte);
            break;
        case State::kLinuxFunctionKey:
            // The Linux console's F1..F5 are CSI [ A..E: the letter ends them.
            state_ = State::kGround;
            break;
    }
}

void TerminalKeyDecoder::expire() {
    for (char c : typed_) {
        output_.push_back(static_cast<std::uint8_t>(c));
    }
    endSequence();
}

void TerminalKeyDecoder::startSequence(State state) {
    state_ = state;
    parameters_.clear();
}

void TerminalKeyDecoder::endSequence() {
    typed_.clear();
    parameters_.clear();
    state_ = State::kGround;
}

void TerminalKeyDecoder::keepParameterByte(std::uint8_t byte) {
    typed_.push_back(static_cast<char>(byte));
    if (parameters_.size() < kMaxParameters) {
        parameters_.push_back(static_cast<char>(byte));
    }
    // An endless parameter string is no key: stop keeping it as typed.
    if (typed_.size() > kMaxParameters + 2) {
        typed_.resize(kMaxParameters + 2);
    }
}

void TerminalKeyDecoder::ground(std::uint8_t byte) {
    if (byte == control::kEscape) {
        typed_.assign(1, static_cast<char>(control::kEscape));
        startSequence(State::kEscape);
    } else if (byte == control::kDelete) {
        output_.push_back(control::kBackspace);
    } else if (byte == 0) {
        // In the DOS stream a bare 0 announces a scan code: the terminal's
        // NUL (Ctrl-@, Ctrl-Space) goes in as the PC gives Ctrl-@.
        extendedKey(scan::kCtrlAt);
    } else if (utf8_ && byte >= 0x80) {
        startCharacter(byte);
    } else {
        output_.push_back(byte);
    }
}

void TerminalKeyDecoder::escape(std::uint8_t byte) {
    if (byte == '[' || byte == 'O') {
        typed_.push_back(static_cast<char>(byte));
        startSequence(byte == '[' ? State::kCsi : State::kSs3);
        return;
    }
    // Esc, then a key that starts no sequence (Alt with a key, or two Escs).
    output_.push_back(control::kEscape);
    endSequence();
    ground(byte);
}

void TerminalKeyDecoder::controlSequence(std::uint8_t byte) {
    if (isParameterByte(byte) || isIntermediateByte(byte)) {
        keepParameterByte(byte);
        return;
    }
    if (byte == '[' && parameters_.empty()) {
        typed_.clear();
        state_ = State::kLinuxFunctionKey;
        return;
    }
    if (isFinalByte(byte)) {
        finishControlSequence(byte);
        return;
    }
    abandon(byte);
}

void TerminalKeyDecoder::singleShift(std::uint8_t byte) {
    if (isParameterByte(byte)) {
        // Old xterms put a modifier between SS3 and the final byte.
        keepParameterByte(byte);
        return;
    }
    if (isFinalByte(byte)) {
        finishSingleShift(byte);
        return;
    }
    abandon(byte);
}

void TerminalKeyDecoder::finishControlSequence(std::uint8_t final) {
    std::string sent = "\x1b[";
    if (final == '~') {
        sent += std::to_string(firstParameter(parameters_));
    }
    sent += static_cast<char>(final);
    endSequence();
    deliver(findKeySequence(sent, kConsoleFamilies));
}

void TerminalKeyDecoder::finishSingleShift(std::uint8_t final) {
    std::string sent = "\x1bO";
    sent += static_cast<char>(final);
    endSequence();
    deliver(findKeySequence(sent, kConsoleFamilies));
}

void TerminalKeyDecoder::deliver(const KeySequence* sequence) {
    if (sequence == nullptr) {
        return;
    }
    if (sequence->key == TerminalKey::kCharacter) {
        output_.push_back(static_cast<std::uint8_t>(sequence->character));
    } else {
        extendedKey(scanCodeOf(sequence->key));
    }
}

void TerminalKeyDecoder::abandon(std::uint8_t byte) {
    endSequence();
    ground(byte);
}

void TerminalKeyDecoder::startCharacter(std::uint8_t byte) {
    // Lead bytes C2h..F4h start a character of two, three or four bytes;
    // anything else here is no character and is dropped.
    if (byte < 0xC2 || byte > 0xF4) {
        return;
    }
    continuations_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    codePoint_ = byte & (0x3F >> continuations_);
    typed_.clear();
    state_ = State::kUtf8;
}

void TerminalKeyDecoder::continueCharacter(std::uint8_t byte) {
    if ((byte & 0xC0) != 0x80) {
        state_ = State::kGround;  // cut short: the character is lost
        ground(byte);
        return;
    }
    codePoint_ = codePoint_ << 6 | (byte & 0x3F);
    if (--continuations_ > 0) {
        return;
    }
    state_ = State::kGround;
    if (std::optional<std::uint8_t> ch = unicodeToCp437(codePoint_)) {
        output_.push_back(*ch);
    }
}

void TerminalKeyDecoder::extendedKey(std::uint8_t scanCode) {
    output_.push_back(0);
    output_.push_back(scanCode);
}

}  // namespace qv
