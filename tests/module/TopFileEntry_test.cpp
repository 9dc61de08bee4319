// Top-file entries: what the record's fields become and how a line looks.
#include "module/TopFileEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/module/Board.h"

namespace qv {
namespace {

// Takes the value first and the number of times second: repeated(14, 12) is colour 14 on twelve
// cells.
std::vector<std::uint8_t> repeated(std::uint8_t value, std::size_t times) {
    return std::vector<std::uint8_t>(times, value);
}

// Joins runs of attributes into one row, so an expected line can be written field by field from
// left to right.
std::vector<std::uint8_t> concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

class TopFileEntryTest : public ::testing::Test {
  protected:
    // Draws the entry's line at row 3 and returns its text.
    std::string drawLine(TopFileEntry& entry) {
        // An entry draws from wherever the cursor stands, so the helper places it at the start of
        // row 3 first.
        host.moveCursor(1, 3);
        entry.draw(host);
        return host.rowText(3);
    }

    ModuleSettings settings;
    RecordingHost host;
};

TEST_F(TopFileEntryTest, ALineHasItsFieldsInTheirColours) {
    TopFileEntry entry(recordOf({12, 12, "FOO.ZIP", "A fine file"}), settings);
    const std::string fill = "\xFA";
    // The line is 14 columns of bracketed name, 4 of filling, 11 of description and 41 of filling,
    // which makes 70; the count takes 9 more and a blank completes the 80.
    std::string expected = "[FOO.ZIP     ]" + fill + fill + fill + fill + "A fine file";
    expected += std::string(41, '\xFA') + "( 12 dls)";
    expected += ' ';  // column 80 is cleared
    // Fills the screen with visible characters beforehand. Column 80 must then be wiped by the
    // drawing itself, and row 4 must keep its x's.
    host.screen().fill(Cell{'x', 0x07});
    EXPECT_EQ(drawLine(entry), expected);
    // The runs follow the fields: brackets in 9, name in 12 cells of 14, filling in 2, description
    // in 15, the number in 14 and " dls" in 5. Column 80 ends with attribute 0.
    EXPECT_EQ(host.rowAttributes(3), concat({{9},
                                             repeated(14, 12),
                                             {9},
                                             repeated(2, 4),
                                             repeated(15, 11),
                                             repeated(2, 41),
                                             {9},
                                             repeated(14, 3),
                                             repeated(5, 4),
                                             {9},
                                             {0}}));
    EXPECT_EQ(host.rowText(4), std::string(80, 'x'));
}

TEST_F(TopFileEntryTest, ATaggedLineShowsTheTagMark) {
    TopFileEntry entry(recordOf({1, 1, "A", "B"}), settings);
    // The return value is the new state: 1 after the first call, 0 after the second, when the
    // marks give way to filling again.
    EXPECT_EQ(entry.toggle(), 1);
    const std::string line = drawLine(entry);
    // The marks replace the middle two of the four filling characters, so the description does not
    // move.
    EXPECT_EQ(line.substr(14, 4), "\xFA\x10\x10\xFA");
    EXPECT_EQ(host.rowAttributes(3)[15], 12);
    EXPECT_EQ(host.rowAttributes(3)[16], 12);
    EXPECT_EQ(host.rowAttributes(3)[17], 2);
    EXPECT_EQ(entry.toggle(), 0);
    EXPECT_EQ(drawLine(entry).substr(14, 4), "\xFA\xFA\xFA\xFA");
}

TEST_F(TopFileEntryTest, NameFieldPlainAndHighlighted) {
    TopFileEntry entry(recordOf({1, 1, "FOO.ZIP", ""}), settings);
    host.moveCursor(1, 1);
    entry.drawHighlighted(host);
    // The field is 14 columns wide and the fifteenth is looked at to see that nothing more is
    // written. The highlight covers the brackets too.
    EXPECT_EQ(host.screen().rowText(1, 1, 15), "[FOO.ZIP     ] ");
    EXPECT_EQ(host.screen().rowAttributes(1, 1, 14), repeated(30, 14));
    // Drawing moves the cursor on, so it is set back to paint the plain form over the highlighted
    // one.
    host.moveCursor(1, 1);
    entry.drawPlain(host);
    EXPECT_EQ(host.screen().rowText(1, 1, 14), "[FOO.ZIP     ]");
    EXPECT_EQ(host.screen().rowAttributes(1, 1, 14), concat({{9}, repeated(14, 12), {9}}));
}

TEST_F(TopFileEntryTest, FieldsAreReadWithinTheirWidths) {
    // The description and the filling after it share 52 columns, which is why every shown
    // description adds up to that: 1 + 51, 49 + 3, 4 + 48 or 10 + 42. Names are padded with blanks
    // to 12.
    const struct {
        const char* name;
        TopFile file;
        std::string shownName;         // inside the brackets
        std::string shownDescription;  // up to the count
    } cases[] = {
        {"a name of exactly 12 characters fills the brackets",
         {5, 1, "ABCDEFGH.ZIP", "x"},
         "ABCDEFGH.ZIP",
         "x" + std::string(51, '\xFA')},
        {"a name without a NUL in 13 bytes is cut to 12",
         {5, 1, "ABCDEFGHIJKLM", "x"},
         "ABCDEFGHIJKL",
         "x" + std::string(51, '\xFA')},
        {"a description without a NUL in 50 bytes is cut to 49",
         {5, 1, "A", std::string(50, 'd')},
         "A           ",
         std::string(49, 'd') + "\xFA\xFA\xFA"},
        {"trailing blanks are removed",
         {5, 1, "A", "text   \t "},
         "A           ",
         "text" + std::string(48, '\xFA')},
        {"a description of blanks keeps its first",
         {5, 1, "A", "    "},
         "A           ",
         " " + std::string(51, '\xFA')},
        {"a percent sign is shown as written",
         {5, 1, "%s%n", "100% %d %s"},
         "%s%n        ",
         "100% %d %s" + std::string(42, '\xFA')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TopFileEntry entry(recordOf(c.file), settings);
        const std::string line = drawLine(entry);
        EXPECT_EQ(line.substr(1, 12), c.shownName);
        EXPECT_EQ(line.substr(18, 52), c.shownDescription);
        // The count starts at offset 70 however long the description is.
        EXPECT_EQ(line.substr(70, 9), "(  5 dls)");
    }
}

TEST_F(TopFileEntryTest, ALargeCountWidensTheLineUpToTheScreenEdge) {
    // Up to four digits the count widens the line to column 80; a fifth digit
    // takes its column from the filling, so the line never runs past column 80
    // onto the next row.
    const struct {
        std::uint16_t downloads;
        std::string count;
        std::size_t column;  // where "(" stands, counted from 0
    } cases[] = {{0, "(  0 dls)", 70},     {999, "(999 dls)", 70},     {1000, "(1000 dls)", 70},
                 {9999, "(9999 dls)", 70}, {10000, "(10000 dls)", 69}, {65535, "(65535 dls)", 69}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.downloads);
        // Blanks the screen so that the check of row 4 sees just what this entry drew.
        host.screen().fill(Cell{});
        TopFileEntry entry(recordOf({c.downloads, 1, "A", "B"}), settings);
        host.moveCursor(1, 3);
        entry.draw(host);
        // With 999 the count ends at 70 + 9 = 79 columns and with 9999 at 70 + 10 = 80. "(10000
        // dls)" has 11 characters, so it starts at 69 to end at 80 as well.
        EXPECT_EQ(host.rowText(3).substr(c.column, c.count.size()), c.count);
        EXPECT_EQ(host.rowText(4), std::string(80, ' '));
    }
}

TEST_F(TopFileEntryTest, AShortLineOverALongOneLeavesNothingBehind) {
    TopFileEntry wide(recordOf({1893, 1, "A", "B"}), settings);
    TopFileEntry narrow(recordOf({517, 1, "A", "B"}), settings);
    // The wide count reaches column 80. The narrow one ends at 79, so its own drawing must clear
    // the closing bracket left by this line.
    drawLine(wide);
    EXPECT_EQ(host.rowText(3).substr(70), "(1893 dls)");
    EXPECT_EQ(drawLine(narrow).substr(70), "(517 dls) ");
    EXPECT_EQ(host.rowText(4), std::string(80, ' '));  // the wide line did not spill
}

TEST_F(TopFileEntryTest, SettingsChangeTheCharactersAndColours) {
    // The settings are changed before the entry is built from them.
    settings.fillChar = '.';
    settings.tagChar = '*';
    settings.descColor = 0x4F;
    TopFileEntry entry(recordOf({1, 1, "A", "B"}), settings);
    entry.toggle();
    const std::string line = drawLine(entry);
    // Offsets 14 to 18 hold filling, two marks, filling and the first character of the
    // description.
    EXPECT_EQ(line.substr(14, 5), ".**.B");
    EXPECT_EQ(host.rowAttributes(3)[18], 0x4F);
}

// The board's data is drawn as glyphs: control bytes in the name, the
// description and the characters of the settings keep the line's layout.
TEST_F(TopFileEntryTest, ControlBytesInTheDataAreGlyphs) {
    // Form feed and bell would clear the screen or sound a tone if a terminal acted on them; here
    // each must fill one cell like other characters.
    settings.fillChar = '\x0c';
    settings.tagChar = '\x07';
    // The description is split into several literals because a hex escape takes in all hex digits
    // that follow: written together, \x09cr would swallow the c.
    TopFileEntry entry(recordOf({7, 1, "A\x0d\x0a.ZIP",
                                 "tab\x09"
                                 "cr\x0d"
                                 "lf\x0a!"}),
                       settings);
    entry.toggle();
    host.screen().fill(Cell{'x', 0x07});
    const std::string line = drawLine(entry);
    // The name has 7 characters, CR and LF included, so 5 blanks pad it to 12. If those two bytes
    // moved the cursor, the closing bracket would not be at offset 13.
    EXPECT_EQ(line.substr(0, 14), "[A\x0d\x0a.ZIP     ]");
    EXPECT_EQ(line.substr(14, 15),
              "\x0c\x07\x07\x0c"
              "tab\x09"
              "cr\x0d"
              "lf\x0a!");
    EXPECT_EQ(line.substr(70), "(  7 dls) ");
    EXPECT_EQ(host.rowText(4), std::string(80, 'x'));
}

}  // namespace
}  // namespace qv
