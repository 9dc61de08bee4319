// Conversions of settings values into numbers and flags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qv {

// The typed readers look at no more than this many characters of a value.
constexpr std::size_t kTypedValueChars = 79;

// The leading decimal number of text: white space and one sign in front are
// accepted, conversion stops at the first character that is not a digit, no
// digits give 0. A number beyond 32 bits keeps its low 32 bits.
std::int32_t leadingNumber(std::string_view text);

// 1 for a text beginning with "True" (case ignored) or "1", 0 for one
// beginning with "False" (case ignored) or "0", none for anything else.
std::optional<std::uint8_t> flagValue(std::string_view text);

}  // namespace qv
