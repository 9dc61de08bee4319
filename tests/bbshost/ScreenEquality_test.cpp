// What the caller receives equals cell for cell (as a person sees them) the
// screen of the recording binding for the same keys: for an ANSI caller (the
// system's own interpreter), an AVATAR/0 and an AVATAR/0+ caller (terminals
// that know those commands alone, and find nothing else in the bytes), in
// the middle of a session and after its end, with the keys sent at once and
// in bursts.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/bbshost/CallerBoard.h"
#include "tests/support/RecordedSession.h"

namespace qv {
namespace {

// A caller's terminal: its option and what it shows of the bytes (faults
// gets what it does not know).
struct CallerTerminal {
    const char* option;
    RecordedScreen (*show)(const std::string& bytes, std::vector<std::string>* faults);
};

RecordedScreen ansiShows(const std::string& bytes, std::vector<std::string>*) {
    return callerScreen(bytes);
}
RecordedScreen avatarShows(const std::string& bytes, std::vector<std::string>* faults) {
    return avatarScreen(bytes, false, faults);
}
RecordedScreen avatarPlusShows(const std::string& bytes, std::vector<std::string>* faults) {
    return avatarScreen(bytes, true, faults);
}

const CallerTerminal kAnsi{"ansi", ansiShows};
const CallerTerminal kAvatar{"avatar", avatarShows};
const CallerTerminal kAvatarPlus{"avatar+", avatarPlusShows};

// Sends the keys in bursts of burst bytes (0: all at once), a few
// milliseconds apart.
void sendInBursts(HostProcess& host, const std::string& keys, std::size_t burst) {
    if (burst == 0) {
        host.send(keys);
        return;
    }
    for (std::size_t at = 0; at < keys.size(); at += burst) {
        host.send(keys.substr(at, burst));
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
}

void expectSameScreens(const CallerTerminal& terminal, const std::string& keys, std::size_t burst) {
    CallerBoard board;
    board.writeNumberedIndex(45);
    board.writeSettings("[Quorvik]\nTagChar=*\nFillChar=.\n");
    const RecordedSession recorded = recordSession(board.host, keys);

    auto host = board.start({"--terminal", terminal.option});
    sendInBursts(*host, keys, burst);
    EXPECT_TRUE(host->receiveUntil([&](const std::string& received) {
        return looks(terminal.show(received, nullptr)) == looks(recorded.beforeEsc);
    })) << "caller:"
        << terminal.show(host->received(), nullptr) << "recorded:" << recorded.beforeEsc;
    host->send("\x1b");
    EXPECT_EQ(host->wait(), 0);
    std::vector<std::string> faults;
    EXPECT_EQ(looks(terminal.show(host->received(), &faults)), looks(recorded.atEnd));
    EXPECT_TRUE(faults.empty()) << faults.front();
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
    {"the last page and back", "\x1b[C\x1b[C\x1b[B\x1b[D\x1b[K\x1b[H"},
    {"set, redraw and requests", "s\x1b[Bd\rr g"},
};

void expectSameScreensForAllKeys(const CallerTerminal& terminal) {
    for (const KeysCase& c : kKeys) {
        for (std::size_t burst : {0, 4}) {
            SCOPED_TRACE(std::string(c.name) + ", bursts of " + std::to_string(burst));
            expectSameScreens(terminal, c.keys, burst);
        }
    }
}

TEST(ScreenEquality, AnAnsiCallerSeesTheRecordedScreen) {
    expectSameScreensForAllKeys(kAnsi);
}

TEST(ScreenEquality, AnAvatarCallerSeesTheRecordedScreenInAvatarZeroAlone) {
    expectSameScreensForAllKeys(kAvatar);
}

TEST(ScreenEquality, AnAvatarPlusCallerSeesTheRecordedScreen) {
    expectSameScreensForAllKeys(kAvatarPlus);
}

}  // namespace
}  // namespace qv
