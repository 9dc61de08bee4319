// The TF mode: TOPFILES.IDX from the host's list of top downloads and its
// file index.
#pragma once

#include <ostream>
#include <string>

#include "config/BbsPaths.h"

namespace qv {

// Builds TOPFILES.IDX in the system directory from TOPFILES.ASC in the
// display-file directory and FILESIDX.PB, one record per data line whose name and
// download count can be read and whose file the index holds. Progress and
// counters go to out, per-file errors and "Not found" lines to err; no error
// here is fatal. The old index stays as it was unless the new one was
// written in full.
void indexTopFiles(const BbsPaths& paths, const std::string& displayDirectory, std::ostream& out,
                   std::ostream& err);

}  // namespace qv
