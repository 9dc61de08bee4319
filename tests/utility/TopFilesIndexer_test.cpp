#include "utility/TopFilesIndexer.h"

#include <sys/stat.h>

#include <cstring>

#include <gtest/gtest.h>

#include "tests/support/TestNames.h"
#include "tests/utility/BoardFixture.h"

namespace qv::test {
namespace {

const std::string B = "\xB3";

std::string dataLine(const std::string& place, const std::string& name,
                     const std::string& downloads, const std::string& description) {
    return B + place + B + " " + name + " " + B + " " + downloads + " " + B + " " + description +
           " " + B + "\r\n";
}

std::vector<std::uint8_t> fileIndex(const std::vector<std::pair<std::string, int>>& records) {
    std::vector<std::uint8_t> bytes;
    for (const auto& [name, area] : records) {
        std::uint8_t field[13] = {};
        std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), 13));
        bytes.insert(bytes.end(), field, field + 13);
        appendU16(bytes, static_cast<std::uint16_t>(area));
    }
    return bytes;
}

// One TOPFILES.IDX record, field by field.
std::string indexRecord(std::uint16_t downloads, std::uint16_t area, const std::string& name,
                        const std::string& description) {
    std::vector<std::uint8_t> bytes;
    appendU16(bytes, downloads);
    appendU16(bytes, area);
    std::string nameField = name;
    nameField.resize(13, '\0');
    std::string descriptionField = description;
    descriptionField.resize(50, '\0');
    appendText(bytes, nameField);
    appendText(bytes, descriptionField);
    return std::string(bytes.begin(), bytes.end());
}

class TopFilesIndexer : public ::testing::Test {
  protected:
    void SetUp() override {
        board.writeConfig();
        board.dir.write(Board::sys("filesidx.pb"),
                        fileIndex({{"FOO.ZIP", 3}, {"", 9}, {"bar.arj", 12}, {"BAR.ARJ", 4}}));
    }

    void writeList(const std::string& text) { board.dir.write(Board::txt("topfiles.asc"), text); }
    std::string index() const { return board.dir.read(Board::sys("TOPFILES.IDX")); }

    Board board;
};

TEST_F(TopFilesIndexer, IndexesTheNumberedLinesOfTheList) {
    writeList("  Top downloads of the board\r\n" + std::string(60, '\xC4') + "\r\n" +
              dataLine("  1 ", "foo.zip", "1234", "The foo archive") +
              dataLine(" 10 ", "BAR.ARJ", "77", std::string(60, 'd')) +
              dataLine(" 11 ", "GONE.ZIP", "5", "Deleted long ago") + "\r\n  End of list\r\n");
    const RunResult result = board.run({"TF"});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "\nIndexing topfile list... 3 scanned and 2 indexed.\n");
    EXPECT_EQ(result.err, banner() + "Not found: GONE.ZIP ... skipping\n");
    // The name as the list spells it; the description up to the bar, cut to
    // 49 characters, with its blanks left for the reader.
    EXPECT_EQ(index(), indexRecord(1234, 3, "foo.zip", "The foo archive ") +
                           indexRecord(77, 12, "BAR.ARJ", std::string(49, 'd')));
    EXPECT_EQ(board.namesIn("pb"),
              (std::vector<std::string>{"CONFIG.PRO", "TOPFILES.IDX", "filesidx.pb"}));
}

TEST_F(TopFilesIndexer, ReadsLinesAsTheHostWritesThem) {
    // A data line without a closing bar keeps its line end in the description.
    writeList(B + "  1 " + B + " FOO.ZIP " + B + " 9 " + B + " Foo\r\n" +
              // One digit after one blank: not a data line.
              B + " 2 " + B + " FOO.ZIP " + B + " 8 " + B + " ignored\r\n" +
              // The last line has no line end and is not read.
              dataLine("  3 ", "FOO.ZIP", "7", "unread").substr(0, 30));
    const RunResult result = board.run({"tf"});
    EXPECT_EQ(result.out, "\nIndexing topfile list... 1 scanned and 1 indexed.\n");
    EXPECT_EQ(index(), indexRecord(9, 3, "FOO.ZIP", "Foo\n"));
}

TEST_F(TopFilesIndexer, NeverCarriesFieldsOverFromAnEarlierLine) {
    writeList(dataLine("  1 ", "FOO.ZIP", "10", "Foo") +
              // No count: skipped, not written with the count of the line before.
              B + "  2 " + B + " BAR.ARJ " + B + " many " + B + " Bar\r\n" +
              // No description: an empty one, not "Foo ".
              B + "  3 " + B + " BAR.ARJ " + B + " 30 " + B + "\r\n" +
              // A name too long for its field: skipped.
              dataLine("  4 ", std::string(40, 'N'), "40", "Long") +
              // A count of 30 digits.
              dataLine("  5 ", "FOO.ZIP", std::string(30, '9'), "Big"));
    const RunResult result = board.run({"TF"});
    EXPECT_EQ(result.out, "\nIndexing topfile list... 5 scanned and 3 indexed.\n");
    EXPECT_EQ(result.err, banner());
    EXPECT_EQ(index(), indexRecord(10, 3, "FOO.ZIP", "Foo ") + indexRecord(30, 12, "BAR.ARJ", "") +
                           indexRecord(0xFFFF, 3, "FOO.ZIP", "Big "));
}

