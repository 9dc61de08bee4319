// The teletype rules, applied to a screen of the test's own.
#include "platform/Teletype.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

// A screen that writes down what the rules do to it.
class Tape : public TeletypeScreen {
  public:
    int teletypeColumn() const override { return column; }
    void setTeletypeColumn(int to) override { column = to; }
    void lineFeed() override { done += "LF "; }
    // Moves the column as a real screen would. Tab handling relies on this, because it reaches the
    // next stop by drawing spaces.
    void drawGlyph(std::uint8_t ch) override {
        done += std::string(1, static_cast<char>(ch)) + " ";
        ++column;
    }
    void bell() override { done += "BEL "; }

    int column = 0;
    // Column changes through setTeletypeColumn leave no mark here, so an empty string for BS and
    // CR proves that they draw nothing.
    std::string done;
};

TEST(Teletype, TheControlsMoveTheCursorAsTheConsoleDoes) {
    struct Case {
        const char* what;
        int column;
        std::uint8_t ch;
        int expectedColumn;
        std::string expectedDone;
    };
    // Each glyph is logged with a space after it, so a drawn space takes two characters. TAB from
    // column 5 to 8 draws three spaces and logs six; from 8 to 16 it draws eight and logs sixteen.
    const Case cases[] = {
        {"BS goes one back", 5, '\b', 4, ""},
        {"BS stops at the first column", 0, '\b', 0, ""},
        {"CR goes to the first column", 17, '\r', 0, ""},
        {"LF goes down, the column stays", 17, '\n', 17, "LF "},
        {"BEL rings", 3, '\a', 3, "BEL "},
        {"TAB writes spaces to the next stop", 5, '\t', 8, "      "},
        {"TAB at a stop goes to the next one", 8, '\t', 16, "                "},
    };
    for (const Case& c : cases) {
        Tape tape;
        tape.column = c.column;
        EXPECT_TRUE(applyTeletypeControl(tape, c.ch)) << c.what;
        EXPECT_TRUE(isTeletypeControl(c.ch)) << c.what;
        EXPECT_EQ(tape.column, c.expectedColumn) << c.what;
        EXPECT_EQ(tape.done, c.expectedDone) << c.what;
    }
}

TEST(Teletype, OtherBytesAreLeftToTheScreen) {
    // Form feed, escape and NUL are not teletype controls here, although they are control codes in
    // ASCII.
    for (std::uint8_t ch : {std::uint8_t{'A'}, std::uint8_t{0x0C}, std::uint8_t{0x1B},
                            std::uint8_t{0}, std::uint8_t{0xFF}}) {
        Tape tape;
        tape.column = 4;
        // False tells the caller that the byte is still to be dealt with, so neither the column
        // nor the log may have changed.
        EXPECT_FALSE(applyTeletypeControl(tape, ch)) << int{ch};
        EXPECT_FALSE(isTeletypeControl(ch)) << int{ch};
        EXPECT_EQ(tape.column, 4);
        EXPECT_EQ(tape.done, "");
    }
}

}  // namespace
}  // namespace qv
