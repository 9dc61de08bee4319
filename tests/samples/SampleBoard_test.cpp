// The sample board: what make-sample-board writes is what the system reads.
#include "samples/SampleBoard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bbshost/downloads/DownloadFiles.h"
#include "bbshost/downloads/FileAreas.h"
#include "config/BbsPaths.h"
#include "config/SauceRecord.h"
#include "config/SettingsFile.h"
#include "formats/FilesIndex.h"
#include "formats/LanguageFile.h"
#include "formats/SignatureBase.h"
#include "formats/UserIndex.h"
#include "localfiles/LocalFileServices.h"
#include "samples/SampleFormats.h"
#include "samples/SampleSources.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

// Builds the sample board from its sources into a fresh scratch directory before each fixture
// test, then reads the written files back. Some are walked byte by byte at the offsets of the
// format headers, others go through readers such as BbsPaths, SettingsFile and readSauce. The
// plain tests need no board: they give the format writer, the code page conversion and the source
// reader small inputs, mostly at a limit or broken. Many expected values, such as the 31 top
// files, come from the texts under kSources, so a change there can need a change here.
const std::string kSources = QV_SOURCE_DIR "/samples/board";

// Reads two bytes, low byte first: 34 12 gives 0x1234. Each char goes through uint8_t because a
// signed char of 0xFF would otherwise widen to -1 and set all the high bits. The caller makes sure
// that at + 1 is inside the string.
std::uint16_t u16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}
std::uint32_t u32(const std::string& bytes, std::size_t at) {
    // The high word is widened before the shift; as a promoted int, a value such as 0xA000 would
    // not fit after moving up 16 bits.
    return u16(bytes, at) | static_cast<std::uint32_t>(u16(bytes, at + 2)) << 16;
}

// Cuts at LF only, so the CR of a DOS line stays as its last character. A final LF does not add an
// empty line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

class SampleBoard : public ::testing::Test {
  protected:
    // An empty string means the board was built; anything else is shown as the failure, and
    // googletest then skips the test body.
    void SetUp() override { ASSERT_EQ(buildSampleBoard(kSources, scratch.path() + "/bbs"), ""); }
    std::string read(const std::string& name) const { return scratch.read("bbs/" + name); }

    ScratchDirectory scratch;
    LocalFileServices files;
};

// As on a real board, CONFIG.PRO holds DOS paths on drive C:, which is the
// board directory.
TEST_F(SampleBoard, ConfigProPointsIntoTheBoardOnDriveC) {
    // Must be set before the C: names below are opened and stay set until the test ends, since
    // they lead to the board through it.
    ScopedEnv driveC("DOSDRIVE_C", scratch.path() + "/bbs");
    BbsPaths paths(files, scratch.path() + "/bbs");
    Result<ConfigBlock> config = paths.readConfigBlock();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->field(ConfigBlock::kDisplayFileDirectory), "C:\\TXTFILES\\");
    EXPECT_EQ(config->field(ConfigBlock::kUserBaseDirectory), "C:\\USERBASE");
    EXPECT_EQ(config->field(ConfigBlock::kEditor), "FSEDIT");
    EXPECT_EQ(config->field(ConfigBlock::kSignatureDirectory), "C:\\SIGS\\");
    EXPECT_EQ(read("CONFIG.PRO").size(), 2000u);
    // The joined forms the system uses name real files.
    EXPECT_TRUE(paths.openUserBaseFile("USERSIDX.BBS", "rb"));
    // The directory already ends in a backslash, so this name has two in a row
    // (C:\TXTFILES\\TOPFILES.ASC) and must still open. The signature directory below is joined
    // without an extra one.
    EXPECT_TRUE(
        files.open(config->field(ConfigBlock::kDisplayFileDirectory) + "\\TOPFILES.ASC", "rb"));
    EXPECT_TRUE(files.open(config->field(ConfigBlock::kSignatureDirectory) + "VELLUMAR.SDB", "rb"));
}

// A copy of the board moved elsewhere works on its own files once
// DOSDRIVE_C names it; the original may be gone.
TEST_F(SampleBoard, AMovedCopyWorksOnceDriveCNamesIt) {
    namespace fs = std::filesystem;
    const std::string copy = scratch.path() + "/moved";
    fs::copy(scratch.path() + "/bbs", copy, fs::copy_options::recursive);
    // With the original gone, a path still leading to it makes a run fail or creates it anew,
    // which the last check would notice.
    fs::remove_all(scratch.path() + "/bbs");
    // Starting in the root directory keeps a run from finding board files through the current
    // directory.
    const std::string run =
        "cd / && DOSDRIVE_C=" + copy + " PROBOARD=" + copy + " " QV_BIN_DIR "/qelutil ";
    for (const char* mode : {"TF", "LI ENGLISH", "SM -P"}) {
        EXPECT_EQ(std::system((run + mode + " > /dev/null 2>&1").c_str()), 0) << mode;
    }
    EXPECT_TRUE(scratch.exists("moved/TOPFILES.IDX"));
    EXPECT_TRUE(scratch.exists("moved/ENGLISH.PLI"));
    EXPECT_FALSE(scratch.exists("bbs"));
}

