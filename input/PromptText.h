// The converted form of a language prompt: a byte string in which 0x5C
// starts a code.
//
//   0x5C, c (c not 0x80)             set the text colour to attribute c (0 too)
//   0x5C, 0x80, 0x81, L, L bytes     show the display file of that name
//   0x5C, 0x80, 0x82, L, L bytes     run the program of that name
//   0x5C, 0x80, 0x83                 write a backslash
//   NUL                              end of the text
//   any other byte                   write the character (LF, CR end a line)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

namespace promptCode {
constexpr std::uint8_t kEscape = 0x5C;
constexpr std::uint8_t kSpecial = 0x80;
constexpr std::uint8_t kDisplayFile = 0x81;
constexpr std::uint8_t kProgram = 0x82;
constexpr std::uint8_t kBackslash = 0x83;
}  // namespace promptCode

// The longest converted text, not counting its terminator.
constexpr std::size_t kMaxConvertedPrompt = 4095;

// Converts a prompt text as the language file stores it ("^" toggles between
// the normal and the highlight colour, "\HW", "\LB" and "\1E" set colours,
// "\^" is a caret, "\\\" a backslash, "@Aname@" and "@Pname@" name a display
// file or a program of 1 to 8 characters) into the converted form, which
// starts with the normal colour. The result holds at most
// kMaxConvertedPrompt bytes: a code that would pass the limit is left out
// with everything after it. A colour of 0x80 cannot be carried by a colour
// code and becomes 0x00, which looks the same.
std::string convertPrompt(std::string_view text, std::uint8_t normalColour,
                          std::uint8_t highlightColour);

}  // namespace qv
