// bbshost as the caller meets it, on pipes: the bytes each step of the
// bench costs the caller, and the screen and cursor the caller holds after
// it, as the system's own interpreter shows the bytes. The host leaves the
// caller's cursor where the module's is (its tests hold it so), so the
// cursor is the module's too.
#pragma once

#include <string>
#include <vector>

#include "bbshost/screen/ScreenImage.h"

namespace qv {

struct Step {
    const char* name;
    std::string keys;  // empty: the first screen, no key
};

struct StepResult {
    std::size_t bytes = 0;
    ScreenImage screen;
    ScreenPosition cursor;
};

// Runs BIN_DIR/bbshost on the board with --terminal kind for the steps;
// none when the host did not start or does not know the kind.
std::vector<StepResult> runHostSteps(const std::string& binDirectory, const std::string& board,
                                     const std::string& kind, const std::vector<Step>& steps);

}  // namespace qv
