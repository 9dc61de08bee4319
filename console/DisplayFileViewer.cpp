/*
 * Streams a file in blocks through a terminal interpreter that draws on the screen. The
 * interpreter exists only if the file opened, so its pointer doubles as the success mark that the
 * other methods test.
 */
#include "console/DisplayFileViewer.h"

#include <array>

namespace qv {

namespace {

constexpr WindowRect kWholeScreen{0, 0, 80, 25};
constexpr std::size_t kBlockSize = 4096;

}  // namespace

DisplayFileViewer::DisplayFileViewer(PcScreen& screen, FileServices& files, const std::string& path)
    : file_(files.open(path, "rb")) {
    if (file_) {
        interpreter_ = std::make_unique<TerminalInterpreter>(screen, kWholeScreen, 0);
    }
}

DisplayFileViewer::~DisplayFileViewer() {
    if (file_) {
        file_->close();
    }
    if (interpreter_) {
        // The window belongs to the interpreter, so the cursor must be placed before the reset.
        interpreter_->window().placeCursor();
        interpreter_.reset();
    }
}

void DisplayFileViewer::run() {
    if (!interpreter_) {
        return;
    }
    std::array<std::uint8_t, kBlockSize> block;
    for (;;) {
        const std::size_t got = file_->read(block.data(), block.size());
        if (got == 0) {
            break;
        }
        // Only the bytes just read are passed on. The interpreter keeps its state between calls,
        // so a sequence may straddle two blocks.
        interpreter_->feed(block.data(), got);
    }
    interpreter_->flush();
}

}  // namespace qv
