// The line syntax of the settings file: section headers and key lines, as one
// chunk of a line (at most 254 characters) is matched against them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "config/SettingsFile.h"

namespace qv {

// How many characters of a line are read and matched at a time; a longer line
// is taken as several lines in a row.
constexpr std::size_t kSettingsChunkSize = 254;

// The part of a chunk that is matched: up to its first NUL byte, where the
// text of the line ends.
std::string_view chunkText(std::string_view chunk);

// ASCII comparison without regard to case.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// A line whose first character is "[" and that holds a "]" after it.
bool isSectionHeader(std::string_view line);

// The line begins with "[" section "]", case ignored; anything after the "]"
// is ignored. No white space may come before the "[".
bool isHeaderOf(std::string_view line, std::string_view section);

// When line is the line of key (white space, the key, white space, then "="
// and the value or the end of the line), its value trimmed as trim says (empty
// for a line holding only the key); otherwise none.
std::optional<std::string> keyLineValue(std::string_view line, std::string_view key,
                                        ValueTrim trim);

}  // namespace qv
