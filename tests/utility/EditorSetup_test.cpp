#include "utility/EditorSetup.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "config/SettingsFile.h"
#include "tests/utility/BoardFixture.h"

namespace qv::test {
namespace {

constexpr std::size_t kEditor = ConfigBlock::kEditor;
// Counts the closing NUL: a value can have at most one character less than this.
constexpr std::size_t kEditorField = ConfigBlock::kEditorRoom;

class EditorSetup : public ::testing::Test {
  protected:
    // Reads the disk at each call, so a test must keep the result from before a run to compare
    // with it later.
    std::string config() const { return board.dir.read(Board::sys("CONFIG.PRO")); }
    std::string editorField() const { return config().substr(kEditor, kEditorField); }
    // The text padded with NULs to the full width, to compare with editorField().
    static std::string field(const std::string& text) {
        std::string bytes = text;
        bytes.resize(kEditorField, '\0');
        return bytes;
    }
    // The recorded setting, as the utility reads it back.
    std::optional<std::string> recorded() const {
        LocalFileServices files;
        SettingsFile settings(files, ValueTrim::kUtility);
        std::string value;
        // No value means that the record could not be read. An editor recorded as empty gives an
        // empty string instead, and the tests rely on the difference.
        if (settings.readString(board.systemDirectory() + "\\MERIDEX.INI", "Vellumar", "Editor",
                                value) != 0) {
            return std::nullopt;
        }
        return value;
    }
    // Everything outside the editor field.
    static std::string outsideEditor(const std::string& bytes) {
        // The bytes must reach at least to the end of the field, or the second substr throws.
        return bytes.substr(0, kEditor) + bytes.substr(kEditor + kEditorField);
    }

    Board board;
};

TEST_F(EditorSetup, SetupRecordsTheEditorAndPutsVellumarInItsPlace) {
    board.writeConfig();
    const std::string before = config();
    const RunResult result = board.run({"SM", "-S"});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "Vellumar has been successfully installed.\n");
    // The whole field can be compared because writeConfig fills it with NULs behind "ED.EXE",
    // which is shorter than "@VELLUMAR".
    EXPECT_EQ(editorField(), field("@VELLUMAR"));
    EXPECT_EQ(recorded(), "ED.EXE");
    EXPECT_EQ(config().size(), before.size());
    EXPECT_EQ(outsideEditor(config()), outsideEditor(before));
}

// The editor text of the configuration.
std::string editorText(const std::string& bytes) {
    // Stops at the first NUL, so remains of a longer value behind it do not count. The bytes must
    // reach past kEditor.
    return std::string(bytes.c_str() + kEditor);
}

// bytes with the len bytes at the editor's offset taken out.
std::string without(const std::string& bytes, std::size_t len) {
    return bytes.substr(0, kEditor) + bytes.substr(kEditor + len);
}

TEST_F(EditorSetup, UninstallAfterOneOrTwoSetupsGivesBackTheFirstSetting) {
    board.writeConfig();
    const std::string before = config();
    for (int setups = 1; setups <= 2; ++setups) {
        for (int i = 0; i < setups; ++i) {
            ASSERT_EQ(board.run({"sm", "-s"}).code, 0);
        }
        EXPECT_EQ(recorded(), "ED.EXE");
        const RunResult result = board.run({"SM", "-U"});
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.out, "Vellumar has been removed from your setup.\n");
        EXPECT_EQ(editorText(config()), "ED.EXE");
        // The file as it was, to the bytes behind the setting's NUL.
        EXPECT_EQ(config(), before);
        // The record stays behind.
        EXPECT_EQ(recorded(), "ED.EXE");
    }
}

