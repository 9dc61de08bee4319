// The screen frame: banner, rules, key help and the closing fade.
#include "module/ScreenFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/RecordingHost.h"

namespace qv {
namespace {

// Byte 0xC4 is the horizontal line of code page 437.
std::string rule(std::size_t n) {
    return std::string(n, '\xC4');
}

TEST(ScreenFrame, RuleLinesAre79ColumnsWhateverTheCaption) {
    // Each expected text adds up to 79 columns, for example 57 + 20 + 2. A caption is cut at 70
    // characters, so 75 of them give 5 + 72 + 2. The percent signs must appear as written and not
    // be taken as a format.
    const struct {
        std::string caption;
        std::string shown;
    } cases[] = {
        {"download top files", rule(57) + "(download top files)" + rule(2)},
        {"more", rule(71) + "(more)" + rule(2)},
        {"", rule(75) + "()" + rule(2)},
        {std::string(75, 'c'), rule(5) + "(" + std::string(70, 'c') + ")" + rule(2)},
        {"50% %s %n", rule(66) + "(50% %s %n)" + rule(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        RecordingHost host;
        // Draws on row 2, with colour 1 for the line and brackets and colour 5 for the caption.
        drawRuleLine(host, c.caption, 2, 1, 5);
        EXPECT_EQ(host.rowText(2), c.shown + " ");
        const std::vector<std::uint8_t> attributes = host.rowAttributes(2);
        const std::size_t open = c.shown.find('(');
        EXPECT_EQ(attributes[open], 1);
        // The bound repeats the cut at 70, so the check for the caption colour stops before the
        // closing bracket.
        for (std::size_t i = open + 1; i < open + 1 + std::min<std::size_t>(c.caption.size(), 70);
             ++i) {
            EXPECT_EQ(attributes[i], 5);
        }
        EXPECT_EQ(attributes[78], 1);
    }
}

TEST(ScreenFrame, AShorterStatusCaptionLeavesNothingBehind) {
    RecordingHost changed;
    // False draws the longer "(end of list)" and true the shorter "(more)". Comparing with a host
    // that drew just the second one shows anything left over from the first.
    drawStatusRule(changed, false);
    drawStatusRule(changed, true);
    RecordingHost fresh;
    drawStatusRule(fresh, true);
    EXPECT_EQ(changed.screen(), fresh.screen());
    EXPECT_EQ(changed.rowText(23), rule(71) + "(more)" + rule(2) + " ");
}

TEST(ScreenFrame, KeyHelpLine) {
    RecordingHost host;
    // A prompt object as constructed is not in use, which is what makes the key help appear.
    StatusPrompt none;
    drawKeyHelp(host, none);
    const std::string help =
        "(esc) done  (space) toggle  (s)set  (r)eset  (enter) get  (g)et tagged  (d)raw";
    ASSERT_EQ(help.size(), 78u);
    EXPECT_EQ(host.trimmedRow(24), help);
    const std::vector<std::uint8_t> attributes = host.rowAttributes(24);
    for (std::size_t i = 0; i < help.size(); ++i) {
        // Matches the position where a key name begins, so its first letter is checked; the
        // single-letter keys have their own loop below.
        const bool keyName = help.compare(i, 3, "esc") == 0 || help.compare(i, 5, "space") == 0 ||
                             help.compare(i, 5, "enter") == 0;
        if (keyName) {
            EXPECT_EQ(attributes[i], 9) << "column " << i + 1;
        }
        if (help[i] == '(' || help[i] == ')') {
            EXPECT_EQ(attributes[i], 1) << "column " << i + 1;
        }
    }
    // Offsets count from 0 in the help text. A change to its wording shifts them.
    for (std::size_t column : {29, 37, 59, 73}) {  // s, r, g, d
        EXPECT_EQ(attributes[column], 9) << help[column];
    }
}

TEST(ScreenFrame, BannerTextsInTheirColours) {
    RecordingHost host;
    // Puts the cursor elsewhere, so the banner has to move to row 1 itself.
    host.moveCursor(10, 10);
    drawBanner(host);
    const std::string row = host.trimmedRow(1);
    EXPECT_EQ(row.substr(0, 34), "Velmorant v3.0r1 [quorvik module] ");
    EXPECT_LE(row.size(), 80u);
    EXPECT_EQ(host.cursorRow(), 1);  // the banner fits on its row
    const std::vector<std::uint8_t> attributes = host.rowAttributes(1);
    // The program name with its blank is 17 characters in colour 9, the bracketed part with its
    // blank another 17 in colour 5, and the text from offset 34 is in colour 8.
    EXPECT_EQ(std::vector<std::uint8_t>(attributes.begin(), attributes.begin() + 17),
              std::vector<std::uint8_t>(17, 9));
    EXPECT_EQ(std::vector<std::uint8_t>(attributes.begin() + 17, attributes.begin() + 34),
              std::vector<std::uint8_t>(17, 5));
    EXPECT_EQ(attributes[34], 8);
}

TEST(ScreenFrame, ShowFadedEndsInColour8AfterFivePauses) {
    RecordingHost host;
    showFaded(host, "bye", 39, 24);
    // The steps of the fade write over the same cells, so the text stands once at column 39 and
    // just the last colour remains.
    EXPECT_EQ(host.screen().rowText(24, 39, 3), "bye");
    EXPECT_EQ(host.screen().rowAttributes(24, 39, 3), std::vector<std::uint8_t>(3, 8));
    EXPECT_EQ(host.pauses(), std::vector<std::uint32_t>(5, 125));
}

}  // namespace
}  // namespace qv
