// What the caller receives, shown by the system's own interpreter, equals
// cell for cell the screen of the recording binding for the same keys: for
// an ANSI and for an AVATAR caller, in the middle of a session and after its
// end.
#include <gtest/gtest.h>

#include "input/KeyQueue.h"
#include "input/QueuedKeySource.h"
#include "module/Quorvik.h"
#include "tests/bbshost/CallerBoard.h"

namespace qv {
namespace {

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

std::vector<RecordedScreen>* snapshots = nullptr;

std::unique_ptr<KeySource> makeSnapshotKeys(HostServices& host) {
    return std::make_unique<SnapshotKeys>(dynamic_cast<RecordingHost&>(host), *snapshots);
}

struct Recorded {
    RecordedScreen beforeEsc;
    RecordedScreen atEnd;
};

// The recording binding's screens for the keys followed by Esc.
Recorded recordedScreens(CallerBoard& board, const std::string& keys) {
    std::vector<RecordedScreen> screens;
    snapshots = &screens;
    KeyQueue::shared().clear();
    board.host.scriptKeys(keys + "\x1b");
    runQuorvik(board.host, makeSnapshotKeys);
    snapshots = nullptr;
    return Recorded{screens.empty() ? RecordedScreen() : screens.back(), board.host.screen()};
}

void expectSameScreens(const std::string& terminal, const std::string& keys) {
    CallerBoard board;
    board.writeNumberedIndex(45);
    board.writeSettings("[Quorvik]\nTagChar=*\nFillChar=.\n");
    const Recorded recorded = recordedScreens(board, keys);

    auto host = board.start({"--terminal", terminal});
    host->send(keys);
    EXPECT_TRUE(host->receiveUntil([&](const std::string& received) {
        return callerScreen(received) == recorded.beforeEsc;
    })) << "caller:"
        << callerScreen(host->received()) << "recorded:" << recorded.beforeEsc;
    host->send("\x1b");
    EXPECT_EQ(host->wait(), 0);
    EXPECT_EQ(callerScreen(host->received()), recorded.atEnd);
}

struct KeysCase {
    const char* name;
    std::string keys;
};

const KeysCase kKeys[] = {
    {"the first screen", ""},
    {"Down inside a page", "\x1b[B\x1b[B"},
    {"tags, End, Up, Home", " \x1b[B \x1b[K\x1b[A \x1b[H"},
    {"page turns and tags on the new page", "\x1b[C \x1b[C\x1b[B\x1b[D\x1b[C"},
    {"set, redraw and requests", "s\x1b[Bd\rr g"},
};

TEST(ScreenEquality, AnAnsiCallerSeesTheRecordedScreen) {
    for (const KeysCase& c : kKeys) {
        SCOPED_TRACE(c.name);
        expectSameScreens("ansi", c.keys);
    }
}

TEST(ScreenEquality, AnAvatarCallerSeesTheRecordedScreen) {
    for (const KeysCase& c : kKeys) {
        SCOPED_TRACE(c.name);
        expectSameScreens("avatar", c.keys);
    }
}

}  // namespace
}  // namespace qv
