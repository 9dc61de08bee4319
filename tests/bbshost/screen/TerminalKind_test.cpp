// The terminal kinds' one table: option words, log names and the drop
// file's emulations agree with each other, and each row holds its kind's
// drawing, display files, user-record flags and probe.
#include "bbshost/screen/TerminalKind.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// The table is read from each side in turn: by option word, by a drop file's emulation number and
// by kind. Lookups that can fail give an empty optional, and the tests feed them values just
// outside what is known. Forms are compared by address, so ansiForms and its siblings must hand
// out the same object on each call.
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
    // Words match whole and in their exact case: the log name ANSI and a trailing space are both
    // refused.
    for (const char* other : {"", "ANSI", "vt100", "avatar0", "ansi "}) {
        EXPECT_FALSE(terminalKindOfOption(other)) << other;
    }
    EXPECT_EQ(terminalOptionWords(), "ansi, avatar, avatar+ or tty");
}

TEST(TerminalKind, EachEmulationOfADropFileGivesOneKind) {
    // Indexed by emulation number; slot 5 is the first number with no kind. The loop's bound of 6
    // must stay equal to the entries here, or it reads past the end.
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
    // Numbers below and far above the known ones must give no kind as well.
    EXPECT_FALSE(terminalKindOfEmulation(-1));
    EXPECT_FALSE(terminalKindOfEmulation(200));
}

TEST(TerminalKind, EachRowHoldsWhatTheHostAsksOfItsKind) {
    struct Case {
        TerminalKind kind;
        const TerminalForms* forms;  // none: drawn as a teletype's stream
        // Null where the kind has no extension; EXPECT_STREQ takes null and matches it only with
        // null.
        const char* displayFileExtension;
        std::uint32_t terminalFlags;
        bool reportsCursor;
    };
    const Case cases[] = {
        {TerminalKind::kAnsi, &ansiForms(ColourForm::kBoldBright), nullptr, kTerminalAnsiOrAvatar,
         true},
        {TerminalKind::kAvatar, &avatarForms(ColourForm::kBoldBright), ".AVT",
         kTerminalAnsiOrAvatar, false},
        {TerminalKind::kAvatarPlus, &avatarPlusForms(ColourForm::kBoldBright), ".AVT",
         kTerminalAnsiOrAvatar, false},
        {TerminalKind::kTty, nullptr, nullptr, 0, false},
    };
    for (const Case& c : cases) {
        const TerminalKindFacts& facts = factsOf(c.kind);
        // Catches a lookup that lands on another kind's row.
        EXPECT_EQ(facts.kind, c.kind);
        // Called without a colour form, formsOf must give the kBoldBright object.
        EXPECT_EQ(formsOf(c.kind), c.forms) << facts.option;
        EXPECT_STREQ(facts.displayFileExtension, c.displayFileExtension) << facts.option;
        EXPECT_EQ(facts.terminalFlags, c.terminalFlags) << facts.option;
        EXPECT_EQ(reportsCursor(c.kind), c.reportsCursor) << facts.option;
    }
    // The colour form picks between two ANSI objects, while AVATAR has the same one for both.
    EXPECT_EQ(formsOf(TerminalKind::kAnsi, ColourForm::kBrightCodes),
              &ansiForms(ColourForm::kBrightCodes));
    EXPECT_NE(formsOf(TerminalKind::kAnsi, ColourForm::kBrightCodes),
              formsOf(TerminalKind::kAnsi, ColourForm::kBoldBright));
    EXPECT_EQ(formsOf(TerminalKind::kAvatar, ColourForm::kBrightCodes),
              formsOf(TerminalKind::kAvatar, ColourForm::kBoldBright));
    EXPECT_EQ(terminalHelpWords(), "ansi, avatar (AVATAR/0), avatar+ (AVATAR/0+) or tty");
}

}  // namespace
}  // namespace qv
