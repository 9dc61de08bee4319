// SM setup and uninstall: Vellumar as the host's editor, and the setting it
// took the place of, kept in MERIDEX.INI.
#pragma once

#include <ostream>

#include "base/Result.h"
#include "config/BbsPaths.h"

namespace qv {

// Records the editor setting of CONFIG.PRO as Editor in the section Vellumar
// of MERIDEX.INI, and the bytes of the field that "@VELLUMAR" and its NUL
// will cover as EditorBytes (in hexadecimal), unless the setting is
// "@VELLUMAR" already (the earlier record then stays), and only then puts
// "@VELLUMAR" into CONFIG.PRO. The result goes to out; fails with the fatal
// message (for out).
Result<void> setupVellumar(const BbsPaths& paths, std::ostream& out);

// Puts the recorded editor setting back into CONFIG.PRO, with the recorded
// bytes behind its NUL, so that the field is as it was before setup (zeros
// there for a record without them); fails with the fatal message (no
// record, CONFIG.PRO cannot be updated).
Result<void> uninstallVellumar(const BbsPaths& paths, std::ostream& out);

}  // namespace qv
