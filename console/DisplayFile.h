// Showing a display file named in a language prompt on the local console.
#pragma once

#include <string>
#include <vector>

#include "config/BbsPaths.h"
#include "platform/PcScreen.h"

namespace qv {

// The paths tried for a base name, in order: with ".AVT", ".ANS" and ".ASC"
// (an extension in the base name is replaced). They sit in the language's
// display-file directory when it is not empty ("%s\%s"), else in the
// CONFIG.PRO display-file directory, which ends in its own backslash
// ("%s%s"), else in the current directory.
std::vector<std::string> displayFileCandidates(const BbsPaths& paths,
                                               const std::string& languageDirectory,
                                               const std::string& baseName);

// Renders the first candidate that exists onto the screen, from the hardware
// cursor on, and leaves the hardware cursor after the file's last output.
// When none exists or it cannot be opened, nothing is drawn; nothing is
// reported in any case.
void showDisplayFile(PcScreen& screen, const BbsPaths& paths, const std::string& languageDirectory,
                     const std::string& baseName);

}  // namespace qv
