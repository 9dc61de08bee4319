// Language prompt files: the header, finding a record through the index or
// by walking, the cache, bad files, and the output of a converted prompt.
#include "input/PromptFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "formats/LanguageFile.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

// The tests build language files in memory, write them to a scratch directory, open them with
// PromptFile and compare what a recording host shows on row 1. The fixture starts with four
// records, and a test that adds one must do so before it calls writeLanguage, which writes the
// records as they stand at that moment. Prompts are numbered from 1 in the order of adding. Some
// tests put an index file beside the language file, whose entries may point at the wrong record on
// purpose.
struct PromptRecord {
    std::string text;
    std::string second;
    std::uint8_t normal = 0x07;
    std::uint8_t high = 0x0E;
};

// Builds a language file; offsets() gives each record's offset.
class LanguageFile {
  public:
    LanguageFile(std::string name, std::string displayDirectory)
        : name_(std::move(name)), displayDirectory_(std::move(displayDirectory)) {}

    LanguageFile& add(PromptRecord record) {
        records_.push_back(std::move(record));
        return *this;
    }

    std::vector<std::uint8_t> bytes() const {
        std::vector<language::Prompt> prompts;
        for (const PromptRecord& r : records_) {
            prompts.push_back({r.normal, r.high, r.text, r.second});
        }
        return language::encodeFile(name_, displayDirectory_, prompts);
    }

    // Adds up the sizes that encodeFile has to produce: a record takes its header plus both texts,
    // with nothing between records. With the fixture's first text "First" and its empty second
    // part, record 2 starts at kFirstRecord + RecordHeader::kSize + 5.
    std::vector<std::uint32_t> offsets() const {
        std::vector<std::uint32_t> result;
        std::uint32_t at = language::kFirstRecord;
        for (const PromptRecord& r : records_) {
            result.push_back(at);
            at += language::RecordHeader::kSize +
                  static_cast<std::uint32_t>(r.text.size() + r.second.size());
        }
        return result;
    }

  private:
    std::string name_;
    std::string displayDirectory_;
    std::vector<PromptRecord> records_;
};

// An index is a bare run of 32-bit offsets without a header, so the first entry belongs to prompt
// 1, the second to prompt 2, and so on.
std::vector<std::uint8_t> indexOf(const std::vector<std::uint32_t>& offsets) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t offset : offsets) {
        appendU32(bytes, offset);
    }
    return bytes;
}

class PromptFileTest : public ::testing::Test {
  protected:
    // The four records cover different features: plain text, carets with a second part, a line
    // end, and a text with a file, a program and an escaped backslash.
    PromptFileTest()
        : language("English", "C:\\PB\\TXT\\ENGLISH"), paths(host.files(), dir.path()) {
        language.add({"First", ""})
            .add({"Second ^bold^ done", "extra"})
            .add({"Third\n", ""})
            .add({"Fourth @ANEWS@ and @PDOOR@ \\\\\\ end", ""});
        host.setSystemDirectory(dir.path());
    }

    void writeLanguage() { dir.write("ENGLISH.PBL", language.bytes()); }

    // The characters that showPrompt leaves on row 1, trailing blanks cut.
    std::string shown(PromptFile& prompts, int number) {
        // Without clearing the screen, a prompt that shows nothing would leave the previous
        // prompt's text on the row, and the test would read that instead.
        host.screen().fill(Cell{});
        host.moveCursor(1, 1);
        prompts.showPrompt(host, number);
        return host.trimmedRow(1);
    }

    // Members are constructed in this order, and paths is built from host and dir, so both must
    // stay declared before it.
    ScratchDirectory dir;
    LanguageFile language;
    RecordingHost host;
    BbsPaths paths;
};