// The width of the editor field is not known: the bytes behind the value's
// NUL may be the host's next field. Setup writes "@VELLUMAR" and its NUL
// only, so every other byte stays; uninstall puts back what setup wrote
// over, so the whole file comes back byte for byte, whatever stood behind
// the NUL (zeros, or other data) and however long the setting.
TEST_F(EditorSetup, SetupThenUninstallGivesBackTheFileByteForByte) {
    struct Case {
        std::string editor;
        bool zerosBehind;  // else the pattern of other data follows the NUL
    };
    const Case cases[] = {{"C:\\PB\\FSEDIT.EXE", false},
                          {"ED", false},
                          {"", false},
                          {"ED.EXE", true},
                          {"ED", true},
                          {"", true},
                          {"@QEDIT", true},
                          {"C:\\PB\\FSEDIT.EXE", true}};
    for (const Case& c : cases) {
        const std::string label = c.editor + (c.zerosBehind ? " zeros" : " data");
        std::vector<std::uint8_t> bytes = Board::configBytes(ConfigFields());
        std::fill_n(bytes.begin() + kEditor, kEditorField, c.zerosBehind ? 0 : 0x5A);
        std::copy(c.editor.begin(), c.editor.end(), bytes.begin() + kEditor);
        bytes[kEditor + c.editor.size()] = 0;
        board.dir.write(Board::sys("CONFIG.PRO"), bytes);
        board.dir.write(Board::sys("MERIDEX.INI"), "");
        const std::string before = config();

        ASSERT_EQ(board.run({"SM", "-S"}).code, 0) << label;
        EXPECT_EQ(config().substr(kEditor, 10), std::string("@VELLUMAR\0", 10));
        EXPECT_EQ(without(config(), 10), without(before, 10)) << label;
        EXPECT_EQ(recorded(), c.editor);

        ASSERT_EQ(board.run({"SM", "-U"}).code, 0) << label;
        EXPECT_EQ(config(), before) << label;
    }
}

// A record made before the overwritten bytes were kept, one whose bytes
// cannot be read, or bytes of another setting: the setting comes back with zeros behind its NUL
// where
// "@VELLUMAR" stood, none of its letters.
TEST_F(EditorSetup, WithoutTheRecordedBytesUninstallClearsWhatSetupWrote) {
    for (const std::string& record : std::vector<std::string>{
             "", "EditorBytes=4544\r\n", "EditorBytes=XYZ\r\n", "EditorBytes=4142430000\r\n",
             "EditorBytes=" + std::string(202, '0') + "\r\n"}) {
        board.writeConfig();
        const std::string before = config();
        ASSERT_EQ(board.run({"SM", "-S"}).code, 0);
        board.dir.write(Board::sys("MERIDEX.INI"), "[Vellumar]\r\nEditor=ED\r\n" + record);
        ASSERT_EQ(board.run({"SM", "-U"}).code, 0) << record;
        EXPECT_EQ(editorField(), field("ED")) << record;
        EXPECT_EQ(outsideEditor(config()), outsideEditor(before)) << record;
    }
}

// An empty record is a value to put back, unlike a missing one, which makes uninstall fail.
TEST_F(EditorSetup, AnEmptyEditorSettingComesBackEmpty) {
    ConfigFields fields;
    fields.editor = "";
    board.writeConfig(fields);
    const std::string before = config();
    ASSERT_EQ(board.run({"SM", "-S"}).code, 0);
    EXPECT_EQ(recorded(), "");
    ASSERT_EQ(board.run({"SM", "-U"}).code, 0);
    EXPECT_EQ(editorText(config()), "");
    EXPECT_EQ(without(config(), 10), without(before, 10));
}

TEST_F(EditorSetup, ARecordedValueIsCutToTheField) {
    board.writeConfig();
    const std::string before = config();
    // The record is written by hand, with no setup before it, so it can be longer than any value
    // the field could have held.
    board.dir.write(Board::sys("MERIDEX.INI"),
                    "[Vellumar]\r\nEditor=" + std::string(150, 'E') + "\r\n");
    ASSERT_EQ(board.run({"SM", "-U"}).code, 0);
    // 99 characters and the NUL fill the field. The NUL is added as a char, since the literal "\0"
    // would add nothing.
    EXPECT_EQ(editorField(), std::string(99, 'E') + '\0');
    EXPECT_EQ(outsideEditor(config()), outsideEditor(before));
}

