// After every screen update the caller's cursor stands where the module's
// does (as the recording binding has it for the same keys), as curses
// leaves a terminal: for an ANSI caller (the system's own interpreter) and
// callers of AVATAR/0 and AVATAR/0+ alone, key after key of a browse. (That
// the screens are the same is ScreenEquality's.)
#include <gtest/gtest.h>

#include "base/PrintableText.h"
#include "tests/bbshost/CallerBoard.h"
#include "tests/support/RecordedSession.h"

namespace qv {
namespace {

struct CursorTerminal {
    const char* option;
    RecordedScreen (*show)(const std::string& bytes);
    ScreenPosition (*cursor)(const std::string& bytes);
};

const CursorTerminal kTerminals[] = {
    {"ansi", [](const std::string& bytes) { return callerScreen(bytes); },
     [](const std::string& bytes) { return callerCursor(bytes); }},
    {"avatar", [](const std::string& bytes) { return avatarScreen(bytes, false); },
     [](const std::string& bytes) { return avatarCursor(bytes, false); }},
    {"avatar+", [](const std::string& bytes) { return avatarScreen(bytes, true); },
     [](const std::string& bytes) { return avatarCursor(bytes, true); }},
};

struct KeyStep {
    const char* name;
    std::string key;
};

// 45 files, 20 a page.
const KeyStep kKeySteps[] = {
    {"Down", "\x1b[B"},
    {"End", "\x1b[K"},
    {"Home", "\x1b[H"},
    {"Space: tag, then down", " "},
    {"Up", "\x1b[A"},
    {"Up across the wrap", "\x1b[A"},
    {"Down across the wrap", "\x1b[B"},
    {"page Right", "\x1b[C"},
    {"End on the second page", "\x1b[K"},
    {"page Right to the short last page", "\x1b[C"},
    {"End on the short page", "\x1b[K"},
    {"page Left", "\x1b[D"},
    {"redraw", "d"},
    {"End after a redraw", "\x1b[K"},
    {"Home", "\x1b[H"},
};

TEST(CallerCursor, AfterEveryKeyTheCallersCursorIsTheModules) {
    for (const CursorTerminal& terminal : kTerminals) {
        SCOPED_TRACE(terminal.option);
        CallerBoard board;
        board.writeNumberedIndex(45);
        auto host = board.start({"--terminal", terminal.option});
        std::string keys;
        for (const KeyStep& step : kKeySteps) {
            SCOPED_TRACE(step.name);
            keys += step.key;
            CallerBoard recording;
            recording.writeNumberedIndex(45);
            const RecordedSession recorded = recordSession(recording.host, keys, true);
            const ScreenPosition module{recorded.cursorBeforeEsc.first,
                                        recorded.cursorBeforeEsc.second};
            const std::size_t before = host->received().size();
            host->send(step.key);
            // The step's update has come, and the cursor stays where it
            // left it.
            EXPECT_TRUE(host->receiveUntil([&](const std::string& received) {
                return received.size() > before && terminal.cursor(received) == module;
            })) << "caller's cursor: "
                << ::testing::PrintToString(terminal.cursor(host->received()))
                << "\nmodule's: " << ::testing::PrintToString(module)
                << "\ncaller:" << terminal.show(host->received());
            host->receiveUntilQuiet(50);
            EXPECT_EQ(terminal.cursor(host->received()), module);
        }
        host->send("\x1b");
        EXPECT_EQ(host->wait(), 0);
    }
}

}  // namespace
}  // namespace qv
