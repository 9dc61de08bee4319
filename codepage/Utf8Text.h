// UTF-8 in the text files of a board. The files are code page 437, but a
// sysop who edits one with a Linux editor saves the characters he typed as
// UTF-8; such text is taken back to the code page bytes it stands for.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The code point of the well-formed UTF-8 sequence at text[at], with at moved
// past it; none (at unchanged) for a byte that begins no well-formed sequence
// (a stray continuation byte, a cut, overlong or surrogate form, or a value
// beyond U+10FFFF).
std::optional<char32_t> decodeUtf8At(std::string_view text, std::size_t& at);

// The code page 437 form of text that a Linux editor may have saved: when the
// whole text is well-formed UTF-8, holds a character beyond ASCII and every
// such character is one that code page 437 has, those bytes; otherwise the
// text unchanged, as code page 437 already (a box-drawn line of the code
// page is no well-formed UTF-8, or decodes to characters the page lacks).
std::string cp437FromEditedText(std::string_view text);

// The same test without a copy for text that stays: the code page 437 bytes
// when text is to be taken back, none when it stays as it is (at once for
// text of ASCII alone).
std::optional<std::string> cp437OfUtf8Text(std::string_view text);

}  // namespace qv
