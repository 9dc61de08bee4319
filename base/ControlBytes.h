// The control bytes of the terminals a PC text screen meets: the
// teletype's, those that the interpreter acts on, and the AVATAR commands
// (FSC-0025 for AVATAR/0, FSC-0037 for AVATAR/0+). The one home of these
// bytes for the interpreter, the key decoders, the screen encoder, the
// console binding and the wire.
#pragma once

#include <cstdint>

namespace qv::control {

// The teletype's.
constexpr std::uint8_t kNul = 0x00;
constexpr std::uint8_t kBell = 0x07;
constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kTab = 0x09;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kDelete = 0x7F;
// ^X: five of them in a row abort a Zmodem transfer.
constexpr std::uint8_t kCancel = 0x18;

constexpr std::uint8_t kFormFeed = 0x0C;      // ^L: AVATAR clear screen
constexpr std::uint8_t kAvatarLead = 0x16;    // ^V: an AVATAR command follows
constexpr std::uint8_t kRepeat = 0x19;        // ^Y: AVATAR repeat character
constexpr std::uint8_t kEscape = 0x1B;        // ESC: an ANSI sequence follows
constexpr std::uint8_t kSequenceIntro = '[';  // ESC [ : control sequence introducer

// pendingCommand values beyond the ^V command bytes.
constexpr std::int16_t kPendingRepeat = 25;   // after ^Y
constexpr std::int16_t kPendingPattern = 32;  // after ^V^Y

// The attribute that ^L leaves: cyan on black.
constexpr std::uint8_t kClearAttribute = 0x03;

}  // namespace qv::control

// The command bytes after ^V; those from ^I on are AVATAR/0+.
namespace qv::avatar {

constexpr std::uint8_t kSetAttribute = 0x01;   // ^A attr
constexpr std::uint8_t kBlinkOn = 0x02;        // ^B
constexpr std::uint8_t kCursorUp = 0x03;       // ^C
constexpr std::uint8_t kCursorDown = 0x04;     // ^D
constexpr std::uint8_t kCursorLeft = 0x05;     // ^E
constexpr std::uint8_t kCursorRight = 0x06;    // ^F
constexpr std::uint8_t kClearToEol = 0x07;     // ^G
constexpr std::uint8_t kGoto = 0x08;           // ^H row column
constexpr std::uint8_t kInsertOn = 0x09;       // ^I
constexpr std::uint8_t kScrollUp = 0x0A;       // ^J lines upper left lower right
constexpr std::uint8_t kScrollDown = 0x0B;     // ^K lines upper left lower right
constexpr std::uint8_t kClearArea = 0x0C;      // ^L attr rows columns
constexpr std::uint8_t kFillArea = 0x0D;       // ^M attr char rows columns
constexpr std::uint8_t kDeleteChar = 0x0E;     // ^N
constexpr std::uint8_t kRepeatPattern = 0x19;  // ^Y length pattern... count

}  // namespace qv::avatar
