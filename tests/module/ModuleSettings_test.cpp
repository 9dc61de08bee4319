// The settings load: defaults, the values of section Quorvik, the caller's
// protocol key and the status prompt.
#include "module/ModuleSettings.h"
#include "formats/LanguageFile.h"

#include <gtest/gtest.h>

#include "tests/module/Board.h"

namespace qv {
namespace {

// One row of the table: the text written to the settings file and the complete settings that must
// come out of it. Because whole settings are compared, a row also shows that keys it does not
// mention keep their defaults.
struct SettingsCase {
    const char* name;
    const char* file;  // MERIDEX.INI, null for none
    ModuleSettings expected;
};

// Starts from default settings and applies the one difference a case is about, so a row states
// only what departs from the defaults. The parameter is a plain function pointer, so a lambda
// passed here cannot capture anything.
ModuleSettings with(void (*change)(ModuleSettings&)) {
    ModuleSettings settings;
    change(settings);
    return settings;
}

// Compares field by field so that a failure names the field and the remaining fields are still
// checked. A field added to ModuleSettings has to be added here as well, or the table will not
// notice its value.
void expectSame(const ModuleSettings& a, const ModuleSettings& b) {
    EXPECT_EQ(a.tagChar, b.tagChar);
    EXPECT_EQ(a.fillChar, b.fillChar);
    EXPECT_EQ(a.protocol, b.protocol);
    EXPECT_EQ(a.fillColor, b.fillColor);
    EXPECT_EQ(a.tagColor, b.tagColor);
    EXPECT_EQ(a.descColor, b.descColor);
    EXPECT_EQ(a.numColor, b.numColor);
    EXPECT_EQ(a.highColor, b.highColor);
    EXPECT_EQ(a.normColor, b.normColor);
    EXPECT_EQ(a.delimColor, b.delimColor);
    EXPECT_EQ(a.dlsColor, b.dlsColor);
    EXPECT_EQ(a.statusPrompt, b.statusPrompt);
}

TEST(ModuleSettings, ValuesAndDefaults) {
    // The expected value is built in full for each row. In the HighColor row, 286 is 256 + 30, so
    // its low byte equals the 30 that the default settings already hold.
    const SettingsCase cases[] = {
        {"no settings file", nullptr, ModuleSettings{}},
        {"another section only", "[Vellumar]\nTagChar=*\nProtocol=Q\n", ModuleSettings{}},
        {"Protocol of two blanks and a lower-case x", "[Quorvik]\nProtocol=  x\n",
         with([](ModuleSettings& s) { s.protocol = 'X'; })},
        {"an empty TagChar gives character 0", "[Quorvik]\nTagChar=\n",
         with([](ModuleSettings& s) { s.tagChar = 0; })},
        {"HighColor 286 keeps 30", "[Quorvik]\nHighColor=286\n", ModuleSettings{}},
        {"a colour that is no number reads as 0", "[Quorvik]\nDescColor=white\n",
         with([](ModuleSettings& s) { s.descColor = 0; })},
        {"characters take the first of their value", "[Quorvik]\nTagChar=*+\nFillChar=-\n",
         with([](ModuleSettings& s) {
             s.tagChar = '*';
             s.fillChar = '-';
         })},
        // Saved by a Linux editor in UTF-8, or as the DOS board has them:
        // the same code page 437 characters either way.
        {"characters in UTF-8", "[Quorvik]\nTagChar=\u2665\nFillChar=\u2591\n",
         with([](ModuleSettings& s) {
             // In UTF-8 the heart is the three bytes E2 99 A5, so taking the first byte of the
             // value would give 0xE2. Getting 0x03 needs the whole sequence turned into its code
             // page 437 character first.
             s.tagChar = 0x03;
             s.fillChar = 0xB0;
         })},
        {"the same characters in code page 437", "[Quorvik]\nTagChar=\x03\nFillChar=\xB0\n",
         with([](ModuleSettings& s) {
             s.tagChar = 0x03;
             s.fillChar = 0xB0;
         })},
        {"every colour",
         "[Quorvik]\nFillColor=1\nTagColor=2\nDescColor=3\nNumColor=4\nHighColor=5\n"
         "NormColor=6\nDelimColor=7\nDlsColor=8\n",
         with([](ModuleSettings& s) {
             // Eight different values, so two keys that landed in each other's fields would show
             // up as a mismatch.
             s.fillColor = 1;
             s.tagColor = 2;
             s.descColor = 3;
             s.numColor = 4;
             s.highColor = 5;
             s.normColor = 6;
             s.delimColor = 7;
             s.dlsColor = 8;
         })},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new board for each row keeps the settings file of one case from reaching the next,
        // which matters for rows with a null file.
        Board board;
        if (c.file != nullptr) {
            board.writeSettings(c.file);
        }
        StatusPrompt status;
        const ModuleSettings settings =
            loadModuleSettings(board.host, BbsPaths(board.host.files(), board.dir.path()), status);
        expectSame(settings, c.expected);
        // No row sets StatusPrompt, so the prompt object passed by reference has to come back
        // unused.
        EXPECT_FALSE(status.inUse());
    }
}

TEST(ModuleSettings, TheCallersProtocolKeyWinsUnchanged) {
    Board board;
    board.writeSettings("[Quorvik]\nProtocol=X\n");
    // Lower case on purpose: a Protocol value from the file is raised to upper case, as the 'x'
    // row above shows, while the caller's key must come through as 'y' and also win over the
    // file's X.
    board.host.setProtocolKey('y');
    StatusPrompt status;
    EXPECT_EQ(loadModuleSettings(board.host, BbsPaths(board.host.files(), board.dir.path()), status)
                  .protocol,
              'y');
}

// A language file with prompts "One" and "Two".
void writeLanguage(Board& board, const std::string& name) {
    board.dir.write(
        name, language::encodeFile("", "", {{0x07, 0x0E, "One", ""}, {0x07, 0x0E, "Two", ""}}));
}

TEST(ModuleSettings, StatusPromptIsUsedOnlyWhenItCanBeHad) {
    // The prompt number is text because it is pasted into the settings file. The expected number
    // doubles as the flag: 0 stands for no prompt in use. The language file holds two prompts, so
    // 3 is the first number beyond it.
    const struct {
        const char* name;
        const char* statusPrompt;
        const char* languageFile;
        std::int16_t inUse;
    } cases[] = {
        {"a prompt of the caller's language", "2", "DEUTSCH.PBL", 2},
        {"no language file", "2", nullptr, 0},
        {"a language file of another language", "2", "ENGLISH.PBL", 0},
        {"a prompt number beyond the file", "3", "DEUTSCH.PBL", 0},
        {"a negative prompt number", "-1", "DEUTSCH.PBL", 0},
        {"no status prompt", "0", "DEUTSCH.PBL", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board board;
        // The caller's language picks the file by name: DEUTSCH matches DEUTSCH.PBL, while a board
        // that holds just ENGLISH.PBL gets no prompt.
        board.host.setLanguage("DEUTSCH");
        board.writeSettings(std::string("[Quorvik]\nStatusPrompt=") + c.statusPrompt + "\n");
        if (c.languageFile != nullptr) {
            writeLanguage(board, c.languageFile);
        }
        StatusPrompt status;
        // The returned settings are ignored here; the result under test is what the call leaves in
        // the status object.
        loadModuleSettings(board.host, BbsPaths(board.host.files(), board.dir.path()), status);
        EXPECT_EQ(status.number, c.inUse);
        EXPECT_EQ(status.inUse(), c.inUse != 0);
    }
}

}  // namespace
}  // namespace qv
