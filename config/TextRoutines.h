// Text, unique-name and time-stamp routines.
#pragma once

#include <optional>
#include <string>

#include "host/FileServices.h"

namespace qv {

// White space: space, tab, LF, VT, FF and CR.
bool isWhiteSpace(unsigned char c);

// Removes white space at the end in place; a text made only of white space
// keeps its first character. Returns the text.
char* trimRight(char* text);
std::string& trimRight(std::string& text);
// Removes white space at the start in place. Returns the text.
char* trimLeft(char* text);
std::string& trimLeft(std::string& text);

// prefix (a directory ending with a separator, or empty) followed by a file
// name that does not exist yet (upper-case hex of the time plus 0..199),
// proved creatable; none when no such name can be made.
std::optional<std::string> uniqueName(FileServices& files, const std::string& prefix);
// uniqueName in TEMP, else TMP (a backslash appended), else ".\"; a variable
// set to the empty text counts as not set.
std::optional<std::string> tempFileName(FileServices& files);

// -1 when a is newer than b, 0 when both carry the same DOS date and time,
// 1 when a is older. Both files are expected to exist; a missing one counts
// as older than any other.
int compareFileTimes(FileServices& files, const std::string& a, const std::string& b);

}  // namespace qv