TEST_F(EditorSetup, UninstallWithoutARecordChangesNothing) {
    board.writeConfig();
    const std::string before = config();
    // The key is there but under another section, which must not pass for Vellumar's record.
    board.dir.write(Board::sys("MERIDEX.INI"), "[Quorvik]\r\nEditor=X\r\n");
    const RunResult result = board.run({"SM", "-U"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "Vellumar has not been installed properly.\n");
    EXPECT_EQ(config(), before);
}

TEST_F(EditorSetup, SetupThatCannotRecordLeavesTheConfigurationAlone) {
    board.writeConfig();
    const std::string before = config();
    // A directory in the place of the settings file: it cannot be written.
    std::filesystem::create_directory(board.dir.file(Board::sys("MERIDEX.INI")));
    const RunResult result = board.run({"SM", "-S"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "Cannot record the editor setting in MERIDEX.INI.\n");
    // The old editor has to be recorded before the field is overwritten; in the other order a
    // failed record would lose it.
    EXPECT_EQ(config(), before);
}

// An option of SM and the first line it prints; the line with the file and the reason is the same
// for both options.
struct ShortConfigCase {
    std::string option;
    std::string message;
};

// A CONFIG.PRO that is cut short, read-only or missing cannot be updated: the
// fatal message, the line that names the file and why, and neither file
// changes.
TEST(EditorSetupUnusableConfig, ChangesNothing) {
    const ShortConfigCase cases[] = {
        {"-S", "Cannot open config file.\n"},
        {"-U", "Could not open ProBoard configuration file.\n"},
    };
    const std::string settings = "[Vellumar]\r\nEditor=ED.EXE\r\n";
    enum class Kind { kEmpty, kCut, kReadOnly, kMissing };
    // Indexed by the value of Kind, so the order must follow the enum.
    const char* reasons[] = {"holds 0 bytes, fewer than the 2000 of a CONFIG.PRO",
                             "holds 1999 bytes, fewer than the 2000 of a CONFIG.PRO",
                             "the file is read-only", "No such file or directory"};
    for (const ShortConfigCase& c : cases) {
        for (Kind kind : {Kind::kEmpty, Kind::kCut, Kind::kReadOnly, Kind::kMissing}) {
            // A new board for each combination, so that no read-only or leftover file reaches the
            // next one.
            Board board;
            std::vector<std::uint8_t> bytes = Board::configBytes(ConfigFields());
            // 1999 is one byte short of the smallest size accepted; the read-only file keeps its
            // full 2400.
            bytes.resize(kind == Kind::kEmpty ? 0 : kind == Kind::kCut ? 1999 : bytes.size());
            if (kind != Kind::kMissing) {
                board.dir.write(Board::sys("CONFIG.PRO"), bytes);
            }
            // The mode is changed after the write, which needs a writable file.
            if (kind == Kind::kReadOnly) {
                chmod(board.dir.file(Board::sys("CONFIG.PRO")).c_str(), 0444);
            }
            board.dir.write(Board::sys("MERIDEX.INI"), settings);
            const RunResult result = board.run({"SM", c.option});
            const int k = static_cast<int>(kind);
            EXPECT_EQ(result.code, 1) << c.option << k;
            EXPECT_EQ(result.out, c.message + "  " + board.dir.file(Board::sys("CONFIG.PRO")) +
                                      ": " + reasons[k] + "\n")
                << c.option << k;
            // A missing file must not be created by the attempt to update it.
            EXPECT_EQ(board.dir.exists(Board::sys("CONFIG.PRO")), kind != Kind::kMissing);
            if (kind != Kind::kMissing) {
                EXPECT_EQ(board.dir.read(Board::sys("CONFIG.PRO")),
                          std::string(bytes.begin(), bytes.end()));
            }
            EXPECT_EQ(board.dir.read(Board::sys("MERIDEX.INI")), settings);
        }
    }
}

}  // namespace
}  // namespace qv::test
