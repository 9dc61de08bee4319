// The presenter and the full-screen mode in the controls that terminfo gives
// for four common terminals. The expected bytes are those of
// `infocmp -1 TERM` (ncurses 6): cup, setaf, setab, sgr0, bold, rev, civis,
// smcup, rmcup, rmkx and clear, with vt100's padding delays left out.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "platform/PcScreen.h"
#include "terminal/TerminalPresenter.h"
#include "terminal/TerminfoControls.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestNames.h"

namespace qv {
namespace {

struct TerminalCase {
    const char* term;
    // Cell (9, 4) turned into 'x' in yellow on blue (1Eh), after a screen of
    // light grey on black: the cursor goes there, the colours change, the
    // cursor goes back home.
    const char* brightCell;
    // The same cell back in light grey (07h).
    const char* plainCell;
    const char* hideCursor;
    const char* enterFullScreen;
    const char* leaveFullScreen;
};

void PrintTo(const TerminalCase& c, std::ostream* out) {
    *out << "TERM=" << c.term;
}

void put(PcScreen& screen, int column, int row, std::uint8_t ch, std::uint8_t attribute) {
    std::uint8_t* cells = screen.pageMemory(screen.activePage());
    const std::size_t i = static_cast<std::size_t>(row * screen.columns() + column) * 2;
    cells[i] = ch;
    cells[i + 1] = attribute;
}

class PresenterOnTerminal : public ::testing::TestWithParam<TerminalCase> {
  protected:
    void SetUp() override {
        const Result<TerminalControls> loaded = terminfoControls(GetParam().term);
        ASSERT_TRUE(loaded) << loaded.error();
        controls = *loaded;
        presenter.emplace(sink, GlyphEncoding::kUtf8, PcScreen::kRows, controls);
        presenter->present(screen);
    }
    std::string present() {
        sink.text.clear();
        presenter->present(screen);
        return sink.text;
    }

    TerminalControls controls;
    PcScreen screen;
    StringSink sink;
    std::optional<TerminalPresenter> presenter;
};

TEST_P(PresenterOnTerminal, SendsTheControlsOfItsEntry) {
    const TerminalCase& c = GetParam();
    put(screen, 9, 4, 'x', 0x1E);
    EXPECT_EQ(present(), c.brightCell);
    put(screen, 9, 4, 'x', 0x07);
    EXPECT_EQ(present(), c.plainCell);
    screen.setCursorShape(0x2000);
    EXPECT_EQ(present(), c.hideCursor);
    EXPECT_EQ(controls.enterFullScreen(), c.enterFullScreen);
    EXPECT_EQ(controls.leaveFullScreen(), c.leaveFullScreen);
}

TEST_P(PresenterOnTerminal, FirstPresentStartsFromAClearedScreen) {
    presenter->invalidate();
    const std::string first = present();
    EXPECT_EQ(first.rfind(controls.resetAttributes + controls.clearScreen, 0), 0u) << first;
    EXPECT_EQ(first.find("$<"), std::string::npos) << "no padding delay is sent";
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, PresenterOnTerminal,
    ::testing::Values(
        // 256 colours: bright yellow is colour 11 (SGR 93).
        TerminalCase{"xterm-256color", "\x1b[5;10H\x1b[93;44mx\x1b[1;1H",
                     "\x1b[5;10H\x1b[37;40mx\x1b[1;1H", "\x1b[?25l",
                     "\x1b[?1049h\x1b[22;0;0t\x1b[?1l\x1b>\x1b(B\x1b[m\x1b[H\x1b[2J",
                     "\x1b(B\x1b[m\x1b[?12l\x1b[?25h\x1b[?1049l\x1b[23;0;0t"},
        // 8 colours: bright is bold, which only a reset takes away again.
        TerminalCase{"screen", "\x1b[5;10H\x1b[33;44;1mx\x1b[1;1H",
                     "\x1b[5;10H\x1b[m\x0f\x1b[37;40mx\x1b[1;1H", "\x1b[?25l",
                     "\x1b[?1049h\x1b[?1l\x1b>\x1b[m\x0f\x1b[H\x1b[J",
                     "\x1b[m\x0f\x1b[34h\x1b[?25h\x1b[?1049l"},
        // No alternate screen: the picture is cleared at the end.
        TerminalCase{"linux", "\x1b[5;10H\x1b[33;44;1mx\x1b[1;1H",
                     "\x1b[5;10H\x1b[m\x0f\x1b[37;40mx\x1b[1;1H", "\x1b[?25l\x1b[?1c",
                     "\x1b[m\x0f\x1b[H\x1b[J", "\x1b[m\x0f\x1b[?25h\x1b[?0c\x1b[H\x1b[J"},
        // No colours: bold for bright, reverse for a background; no way to
        // hide the cursor; no alternate screen.
        TerminalCase{"vt100", "\x1b[5;10H\x1b[1;7mx\x1b[1;1H", "\x1b[5;10H\x1b[m\x0fx\x1b[1;1H", "",
                     "\x1b[?1l\x1b>\x1b[m\x0f\x1b[H\x1b[J", "\x1b[m\x0f\x1b[H\x1b[J"}),
    NamedBy<&TerminalCase::term>());

TEST(FullScreenControls, NeedATerminalThatPlacesItsCursor) {
    struct Case {
        std::optional<std::string> term;
        const char* reason;  // empty: the controls are there
    };
    const Case cases[] = {
        {"xterm-256color", ""},
        {std::nullopt, "TERM is not set"},
        {"", "TERM is not set"},
        {"no-such-terminal", "no entry for the terminal type 'no-such-terminal'"},
        {"dumb", "the terminal type 'dumb' cannot place its cursor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term.value_or("(unset)"));
        ScopedEnv term("TERM", c.term);
        const Result<TerminalControls> controls = fullScreenControls();
        EXPECT_EQ(controls.ok(), *c.reason == '\0');
        if (*c.reason != '\0') {
            EXPECT_NE(controls.error().find(c.reason), std::string::npos) << controls.error();
        }
    }
}

}  // namespace
}  // namespace qv
