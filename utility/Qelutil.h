// qelutil, the sysop's maintenance utility: banner, command line and the
// dispatch to the modes LI, SM and TF.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "host/FileServices.h"

namespace qv {

// Runs the utility with the arguments after the program name. The banner and
// the per-file errors go to err; usage, help, progress, results and fatal
// messages to out. Returns the exit code: 0 after a normal run or a usage
// or help text; 1 after a fatal error, an unknown mode word, or a mode that
// did not do its job (TF without its files, LI with any name that failed),
// once the mode has gone on with the rest.
int runQelutil(const std::vector<std::string>& args, FileServices& files, std::ostream& out,
               std::ostream& err);

}  // namespace qv
