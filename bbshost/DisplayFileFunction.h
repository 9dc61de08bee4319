// Menu function 5: sends a display file to the caller as a BBS does. The
// file is the name given in the data, in the display-file directory of
// CONFIG.PRO, with the extension .AVT first for an AVATAR caller, then .ANS,
// then .ASC; its bytes go out as they are, or with --utf8 with the bytes
// from 80h up turned into the UTF-8 forms of their code page 437 glyphs
// (the control bytes below 80h stay as they are), through the session's
// screen, which takes in what they draw. A SAUCE record at the end of the
// file, its comment block and the 1Ah before them are not sent (a 1Ah
// anywhere else is). A name holding a path separator or a drive, or one that
// finds no file, sends nothing.
#pragma once

#include <optional>
#include <string>

#include "bbshost/CallerSession.h"
#include "bbshost/MenuFunctions.h"
#include "config/BbsPaths.h"

namespace qv {

class DisplayFileFunction : public MenuFunction {
  public:
    // Neither the paths nor the session are owned.
    DisplayFileFunction(const BbsPaths& paths, CallerSession& session, TerminalKind terminal)
        : paths_(paths), session_(session), terminal_(terminal) {}

    void run(const std::string& data) override;

    // The content of the file that run sends, none when there is none.
    std::optional<std::string> find(const std::string& name) const;

  private:
    const BbsPaths& paths_;
    CallerSession& session_;
    TerminalKind terminal_;
};

}  // namespace qv