TEST_F(PromptFileTest, WalksTheLanguageFileWithoutAnIndex) {
    writeLanguage();
    auto prompts = PromptFile::open(paths, "ENGLISH");
    ASSERT_NE(prompts, nullptr);
    EXPECT_EQ(prompts->takeError(), 0);
    EXPECT_FALSE(prompts->usesIndex());
    EXPECT_EQ(prompts->promptCount(), 4);
    EXPECT_EQ(prompts->displayDirectory(), "C:\\PB\\TXT\\ENGLISH");
    EXPECT_EQ(shown(*prompts, 1), "First");
    EXPECT_EQ(shown(*prompts, 2), "Second bold done");
    // The second part is not shown on the screen, but it is kept in the cache, which the showing
    // of prompt 2 just above has filled.
    EXPECT_EQ(prompts->cached(2)->secondPart, "extra");
    EXPECT_EQ(shown(*prompts, 4), "Fourth  and  \\ end");
}

TEST_F(PromptFileTest, UsesAnIndexThatIsNotOlderThanTheLanguageFile) {
    // The index deliberately sends prompt 1 to prompt 3's record, so that the
    // text shows which way the record was found.
    const auto offsets = language.offsets();
    // Equal times are enough for the index to be used. An index 1000 seconds older is ignored, and
    // the file is walked instead.
    const struct {
        const char* name;
        long indexTime;
        bool used;
    } cases[] = {
        {"same time stamp", 1000000000, true},
        {"newer index", 1000000600, true},
        {"older index", 999999000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeLanguage();
        dir.write("ENGLISH.PLI", indexOf({offsets[2], offsets[1], offsets[2], offsets[3]}));
        // The times are set after both writes, because a write would stamp the file with the
        // current time again.
        dir.setTime("ENGLISH.PBL", 1000000000);
        dir.setTime("ENGLISH.PLI", c.indexTime);
        auto prompts = PromptFile::open(paths, "ENGLISH");
        EXPECT_EQ(prompts->usesIndex(), c.used);
        // The line end in prompt 3 only moves the cursor, so row 1 reads "Third" without it.
        EXPECT_EQ(shown(*prompts, 1), c.used ? "Third" : "First");
    }
}

TEST_F(PromptFileTest, BadIndexEntriesNeverReadPastTheFile) {
    const auto offsets = language.offsets();
    // A missing entry, or one that points into the header, makes the reader walk the records. An
    // entry past the end does not: loadPrompt gives 0 and nothing is shown.
    const struct {
        const char* name;
        std::vector<std::uint32_t> index;
        std::uint16_t loaded;
        const char* prompt2;  // what prompt 2 shows; null: whatever the bytes say
    } cases[] = {
        {"an index shorter than the language file is walked past",
         {offsets[0]},
         1,
         "Second bold done"},
        {"an entry into the header is not trusted", {offsets[0], 100}, 1, "Second bold done"},
        {"an entry past the end gives nothing", {offsets[0], 100000}, 0, ""},
        {"an entry into the middle of a record shows what is there",
         {offsets[0], offsets[1] + 3},
         1,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeLanguage();
        // Written after the language file, the index is not the older of the two, so it is used
        // without setting any times.
        dir.write("ENGLISH.PLI", indexOf(c.index));
        auto prompts = PromptFile::open(paths, "ENGLISH");
        ASSERT_TRUE(prompts->usesIndex());
        EXPECT_EQ(prompts->loadPrompt(2), c.loaded);
        const std::string text = shown(*prompts, 2);
        if (c.prompt2 != nullptr) {
            EXPECT_EQ(text, c.prompt2);
        }
        // A bad entry is not reported as an error, not even the one past the end.
        EXPECT_EQ(prompts->takeError(), 0);
    }
}

TEST_F(PromptFileTest, ADisplayDirectoryWithoutItsNulEndsWithTheHeader) {
    std::vector<std::uint8_t> bytes = language.bytes();
    // This overwrites the field up to the end of the header, so no NUL is left in it and the
    // header's end alone can stop the string.
    std::fill(bytes.begin() + language::kDisplayDirectory, bytes.begin() + language::kHeaderSize,
              'D');
    dir.write("ENGLISH.PBL", bytes);
    auto prompts = PromptFile::open(paths, "ENGLISH");
    EXPECT_EQ(prompts->displayDirectory(),
              std::string(language::kHeaderSize - language::kDisplayDirectory, 'D'));
}

TEST_F(PromptFileTest, APromptIsReadOnce) {
    writeLanguage();
    auto prompts = PromptFile::open(paths, "ENGLISH");
    EXPECT_EQ(shown(*prompts, 2), "Second bold done");
    // Replace the file under the cache: the cached text is shown again.
    dir.write("ENGLISH.PBL", LanguageFile("x", "").add({"A", ""}).add({"B", ""}).bytes());
    EXPECT_EQ(shown(*prompts, 2), "Second bold done");
    // A prompt from the cache still counts as loaded. The new file's second prompt is "B", so a
    // second read would have shown up in the line above.
    EXPECT_EQ(prompts->loadPrompt(2), 1);
}

TEST_F(PromptFileTest, NumbersOutOfRangeGiveNothing) {
    writeLanguage();
    auto prompts = PromptFile::open(paths, "ENGLISH");
    // The file has four prompts, so 5 is the first number past the end. The large values lie
    // around the 16-bit limit: cut to 16 bits, 65536 would become 0 and 100000 would become 34464.
    for (int number : {0, -1, 5, 65535, 65536, 100000}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(prompts->loadPrompt(number), 0);
        EXPECT_EQ(shown(*prompts, number), "");
        EXPECT_EQ(prompts->takeError(), 0);
    }
}

TEST_F(PromptFileTest, AMissingLanguageFileSetsTheErrorOnce) {
    auto prompts = PromptFile::open(paths, "KLINGON");
    // Opening gives an object even when the file is missing; the failure shows in loadPrompt and
    // takeError.
    ASSERT_NE(prompts, nullptr);
    EXPECT_EQ(prompts->loadPrompt(1), 0);
    EXPECT_EQ(shown(*prompts, 1), "");
    // Taking the error also clears it, and the two failed attempts above leave a single error.
    EXPECT_EQ(prompts->takeError(), 1);
    EXPECT_EQ(prompts->takeError(), 0);
}

TEST_F(PromptFileTest, ALanguageNameThatIsNoPlainFileNameOpensNothing) {
    // The name comes from the caller's user record: it names a file of the
    // system directory and never leads out of it.
    writeLanguage();
    // A real file in the subdirectory makes sure that the refusal comes from the name and not from
    // a missing file.
    ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
    dir.write("sub/ENGLISH.PBL", language.bytes());
    for (const char* name : {"sub/ENGLISH", "sub\\ENGLISH", "..\\ENGLISH", "C:ENGLISH", ""}) {
        SCOPED_TRACE(name);
        auto prompts = PromptFile::open(paths, name);
        ASSERT_NE(prompts, nullptr);
        EXPECT_EQ(prompts->loadPrompt(1), 0);
        EXPECT_EQ(prompts->takeError(), 1);
    }
}

TEST_F(PromptFileTest, ALanguageFileCutAnywhereShowsWhatItHas) {
    const std::vector<std::uint8_t> whole = language.bytes();
    const std::size_t fourth = language.offsets()[3];
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        SCOPED_TRACE(length);
        dir.write("ENGLISH.PBL", std::vector<std::uint8_t>(whole.begin(), whole.begin() + length));
        auto prompts = PromptFile::open(paths, "ENGLISH");
        // The results are not compared here; reading all four prompts takes the reader through
        // each record at this cut.
        for (int number = 1; number <= 4; ++number) {
            shown(*prompts, number);
        }
        // 8 bytes stand before the text of the fourth record and 6 are the letters of "Fourth".
        // From that length on, a text that is cut short must show at least these letters.
        if (length >= fourth + 8 + 6) {
            EXPECT_EQ(shown(*prompts, 4).substr(0, 6), "Fourth");
        }
        if (length < language::kFirstRecord) {
            EXPECT_EQ(prompts->promptCount(), 0);
        }
    }
}

TEST_F(PromptFileTest, ShowPromptWritesColoursFilesAndPrograms) {
    // A has the normal colour 0x03, the first caret switches to 0x0C for B, the second switches
    // back, and \1F then sets 0x1F for z.
    language.add({"A^B^\\1Fz", "", 0x03, 0x0C});
    writeLanguage();
    auto prompts = PromptFile::open(paths, "ENGLISH");
    host.moveCursor(1, 1);
    prompts->showPrompt(host, 5);
    EXPECT_EQ(host.rowText(1).substr(0, 3), "ABz");
    EXPECT_EQ(host.rowAttributes(1)[0], 0x03);
    EXPECT_EQ(host.rowAttributes(1)[1], 0x0C);
    EXPECT_EQ(host.rowAttributes(1)[2], 0x1F);

    shown(*prompts, 4);
    // The directory comes from the header of the language file. The letters A and P only choose
    // between file and program and are not part of the name.
    const std::vector<DisplayFileRequest> files = {{"C:\\PB\\TXT\\ENGLISH", "NEWS"}};
    const std::vector<MenuCall> programs = {{60, "DOOR"}};
    EXPECT_EQ(host.displayFiles(), files);
    EXPECT_EQ(host.menuCalls(), programs);
}

TEST_F(PromptFileTest, AColourCodeOfZeroSetsColourZeroAndTheTextGoesOn) {
    using std::string_literals::operator""s;
    const struct {
        const char* name;
        PromptRecord record;
        std::string characters;
        std::vector<std::uint8_t> attributes;
    } cases[] = {
        {"colour 00 in the text", {"A\\00B\\1FC", "", 0x03, 0x0C}, "ABC", {0x03, 0x00, 0x1F}},
        {"normal colour 0 of the record", {"A^B^C", "", 0x00, 0x0C}, "ABC", {0x00, 0x0C, 0x00}},
        // Blinking black on black cannot be carried; black on black looks the same.
        {"highlight colour 0x80 of the record", {"A^B", "", 0x03, 0x80}, "AB", {0x03, 0x00}},
        // A NUL character, unlike a colour code, still ends the prompt.
        {"NUL character", {"A\0B"s, "", 0x03, 0x0C}, "A", {0x03}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The records pile up in the fixture, so the new one is prompt 5 in the first round and 8
        // in the last. That is why promptCount gives the number to show.
        language.add(c.record);
        writeLanguage();
        auto prompts = PromptFile::open(paths, "ENGLISH");
        EXPECT_EQ(shown(*prompts, prompts->promptCount()), c.characters);
        const std::vector<std::uint8_t> row = host.rowAttributes(1);
        EXPECT_EQ(std::vector<std::uint8_t>(row.begin(), row.begin() + c.attributes.size()),
                  c.attributes);
    }
}

TEST_F(PromptFileTest, NoColoursForATerminalWithoutAnsi) {
    language.add({"A^B", "", 0x03, 0x0C});
    writeLanguage();
    auto prompts = PromptFile::open(paths, "ENGLISH");
    host.setTerminalFlags(0);
    // 0x07 differs from both colours of the record, so a colour that got through would be seen.
    host.setColour(0x07);
    host.moveCursor(1, 1);
    prompts->showPrompt(host, 5);
    EXPECT_EQ(host.rowText(1).substr(0, 2), "AB");
    EXPECT_EQ(host.rowAttributes(1)[0], 0x07);
    EXPECT_EQ(host.rowAttributes(1)[1], 0x07);
}

TEST_F(PromptFileTest, ALineEndMovesToTheNextRow) {
    writeLanguage();
    auto prompts = PromptFile::open(paths, "ENGLISH");
    // The column comes first: the text starts in column 5 of row 1, which is index 4 of the row's
    // string.
    host.moveCursor(5, 1);
    prompts->showPrompt(host, 3);
    EXPECT_EQ(host.rowText(1).substr(4, 5), "Third");
    EXPECT_EQ(host.cursorColumn(), 1);
    EXPECT_EQ(host.cursorRow(), 2);
}

}  // namespace
}  // namespace qv
