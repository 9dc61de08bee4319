// The recording binding's screens for a run of the module on a board: the
// screen just before the last key (Esc) was read, and the one at the end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "input/KeyQueue.h"
#include "input/QueuedKeySource.h"
#include "module/Quorvik.h"
#include "tests/bbshost/CallerBoard.h"

namespace qv {

// The extension's key reader that also keeps the screen before each key.
class SnapshotKeys : public KeySource {
  public:
    SnapshotKeys(RecordingHost& host, std::vector<RecordedScreen>& screens)
        : host_(host), screens_(screens), keys_(host) {}
    std::uint16_t getKey(std::uint16_t* local) override {
        screens_.push_back(host_.screen());
        return keys_.getKey(local);
    }
    std::uint16_t keyReady() override { return keys_.keyReady(); }

  private:
    RecordingHost& host_;
    std::vector<RecordedScreen>& screens_;
    QueuedKeySource keys_;
};

inline std::vector<RecordedScreen>* snapshots = nullptr;

inline std::unique_ptr<KeySource> makeSnapshotKeys(HostServices& host) {
    return std::make_unique<SnapshotKeys>(dynamic_cast<RecordingHost&>(host), *snapshots);
}

struct Recorded {
    RecordedScreen beforeEsc;
    RecordedScreen atEnd;
};

// The recording binding's screens for the keys followed by Esc.
inline Recorded recordedScreens(CallerBoard& board, const std::string& keys) {
    std::vector<RecordedScreen> screens;
    snapshots = &screens;
    KeyQueue::shared().clear();
    board.host.scriptKeys(keys + "\x1b");
    runQuorvik(board.host, makeSnapshotKeys);
    snapshots = nullptr;
    return Recorded{screens.empty() ? RecordedScreen() : screens.back(), board.host.screen()};
}

}  // namespace qv
