// Finding and showing a prompt's display file: the directories tried, the
// order of the extensions, and what the shown file leaves on the screen.
#include "console/DisplayFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "console/DisplayFileViewer.h"
#include "formats/ConfigPro.h"
#include "localfiles/LocalFileServices.h"
#include "tests/console/ScreenChecks.h"
#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

// A CONFIG.PRO of size bytes whose display-file directory is directory.
std::vector<std::uint8_t> configPro(const std::string& directory,
                                    std::size_t size = ConfigBlock::kSize) {
    // The bytes not filled in below stay zero, so the directory is followed by zeros.
    std::vector<std::uint8_t> bytes(size, 0);
    // The second bound cuts the directory off when size is too small to hold it, so a short
    // CONFIG.PRO can be made without writing past the vector.
    for (std::size_t i = 0; i < directory.size() && ConfigBlock::kDisplayFileDirectory + i < size;
         ++i) {
        bytes[ConfigBlock::kDisplayFileDirectory + i] = static_cast<std::uint8_t>(directory[i]);
    }
    return bytes;
}

TEST(DisplayFile, CandidatesComeFromTheLanguageThenConfigThenTheBareName) {
    struct LookupCase {
        const char* what;
        std::optional<std::size_t> configSize;  // none: no CONFIG.PRO
        bool systemDirectoryKnown;
        std::string languageDirectory;
        std::string baseName;
        std::string first;
    };
    // A language directory gets a backslash added, while the one from CONFIG.PRO is joined as it
    // stands and must end in its own. A file of 2000 bytes is used and one of 1999 is ignored,
    // which leaves the bare name.
    const LookupCase cases[] = {
        {"language directory", 2000, true, "D", "B", "D\\B.AVT"},
        {"language directory before CONFIG.PRO", 2000, true, "LANG\\TXT", "B", "LANG\\TXT\\B.AVT"},
        {"CONFIG.PRO directory, no separator added", 2000, true, "", "B", "C:\\PB\\TXT\\B.AVT"},
        {"CONFIG.PRO too short", 1999, true, "", "B", "B.AVT"},
        {"no CONFIG.PRO", std::nullopt, true, "", "B", "B.AVT"},
        {"no system directory", 2000, false, "", "B", "B.AVT"},
        {"an extension in the name is replaced", 2000, true, "D", "B.TXT", "D\\B.AVT"},
    };
    for (const LookupCase& c : cases) {
        ScratchDirectory scratch;
        if (c.configSize) {
            scratch.write("CONFIG.PRO", configPro("C:\\PB\\TXT\\", *c.configSize));
        }
        LocalFileServices files;
        BbsPaths paths(files, c.systemDirectoryKnown ? std::optional<std::string>(scratch.path())
                                                     : std::nullopt);
        const std::vector<std::string> candidates =
            displayFileCandidates(paths, c.languageDirectory, c.baseName);
        SCOPED_TRACE(c.what);
        // The indexing below needs all three entries, so a wrong count ends the test here.
        ASSERT_EQ(candidates.size(), 3u);
        // Dropping the four characters of .AVT leaves the stem shared by the three names: D\B.AVT
        // gives D\B.
        const std::string stem = c.first.substr(0, c.first.size() - 4);
        EXPECT_EQ(candidates[0], stem + ".AVT");
        EXPECT_EQ(candidates[1], stem + ".ANS");
        EXPECT_EQ(candidates[2], stem + ".ASC");
    }
}

// A board whose CONFIG.PRO names the scratch directory for display files.
struct Board {
    Board() : paths(files, scratch.path()) {
        // The backslash is needed because the name is added to this directory without a separator.
        scratch.write("CONFIG.PRO", configPro(scratch.path() + "\\"));
    }

    void show(const std::string& baseName, const std::string& languageDirectory = "") {
        showDisplayFile(screen, paths, languageDirectory, baseName);
    }

    // Members are built in this order. paths is made from files and scratch.path(), so both must
    // stay declared before it.
    ScratchDirectory scratch;
    LocalFileServices files;
    BbsPaths paths;
    PcScreen screen;
};

TEST(DisplayFile, TheFirstExtensionFoundIsShown) {
    struct OrderCase {
        std::vector<std::string> present;
        std::string shown;
    };
    // Each case takes away the extension that won the one before, so the next in order has to be
    // found.
    const OrderCase cases[] = {
        {{"B.AVT", "B.ANS", "B.ASC"}, "B.AVT"},
        {{"B.ANS", "B.ASC"}, "B.ANS"},
        {{"B.ASC"}, "B.ASC"},
    };
    for (const OrderCase& c : cases) {
        Board board;
        for (const std::string& name : c.present) {
            // Each file holds its own name, so the row on the screen tells which one was opened.
            // Red (04h) with bold (08h) gives the attribute 0Ch checked below.
            board.scratch.write(name, "\x1b[1;31m" + name);
        }
        board.show("B");
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(rowText(board.screen, 0), c.shown);
        // ANSI codes act whatever the extension.
        EXPECT_EQ(int{attributeAt(board.screen, 0, 0)}, 0x0C);
    }
}

