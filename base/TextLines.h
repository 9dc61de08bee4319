// The lines of a small text file of the host's configuration (the drop
// file, the file areas, the module's list file) and the fields in them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// text split at LF, a CR before the LF (and a CR at the very end) taken off
// each line; a last line without an end counts too.
std::vector<std::string> splitTextLines(std::string_view text);

// text with the white space at both ends taken off.
std::string_view trimmed(std::string_view text);

// The decimal number that text holds, with white space around it allowed
// and an optional "-"; none for anything else (empty text, other characters,
// a value beyond 64 bits).
std::optional<std::int64_t> parseDecimal(std::string_view text);

}  // namespace qv
