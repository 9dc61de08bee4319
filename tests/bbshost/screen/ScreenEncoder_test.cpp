// The caller's screen as the encoder keeps it: whatever the module draws,
// the caller's terminal (the system's own interpreter for ANSI, terminals of
// AVATAR/0 and AVATAR/0+ alone) ends each update showing what the recording
// binding shows for the same drawing; only what changed is sent, the
// module's clear and a transfer send the whole screen, a display file
// becomes part of it, and text of the board's data never acts.
#include "bbshost/screen/ScreenEncoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <regex>

#include "base/PrintableText.h"
#include "bbshost/screen/TerminalEnding.h"
#include "codepage/Cp437.h"
#include "tests/bbshost/CallerScreen.h"

namespace qv {
namespace {

// What a caller's terminal of the kind shows of all the bytes; faults gets
// what a terminal of AVATAR alone does not know. The ANSI terminal and the
// AVATAR/0+ one wrap after the last column at once, the AVATAR/0 one on the
// next glyph, so that an encoder that counts on either is found out.
RecordedScreen shownBy(TerminalKind kind, const std::string& bytes,
                       std::vector<std::string>* faults = nullptr) {
    if (kind == TerminalKind::kAnsi) {
        return callerScreen(bytes);
    }
    const bool plus = kind == TerminalKind::kAvatarPlus;
    return avatarScreen(bytes, plus, faults, !plus);
}

// Where that terminal's cursor stands after all the bytes.
ScreenPosition cursorOf(TerminalKind kind, const std::string& bytes) {
    if (kind == TerminalKind::kAnsi) {
        return callerCursor(bytes);
    }
    const bool plus = kind == TerminalKind::kAvatarPlus;
    return avatarCursor(bytes, plus, !plus);
}

// The module's drawing, done both to the encoder and to the recording
// binding, with everything the encoder sent kept.
class Drawing {
  public:
    explicit Drawing(TerminalKind kind, GlyphEncoding glyphs = GlyphEncoding::kCp437)
        : kind_(kind), encoder_(screenEncoderFor(kind, glyphs)) {}

    void moveCursor(int column, int row) {
        encoder_->moveCursor(column, row);
        recorded_.moveCursor(column, row);
    }
    void setColour(std::uint8_t attribute) {
        encoder_->setColour(attribute);
        recorded_.setColour(attribute);
    }
    void writeText(const std::string& text) {
        encoder_->writeText(text);
        recorded_.writeText(text);
    }
    void writeData(const std::string& text) {
        encoder_->writeData(text);
        recorded_.writeData(text);
    }
    void clearToEndOfLine() {
        encoder_->clearToEndOfLine();
        recorded_.clearToEndOfLine();
    }
    // As the extension's binding clears: a form feed through the text slot.
    void clearScreen() {
        encoder_->writeText("\f");
        recorded_.clearScreen();
    }
    // The bytes of one update (also kept).
    std::string update() {
        std::string out;
        encoder_->update(out);
        sent_ += out;
        return out;
    }

    ScreenEncoder& encoder() { return *encoder_; }
    const std::string& sent() const { return sent_; }
    RecordedScreen shown(std::vector<std::string>* faults = nullptr) const {
        return shownBy(kind_, sent_, faults);
    }
    const RecordedScreen& recorded() const { return recorded_.screen(); }
    ScreenPosition shownCursor() const { return cursorOf(kind_, sent_); }
    // The module's cursor.
    ScreenPosition cursor() const {
        return ScreenPosition{recorded_.cursorColumn(), recorded_.cursorRow()};
    }

  private:
    TerminalKind kind_;
    std::unique_ptr<ScreenEncoder> encoder_;
    RecordingHost recorded_;
    std::string sent_;
};

// A screen of the module's kind: a banner, rules of one glyph, entries whose
// fill runs differ in length, and blank rows below.
void drawBoard(Drawing& drawing, int entries, int shift) {
    drawing.setColour(0);
    drawing.clearScreen();
    drawing.moveCursor(1, 1);
    drawing.setColour(9);
    drawing.writeText("Velmorant v3.0r1 ");
    drawing.setColour(1);
    drawing.moveCursor(1, 2);
    drawing.writeText(std::string(60, '\xC4') + "(title)");
    for (int row = 3; row < 3 + entries; ++row) {
        drawing.moveCursor(1, row);
        drawing.setColour(row == 3 + shift % entries ? 0x1E : 0x0E);
        drawing.writeData("[FILE" + std::to_string(row + shift) + ".ZIP]");
        drawing.setColour(0x02);
        drawing.writeData(std::string(static_cast<std::size_t>(10 + (row * 7 + shift) % 30), '.'));
        drawing.setColour(0x0F);
        drawing.writeData("Description " + std::to_string(row * shift));
        drawing.setColour(0);
        drawing.clearToEndOfLine();
    }
}

const TerminalKind kKinds[] = {TerminalKind::kAnsi, TerminalKind::kAvatar,
                               TerminalKind::kAvatarPlus};

std::string nameOf(TerminalKind kind) {
    return kind == TerminalKind::kAnsi     ? "ANSI"
           : kind == TerminalKind::kAvatar ? "AVATAR/0"
                                           : "AVATAR/0+";
}

// The SGR parameters of every ANSI colour change in the bytes.
std::vector<int> sgrParameters(const std::string& bytes) {
    std::vector<int> parameters;
    const std::regex sgr("\x1b\\[([0-9;]*)m");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), sgr);
         it != std::sregex_iterator(); ++it) {
        std::string list = (*it)[1];
        std::size_t start = 0;
        while (start <= list.size()) {
            const std::size_t end = std::min(list.find(';', start), list.size());
            if (end > start) {
                parameters.push_back(std::stoi(list.substr(start, end - start)));
            }
            start = end + 1;
        }
    }
    return parameters;
}

