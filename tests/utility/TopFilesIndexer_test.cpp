#include "utility/TopFilesIndexer.h"

#include <sys/stat.h>

#include <cstring>

#include <gtest/gtest.h>

#include "codepage/Cp437.h"
#include "formats/FilesIndex.h"
#include "formats/TopFilesIndex.h"
#include "tests/support/TestNames.h"
#include "tests/utility/BoardFixture.h"

namespace qv::test {
namespace {

// The column separator is a string of its own because a hex escape takes in every hex digit after
// it: "\xB3" followed directly by a digit in the same literal would be another character.
const std::string B = "\xB3";

// The place goes in without added blanks, so the caller sets its width, while the other fields get
// a blank on each side. The blank after the description therefore belongs to the text before the
// closing bar: "Foo" is indexed as "Foo ".
std::string dataLine(const std::string& place, const std::string& name,
                     const std::string& downloads, const std::string& description) {
    return B + place + B + " " + name + " " + B + " " + downloads + " " + B + " " + description +
           " " + B + "\r\n";
}

// Builds a file index in memory from name and area pairs, in the order given. The order matters to
// the tests, since a name may occur twice with different areas.
std::vector<std::uint8_t> fileIndex(const std::vector<std::pair<std::string, int>>& records) {
    std::vector<std::uint8_t> bytes;
    for (const auto& [name, area] : records) {
        // Zeroed anew for each record, so a short name is padded with zeros and keeps no bytes of
        // the name before it.
        std::uint8_t record[filesidx::kRecordSize] = {};
        // A name longer than the field is cut to fit and then has no zero after it.
        std::memcpy(record + filesidx::kName, name.data(),
                    std::min(name.size(), filesidx::kNameSize));
        writeU16(record + filesidx::kArea, static_cast<std::uint16_t>(area));
        bytes.insert(bytes.end(), record, record + filesidx::kRecordSize);
    }
    return bytes;
}

// One TOPFILES.IDX record, field by field.
std::string indexRecord(std::uint16_t downloads, std::uint16_t area, const std::string& name,
                        const std::string& description) {
    // Starts as zeros, so whatever the name and the description leave unused is expected to be
    // zero in the real index too.
    std::string record(topfiles::kRecordSize, '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(record.data());
    writeU16(bytes + topfiles::kDownloads, downloads);
    writeU16(bytes + topfiles::kArea, area);
    // Replacing as many characters as are put in keeps the record at its fixed size. Name and
    // description must fit their fields, as nothing is cut here.
    record.replace(topfiles::kName, name.size(), name);
    record.replace(topfiles::kDescription, description.size(), description);
    return record;
}

class TopFilesIndexer : public ::testing::Test {
  protected:
    void SetUp() override {
        board.writeConfig();
        // BAR.ARJ occurs twice in different case, with areas 12 and 4; the tests expect 12, so the
        // first match counts and case does not. The record without a name lies before it and must
        // not end the search. The lower-case file name is on purpose as well: the program finds it
        // under its DOS name.
        board.dir.write(Board::sys("filesidx.pb"),
                        fileIndex({{"FOO.ZIP", 3}, {"", 9}, {"bar.arj", 12}, {"BAR.ARJ", 4}}));
    }

    void writeList(const std::string& text) { board.dir.write(Board::txt("topfiles.asc"), text); }
    // The whole file is returned, so comparing it also catches a record too many or a partial one
    // at the end.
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
    // Nothing but the index has been added to the directory: no working file stays behind.
    EXPECT_EQ(board.namesIn("pb"),
              (std::vector<std::string>{"CONFIG.PRO", "TOPFILES.IDX", "filesidx.pb"}));
}

// CR LF reaches the description as a single "\n", so "Foo\r\n" is stored as "Foo\n". The last line
// is 31 bytes long; cutting it to 30 removes just the final "\n" and leaves the closing bar in
// place, so the missing line end is the only reason it is not read.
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
    // The comparison is exact, so the two skipped lines must not print anything.
    EXPECT_EQ(result.err,
              banner() + "Line 5: the download count is above 65535; stored as 65535\n");
    EXPECT_EQ(index(), indexRecord(10, 3, "FOO.ZIP", "Foo ") + indexRecord(30, 12, "BAR.ARJ", "") +
                           indexRecord(0xFFFF, 3, "FOO.ZIP", "Big "));
}

// The code page 437 text in UTF-8, as a Linux editor saves it: every glyph
// in UTF-8, the line ends as they are.
std::string inUtf8(const std::string& cp437) {
    std::string text;
    for (const char c : cp437) {
        // Carriage return and line feed have glyphs in code page 437 too; converting them would
        // turn the list into one long line. Other control characters, such as 0x10, do become
        // glyphs. The cast keeps bytes from 0x80 up from turning negative where char is signed.
        text += c == '\r' || c == '\n' ? std::string(1, c)
                                       : std::string(cp437ToUtf8(static_cast<std::uint8_t>(c)));
    }
    return text;
}

TEST_F(TopFilesIndexer, AListSavedInUtf8IndexesAsTheCodePageOriginal) {
    const std::string list = "  Top downloads\r\n" + std::string(40, '\xC4') + "\r\n" +
                             dataLine("  1 ", "FOO.ZIP", "12", "Caf\x82 \x10 na\xEFve") +
                             dataLine("  2 ", "BAR.ARJ", "7", "\xB0\xB1\xB2 art");
    writeList(list);
    const RunResult original = board.run({"TF"});
    // Read before the second run, which replaces the file.
    const std::string originalIndex = index();
    writeList(inUtf8(list));
    const RunResult edited = board.run({"TF"});
    EXPECT_EQ(edited.code, 0);
    EXPECT_EQ(edited.out, original.out);
    EXPECT_EQ(edited.out, "\nIndexing topfile list... 2 scanned and 2 indexed.\n");
    EXPECT_EQ(index(), originalIndex);
    // Checks the fixed bytes as well, since two runs that went wrong in the same way would still
    // agree with each other.
    EXPECT_EQ(index(), indexRecord(12, 3, "FOO.ZIP", "Caf\x82 \x10 na\xEFve ") +
                           indexRecord(7, 12, "BAR.ARJ", "\xB0\xB1\xB2 art "));
}

// The field holds 16 bits: a count beyond it is kept at its end with a
// warning naming the line, instead of wrapping (70000 would read 4464).
TEST_F(TopFilesIndexer, ADownloadCountBeyondSixteenBitsIsStoredAsTheMost) {
    writeList("  Title\r\n" + dataLine("  1 ", "FOO.ZIP", "70000", "Many") +
              dataLine("  2 ", "BAR.ARJ", "65535", "Most") +
              dataLine("  3 ", "BAR.ARJ", "-5", "Fewer than none"));
    const RunResult result = board.run({"TF"});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err, banner() +
                              "Line 2: the download count is above 65535; stored as 65535\n"
                              "Line 4: the download count is below 0; stored as 0\n");
    EXPECT_EQ(index(), indexRecord(65535, 3, "FOO.ZIP", "Many ") +
                           indexRecord(65535, 12, "BAR.ARJ", "Most ") +
                           indexRecord(0, 12, "BAR.ARJ", "Fewer than none "));
}

TEST_F(TopFilesIndexer, LongLinesAndAnEndOfTextMark) {
    // A line of 300 characters is read as a line of 254 and a rest.
    const std::string longLine = dataLine("  1 ", "FOO.ZIP", "1", std::string(280, 'x'));
    // The rest of the long line begins with x instead of a bar, so it is not a data line and adds
    // nothing to the counts. Reading stops at the 0x1A, which leaves 2 scanned, not 3.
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
        // A place of three digits needs no blanks, and a bare "\n" ends a line as well as CR LF
        // does. The same file on every line gives a record each time; duplicates are not merged.
        list += B + "123" + B + " FOO.ZIP " + B + " 1 " + B + " x\n";
    }
    writeList(list);
    const RunResult result = board.run({"TF"});
    // A 16-bit counter would show 4464 here, which is 70000 - 65536.
    EXPECT_EQ(result.out, "\nIndexing topfile list... 70000 scanned and 70000 indexed.\n");
    EXPECT_EQ(index().size(), 70000u * topfiles::kRecordSize);
}

