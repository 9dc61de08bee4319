// The last bytes of a session, which are the point here: the kind's colour
// reset, then CR LF; the cursor shown first only where bytes sent to the
// caller hid it.
#include "bbshost/screen/TerminalEnding.h"

#include <gtest/gtest.h>

#include "base/PrintableText.h"
#include "bbshost/screen/TerminalKind.h"

namespace qv {
namespace {

TEST(TerminalEnding, IsTheResetOfTheKindThenCrLf) {
    EXPECT_EQ(terminalEnding(formsOf(TerminalKind::kAnsi), false), "\x1b[0m\r\n");
    EXPECT_EQ(terminalEnding(formsOf(TerminalKind::kAnsi), true), "\x1b[?25h\x1b[0m\r\n");
    // AVATAR: light grey on black, the attribute its terminals start in.
    EXPECT_EQ(terminalEnding(formsOf(TerminalKind::kAvatar), false), "\x16\x01\x07\r\n");
    EXPECT_EQ(terminalEnding(formsOf(TerminalKind::kAvatarPlus), false), "\x16\x01\x07\r\n");
    // A teletype gets no control sequence.
    EXPECT_EQ(terminalEnding(nullptr, false), "\r\n");
}

TEST(TerminalEnding, TheLastHideOrShowOfTheCursorDecides) {
    struct Case {
        const char* bytes;
        bool before;
        bool hidden;
    };
    const Case cases[] = {
        {"plain art", false, false},
        {"plain art", true, true},
        {"\x1b[?25lart", false, true},
        {"\x1b[?25lart\x1b[?25h", false, false},
        {"\x1b[?25hart\x1b[?25l", false, true},
        {"art\x1b[?25h", true, false},
        {"\x1b[25lart", false, false},  // not the private mode
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cursorHiddenAfter(c.bytes, c.before), c.hidden)
            << printable(c.bytes) << ", hidden before: " << c.before;
    }
}

}  // namespace
}  // namespace qv
