// What the caller receives, shown by the system's own interpreter, equals
// cell for cell the screen of the recording binding for the same keys: for
// an ANSI and for an AVATAR caller, in the middle of a session and after its
// end.
#include <gtest/gtest.h>

#include "tests/bbshost/CallerBoard.h"
#include "tests/support/RecordedSession.h"

namespace qv {
namespace {

void expectSameScreens(const std::string& terminal, const std::string& keys) {
    CallerBoard board;
    board.writeNumberedIndex(45);
    board.writeSettings("[Quorvik]\nTagChar=*\nFillChar=.\n");
    const RecordedSession recorded = recordSession(board.host, keys);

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