TEST_F(TopFilesIndexer, LongLinesAndAnEndOfTextMark) {
    // A line of 300 characters is read as a line of 254 and a rest.
    const std::string longLine = dataLine("  1 ", "FOO.ZIP", "1", std::string(280, 'x'));
    writeList(longLine + dataLine("  2 ", "BAR.ARJ", "2", "Bar") + "\x1A" +
              dataLine("  3 ", "FOO.ZIP", "3", "after the end"));
    const RunResult result = board.run({"TF"});
    EXPECT_EQ(result.out, "\nIndexing topfile list... 2 scanned and 2 indexed.\n");
    EXPECT_EQ(index(), indexRecord(1, 3, "FOO.ZIP", std::string(49, 'x')) +
                           indexRecord(2, 12, "BAR.ARJ", "Bar "));
}

TEST_F(TopFilesIndexer, CountersGoPastSixteenBits) {
    std::string list;
    for (int i = 0; i < 70000; ++i) {
        list += B + "123" + B + " FOO.ZIP " + B + " 1 " + B + " x\n";
    }
    writeList(list);
    const RunResult result = board.run({"TF"});
    EXPECT_EQ(result.out, "\nIndexing topfile list... 70000 scanned and 70000 indexed.\n");
    EXPECT_EQ(index().size(), 70000u * 67);
}

TEST_F(TopFilesIndexer, AnEmptyListGivesAnEmptyIndex) {
    board.dir.write(Board::sys("TOPFILES.IDX"), "old index");
    writeList("");
    const RunResult result = board.run({"TF"});
    EXPECT_EQ(result.out, "\nIndexing topfile list... 0 scanned and 0 indexed.\n");
    EXPECT_TRUE(board.dir.exists(Board::sys("TOPFILES.IDX")));
    EXPECT_EQ(index(), "");
}

TEST_F(TopFilesIndexer, AListThatCannotBeReadToItsEndLeavesTheOldIndex) {
    board.dir.write(Board::sys("TOPFILES.IDX"), "old index");
    writeList(dataLine("  1 ", "FOO.ZIP", "1", "Foo") + dataLine("  2 ", "BAR.ARJ", "2", "Bar"));
    const std::vector<std::string> names = board.namesIn("pb");
    // The second line sits on a bad sector.
    BadSectorFiles files("TOPFILES.ASC", 1, SIZE_MAX);
    const RunResult result = board.run({"TF"}, files);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "\nIndexing topfile list...");
    EXPECT_EQ(result.err, banner() + "\nCould not read the top file 'C:\\TXT\\\\TOPFILES.ASC'\n");
    EXPECT_EQ(index(), "old index");
    EXPECT_EQ(board.namesIn("pb"), names);
}

struct FailureCase {
    const char* comment;
    void (*prepare)(Board&);
    std::string err;
};

std::ostream& operator<<(std::ostream& os, const FailureCase& c) {
    return os << c.comment;
}

class TopFilesFailure : public ::testing::TestWithParam<FailureCase> {};

// Each failure is reported on standard error, ends with exit code 0 and
// leaves the old index and CONFIG.PRO as they were.
TEST_P(TopFilesFailure, LeavesTheOldIndex) {
    Board board;
    board.writeConfig();
    board.dir.write(Board::txt("TOPFILES.ASC"), dataLine("  1 ", "FOO.ZIP", "1", "Foo"));
    board.dir.write(Board::sys("FILESIDX.PB"), fileIndex({{"FOO.ZIP", 1}}));
    board.dir.write(Board::sys("TOPFILES.IDX"), "old index");
    GetParam().prepare(board);
    const std::string config = board.dir.read(Board::sys("CONFIG.PRO"));
    const std::vector<std::string> names = board.namesIn("pb");

    const RunResult result = board.run({"TF"});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, banner() + GetParam().err);
    EXPECT_EQ(board.dir.read(Board::sys("TOPFILES.IDX")), "old index");
    EXPECT_EQ(board.dir.read(Board::sys("CONFIG.PRO")), config);
    EXPECT_EQ(board.namesIn("pb"), names);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, TopFilesFailure,
    ::testing::Values(
        FailureCase{
            "no list",
            [](Board& b) { std::filesystem::remove(b.dir.file(Board::txt("TOPFILES.ASC"))); },
            "\nCould not find top file 'C:\\TXT\\\\TOPFILES.ASC'\n"},
        FailureCase{
            "no file index",
            [](Board& b) { std::filesystem::remove(b.dir.file(Board::sys("FILESIDX.PB"))); },
            "\nCould not open the file index.\n"},
        FailureCase{"a read-only index",
                    [](Board& b) { chmod(b.dir.file(Board::sys("TOPFILES.IDX")).c_str(), 0444); },
                    "\nCould not create the index.\n"},
        // Too short to hold the display-file directory: the list is looked
        // for with an empty directory.
        FailureCase{"a CONFIG.PRO of 1999 bytes",
                    [](Board& b) {
                        ConfigFields fields;
                        fields.size = 1999;
                        b.writeConfig(fields);
                    },
                    "\nCould not find top file '\\TOPFILES.ASC'\n"},
        FailureCase{"no CONFIG.PRO",
                    [](Board& b) { std::filesystem::remove(b.dir.file(Board::sys("CONFIG.PRO"))); },
                    "\nCould not find top file '\\TOPFILES.ASC'\n"},
        FailureCase{"a system directory that does not exist",
                    [](Board& b) { setenv("PROBOARD", b.dir.file("nowhere").c_str(), 1); },
                    "\nCould not find top file '\\TOPFILES.ASC'\n"}),
    NamedBy<&FailureCase::comment>());

}  // namespace
}  // namespace qv::test
