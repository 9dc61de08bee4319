// Turns the bytes a terminal sends for its keys into the DOS console input
// stream: an ordinary key is its byte, an extended key is 0 followed by its
// PC scan code. A byte-at-a-time state machine: input split anywhere decodes
// the same.
//
// Recognised, in the common xterm and VT forms of the key-sequence table
// (base/KeySequences.h; ECMA-48 CSI is ESC [, SS3 is ESC O):
// - cursor keys CSI A..D and SS3 A..D; Home and End as CSI H/F, SS3 H/F,
//   CSI 1~ / 4~ and CSI 7~ / 8~; Ins CSI 2~, Del CSI 3~, PgUp CSI 5~, PgDn
//   CSI 6~. Modifier parameters (CSI 1;5A, CSI 5;3~) are ignored: Ctrl-Up is
//   Up.
// - the keypad in application mode: SS3 p..y are the digits 0..9, SS3 M is
//   Enter, SS3 j k l m n o X are * + , - . / =.
// - the Backspace key's DEL (7Fh) becomes the PC's backspace, 08h.
// - a NUL byte (Ctrl-@, Ctrl-Space) becomes the PC's Ctrl-@, 0 and scan
//   code 03h, so that it never takes the next key for a scan code.
// Any other complete sequence (function keys, focus and mouse reports) is
// dropped, so that it never reaches the module as a stray Esc. A sequence
// broken off by a byte that cannot continue it is dropped and the byte is
// decoded afresh.
//
// A lone Esc: after ESC the decoder holds it as pending. When the caller
// decides that nothing more will follow in time it calls expire(), and the
// pending bytes come out as typed (ESC alone gives 27; ESC [ gives 27, '[').
// ESC followed by a byte that starts no sequence gives 27 and that byte.
//
// Characters: on a UTF-8 terminal a character beyond ASCII arrives as UTF-8
// and is delivered as its code page 437 byte; one that the code page lacks,
// and a broken sequence, give nothing. On a code page 437 terminal the bytes
// pass as they are.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "terminal/TerminalGlyphs.h"

namespace qv {

struct KeySequence;

class TerminalKeyDecoder {
  public:
    // encoding: the terminal's character set.
    explicit TerminalKeyDecoder(GlyphEncoding encoding = GlyphEncoding::kCp437)
        : utf8_(encoding == GlyphEncoding::kUtf8) {}

    // Decodes one byte; finished keys are appended to the output.
    void feed(std::uint8_t byte);
    // true while an escape sequence (or a UTF-8 character) has begun but not
    // ended.
    bool pending() const { return state_ != State::kGround; }
    // Gives up the pending sequence: its bytes go out as typed (a cut UTF-8
    // character gives nothing).
    void expire();

    // The DOS input stream decoded so far; the reader takes from its front.
    std::deque<std::uint8_t>& output() { return output_; }
    const std::deque<std::uint8_t>& output() const { return output_; }

  private:
    enum class State { kGround, kEscape, kCsi, kSs3, kLinuxFunctionKey, kUtf8 };
    // Parameter bytes kept of one sequence; more are counted but not kept.
    static constexpr std::size_t kMaxParameters = 16;

    void ground(std::uint8_t byte);
    void escape(std::uint8_t byte);
    void controlSequence(std::uint8_t byte);
    void singleShift(std::uint8_t byte);
    void finishControlSequence(std::uint8_t final);
    void finishSingleShift(std::uint8_t final);
    // Appends the key of a row of the key-sequence table; nothing for none.
    void deliver(const KeySequence* sequence);
    void abandon(std::uint8_t byte);
    void startCharacter(std::uint8_t byte);
    void continueCharacter(std::uint8_t byte);
    void extendedKey(std::uint8_t scanCode);
    void startSequence(State state);
    // Back to the ground state, the pending sequence forgotten.
    void endSequence();
    // Keeps a parameter or intermediate byte of the pending sequence.
    void keepParameterByte(std::uint8_t byte);

    bool utf8_;
    State state_ = State::kGround;
    char32_t codePoint_ = 0;  // of the UTF-8 character being read
    int continuations_ = 0;   // its bytes still to come
    std::string typed_;       // the bytes of the pending sequence, as typed
    std::string parameters_;  // its parameter bytes, at most kMaxParameters
    std::deque<std::uint8_t> output_;
};

}  // namespace qv
