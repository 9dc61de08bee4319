// SIGHUP, the terminal's or the connection's hang-up, noted instead of
// ending the process, so that the session can end as on a lost carrier and
// the extension leave by its own way.
#pragma once

namespace qv {

// Installs the handler (after anything else that installed one for it).
void noteHangUps();
// true once SIGHUP has arrived.
bool hangUpArrived();

}  // namespace qv
