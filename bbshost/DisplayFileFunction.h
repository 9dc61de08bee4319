// Menu function 5: sends a display file to the caller as a BBS does. The
// file is the name given in the data, in the display-file directory of
// CONFIG.PRO, with the extension .AVT first for an AVATAR caller, then .ANS,
// then .ASC; its bytes go out as they are, or with --utf8 with the bytes
// from 80h up turned into the UTF-8 forms of their code page 437 glyphs
// (the control bytes below 80h stay as they are), through the session's
// screen, which takes in what they draw. A SAUCE record at the end of the
// file, its comment block and the 1Ah before them are not sent (a 1Ah
// anywhere else is). A name holding a path separator or a drive, or one that
// finds no file, sends nothing; the system log then says why, once a
// session for each name: "display file NEWS not shown: " and the paths tried
// with their reasons, or what else stood in the way (CONFIG.PRO, its
// display-file directory, the name).
#pragma once

#include <optional>
#include <set>
#include <string>

#include "base/Result.h"
#include "bbshost/session/CallerSession.h"
#include "bbshost/session/LineLog.h"
#include "bbshost/session/MenuFunctions.h"
#include "config/BbsPaths.h"

namespace qv {

class DisplayFileFunction : public MenuFunction {
  public:
    // None of the references is owned.
    DisplayFileFunction(const BbsPaths& paths, CallerSession& session, TerminalKind terminal,
                        LineLog& systemLog)
        : paths_(paths), session_(session), terminal_(terminal), systemLog_(systemLog) {}

    void run(const std::string& data) override;

    // The content of the file that run sends; fails, when there is none,
    // with what was tried and why it failed.
    Result<std::string> find(const std::string& name) const;

  private:
    const BbsPaths& paths_;
    CallerSession& session_;
    TerminalKind terminal_;
    LineLog& systemLog_;
    std::set<std::string> reported_;  // the names whose failure the log has
};

}  // namespace qv
