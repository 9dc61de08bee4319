// The LI mode: the prompt index (.PLI) of a language file (.PBL).
#pragma once

#include <ostream>
#include <string>

#include "base/Result.h"
#include "config/BbsPaths.h"

namespace qv {

// Builds "<system>\<language>.PLI" from "<system>\<language>.PBL": the
// 32-bit offset of each prompt's record header whose 8 bytes the file holds,
// up to the number of prompts in the header. A ".PBL" at the end of the name
// (any case) is the extension, not part of the name. Progress goes to out.
// The old index stays as it was unless the new one was written in full.
// Fails, with the error for the file and its cause (for err; not fatal to
// the run), when the language file could not be opened or read, or the
// index could not be created or written.
Result<void> indexLanguage(const BbsPaths& paths, const std::string& language, std::ostream& out);

}  // namespace qv
