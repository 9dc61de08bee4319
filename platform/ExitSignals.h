// What a program must undo when a signal ends it: SIGTERM, SIGHUP, SIGINT
// and SIGQUIT remove the file registered here (the list file of a download
// in progress), run the registered restorer (the terminal's modes), and then
// take their course as if nobody had caught them.
#pragma once

#include <string>

namespace qv {

// Installs the handlers (again is harmless). A signal ignored by whoever
// started the program (nohup) stays ignored. SIGPIPE is ignored from then
// on, so that a write to a closed pipe reports it.
void installExitSignalHandlers();

// The function the handlers call after the removal; it may use only
// async-signal-safe calls. Null for none.
void setExitRestorer(void (*restore)());

// From now until forgetRemovalOnExit, a signal that ends the program unlinks
// linuxPath first. One path at a time; a second call replaces the first.
// Installs the handlers.
void removeOnExitSignal(const std::string& linuxPath);
void forgetRemovalOnExit();

}  // namespace qv