// Random drawing of every operation the module has, with an update now and
// then; after each the caller sees what the recording binding shows, with
// the cursor where the module's is.
TEST(ScreenEncoder, EveryUpdateLeavesTheCallerWithTheDrawnScreen) {
    const std::uint8_t colours[] = {0x00, 0x07, 0x09, 0x0E, 0x0F, 0x02, 0x1E, 0x17, 0x4F, 0x8C};
    for (TerminalKind kind : kKinds) {
        SCOPED_TRACE(nameOf(kind));
        std::mt19937 random(7);
        Drawing drawing(kind);
        drawBoard(drawing, 20, 0);
        for (int step = 0; step < 400; ++step) {
            switch (random() % 9) {
                case 0:
                    drawing.moveCursor(1 + static_cast<int>(random() % 80),
                                       1 + static_cast<int>(random() % 24));
                    break;
                case 1:
                    drawing.setColour(colours[random() % std::size(colours)]);
                    break;
                case 2:
                case 3: {
                    std::string text;
                    for (unsigned n = random() % 30; n > 0; --n) {
                        text += static_cast<char>(' ' + random() % 95);
                    }
                    drawing.writeText(text);
                    break;
                }
                case 4:
                    drawing.writeData(std::string(random() % 40, ".\xFA \xC4"[random() % 4]));
                    break;
                case 5:
                    drawing.writeText(std::string(1, "\r\n\b\t"[random() % 4]));
                    break;
                case 6:
                    drawing.clearToEndOfLine();
                    break;
                case 7:
                    if (random() % 20 == 0) {
                        drawBoard(drawing, 1 + static_cast<int>(random() % 20),
                                  static_cast<int>(random() % 9));
                    }
                    break;
                default: {
                    drawing.update();
                    std::vector<std::string> faults;
                    ASSERT_EQ(looks(drawing.shown(&faults)), looks(drawing.recorded()))
                        << "step " << step;
                    ASSERT_TRUE(faults.empty()) << faults.front();
                    ASSERT_EQ(drawing.shownCursor(), drawing.cursor()) << "step " << step;
                    break;
                }
            }
        }
        if (kind == TerminalKind::kAnsi) {
            for (int parameter : sgrParameters(drawing.sent())) {
                EXPECT_NE(parameter, 40);  // black is the default background
                EXPECT_NE(parameter, 49);  // which ANSI.SYS knows as SGR 0 alone
            }
        }
    }
}

TEST(ScreenEncoder, OnlyWhatChangedIsSent) {
    for (TerminalKind kind : kKinds) {
        SCOPED_TRACE(nameOf(kind));
        Drawing drawing(kind);
        drawBoard(drawing, 20, 0);
        EXPECT_GT(drawing.update().size(), 500u);
        EXPECT_EQ(drawing.update(), "");
        EXPECT_FALSE(drawing.encoder().pending());
        // The same cells drawn again are nothing new: the caller's cursor
        // follows the module's, and no more.
        drawing.moveCursor(1, 5);
        drawing.setColour(0x0E);
        drawing.writeData("[FILE5.ZIP]");
        EXPECT_TRUE(drawing.encoder().pending());
        const std::string again = drawing.update();
        EXPECT_LE(again.size(), 7u) << printable(again);  // one move
        EXPECT_EQ(drawing.shownCursor(), drawing.cursor());
        EXPECT_EQ(drawing.update(), "");
        // A move alone is sent as the move.
        drawing.moveCursor(60, 20);
        EXPECT_TRUE(drawing.encoder().pending());
        EXPECT_FALSE(drawing.update().empty());
        EXPECT_EQ(drawing.shownCursor(), drawing.cursor());
        // One glyph: a move, a colour and the glyph at most.
        drawing.moveCursor(3, 10);
        drawing.setColour(0x0E);
        drawing.writeData("X");
        const std::string one = drawing.update();
        EXPECT_LE(one.size(), 14u) << one;
        EXPECT_NE(one.find('X'), std::string::npos);
        EXPECT_EQ(looks(drawing.shown()), looks(drawing.recorded()));
    }
}

