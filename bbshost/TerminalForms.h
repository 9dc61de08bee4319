// The byte forms of the two terminal kinds: ANSI (ECMA-48 control sequences
// with the PC colours mapped onto SGR) and AVATAR/0 (^V commands).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// Cursor moves; from is the terminal's cursor when known. Columns and rows
// from 1. The shortest form the kind offers.
std::string ansiCursorMove(std::optional<int> fromColumn, std::optional<int> fromRow, int column,
                           int row);
std::string avatarCursorMove(std::optional<int> fromColumn, std::optional<int> fromRow, int column,
                             int row);

// SGR for a PC attribute (foreground, background, bit 3 bright, bit 7
// blink); from is the attribute in force when known.
std::string ansiColour(std::optional<std::uint8_t> from, std::uint8_t attribute);
// ^V^A with the attribute's low seven bits, then ^V^B when it blinks.
std::string avatarColour(std::uint8_t attribute);

}  // namespace qv
