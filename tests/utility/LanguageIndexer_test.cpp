#include "utility/LanguageIndexer.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "formats/LanguageFile.h"
#include "tests/support/TestNames.h"
#include "tests/utility/BoardFixture.h"

namespace qv::test {
namespace {

struct Prompt {
    std::uint16_t textLength;
    std::uint16_t secondLength;
};

// A language file with the language's name and a display directory, the
// count (which need not be the number of prompts), then one record per
// prompt.
std::vector<std::uint8_t> languageFile(const std::string& name, std::uint16_t count,
                                       const std::vector<Prompt>& prompts) {
    std::vector<language::Prompt> records;
    for (const Prompt& p : prompts) {
        records.push_back(
            {0x07, 0x0F, std::string(p.textLength, 'T'), std::string(p.secondLength, 'S')});
    }
    std::vector<std::uint8_t> bytes = language::encodeFile(name, "C:\\PB\\ENGLISH\\", records);
    writeU16(bytes.data() + language::kPromptCount, count);
    return bytes;
}

std::string entries(const std::vector<std::uint32_t>& offsets) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t offset : offsets) {
        appendU32(bytes, offset);
    }
    return std::string(bytes.begin(), bytes.end());
}

class LanguageIndexer : public ::testing::Test {
  protected:
    std::string pbl(const std::string& name) { return board.systemDirectory() + "\\" + name; }
    Board board;
};

TEST_F(LanguageIndexer, WritesTheOffsetOfEveryPrompt) {
    // On disk in lower case; the argument names it in upper case.
    board.dir.write(Board::sys("english.pbl"),
                    languageFile("English", 3, {{5, 0}, {0, 3}, {30000, 30000}}));
    const RunResult result = board.run({"LI", "ENGLISH"});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "\nReindexing language file 'English'... 3 prompts indexed.\n");
    EXPECT_EQ(result.err, banner());
    // 815, then 8 plus both lengths for each step; the lengths of the third
    // record add up beyond 32767.
    EXPECT_EQ(board.dir.read(Board::sys("ENGLISH.PLI")), entries({815, 828, 839}));

    // A second run gives the same index, in the file of the same name; the
    // name may come with its extension.
    EXPECT_EQ(board.run({"li", "english.pbl"}).code, 0);
    EXPECT_EQ(board.dir.read(Board::sys("ENGLISH.PLI")), entries({815, 828, 839}));
    EXPECT_EQ(board.namesIn("pb"), (std::vector<std::string>{"ENGLISH.PLI", "english.pbl"}));
}

TEST_F(LanguageIndexer, IndexesEveryNameEvenAfterOneThatFails) {
    board.dir.write(Board::sys("DUTCH.PBL"), languageFile("Nederlands", 0, {}));
    const RunResult result = board.run({"LI", "KLINGON", "DUTCH"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "\nReindexing language file 'Nederlands'... 0 prompts indexed.\n");
    EXPECT_EQ(result.err, banner() + "\nCould not open '" + pbl("KLINGON.PBL") + "'\n  " +
                              board.dir.file(Board::sys("KLINGON.PBL")) +
                              ": No such file or directory\n");
    EXPECT_TRUE(board.dir.exists(Board::sys("DUTCH.PLI")));
    EXPECT_EQ(board.dir.read(Board::sys("DUTCH.PLI")), "");
    EXPECT_FALSE(board.dir.exists(Board::sys("KLINGON.PLI")));
}

struct CutCase {
    const char* comment;
    std::size_t keep;  // bytes of the language file kept
    std::string index;
};

std::ostream& operator<<(std::ostream& os, const CutCase& c) {
    return os << c.comment;
}

class LanguageFileCut : public ::testing::TestWithParam<CutCase> {};

// A file that ends before its last prompt gives fewer entries: one for each
// record whose 8-byte header is in the file. The message keeps the count.
TEST_P(LanguageFileCut, IndexesTheRecordsThatAreThere) {
    Board board;
    std::vector<std::uint8_t> bytes = languageFile("English", 4, {{10, 2}, {4, 0}, {6, 6}});
    bytes.resize(GetParam().keep);
    board.dir.write(Board::sys("ENGLISH.PBL"), bytes);
    const RunResult result = board.run({"LI", "ENGLISH"});
    EXPECT_EQ(result.out, "\nReindexing language file 'English'... 4 prompts indexed.\n");
    EXPECT_EQ(board.dir.read(Board::sys("ENGLISH.PLI")), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, LanguageFileCut,
    ::testing::Values(CutCase{"after the last record", 815 + 20 + 12 + 20,
                              entries({815, 835, 847})},
                      CutCase{"inside a record header", 815 + 20 + 5, entries({815})},
                      CutCase{"inside a text", 815 + 20 + 12 + 8 + 3, entries({815, 835, 847})},
                      CutCase{"right after the count", 815, entries({})}),
    NamedBy<&CutCase::comment>());

TEST_F(LanguageIndexer, AFileCutInsideItsHeaderLeavesTheOldIndex) {
    std::vector<std::uint8_t> bytes = languageFile("English", 1, {{1, 1}});
    bytes.resize(814);
    board.dir.write(Board::sys("ENGLISH.PBL"), bytes);
    board.dir.write(Board::sys("ENGLISH.PLI"), "old");
    const RunResult result = board.run({"LI", "ENGLISH"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              banner() + "\nThe header of '" + pbl("ENGLISH.PBL") + "' is incomplete.\n");
    EXPECT_EQ(board.dir.read(Board::sys("ENGLISH.PLI")), "old");
    EXPECT_EQ(board.namesIn("pb"), (std::vector<std::string>{"ENGLISH.PBL", "ENGLISH.PLI"}));
}

TEST_F(LanguageIndexer, AReadOnlyIndexIsReportedAndKept) {
    board.dir.write(Board::sys("ENGLISH.PBL"), languageFile("English", 1, {{1, 1}}));
    board.dir.write(Board::sys("ENGLISH.PLI"), "old");
    chmod(board.dir.file(Board::sys("ENGLISH.PLI")).c_str(), 0444);
    const RunResult result = board.run({"LI", "ENGLISH"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, banner() + "\nCould not create '" + pbl("ENGLISH.PLI") + "' index\n  " +
                              board.dir.file(Board::sys("ENGLISH.PLI")) +
                              ": the file is read-only\n");
    EXPECT_EQ(board.dir.read(Board::sys("ENGLISH.PLI")), "old");
}

// A directory in the index's place: the new index cannot be put there. That
// is said in place of the report, with the reason on its own line.
TEST_F(LanguageIndexer, AnIndexThatCannotBePutInPlaceIsReportedBeforeAnyProgress) {
    board.dir.write(Board::sys("ENGLISH.PBL"), languageFile("English", 1, {{1, 1}}));
    std::filesystem::create_directory(board.dir.file(Board::sys("ENGLISH.PLI")));
    const RunResult result = board.run({"LI", "ENGLISH"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, banner() + "\nCould not create '" + pbl("ENGLISH.PLI") + "' index\n  " +
                              board.dir.file(Board::sys("ENGLISH.PLI")) + ": Is a directory\n");
    EXPECT_EQ(board.namesIn("pb"), (std::vector<std::string>{"ENGLISH.PBL", "ENGLISH.PLI"}));
}

}  // namespace
}  // namespace qv::test