TEST(ScreenEncoder, TheModulesClearSendsTheWholeScreenAgain) {
    for (TerminalKind kind : kKinds) {
        SCOPED_TRACE(nameOf(kind));
        Drawing drawing(kind);
        drawBoard(drawing, 20, 0);
        const std::string first = drawing.update();
        // The redraw key: the same screen, drawn after a clear, repairs a
        // caller's screen that was garbled meanwhile.
        drawBoard(drawing, 20, 0);
        EXPECT_GT(drawing.update().size(), first.size() * 9 / 10);
        EXPECT_EQ(looks(drawing.shown()), looks(drawing.recorded()));
        // A transfer had the line: the next change sends the whole screen.
        drawing.encoder().forgetCaller();
        EXPECT_EQ(drawing.update(), "");
        // Nor does a move alone go into the line while the caller's cursor
        // is not known: a transfer may still have it.
        drawing.moveCursor(5, 5);
        EXPECT_FALSE(drawing.encoder().pending());
        EXPECT_EQ(drawing.update(), "");
        drawing.moveCursor(1, 1);
        drawing.setColour(9);
        drawing.writeText("V");
        const std::string repaint = drawing.update();
        EXPECT_EQ(looks(shownBy(kind, repaint)), looks(drawing.recorded()));
    }
}

TEST(ScreenEncoder, AvatarRepeatsRunsAndAvatarPlusClearsBlankRowsAtOnce) {
    Drawing avatar(TerminalKind::kAvatar);
    Drawing plus(TerminalKind::kAvatarPlus);
    for (Drawing* drawing : {&avatar, &plus}) {
        drawBoard(*drawing, 20, 0);
        drawing->update();
        // A short last page: the rows below its entries are cleared.
        drawing->setColour(0);
        for (int row = 6; row <= 22; ++row) {
            drawing->moveCursor(1, row);
            drawing->clearToEndOfLine();
        }
        drawing->moveCursor(1, 1);
        drawing->setColour(0x02);
        drawing->writeData(std::string(40, '.'));
    }
    const std::string zero = avatar.update();
    const std::string zeroPlus = plus.update();
    EXPECT_NE(zero.find("\x19.("), std::string::npos);  // ^Y '.' 40
    EXPECT_EQ(zero.find("\x16\x0c"), std::string::npos);
    EXPECT_NE(zeroPlus.find("\x16\x0c"), std::string::npos);
    EXPECT_LT(zeroPlus.size(), zero.size());
    EXPECT_EQ(looks(avatar.shown()), looks(avatar.recorded()));
    EXPECT_EQ(looks(plus.shown()), looks(plus.recorded()));
}

// A display file goes out from the module's cursor in its colour; what it
// draws stays part of the screen, and the module's text goes on after it.
TEST(ScreenEncoder, ADisplayFileBecomesPartOfTheScreen) {
    Drawing drawing(TerminalKind::kAnsi);
    drawBoard(drawing, 5, 0);
    drawing.moveCursor(1, 24);
    drawing.setColour(0x03);
    std::string out;
    drawing.encoder().sendDisplayFile("<\x1b[1;31mnews\x1b[0m>", out);
    drawing.encoder().writeText(" more");
    drawing.encoder().update(out);
    const RecordedScreen shown = callerScreen(out);
    EXPECT_EQ(shown.trimmedRow(24), "<news> more");
    EXPECT_EQ(shown.at(1, 24).attribute, 0x03);
    EXPECT_EQ(shown.at(2, 24).attribute, 0x0C);
    EXPECT_EQ(shown.at(8, 24).attribute, 0x03);
    std::string again;
    drawing.encoder().update(again);
    EXPECT_EQ(again, "");
}

struct DataCase {
    std::uint8_t byte;
    char standIn;  // code page 437
};

