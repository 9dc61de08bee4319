// The file-areas file: NUMBER DIRECTORY lines, comments, DOS and Linux paths.
#include "bbshost/downloads/FileAreas.h"

#include <gtest/gtest.h>

#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

// Mixes CRLF and LF line ends, a blank line, leading spaces and a tab in one file, so none of
// these may leave a trace in a number or a path.
TEST(FileAreasTest, ReadsAreasCommentsAndBothKindsOfPath) {
    ScratchDirectory tmp;
    tmp.write("file-areas",
              "# the board's areas\r\n"
              "1 FILES/ARCHIVE\r\n"
              "\r\n"
              "  2\t/srv/bbs/comms   # a Linux path\r\n"
              "3 F:\\GAMES\\DOS\n"
              "12 /srv/files with spaces\n"
              "13 /srv/a#b\n");  // "#" inside a word is no comment
    Result<FileAreas> read = readFileAreas(tmp.file("file-areas"));
    ASSERT_TRUE(read) << read.error();
    const FileAreas& areas = *read;
    // Seven lines give five areas: the comment line and the blank one count for nothing.
    EXPECT_EQ(areas.size(), 5u);
    EXPECT_EQ(areas.directory(1), tmp.path() + "/FILES/ARCHIVE");  // relative to the file
    EXPECT_EQ(areas.directory(2), "/srv/bbs/comms");
    EXPECT_EQ(areas.directory(3), "F:\\GAMES\\DOS");  // resolved when a file is sought
    // Only the blanks after the number separate; later ones belong to the path.
    EXPECT_EQ(areas.directory(12), "/srv/files with spaces");
    EXPECT_EQ(areas.directory(13), "/srv/a#b");
    EXPECT_EQ(areas.directory(4), std::nullopt);
}

TEST(FileAreasTest, BadLinesNameTheFileAndTheLine) {
    const struct {
        const char* text;
        // Compared as a prefix, so the later rows can stop at "not an area line" and leave out the
        // hint in brackets.
        const char* message;  // after "PATH"
    } cases[] = {
        {"1 /a\nFILES /b\n", ":2: not an area line (NUMBER DIRECTORY, NUMBER 0 to 65535)"},
        {"1\n", ":1: not an area line"},
        {"1 # only a comment\n", ":1: not an area line"},
        {"65536 /a\n", ":1: not an area line"},
        {"-1 /a\n", ":1: not an area line"},
        {"1 /a\n2 /b\n1 /c\n", ":3: area 1 is configured twice"},
    };
    ScratchDirectory tmp;
    for (const auto& bad : cases) {
        tmp.write("areas", bad.text);
        Result<FileAreas> read = readFileAreas(tmp.file("areas"));
        EXPECT_FALSE(read) << bad.text;
        // rfind from position 0 can match only at the start, so 0 means the message opens with the
        // path and the expected text.
        EXPECT_EQ(read.error().rfind(tmp.file("areas") + bad.message, 0), 0u) << read.error();
    }
    // A file that cannot be opened has no line to name, so the system's reason follows the path
    // directly.
    Result<FileAreas> missing = readFileAreas(tmp.file("none"));
    EXPECT_EQ(missing.error(), tmp.file("none") + ": No such file or directory");
}

}  // namespace
}  // namespace qv