TEST_F(TopFilesIndexer, AnEmptyListGivesAnEmptyIndex) {
    // Old content makes the difference visible between an index that was emptied and one that was
    // never written.
    board.dir.write(Board::sys("TOPFILES.IDX"), "old index");
    writeList("");
    const RunResult result = board.run({"TF"});
    EXPECT_EQ(result.out, "\nIndexing topfile list... 0 scanned and 0 indexed.\n");
    EXPECT_TRUE(board.dir.exists(Board::sys("TOPFILES.IDX")));
    EXPECT_EQ(index(), "");
}

// The first line can be read and would give a valid record, but an index of only part of the list
// must not replace the old one. The names in the directory are taken before the run, so a leftover
// working file would show.
TEST_F(TopFilesIndexer, AListThatCannotBeReadToItsEndLeavesTheOldIndex) {
    board.dir.write(Board::sys("TOPFILES.IDX"), "old index");
    const std::string first = dataLine("  1 ", "FOO.ZIP", "1", "Foo");
    writeList(first + dataLine("  2 ", "BAR.ARJ", "2", "Bar"));
    const std::vector<std::string> names = board.namesIn("pb");
    // The second line sits on a bad sector.
    BadSectorFiles files("TOPFILES.ASC", SIZE_MAX, first.size());
    const RunResult result = board.run({"TF"}, files);
    EXPECT_EQ(result.code, 1);
    // The progress text has no line end yet, which is why the error text begins with one.
    EXPECT_EQ(result.out, "\nIndexing topfile list...");
    EXPECT_EQ(result.err, banner() + "\nCould not read the top file 'C:\\TXT\\\\TOPFILES.ASC'\n");
    EXPECT_EQ(index(), "old index");
    EXPECT_EQ(board.namesIn("pb"), names);
}