TEST_F(SampleBoard, FileIndexHoldsEveryFileWithItsArea) {
    std::string index = read("FILESIDX.PB");
    constexpr std::size_t kRecord = filesidx::kRecordSize;
    // A remainder would mean a cut record and would shift the walk below.
    ASSERT_EQ(index.size() % kRecord, 0u);
    ASSERT_GE(index.size() / kRecord, 30u);
    EXPECT_EQ(std::string(index.c_str() + filesidx::kName), "ARJ250.EXE");
    EXPECT_EQ(u16(index, filesidx::kArea), 1);
    bool foundGame = false;
    for (std::size_t at = 0; at < index.size(); at += kRecord) {
        // With a NUL in the last byte of the field, reading the name as a C string cannot run on
        // into the next field.
        EXPECT_EQ(index[at + filesidx::kName + filesidx::kNameSize - 1], '\0')
            << "record " << at / kRecord << " name is NUL-terminated";
        if (std::string(index.c_str() + at + filesidx::kName) == "DOOM19S.ZIP") {
            // Stays false when the name is listed under another area; if it were listed twice, the
            // last record would decide.
            foundGame = u16(index, at + filesidx::kArea) == 4;
        }
    }
    EXPECT_TRUE(foundGame);
}

TEST_F(SampleBoard, TopFilesListHasNumberedDataLinesInsideABoxDrawnTable) {
    std::vector<std::string> all = lines(read("TXTFILES/TOPFILES.ASC"));
    int dataLines = 0;
    for (const std::string& line : all) {
        // Fatal, because back() on an empty string is undefined. Even a blank DOS line still holds
        // its CR here.
        ASSERT_FALSE(line.empty()) << "every line ends in CR LF";
        EXPECT_EQ(line.back(), '\r');
        // The size counts the CR but not the LF that lines() removed, so 254 here is 255 bytes in
        // the file.
        EXPECT_LE(line.size(), 254u);
        // Index 3 holds the last digit of the place: the 1 of "  1" and the 1 of " 31". Bytes of
        // the box drawing fall outside '0' to '9' whether char is signed or not.
        if (line.size() > 3 && line[3] >= '0' && line[3] <= '9') {
            ++dataLines;
            EXPECT_EQ(line[0], '\xB3');
            // Five bars enclose four columns; a bar inside a description would raise the count.
            EXPECT_EQ(std::count(line.begin(), line.end(), '\xB3'), 5) << line;
        }
    }
    EXPECT_EQ(dataLines, 31);
    // Places of one and of two digits both put a digit in the fourth column.
    EXPECT_NE(read("TXTFILES/TOPFILES.ASC").find("\xB3  1 \xB3 PKZ204G.EXE  \xB3  1893 \xB3"),
              std::string::npos);
    EXPECT_NE(read("TXTFILES/TOPFILES.ASC").find("\xB3 31 \xB3 NODELIST.ZIP \xB3"),
              std::string::npos);
}

TEST_F(SampleBoard, LanguageFileRecordsFollowTheHeaderAndTheStatusPromptIsOneOfThem) {
    std::string language = read("ENGLISH.PBL");
    ASSERT_GE(language.size(), language::kFirstRecord);
    EXPECT_EQ(std::string(language.c_str() + language::kName), "ENGLISH");
    // No display-file directory of its own.
    EXPECT_EQ(language[language::kDisplayDirectory], '\0');
    std::uint16_t count = u16(language, language::kPromptCount);
    std::vector<std::string> texts;
    std::size_t at = language::kFirstRecord;
    for (int i = 0; i < count; ++i) {
        // Checked before each parse, so that a wrong length in an earlier record cannot make the
        // header be read past the end.
        ASSERT_LE(at + language::RecordHeader::kSize, language.size());
        const language::RecordHeader header =
            language::RecordHeader::parse(reinterpret_cast<const std::uint8_t*>(&language[at]));
        texts.push_back(language.substr(at + language::RecordHeader::kSize, header.textLength));
        // The step uses the body length, not the text length, because the next header follows the
        // whole body.
        at += language::RecordHeader::kSize + header.bodyLength();
    }
    // Fails both for bytes left over after the last record and for a last body that claims more
    // than the file holds.
    EXPECT_EQ(at, language.size());

    std::int16_t statusPrompt = 0;
    SettingsFile settings(files, ValueTrim::kModule);
    ASSERT_EQ(settings.readInt(scratch.path() + "/bbs/MERIDEX.INI", "Quorvik", "StatusPrompt",
                               statusPrompt, 0),
              0);
    // Prompt numbers start at 1, so prompt 1 is texts[0]. Both bounds are fatal because the number
    // is used as an index next.
    ASSERT_GE(statusPrompt, 1);
    ASSERT_LE(statusPrompt, count);
    const std::string& status = texts[statusPrompt - 1];
    EXPECT_NE(status.find("@AQVLOGO@"), std::string::npos);
    EXPECT_NE(status.find('^'), std::string::npos);
    EXPECT_NE(status.find("\\H"), std::string::npos);
    // The display file that the prompt names in @AQVLOGO@ has to exist, and it has to open with an
    // escape sequence.
    EXPECT_TRUE(scratch.exists("bbs/TXTFILES/QVLOGO.ANS"));
    EXPECT_EQ(read("TXTFILES/QVLOGO.ANS").rfind("\x1b[", 0), 0u);
}

