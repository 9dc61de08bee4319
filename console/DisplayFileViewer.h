// One display file shown on the local screen: the file, open in binary mode,
// and the interpreter that renders it into a window over the whole screen.
#pragma once

#include <memory>
#include <string>

#include "console/TerminalInterpreter.h"
#include "host/FileServices.h"
#include "platform/PcScreen.h"

namespace qv {

class DisplayFileViewer {
  public:
    // Opens the file; when it opens, makes the interpreter over a window of
    // 80 x 25 at (0, 0) that leaves its drawing on the screen.
    DisplayFileViewer(PcScreen& screen, FileServices& files, const std::string& path);
    // Closes the file; then, if there is an interpreter, puts the hardware
    // cursor where the output ended and destroys the interpreter (which
    // flushes and closes the window).
    ~DisplayFileViewer();
    DisplayFileViewer(const DisplayFileViewer&) = delete;
    DisplayFileViewer& operator=(const DisplayFileViewer&) = delete;

    // true when the file opened.
    bool opened() const { return interpreter_ != nullptr; }
    // Feeds every byte up to the physical end of the file (1Ah included; a
    // read error ends it like the end), then flushes the last run. Nothing
    // when the file did not open.
    void run();
    // The interpreter, or null when the file did not open.
    TerminalInterpreter* interpreter() { return interpreter_.get(); }

  private:
    std::unique_ptr<Stream> file_;
    std::unique_ptr<TerminalInterpreter> interpreter_;
};

}  // namespace qv
