// The LI mode: the prompt index (.PLI) of a language file (.PBL).
#pragma once

#include <ostream>
#include <string>

#include "config/BbsPaths.h"

namespace qv {

// Builds "<system>\<language>.PLI" from "<system>\<language>.PBL": the
// 32-bit offset of each prompt's record header whose 8 bytes the file holds,
// up to the number of prompts in the header. Progress goes to out, errors for
// the file to err; none of them is fatal. The old index stays as it was
// unless the new one was written in full.
void indexLanguage(const BbsPaths& paths, const std::string& language, std::ostream& out,
                   std::ostream& err);

}  // namespace qv
