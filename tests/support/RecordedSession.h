// The screens that the module draws on the recording binding for a script of
// keys: the screen when it waits for the key after the script (the Esc that
// ends the session) and the screen after its end. What a caller of bbshost
// must see for the same keys. Users link the module's library.
#pragma once

#include <memory>
#include <string>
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
        return keys_.getKey(local);
    }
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
};

// Runs the module on host for the keys followed by Esc.
inline RecordedSession recordSession(RecordingHost& host, const std::string& keys) {
    std::vector<RecordedScreen> screens;
    recorded_session::snapshots = &screens;
    KeyQueue::shared().clear();
    host.scriptKeys(keys + "\x1b");
    runQuorvik(host, recorded_session::makeSnapshotKeys);
    recorded_session::snapshots = nullptr;
    return RecordedSession{screens.empty() ? RecordedScreen() : screens.back(), host.screen()};
}

}  // namespace qv
