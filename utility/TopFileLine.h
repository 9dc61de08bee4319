// The data lines of TOPFILES.ASC: recognising them, and reading their fields
// as the pattern "│ %*d │ %12s │ %d │ %[^│]" reads them (│ is byte B3h).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qv {

// The fields the pattern assigned before it stopped; a field it did not
// reach is none. The texts are views into the line that was read.
struct TopFileLine {
    std::optional<std::string_view> name;         // up to 12 characters
    std::optional<std::int32_t> downloads;        // saturated at the 32-bit limits
    std::optional<std::string_view> description;  // everything up to the next B3h
};

// true when the fourth character of the line is a decimal digit.
bool isTopFileDataLine(std::string_view line);

// Reads the line as the pattern does: a space stands for any run of white
// space (none included), the numbers take an optional sign and at least one
// digit, the name stops at white space or after 12 characters, the
// description takes at least one character other than B3h. The line ends at
// its first NUL, as a C string does.
TopFileLine scanTopFileLine(std::string_view line);

}  // namespace qv
