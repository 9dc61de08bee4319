// What a program must undo when a signal ends it: SIGTERM, SIGHUP, SIGINT
// and SIGQUIT remove the files registered here (the list file of a download
// in progress, the new copy of a file being replaced), run the registered
// restorer (the terminal's modes), and then take their course as if nobody
// had caught them.
#pragma once

#include <cstddef>
#include <string>

namespace qv {

// How many files may be registered for removal at one time.
constexpr std::size_t kRemovalsOnExit = 8;

// Installs the handlers (again is harmless). A signal ignored by whoever
// started the program (nohup) stays ignored. SIGPIPE is ignored from then
// on, so that a write to a closed pipe reports it.
void installExitSignalHandlers();

// The function the handlers call after the removal; it may use only
// async-signal-safe calls. Null for none.
void setExitRestorer(void (*restore)());

// From now until forgetRemovalOnExit with the same path, a signal that ends
// the program unlinks linuxPath first. Installs the handlers. false, with
// nothing registered, when kRemovalsOnExit paths are registered already.
bool removeOnExitSignal(const std::string& linuxPath);
// Ends the registration of linuxPath; nothing when it is not registered.
void forgetRemovalOnExit(const std::string& linuxPath);

}  // namespace qv
