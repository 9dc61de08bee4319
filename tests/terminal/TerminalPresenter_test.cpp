// The presenters that mirror the emulated PC screen onto a terminal or a pipe.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/PcScreen.h"
#include "terminal/TerminalPresenter.h"
#include "terminal/TerminalTextPresenter.h"

namespace qv {
namespace {

void put(PcScreen& screen, int column, int row, std::uint8_t ch, std::uint8_t attribute) {
    std::uint8_t* cells = screen.pageMemory(screen.activePage());
    std::size_t i = static_cast<std::size_t>(row * screen.columns() + column) * 2;
    cells[i] = ch;
    cells[i + 1] = attribute;
}

void putText(PcScreen& screen, int column, int row, const std::string& text,
             std::uint8_t attribute) {
    for (char c : text) {
        put(screen, column++, row, static_cast<std::uint8_t>(c), attribute);
    }
}

// A screen that has been presented once, so that later presents send changes.
struct Presented {
    PcScreen screen;
    StringSink sink;
    TerminalPresenter presenter{sink, GlyphEncoding::kUtf8};

    Presented() {
        presenter.present(screen);
        sink.text.clear();
    }
    std::string present() {
        sink.text.clear();
        presenter.present(screen);
        return sink.text;
    }
};

TEST(TerminalPresenter, FirstPresentSendsEveryCellAndTheCursor) {
    PcScreen screen;
    putText(screen, 0, 0, "A", 0x07);
    put(screen, 79, 24, 'Z', 0x07);
    StringSink sink;
    TerminalPresenter presenter(sink, GlyphEncoding::kUtf8);
    EXPECT_FALSE(presenter.presented());
    presenter.present(screen);
    EXPECT_TRUE(presenter.presented());
    EXPECT_EQ(sink.text.rfind("\x1b[0m\x1b[2J", 0), 0u) << "starts from a known state";
    EXPECT_NE(sink.text.find("A"), std::string::npos);
    EXPECT_NE(sink.text.find("Z"), std::string::npos);
    // 2000 cells of one byte each, plus a few controls.
    EXPECT_GE(sink.text.size(), 2000u);
    EXPECT_LT(sink.text.size(), 2000u + 25 * 8 + 40);
    EXPECT_NE(sink.text.find("\x1b[?25h"), std::string::npos);
}

TEST(TerminalPresenter, NothingChangedSendsNothing) {
    Presented p;
    EXPECT_EQ(p.present(), "");
}

TEST(TerminalPresenter, OneChangedCellSendsItsPositionAndGlyph) {
    Presented p;
    put(p.screen, 9, 4, 'x', 0x07);
    // The cursor stays at (0, 0) and is put back there.
    EXPECT_EQ(p.present(), "\x1b[5;10Hx\x1b[1H");
}

TEST(TerminalPresenter, ChangedCellsCloseTogetherGoInOneRun) {
    Presented p;
    p.screen.setCursor(0, 4, 20);
    p.present();
    put(p.screen, 2, 4, 'a', 0x07);
    put(p.screen, 5, 4, 'b', 0x07);   // a gap of two unchanged cells: sent again
    put(p.screen, 30, 4, 'c', 0x07);  // far away: a jump
    EXPECT_EQ(p.present(), "\x1b[5;3Ha  b\x1b[5;31Hc\x1b[5;21H");
}

struct ColourCase {
    std::uint8_t attribute;
    const char* sgr;
};

TEST(TerminalPresenter, PcAttributesBecomeSgrColours) {
    const ColourCase cases[] = {
        {0x07, "\x1b[0;37;40m"},    // light grey on black
        {0x1E, "\x1b[0;93;44m"},    // yellow on blue: bright brown, blue background
        {0x0C, "\x1b[0;91;40m"},    // light red: PC red is bit 2, ANSI red is 1
        {0x09, "\x1b[0;94;40m"},    // light blue
        {0x30, "\x1b[0;30;46m"},    // black on cyan
        {0x85, "\x1b[0;35;40;5m"},  // blinking magenta
        {0x00, "\x1b[0;30;40m"},
    };
    for (const ColourCase& c : cases) {
        PcScreen screen;
        for (int i = 0; i < 80 * 25; ++i) {
            put(screen, i % 80, i / 80, ' ', c.attribute);
        }
        StringSink sink;
        TerminalPresenter presenter(sink, GlyphEncoding::kUtf8);
        presenter.present(screen);
        EXPECT_NE(sink.text.find(c.sgr), std::string::npos)
            << "attribute " << int(c.attribute) << " sent " << sink.text.substr(0, 40);
    }
}

TEST(TerminalPresenter, ColourChangesSendOnlyWhatDiffers) {
    Presented p;
    put(p.screen, 0, 1, 'a', 0x17);  // background only
    put(p.screen, 1, 1, 'b', 0x1F);  // then foreground only
    put(p.screen, 2, 1, 'c', 0x9F);  // then blink only
    put(p.screen, 3, 1, 'd', 0x1F);
    EXPECT_EQ(p.present(), "\x1b[2H\x1b[44ma\x1b[97mb\x1b[5mc\x1b[25md\x1b[1H");
}

TEST(TerminalPresenter, GlyphsInUtf8OrRawCodePage437) {
    PcScreen screen;
    put(screen, 0, 0, 0xB3, 0x07);  // box-drawing bar
    put(screen, 1, 0, 0x10, 0x07);  // the right-pointing triangle, a control byte
    put(screen, 2, 0, 0xFA, 0x07);  // the small dot
    StringSink utf8;
    TerminalPresenter(utf8, GlyphEncoding::kUtf8).present(screen);
    EXPECT_NE(utf8.text.find("\u2502\u25BA\u00B7"), std::string::npos);
    StringSink raw;
    TerminalPresenter(raw, GlyphEncoding::kCp437).present(screen);
    EXPECT_NE(raw.text.find("\xB3>\xFA"), std::string::npos);
    put(screen, 3, 0, 0x9B, 0x07);  // the cent sign, CSI to an 8-bit terminal
    StringSink cent;
    TerminalPresenter(cent, GlyphEncoding::kCp437).present(screen);
    EXPECT_NE(cent.text.find("\xB3>\xFA"
                             "c"),
              std::string::npos);
}

TEST(TerminalPresenter, RawCodePage437NeverSendsAControlByte) {
    PcScreen screen;
    for (int i = 0; i < 256; ++i) {
        put(screen, i % 80, i / 80, static_cast<std::uint8_t>(i), 0x07);
    }
    StringSink sink;
    TerminalPresenter(sink, GlyphEncoding::kCp437).present(screen);
    // Only ESC of the presenter's own sequences may appear.
    for (char c : sink.text) {
        auto byte = static_cast<std::uint8_t>(c);
        EXPECT_TRUE(byte >= 0x20 || byte == 0x1B) << "control byte " << int(byte);
        EXPECT_NE(byte, 0x7F);
        EXPECT_FALSE(byte >= 0x80 && byte < 0xA0) << "C1 control " << int(byte);
    }
    // ESC 1Bh itself is drawn as a picture: every ESC sent starts a CSI.
    for (std::size_t i = sink.text.find('\x1b'); i != std::string::npos;
         i = sink.text.find('\x1b', i + 1)) {
        EXPECT_EQ(sink.text[i + 1], '[') << "at " << i;
    }
}

TEST(TerminalPresenter, HiddenCursorShapeHidesTheCursorOnce) {
    Presented p;
    p.screen.setCursorShape(0x2000);
    EXPECT_EQ(p.present(), "\x1b[?25l");
    EXPECT_EQ(p.present(), "");
    p.screen.setCursorShape(PcScreen::kDefaultCursorShape);
    EXPECT_EQ(p.present(), "\x1b[?25h");
}

TEST(TerminalPresenter, LastColumnLeavesThePositionUnknown) {
    Presented p;
    put(p.screen, 79, 2, 'x', 0x07);
    put(p.screen, 0, 3, 'y', 0x07);
    // After column 80 the terminal waits to wrap: the next row is addressed.
    EXPECT_EQ(p.present(), "\x1b[3;80Hx\x1b[4Hy\x1b[1H");
}

TEST(TerminalPresenter, InvalidateAndModeChangeSendEverythingAgain) {
    Presented p;
    p.presenter.invalidate();
    EXPECT_GE(p.present().size(), 2000u);
    p.screen.setMode(1);  // 40 columns
    std::string forty = p.present();
    EXPECT_EQ(forty.rfind("\x1b[0m\x1b[2J", 0), 0u);
    EXPECT_GE(forty.size(), 1000u);
    EXPECT_LT(forty.size(), 1400u);
}

TEST(TerminalPresenter, MirrorsOnlyTheRowsAskedFor) {
    PcScreen screen;
    put(screen, 0, 24, 'Q', 0x07);
    StringSink sink;
    TerminalPresenter presenter(sink, GlyphEncoding::kUtf8, 24);
    presenter.present(screen);
    EXPECT_EQ(sink.text.find('Q'), std::string::npos);
}

// A window that shrinks to 24 rows: the screen is sent again, without its
// 25th row; one that grows back shows that row again.
TEST(TerminalPresenter, NewRowsSendTheScreenAgainWithinThem) {
    Presented p;
    put(p.screen, 0, 24, 'Q', 0x07);
    p.presenter.setRows(24);
    const std::string shrunk = p.present();
    EXPECT_EQ(shrunk.rfind("\x1b[0m\x1b[2J", 0), 0u);
    EXPECT_EQ(shrunk.find('Q'), std::string::npos);
    EXPECT_EQ(shrunk.find("\x1b[25;"), std::string::npos) << "no cursor on row 25";
    p.presenter.setRows(24);
    EXPECT_EQ(p.present(), "") << "the same rows: nothing new";
    p.presenter.setRows(25);
    EXPECT_NE(p.present().find('Q'), std::string::npos);
}

TEST(TerminalTextPresenter, WritesChangedTextAsFramesOfLines) {
    PcScreen screen;
    putText(screen, 2, 0, "top files", 0x1E);
    put(screen, 0, 2, 0xC4, 0x07);
    StringSink sink;
    TerminalTextPresenter presenter(sink, GlyphEncoding::kUtf8, 3);
    presenter.present(screen);
    EXPECT_EQ(sink.text, "  top files\n\n\u2500\n\f\n");
    put(screen, 2, 0, 't', 0x4F);  // colour alone: no frame
    presenter.present(screen);
    EXPECT_EQ(sink.text, "  top files\n\n\u2500\n\f\n");
    put(screen, 0, 1, 7, 0x07);  // a control glyph
    StringSink raw;
    TerminalTextPresenter rawPresenter(raw, GlyphEncoding::kCp437, 3);
    rawPresenter.present(screen);
    EXPECT_EQ(raw.text, "  top files\n*\n\xC4\n\f\n");
}

}  // namespace
}  // namespace qv