// The new index cannot take the place of a directory: the index cannot be
// created, which is said before "Indexing topfile list...", with the
// reason, and no new file is left.
TEST_F(TopFilesIndexer, AnIndexThatCannotBePutInPlaceNamesTheReason) {
    writeList(dataLine("  1 ", "FOO.ZIP", "1", "Foo"));
    std::filesystem::create_directory(board.dir.file(Board::sys("TOPFILES.IDX")));
    const RunResult result = board.run({"TF"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, banner() + "\nCould not create the index.\n  " +
                              board.dir.file(Board::sys("TOPFILES.IDX")) + ": Is a directory\n");
    EXPECT_EQ(board.namesIn("pb"),
              (std::vector<std::string>{"CONFIG.PRO", "TOPFILES.IDX", "filesidx.pb"}));
}

// One way to break a working board, with the message it must lead to. prepare is a plain function
// pointer, so the lambdas given for it cannot capture anything.
struct FailureCase {
    const char* comment;
    void (*prepare)(Board&);
    std::string err;  // after the banner; "@" stands for the scratch directory
};

// GoogleTest prints the parameter through this, so a failing case shows its comment.
std::ostream& operator<<(std::ostream& os, const FailureCase& c) {
    return os << c.comment;
}

class TopFilesFailure : public ::testing::TestWithParam<FailureCase> {};

// Each failure is reported on standard error with the Linux path tried and
// the reason, ends with exit code 1 and leaves the old index and CONFIG.PRO
// as they were.
TEST_P(TopFilesFailure, LeavesTheOldIndex) {
    Board board;
    board.writeConfig();
    board.dir.write(Board::txt("TOPFILES.ASC"), dataLine("  1 ", "FOO.ZIP", "1", "Foo"));
    board.dir.write(Board::sys("FILESIDX.PB"), fileIndex({{"FOO.ZIP", 1}}));
    board.dir.write(Board::sys("TOPFILES.IDX"), "old index");
    // Comes after the complete board is written and before the state is recorded, so the damage
    // done here is part of the expected state and not taken for a change made by the run.
    GetParam().prepare(board);
    const std::string config = board.dir.read(Board::sys("CONFIG.PRO"));
    const std::vector<std::string> names = board.namesIn("pb");

    const RunResult result = board.run({"TF"});
    std::string err = GetParam().err;
    // Only the first "@" is replaced, so a message may hold one path at most. The unmapped drive
    // has no Linux path and no "@".
    if (const std::size_t at = err.find('@'); at != std::string::npos) {
        err.replace(at, 1, board.dir.path());
    }
    EXPECT_EQ(result.code, 1);
    // Each of these failures is found before the progress text is printed.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, banner() + err);
    EXPECT_EQ(board.dir.read(Board::sys("TOPFILES.IDX")), "old index");
    EXPECT_EQ(board.dir.read(Board::sys("CONFIG.PRO")), config);
    EXPECT_EQ(board.namesIn("pb"), names);
}

// The read-only case relies on the program looking at the file's mode: on Linux, a rename may
// replace a file that is itself write-protected.
INSTANTIATE_TEST_SUITE_P(
    Failures, TopFilesFailure,
    ::testing::Values(
        FailureCase{
            "no list",
            [](Board& b) { std::filesystem::remove(b.dir.file(Board::txt("TOPFILES.ASC"))); },
            "\nCould not find top file 'C:\\TXT\\\\TOPFILES.ASC'\n"
            "  @/c/txt/TOPFILES.ASC: No such file or directory\n"},
        FailureCase{"a drive that is not mapped", [](Board&) { unsetenv("DOSDRIVE_C"); },
                    "\nCould not find top file 'C:\\TXT\\\\TOPFILES.ASC'\n"
                    "  C:\\TXT\\\\TOPFILES.ASC: drive C: is not mapped (set DOSDRIVE_C to its "
                    "directory)\n"},
        FailureCase{
            "no file index",
            [](Board& b) { std::filesystem::remove(b.dir.file(Board::sys("FILESIDX.PB"))); },
            "\nCould not open the file index.\n"
            "  @/pb/FILESIDX.PB: No such file or directory\n"},
        FailureCase{"a read-only index",
                    [](Board& b) { chmod(b.dir.file(Board::sys("TOPFILES.IDX")).c_str(), 0444); },
                    "\nCould not create the index.\n"
                    "  @/pb/TOPFILES.IDX: the file is read-only\n"},
        // Too short to hold the display-file directory: the list is looked
        // for with an empty directory, and CONFIG.PRO is the cause.
        FailureCase{"a CONFIG.PRO of 1999 bytes",
                    [](Board& b) {
                        ConfigFields fields;
                        fields.size = 1999;
                        b.writeConfig(fields);
                    },
                    "\nCould not find top file '\\TOPFILES.ASC'\n"
                    "  @/pb/CONFIG.PRO: holds 1999 bytes, fewer than the 2000 of a CONFIG.PRO\n"},
        FailureCase{"no CONFIG.PRO",
                    [](Board& b) { std::filesystem::remove(b.dir.file(Board::sys("CONFIG.PRO"))); },
                    "\nCould not find top file '\\TOPFILES.ASC'\n"
                    "  @/pb/CONFIG.PRO: No such file or directory\n"},
        FailureCase{"a system directory that does not exist",
                    [](Board& b) { setenv("PROBOARD", b.dir.file("nowhere").c_str(), 1); },
                    "\nCould not find top file '\\TOPFILES.ASC'\n"
                    "  @/nowhere/CONFIG.PRO: No such file or directory\n"}),
    NamedBy<&FailureCase::comment>());

}  // namespace
}  // namespace qv::test
