// Every PC colour as the caller's terminal shows it, on the two terminals
// that differ in what bold does: ANSI.SYS (bold is bright, SGR 90-97
// unknown) gets bold, a terminal that draws bold in the normal colour gets
// SGR 90-97. Each cell is drawn in a colour, then in another, so that every
// change from one colour to another is sent as well as every first colour.
#include <gtest/gtest.h>

#include "bbshost/screen/ScreenEncoder.h"
#include "tests/bbshost/SgrTerminal.h"

namespace qv {
namespace {

// The colour of cell n (0..255) in pass `pass`: each pass a different order
// of all 256 attributes.
std::uint8_t colourOf(int n, int pass) {
    return static_cast<std::uint8_t>((n * (pass == 0 ? 97 : 59) + pass * 31) & 0xFF);
}

ScreenPosition cellOf(int n) {
    return ScreenPosition{n % 80 + 1, n / 80 + 1};
}

// The colours that the terminal shows wrong, of every pass.
std::vector<int> wrongColours(ColourForm form, SgrRules rules, std::vector<std::string>& faults) {
    const std::unique_ptr<ScreenEncoder> encoder =
        screenEncoderFor(TerminalKind::kAnsi, GlyphEncoding::kCp437, form);
    SgrTerminal terminal(rules, GlyphEncoding::kCp437);
    std::vector<int> wrong;
    for (int pass = 0; pass < 2; ++pass) {
        for (int n = 0; n < 256; ++n) {
            encoder->moveCursor(cellOf(n).column, cellOf(n).row);
            encoder->setColour(colourOf(n, pass));
            encoder->writeChar(static_cast<std::uint8_t>('A' + (n + pass) % 26));
        }
        std::string out;
        encoder->update(out);
        terminal.feed(out);
        for (int n = 0; n < 256; ++n) {
            const Cell shown = terminal.screen().at(cellOf(n).column, cellOf(n).row);
            if (shown.attribute != colourOf(n, pass) || shown.ch != 'A' + (n + pass) % 26) {
                wrong.push_back(colourOf(n, pass));
            }
        }
    }
    faults = terminal.faults();
    return wrong;
}

TEST(BrightColours, EachTerminalShowsEveryColourInItsOwnForm) {
    struct Case {
        const char* what;
        ColourForm form;
        SgrRules rules;
    };
    const Case cases[] = {
        {"bold to ANSI.SYS", ColourForm::kBoldBright, SgrRules::kAnsiSys},
        {"SGR 90-97 to a terminal whose bold is plain", ColourForm::kBrightCodes,
         SgrRules::kBoldPlain},
    };
    for (const Case& c : cases) {
        std::vector<std::string> faults;
        EXPECT_EQ(wrongColours(c.form, c.rules, faults), std::vector<int>{}) << c.what;
        EXPECT_EQ(faults, std::vector<std::string>{}) << c.what;
    }
}

// What callers of such terminals saw before: bold for bright leaves every
// bright foreground in its normal colour (dark grey invisible on black).
TEST(BrightColours, BoldForBrightLosesTheBrightColoursOfATerminalWhoseBoldIsPlain) {
    std::vector<std::string> faults;
    const std::vector<int> wrong =
        wrongColours(ColourForm::kBoldBright, SgrRules::kBoldPlain, faults);
    EXPECT_EQ(wrong.size(), 256u);  // half the colours of each pass
    for (int colour : wrong) {
        EXPECT_NE(colour & 0x08, 0) << colour;
    }
}

}  // namespace
}  // namespace qv