// Bytes that terminals act on, in a name or a description: each shows as
// one character (a stand-in in code page 437, the PC glyph in UTF-8), and
// the layout around it stays.
TEST(ScreenEncoder, TextOfTheDataNeverActsOnTheTerminal) {
    const DataCase cases[] = {{0x0C, 'F'}, {0x07, '*'}, {0x08, ' '}, {0x09, 'o'},
                              {0x0D, '!'}, {0x0A, '0'}, {0x0B, 'M'}, {0x0E, '!'},
                              {0x01, '@'}, {0x02, '@'}, {0x1A, '>'}, {0x1B, '<'},
                              {0x16, '_'}, {0x19, 'v'}, {0x00, ' '}, {0x7F, '^'}};
    for (TerminalKind kind : kKinds) {
        for (const DataCase& c : cases) {
            SCOPED_TRACE(nameOf(kind) + " byte " + std::to_string(c.byte));
            Drawing drawing(kind);
            drawBoard(drawing, 3, 0);
            drawing.update();
            drawing.moveCursor(10, 4);
            drawing.setColour(0x0F);
            drawing.writeData(std::string("a") + static_cast<char>(c.byte) + "b");
            drawing.writeText("|");
            drawing.update();
            std::vector<std::string> faults;
            const RecordedScreen shown = drawing.shown(&faults);
            EXPECT_TRUE(faults.empty()) << faults.front();
            EXPECT_EQ(shown.rowText(4, 10, 4), std::string("a") + c.standIn + "b|");
            EXPECT_EQ(shown.trimmedRow(1), "Velmorant v3.0r1");
        }
    }
    for (const DataCase& c : cases) {
        SCOPED_TRACE("UTF-8 byte " + std::to_string(c.byte));
        const std::unique_ptr<ScreenEncoder> encoder =
            screenEncoderFor(TerminalKind::kAnsi, GlyphEncoding::kUtf8);
        std::string out;
        encoder->writeText("\f");
        encoder->writeData(std::string("a") + static_cast<char>(c.byte) + "b");
        encoder->update(out);
        EXPECT_NE(out.find("a" + std::string(cp437ToUtf8(c.byte)) + "b"), std::string::npos);
    }
}

TEST(ScreenEncoder, ATerminalWithoutAnsiGetsTheTextAlone) {
    const std::unique_ptr<ScreenEncoder> encoder =
        screenEncoderFor(TerminalKind::kTty, GlyphEncoding::kCp437);
    encoder->writeText("\fline one\n");
    encoder->moveCursor(10, 10);
    encoder->setColour(0x1E);
    encoder->clearToEndOfLine();
    encoder->writeData(
        "a\x0c"
        "b");
    encoder->writeText("\a");
    std::string out;
    encoder->update(out);
    EXPECT_EQ(out, "\r\nline one\r\naFb\a");
}

// The end of a session on each kind: the farewell on row 24 in light grey,
// the module's screen otherwise as it was, the cursor at the start of row 25
// and the kind's reset and CR LF last; an AVATAR terminal finds nothing it
// does not know. A display file that hid the cursor has it shown again.
TEST(ScreenEncoder, TheEndLeavesTheFarewellAndAResetTerminalOnAFreshLine) {
    for (TerminalKind kind : kKinds) {
        SCOPED_TRACE(nameOf(kind));
        Drawing drawing(kind);
        drawBoard(drawing, 20, 0);
        drawing.update();
        std::string out;
        drawing.encoder().leave("No key for 5 minutes: goodbye.", out);
        const std::string sent = drawing.sent() + out;
        std::vector<std::string> faults;
        const RecordedScreen shown = shownBy(kind, sent, &faults);
        EXPECT_TRUE(faults.empty()) << faults.front();
        EXPECT_EQ(shown.trimmedRow(24), "No key for 5 minutes: goodbye.");
        EXPECT_EQ(shown.at(1, 24).attribute, 0x07);
        EXPECT_EQ(shown.rowText(3), drawing.recorded().rowText(3));
        EXPECT_EQ(cursorOf(kind, sent), (ScreenPosition{1, 25}));
        const std::string ending = terminalEnding(formsOf(kind), false);
        ASSERT_GE(out.size(), ending.size());
        EXPECT_EQ(out.substr(out.size() - ending.size()), ending) << printable(out);
    }
    Drawing drawing(TerminalKind::kAnsi);
    drawBoard(drawing, 5, 0);
    std::string out;
    drawing.encoder().sendDisplayFile("\x1b[?25l<art>", out);
    drawing.encoder().leave({}, out);
    EXPECT_EQ(out.substr(out.size() - 12), "\x1b[?25h\x1b[0m\r\n");
}

TEST(ScreenEncoder, ATerminalWithoutAnsiEndsWithTheFarewellOnALineOfItsOwn) {
    const std::unique_ptr<ScreenEncoder> encoder =
        screenEncoderFor(TerminalKind::kTty, GlyphEncoding::kCp437);
    encoder->writeText("text");
    std::string out;
    encoder->leave("Your time is up: goodbye.", out);
    EXPECT_EQ(out, "text\r\nYour time is up: goodbye.\r\n");
}

}  // namespace
}  // namespace qv