// The title art carries the SAUCE record of its source, which qelview
// --sauce shows, sized as the art is; the art before it ends in CR LF.
TEST_F(SampleBoard, TheTitleArtEndsInItsSauceRecord) {
    const std::string art = read("TXTFILES/QVTITLE.ANS");
    SauceRecord record;
    // Fatal, because the fields compared below mean something only when a record was found.
    ASSERT_EQ(readSauce(files, scratch.path() + "/bbs/TXTFILES/QVTITLE.ANS", record),
              SauceLookup::kFound);
    EXPECT_EQ(record.title, "Quorvik title screen");
    EXPECT_EQ(record.date, "20261201");
    EXPECT_EQ(record.width(), 80);
    EXPECT_EQ(record.height(), 4);
    EXPECT_EQ(record.font, "IBM VGA");
    EXPECT_EQ(record.comments, std::vector<std::string>{"Drawn for the sample board of Quorvik."});
    const std::size_t text =
        textBeforeSauce(reinterpret_cast<const std::uint8_t*>(art.data()), art.size());
    // The size in the record covers the art alone, without the record behind it.
    EXPECT_EQ(record.fileSize, text);
    // Takes the last two bytes of the art and the one after them: CR LF, then 0x1A, the DOS
    // end-of-file mark that precedes the SAUCE data.
    EXPECT_EQ(art.substr(text - 2, 3), "\r\n\x1a");
    EXPECT_EQ(lines(art.substr(0, text)).size(), 4u);
}

TEST_F(SampleBoard, SettingsFileIsDosTextInCodePage437) {
    std::string ini = read("MERIDEX.INI");
    EXPECT_NE(ini.find("[Quorvik]\r\n"), std::string::npos);
    // A blank line in CR LF text is CR LF CR LF, so two LFs side by side would reveal bare line
    // ends.
    EXPECT_EQ(ini.find("\n\n"), std::string::npos);
    std::string tag;
    SettingsFile settings(files, ValueTrim::kModule);
    settings.readString(scratch.path() + "/bbs/MERIDEX.INI", "Quorvik", "TagChar", tag);
    // 0x10 is the code page 437 byte for U+25BA, the same pair as in the conversion test below.
    EXPECT_EQ(tag, "\x10");
}

TEST_F(SampleBoard, UserIndexHoldsComplementedKeysAndSignaturesWalkToTheEnd) {
    std::string users = read("USERBASE/USERSIDX.BBS");
    ASSERT_EQ(users.size() % usersidx::kRecordSize, 0u);
    // The file holds the key with all bits inverted: 0x5A1F33C2 is stored as 0xA5E0CC3D.
    EXPECT_EQ(u32(users, usersidx::kKeyComplement), ~0x5A1F33C2u);
    std::string base = read("SIGS/VELLUMAR.SDB");
    std::size_t at = 0;
    int records = 0;
    bool orphan = false, unowned = false;
    // Goes on while a whole header fits. A shorter rest, or a text running past the end, leaves at
    // different from the size and fails the check after the loop.
    while (at + sigbase::kHeaderSize <= base.size()) {
        std::uint32_t key = u32(base, at + sigbase::kUserKey);
        std::uint16_t length = u16(base, at + sigbase::kTextLength);
        EXPECT_LE(length, sigbase::kMaxTextLength);
        // The flags collect over all records, so the position of these two keys in the file does
        // not matter.
        orphan |= key == 0x31415926;
        unowned |= key == 0;
        at += sigbase::kHeaderSize + length;
        ++records;
    }
    EXPECT_EQ(at, base.size());
    EXPECT_EQ(records, 6);
    EXPECT_TRUE(orphan && unowned) << "a pack has something to drop";
    EXPECT_NE(base.find("Anna\r\nSysop"), std::string::npos);
}

