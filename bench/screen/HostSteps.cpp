/*
 * Plays keystrokes to a bbshost child process and turns its output into a byte count, screen and
 * cursor for each step. A step notes how much has arrived, sends its keys, waits for a first new
 * byte and then for quiet, and feeds only the new bytes to one interpreter that lives for the
 * whole run. A step that brings no output in time discards the whole run, so a caller gets either
 * a result for each step or none.
 */
#include "bench/screen/HostSteps.h"

#include <cstdint>

#include "console/TerminalInterpreter.h"
#include "platform/PcScreen.h"
#include "tests/bbshost/HostProcess.h"

namespace qv {

namespace {

// An update is one write; once the line has been quiet this long after its
// first byte, the step is over. The first byte may take a while (the start).
constexpr int kQuietMilliseconds = 150;
constexpr int kFirstByteMilliseconds = 10000;

// The caller's screen: the interpreter keeps its state between steps.
class CallerScreen {
  public:
    CallerScreen() : interpreter_(screen_, WindowRect{0, 0, 80, 25}, 0) {}
    void feed(const std::string& bytes) {
        interpreter_.feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        interpreter_.flush();
    }
    ScreenImage image() const {
        ScreenImage image;
        const std::uint8_t* cells = screen_.visibleCells();
        for (int row = 1; row <= ScreenImage::kRows; ++row) {
            for (int column = 1; column <= ScreenImage::kColumns; ++column) {
                // Each cell is two bytes, character then attribute, in rows of 80: column 3 of row
                // 2 starts at (80 + 2) * 2 = 164.
                const std::size_t at = ((row - 1) * 80 + (column - 1)) * 2;
                image.at(column, row) = ScreenCell{cells[at], cells[at + 1]};
            }
        }
        return image;
    }
    ScreenPosition cursor() const {
        return ScreenPosition{interpreter_.window().cursorX() + 1,
                              interpreter_.window().cursorY() + 1};
    }

  private:
    // Must stay declared before interpreter_, whose constructor takes it: members are built in
    // declaration order.
    PcScreen screen_;
    TerminalInterpreter interpreter_;
};

}  // namespace

std::vector<StepResult> runHostSteps(const std::string& binDirectory, const std::string& board,
                                     const std::string& kind, const std::vector<Step>& steps) {
    HostProcess host(binDirectory + "/bbshost",
                     {"--sysdir", board, "--terminal", kind, binDirectory + "/quorvik.so"},
                     "/dev/null");
    if (!host.started()) {
        return {};
    }
    CallerScreen caller;
    std::vector<StepResult> results;
    for (const Step& step : steps) {
        // Taken before the keys go out, so that even an immediate reply counts towards this step.
        const std::size_t mark = host.received().size();
        host.send(step.keys);
        if (!host.receiveUntil([&](const std::string& bytes) { return bytes.size() > mark; },
                               kFirstByteMilliseconds)) {
            return {};
        }
        host.receiveUntilQuiet(kQuietMilliseconds);
        const std::string bytes = host.received().substr(mark);
        caller.feed(bytes);
        results.push_back(StepResult{bytes.size(), caller.image(), caller.cursor()});
    }
    return results;
}

}  // namespace qv
