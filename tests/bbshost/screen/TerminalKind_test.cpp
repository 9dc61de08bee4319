// The terminal kinds' one name table: option words, log names and the drop
// file's emulations agree with each other.
#include "bbshost/screen/TerminalKind.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(TerminalKind, EveryWordNamesItsKind) {
    struct Case {
        const char* option;
        TerminalKind kind;
        const char* logName;
    };
    const Case cases[] = {
        {"ansi", TerminalKind::kAnsi, "ANSI"},
        {"avatar", TerminalKind::kAvatar, "AVATAR"},
        {"avatar+", TerminalKind::kAvatarPlus, "AVATAR/0+"},
        {"tty", TerminalKind::kTty, "ASCII"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(terminalKindOfOption(c.option), c.kind) << c.option;
        EXPECT_STREQ(terminalLogName(c.kind), c.logName) << c.option;
    }
    for (const char* other : {"", "ANSI", "vt100", "avatar0", "ansi "}) {
        EXPECT_FALSE(terminalKindOfOption(other)) << other;
    }
    EXPECT_EQ(terminalOptionWords(), "ansi, avatar, avatar+ or tty");
}

TEST(TerminalKind, EachEmulationOfADropFileGivesOneKind) {
    const std::optional<TerminalKind> expected[] = {
        TerminalKind::kTty,     // 0 ASCII
        TerminalKind::kAnsi,    // 1 ANSI
        TerminalKind::kAvatar,  // 2 AVATAR
        TerminalKind::kAnsi,    // 3 RIP
        TerminalKind::kAnsi,    // 4 MaxGfx
        std::nullopt,
    };
    for (int emulation = 0; emulation < 6; ++emulation) {
        EXPECT_EQ(terminalKindOfEmulation(emulation), expected[emulation]) << emulation;
    }
    EXPECT_FALSE(terminalKindOfEmulation(-1));
    EXPECT_FALSE(terminalKindOfEmulation(200));
}

}  // namespace
}  // namespace qv
