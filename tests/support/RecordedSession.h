// The screens that the module draws on the recording binding for a script of
// keys: the screen (and the cursor) when it waits for the key after the
// script (the Esc that ends the session) and the screen after its end. What a caller of bbshost
// must see for the same keys. Users link the module's library.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "input/KeyQueue.h"
#include "input/QueuedKeySource.h"
#include "module/Quorvik.h"
#include "tests/support/RecordingHost.h"

namespace qv {

namespace recorded_session {

// The extension's key reader that also keeps the screen before each key.
class SnapshotKeys : public KeySource {
  public:
    SnapshotKeys(RecordingHost& host, std::vector<RecordedScreen>& screens)
        : host_(host), screens_(screens), keys_(host) {}
    std::uint16_t getKey(std::uint16_t* local) override {
        screens_.push_back(host_.screen());
        cursor = {host_.cursorColumn(), host_.cursorRow()};
        return keys_.getKey(local);
    }
    // The cursor (column, row) at the last key read.
    inline static std::pair<int, int> cursor{1, 1};
    std::uint16_t keyReady() override { return keys_.keyReady(); }

  private:
    RecordingHost& host_;
    std::vector<RecordedScreen>& screens_;
    QueuedKeySource keys_;
};

// Where the key reader of the running session keeps its screens (the
// module takes a plain factory function).
inline std::vector<RecordedScreen>* snapshots = nullptr;

inline std::unique_ptr<KeySource> makeSnapshotKeys(HostServices& host) {
    return std::make_unique<SnapshotKeys>(dynamic_cast<RecordingHost&>(host), *snapshots);
}

}  // namespace recorded_session

struct RecordedSession {
    RecordedScreen beforeEsc;
    RecordedScreen atEnd;
    std::pair<int, int> cursorBeforeEsc;  // column, row
};

// Runs the module on host for the keys followed by Esc; with quiet, the Esc
// comes some ticks after the keys, so that the module has drawn all they ask
// for before it (with a key waiting it puts a redraw off).
inline RecordedSession recordSession(RecordingHost& host, const std::string& keys,
                                     bool quiet = false) {
    constexpr std::uint32_t kQuietTicks = 20;
    std::vector<RecordedScreen> screens;
    recorded_session::snapshots = &screens;
    KeyQueue::shared().clear();
    if (quiet) {
        host.scriptKeys(keys);
        host.scriptKeysAt(host.tickCount() + kQuietTicks, "\x1b");
    } else {
        host.scriptKeys(keys + "\x1b");
    }
    runQuorvik(host, recorded_session::makeSnapshotKeys);
    recorded_session::snapshots = nullptr;
    return RecordedSession{screens.empty() ? RecordedScreen() : screens.back(), host.screen(),
                           recorded_session::SnapshotKeys::cursor};
}

}  // namespace qv
