// The key sequences of today's terminals, translated at the wire into the
// forms that the module's key decoder knows (Esc [ A B C D H K R S), or
// dropped. A byte-at-a-time state machine whose state lives in the object:
// input cut anywhere translates the same.
//
// Translated, by the key-sequence table of base/KeySequences.h (CSI is
// Esc [, SS3 is Esc O; a modifier parameter, as in CSI 1;5A for Ctrl-Up or
// CSI 5;5~ for Ctrl-PgUp, is ignored, and so are rxvt's modified forms
// CSI a..d, SS3 a..d and CSI n ^ $ @):
//   Up Down Right Left  CSI A..D, SS3 A..D            to CSI A..D
//   Home                CSI H, SS3 H, CSI 1~, CSI 7~  to CSI H
//   End                 CSI F, SS3 F, CSI 4~, CSI 8~  to CSI K
//   Ins, Del            CSI 2~, CSI 3~                to CSI R, CSI S
//   PgUp, PgDn          CSI 5~, CSI 6~                to CSI D, CSI C (the
//                                                     module's previous and
//                                                     next page)
//   the keypad in application mode: SS3 p..y to the digits 0..9, SS3 M to CR.
// The module's own forms CSI K, R and S pass as they are.
// Every other complete CSI or SS3 sequence (function keys, the Linux
// console's CSI [ A..E, focus and mouse reports, modified K R S) is dropped,
// so that it never reaches the module as a lone Esc. A sequence broken off
// by a byte that cannot continue it is dropped, and that byte is translated
// afresh.
//
// A lone Esc: Esc, and what follows of a sequence not yet complete, is held
// back until the sequence ends. When nothing more comes, the session calls
// release() and the held bytes go on as they came: Esc alone is Esc to the
// module, which then waits for a following byte as it always does. Esc
// followed by a byte that starts no sequence goes on at once with that byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qv {

class KeySequenceTranslator {
  public:
    // How long the session lets a held sequence wait for its next byte before
    // it releases it: two timer ticks, as long as the module's decoder waits
    // between the bytes of a sequence, so that a sequence whose bytes come
    // that close reaches the module whole, and a lone Esc costs at most this
    // beside the decoder's own wait.
    static constexpr int kHoldMilliseconds = 110;

    // Translates one byte from the caller; what the module is to get is
    // appended to keys.
    void feed(std::uint8_t byte, std::string& keys);
    // True while the start of a sequence is held back.
    bool holding() const { return state_ != State::kGround; }
    // Appends the held bytes to keys as they came, and holds nothing.
    void release(std::string& keys);
    // Forgets the held bytes.
    void reset();

  private:
    enum class State { kGround, kEscape, kCsi, kSs3, kLinuxFunctionKey };
    // Bytes of one sequence kept; a longer one is counted but not kept.
    static constexpr std::size_t kMaxKept = 16;

    void ground(std::uint8_t byte, std::string& keys);
    void escape(std::uint8_t byte, std::string& keys);
    void controlSequence(std::uint8_t byte, std::string& keys);
    // A byte after the sequence's introducer: kept as a parameter byte (or
    // an intermediate one, where the sequence takes them), the final byte
    // that ends the sequence, or one that breaks it off.
    void sequenceByte(std::uint8_t byte, bool intermediate, std::string& keys);
    void finish(std::uint8_t final, std::string& keys);
    void abandon(std::uint8_t byte, std::string& keys);
    // Keeps a byte of the held sequence as it came; keepParameter also as a
    // parameter or intermediate byte.
    void keep(std::uint8_t byte);
    void keepParameter(std::uint8_t byte);

    State state_ = State::kGround;
    std::string held_;        // the bytes of the held sequence as they came
    std::string parameters_;  // its parameter bytes
};

}  // namespace qv
