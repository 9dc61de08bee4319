// The sample board for the end-to-end tests, made by make-sample-board and
// indexed by qelutil in a scratch directory, with drive C: mapped to it.
#pragma once

#include <fcntl.h>

#include <string>
#include <vector>

#include "tests/bbshost/DoorCaller.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDirectory.h"

namespace qv {

// The sample board, made by make-sample-board and indexed by qelutil.
class SampleBoardFixture {
  public:
    SampleBoardFixture() {
        int null = open("/dev/null", O_RDWR | O_CLOEXEC);
        std::string board = path();
        made = run({std::string(QV_BIN_DIR) + "/make-sample-board", QV_SOURCE_DIR "/samples/board",
                    board},
                   null) &&
               run({std::string(QV_BIN_DIR) + "/qelutil", "TF"}, null, {"PROBOARD=" + board}) &&
               run({std::string(QV_BIN_DIR) + "/qelutil", "LI", "ENGLISH"}, null,
                   {"PROBOARD=" + board});
        close(null);
    }
    std::string path() const { return scratch.file("bbs"); }
    std::string file(const std::string& name) const { return scratch.read("bbs/" + name); }

    ScratchDirectory scratch;
    // CONFIG.PRO names the board's directories on drive C:, the board itself,
    // for qelutil here and for the host the test starts.
    ScopedEnv driveC{"DOSDRIVE_C", path()};
    bool made = false;

  private:
    static bool run(const std::vector<std::string>& argv, int null,
                    const std::vector<std::string>& env = {}) {
        pid_t pid = spawnProgram(argv, null, null, null, {}, env);
        return pid > 0 && waitProgram(pid) == 0;
    }
};

}  // namespace qv
