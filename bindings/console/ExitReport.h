// What quorvik-console says on standard error once the terminal is back: why
// it could not start, or the files it could not look for because their
// drive is not mapped.
#pragma once

#include <string>

#include "localfiles/LocalFileServices.h"

namespace qv {

// The lines for standard error at exit, each ended by a line end; empty when
// there is nothing to say. started is false when the module could not start:
// the report then names PROBOARD not set, or the index path tried with the
// reason and how to build the index.
std::string exitReport(LocalFileServices& files, bool started);

}  // namespace qv
