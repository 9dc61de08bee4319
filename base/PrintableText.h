// Text from files shown to the caller or written to a log line, with no
// byte in it that a terminal or a log reader would act on.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// text with every control character (below 32, and 127) shown as "?".
std::string printable(std::string_view text);

}  // namespace qv
