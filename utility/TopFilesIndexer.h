// The TF mode: TOPFILES.IDX from the host's list of top downloads and its
// file index.
#pragma once

#include <ostream>
#include <string>

#include "base/Result.h"
#include "config/BbsPaths.h"

namespace qv {

// Builds TOPFILES.IDX in the system directory from TOPFILES.ASC in the
// display-file directory and FILESIDX.PB, one record per data line whose name and
// download count can be read and whose file the index holds. Progress and
// counters go to out; per-file errors, each followed by its cause, warnings
// and "Not found" lines to err. directoryFailure, when not empty, is why the
// display-file directory is not known (CONFIG.PRO unreadable): the cause of a
// list that cannot be found. The old index stays as it was unless the new
// one was written in full. Fails, with the message and its cause for err,
// when the list, the file index or the new index could not be opened, read
// or written.
Result<void> indexTopFiles(const BbsPaths& paths, const std::string& displayDirectory,
                           const std::string& directoryFailure, std::ostream& out,
                           std::ostream& err);

}  // namespace qv