TEST(SampleFormats, ConfigFieldThatDoesNotFitIsAnErrorNotACut) {
    ConfigFields fields{std::string(121, 'd'), "u", "e", "s"};
    EXPECT_TRUE(configPro(fields));
    // One character more than the 121 that just fitted, so the limit is checked from both sides.
    fields.displayFileDirectory += 'x';
    const Result<Bytes> tooLong = configPro(fields);
    EXPECT_FALSE(tooLong);
    EXPECT_NE(tooLong.error().find("display-file directory"), std::string::npos);
    // All fields are set anew; otherwise the directory that is still too long would cause the
    // error, and the editor field would go untested.
    fields = {"d", "u", std::string(100, 'e'), "s"};
    EXPECT_FALSE(configPro(fields));
}

TEST(SampleSources, Utf8BecomesCodePage437) {
    EXPECT_EQ(utf8ToCp437("a\u2502\u00B7\u25BA"), "a\xB3\xFA\x10");
    // One question mark stands for the whole character, not one for each of its three bytes.
    EXPECT_EQ(utf8ToCp437("\u20AC"), "?");    // no euro sign in the code page
    EXPECT_EQ(utf8ToCp437("\xC3"), "?");      // a cut sequence
    // Only the bad byte is replaced; decoding goes on with the y right after it.
    EXPECT_EQ(utf8ToCp437("x\xFFy"), "x?y");  // not UTF-8 at all
}

TEST(SampleSources, ABrokenSourceLineIsNamed) {
    ScratchDirectory scratch;
    // Every source exists, if only empty, so that a missing file is not the error reported. The
    // writes below replace two of them.
    for (const char* name :
         {"board.txt", "areas.txt", "topfiles.txt", "users.txt", "signatures.txt", "english.txt",
          "MERIDEX.INI", "QVLOGO.ANS.txt", "QVTITLE.ANS.txt", "QVTITLE.SAUCE.txt"}) {
        scratch.write(name, "");
    }
    scratch.write("board.txt", "Language = ENGLISH\n");
    scratch.write("topfiles.txt", "# comment\nGOOD.ZIP 12 fine\nBAD.ZIP many downloads\n");
    const Result<BoardSources> read = readBoardSources(scratch.path());
    EXPECT_FALSE(read);
    EXPECT_EQ(read.error().rfind("topfiles.txt:3:", 0), 0u) << read.error();
}

TEST(SampleSources, ADescriptionWiderThanTheListsColumnIsNamedNotCut) {
    ScratchDirectory scratch;
    for (const char* name :
         {"board.txt", "areas.txt", "topfiles.txt", "users.txt", "signatures.txt", "english.txt",
          "MERIDEX.INI", "QVLOGO.ANS.txt", "QVTITLE.ANS.txt", "QVTITLE.SAUCE.txt"}) {
        scratch.write(name, "");
    }
    scratch.write("board.txt", "Language = ENGLISH\n");
    const std::string fits(kTopFileDescriptionWidth, 'd');
    scratch.write("topfiles.txt", "FITS.ZIP 2 " + fits + "\nWIDE.ZIP 1 " + fits + "e\n");
    const Result<BoardSources> read = readBoardSources(scratch.path());
    EXPECT_FALSE(read);
    EXPECT_EQ(read.error().rfind("topfiles.txt:2:", 0), 0u) << read.error();
}

TEST_F(SampleBoard, EveryTopFileCanBeDownloaded) {
    Result<FileAreas> areas = readFileAreas(scratch.path() + "/bbs/FILE-AREAS");
    ASSERT_TRUE(areas) << areas.error();
    // The requests come from the sources and the areas from the written board, so a file lost in
    // between shows up as skipped.
    const Result<BoardSources> sources = readBoardSources(kSources);
    ASSERT_TRUE(sources) << sources.error();
    std::vector<FileRequest> requests;
    for (const FileArea& area : sources->areas) {
        for (const std::string& name : area.files) {
            requests.push_back(parseFileRequest("[" + std::to_string(area.number) + "]" + name));
        }
    }
    DownloadSelection selection = selectDownloadFiles(requests, *areas);
    // Comparing whole lists, rather than testing for empty, makes a failure print the names that
    // were skipped.
    EXPECT_EQ(selection.skipped, std::vector<std::string>());
    ASSERT_EQ(selection.files.size(), requests.size());
    // The file on disk is in lower case, while the file index spells the name ARJ250.EXE.
    std::string first = scratch.read("bbs/files/area1/arj250.exe");
    EXPECT_EQ(first.rfind("ARJ250.EXE: sample file of area 1", 0), 0u);
    EXPECT_NE(first.find('\xff'), std::string::npos);  // telnet's escape byte inside
}

}  // namespace
}  // namespace qv
