// The LI mode: the prompt index (.PLI) of a language file (.PBL).
#pragma once

#include <ostream>
#include <string>

#include "config/BbsPaths.h"

namespace qv {

// Builds "<system>\<language>.PLI" from "<system>\<language>.PBL": the
// 32-bit offset of each prompt's record header whose 8 bytes the file holds,
// up to the number of prompts in the header. A ".PBL" at the end of the name
// (any case) is the extension, not part of the name. Progress goes to out,
// errors for the file, each followed by its cause, to err; none of them is
// fatal. The old index stays as it was unless the new one was written in
// full. false when the language file could not be opened or read, or the
// index could not be created or written.
bool indexLanguage(const BbsPaths& paths, const std::string& language, std::ostream& out,
                   std::ostream& err);

}  // namespace qv