TEST(DisplayFile, TheLanguageDirectoryWinsOverConfig) {
    Board board;
    std::filesystem::create_directory(board.scratch.file("LANG"));
    board.scratch.write("B.AVT", "from config");
    // An .ANS in the language directory beats an .AVT in the CONFIG.PRO directory: all extensions
    // are tried in one directory before the next. The file is made with a slash but looked up with
    // a backslash, so both must reach it.
    board.scratch.write("LANG/B.ANS", "from language");
    board.show("B", board.scratch.path() + "\\LANG");
    EXPECT_EQ(rowText(board.screen, 0), "from language");
}

TEST(DisplayFile, NothingIsDrawnWhenNoCandidateExists) {
    Board board;
    board.scratch.write("OTHER.AVT", "other");
    // The arguments are page, row and column. The cursor reads back with the row in the high byte,
    // so row 4, column 6 is 0406h.
    board.screen.setCursor(0, 4, 6);
    board.show("B");
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(rowText(board.screen, row), "") << row;
    }
    EXPECT_EQ(board.screen.cursor(0), (4 << 8) | 6);
}

TEST(DisplayFile, OutputStartsAtTheHardwareCursorAndLeavesItAfterTheFile) {
    Board board;
    board.scratch.write("B.ASC", "one\r\ntwo");
    // The first line starts at column 5, but the carriage return goes to column 0, not back to 5.
    // The second line ends at row 11, column 3.
    board.screen.setCursor(0, 10, 5);
    board.show("B");
    EXPECT_EQ(rowText(board.screen, 10), "     one");
    EXPECT_EQ(rowText(board.screen, 11), "two");
    EXPECT_EQ(board.screen.cursor(0), (11 << 8) | 3);
}

TEST(DisplayFile, AFileRunningPastTheBottomScrollsTheScreen) {
    Board board;
    board.scratch.write("B.ASC", "one\r\ntwo");
    // Starting on the last row, the line feed must push "one" up to row 23.
    board.screen.setCursor(0, 24, 0);
    board.show("B");
    EXPECT_EQ(rowText(board.screen, 23), "one");
    EXPECT_EQ(rowText(board.screen, 24), "two");
    EXPECT_EQ(board.screen.cursor(0), (24 << 8) | 3);
}

TEST(DisplayFile, TheEndOfFileByteAndAllAfterItAreRendered) {
    Board board;
    std::string content =
        "A\x1a"
        "B";
    // Each repeat is seven bytes, 10500 in all, and draws its dot in the same cell. A sequence
    // broken between two reads would leave stray characters in the row.
    content += repeated("\x1b[2;1H.", 1500);  // more than one read block
    content += "\x1b[25;1Hend";
    board.scratch.write("B.AVT", content);
    board.show("B");
    EXPECT_EQ(charAt(board.screen, 1, 0), 0x1A);
    EXPECT_EQ(charAt(board.screen, 2, 0), 'B');
    EXPECT_EQ(rowText(board.screen, 1), ".");
    EXPECT_EQ(rowText(board.screen, 24), "end");
}

TEST(DisplayFile, FortyColumnAndGraphicsScreens) {
    Board forty;
    // Mode 1 has 40 columns, so the 45 characters wrap after 40 and five go to the next row.
    forty.screen.setMode(1);
    forty.scratch.write("B.ANS", std::string(45, '#'));
    forty.show("B");
    EXPECT_EQ(rowText(forty.screen, 0), std::string(40, '#'));
    EXPECT_EQ(rowText(forty.screen, 1), std::string(5, '#'));

    Board graphics;
    // In a graphics mode only the mode is checked: showing a file must not switch the screen to
    // text.
    graphics.screen.setMode(0x13);
    graphics.scratch.write("B.ANS", "drawn");
    graphics.show("B");
    EXPECT_EQ(graphics.screen.mode(), 0x13);
}

TEST(DisplayFile, TheViewerOfAMissingFileDoesNothing) {
    ScratchDirectory scratch;
    LocalFileServices files;
    PcScreen screen;
    screen.setCursor(0, 2, 2);
    {
        // The inner block ends the viewer's life before the cursor is checked, so its destructor
        // is covered as well as run().
        DisplayFileViewer viewer(screen, files, scratch.file("NONE.AVT"));
        EXPECT_FALSE(viewer.opened());
        viewer.run();
    }
    EXPECT_EQ(screen.cursor(0), (2 << 8) | 2);
}

}  // namespace
}  // namespace qv
