// The mode text of a C fopen call, taken apart.
#pragma once

#include <optional>
#include <string_view>

#include "dos/DosFile.h"

namespace qv {

struct OpenMode {
    FileAccess access;
    bool text = true;  // without "b" (or with "t") a stream is a text stream
};

// "r", "w" or "a", then any of "+", "b" and "t": r reads an existing file,
// w makes or empties one for writing, a writes at the end of a file it makes
// when missing; "+" adds the other direction. After a "w", "x" (as in C11)
// makes the file new: the open fails when anything, a link included, stands
// at its name. None for any other text, and
// when both "b" and "t" are given.
std::optional<OpenMode> parseOpenMode(std::string_view mode);

}  // namespace qv
