/*
 * Runs the utility's command line in two ways and compares exit code, standard output and standard
 * error with exact texts. The tests in the first half stay in the process: they call runQelutil
 * directly or through Board::run. The QelutilProgram tests start the built executable through a
 * shell, which also covers the environment, the locale and the real streams. The banner is
 * expected on standard error throughout, so a test that looks for an error message there puts
 * banner() in front of it.
 */
#include "utility/Qelutil.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include <gtest/gtest.h>

#include "formats/FilesIndex.h"
#include "formats/LanguageFile.h"
#include "formats/SignatureBase.h"
#include "formats/UserIndex.h"
#include "tests/support/TestNames.h"
#include "tests/utility/BoardFixture.h"

namespace qv::test {
namespace {

const std::string kUsage =
    "Usage: QelUTIL <mode> [options]\n\n"
    "<mode>: LI+ = Language Indexer             SM+ = Vellumar Maintenance\n"
    "        TF  = Topfile Indexer\n"
    "\n  [+] -> use 'QelUTIL [mode] ?' for help on [options].\n\n";

// The rule has one \xC4 byte for each of the 24 characters of the heading above it; the signature
// help does the same with 28.
const std::string kLanguageHelp = "Language Indexer Options\n" + std::string(24, '\xC4') +
                                  "\n"
                                  "\n    [filename] [filename ...]\n"
                                  "\n  Multiple file names can be specified (no extnesion).\n";

const std::string kSignatureHelp = "Vellumar Maintenance Options\n" + std::string(28, '\xC4') +
                                   "\n"
                                   "\n    [-S]    setup (install in ProCFG)"
                                   "\n    [-U]    uninstall (removes and restores setup)"
                                   "\n    [-P]    pack vellumar file\n";

// Offsets are measured from the text itself, so the test holds wherever the title starts. The line
// after the title must have blanks up to the column of "The Qel Maintenance Utility", then 27 rule
// bytes, the length of that phrase. The substr of 28 takes in the line end too, so a longer rule
// fails as well.
TEST(QelutilBanner, RuleStandsUnderTheTitleWords) {
    const std::string text = banner();
    const std::size_t titleStart = text.find("QelUTIL");
    const std::size_t words = text.find("The Qel Maintenance Utility") - titleStart;
    const std::size_t ruleLine = text.find('\n', titleStart) + 1;
    EXPECT_EQ(text.substr(0, 1), "\n");
    EXPECT_EQ(text.substr(ruleLine, words), std::string(words, ' '));
    EXPECT_EQ(text.substr(ruleLine + words, 28), std::string(27, '\xC4') + "\n");
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
}

struct CommandCase {
    std::vector<std::string> args;
    int code;
    std::string out;
};

// GoogleTest finds this overload by its parameter type and prints a failing case as the command
// line that was typed.
void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << "qelutil";
    for (const std::string& arg : c.args) {
        *out << ' ' << arg;
    }
}

class QelutilCommandLine : public ::testing::TestWithParam<CommandCase> {};

// No configuration is written to this board, so the pack cases end at the absent CONFIG.PRO.
// Standard error must be the banner and nothing more, which pins these messages to standard
// output. Only the first "@" of the expected text is replaced.
TEST_P(QelutilCommandLine, WritesBannerThenTextAndExitCode) {
    Board board;
    const RunResult result = board.run(GetParam().args);
    std::string out = GetParam().out;
    if (const std::size_t at = out.find('@'); at != std::string::npos) {
        out.replace(at, 1, board.dir.path());
    }
    EXPECT_EQ(result.code, GetParam().code);
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err, banner());
}

// Without CONFIG.PRO the signature directory is not known; "@" stands for
// the scratch directory.
const std::string kNoSignatureFile =
    "\nCould not open the signature file (not found).\n"
    "  @/pb/CONFIG.PRO: No such file or directory\n";

// A mode must match as a whole, in either case: "LIX" is unknown although it starts with LI. For
// help, the first character is enough, as "?LI" and "?x" show. A mode without options differs by
// mode: "li" is an error with code 1, "sm" shows its help with code 0. The unknown-option message
// is built from a dash and the second character, so "P-" is reported as '--'.
INSTANTIATE_TEST_SUITE_P(
    Modes, QelutilCommandLine,
    ::testing::Values(
        CommandCase{{}, 0, kUsage}, CommandCase{{"?"}, 0, kUsage},
        CommandCase{{"?LI", "x"}, 0, kUsage},
        CommandCase{{"li"}, 1, "No language file specified!\n"},
        CommandCase{{"LI", "?"}, 0, kLanguageHelp},
        CommandCase{{"Li", "?x", "ENGLISH"}, 0, kLanguageHelp},
        CommandCase{{"sm"}, 0, kSignatureHelp}, CommandCase{{"SM", "?"}, 0, kSignatureHelp},
        CommandCase{{"LIX"}, 1, "Unknown mode 'LIX'. Use QelUTIL ? for help.\n"},
        CommandCase{{"pack", "-P"}, 1, "Unknown mode 'pack'. Use QelUTIL ? for help.\n"},
        // Only the second character of the option counts, in either case.
        CommandCase{{"sm", "-p"}, 1, kNoSignatureFile},
        CommandCase{{"SM", "/P", "ignored"}, 1, kNoSignatureFile},
        CommandCase{{"SM", "xp"}, 1, kNoSignatureFile},
        CommandCase{
            {"SM", "-x"}, 1, "\nUnknown option for SM mode '-x'. Use 'QelUTIL SM ?' for help.\n"},
        CommandCase{{"SM", "-Pack"}, 1, kNoSignatureFile},
        CommandCase{
            {"SM", "P-"}, 1, "\nUnknown option for SM mode '--'. Use 'QelUTIL SM ?' for help.\n"},
        // A one-character option has no second character to show.
        CommandCase{
            {"SM", "-"}, 1, "\nUnknown option for SM mode '-'. Use 'QelUTIL SM ?' for help.\n"}),
    NumberedBy<&CommandCase::args>());

// The fatal message on a line of its own, and what to do.
const std::string kNoProboard =
    "PROBOARD environment not set. fatal error.\n"
    "  PROBOARD is not set: set it to the BBS system directory\n";

// The check for PROBOARD comes before the arguments are looked at: no argument, "?" and a real
// mode all give the same text and code 1.
TEST(QelutilEnvironment, WithoutProboardEvenUsageIsRefused) {
    ScopedEnv noProboard("PROBOARD", std::nullopt);
    LocalFileServices files;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"?"}, {"TF"}}) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(runQelutil(args, files, out, err), 1);
        EXPECT_EQ(out.str(), kNoProboard);
        EXPECT_EQ(err.str(), banner());
    }
}

// A board that holds an input of every mode and an index of every kind.
void writeFullBoard(Board& board) {
    board.writeConfig();
    std::vector<std::uint8_t> fileIndex;
    for (const char* name : {"FOO.ZIP", "BAR.ARJ"}) {
        filesidx::appendRecord(fileIndex, name, 3);
    }
    board.dir.write(Board::sys("FILESIDX.PB"), fileIndex);
    board.dir.write(Board::txt("TOPFILES.ASC"), "\xB3  1 \xB3 FOO.ZIP \xB3 9 \xB3 Foo\r\n");
    // The old indexes hold text that no indexer would write, so a run that replaced or emptied one
    // would show in the comparison of files.
    board.dir.write(Board::sys("TOPFILES.IDX"), "old index");
    // Each record takes 8 bytes plus its text, here 10, and the first starts at offset 815. The
    // read error after 900 bytes therefore comes inside the ninth record, which starts at 895,
    // well after the header has been read.
    board.dir.write(
        Board::sys("ENGLISH.PBL"),
        language::encodeFile("", "", std::vector<language::Prompt>(40, {0, 0, "Hi", ""})));
    board.dir.write(Board::sys("ENGLISH.PLI"), "old prompt index");
    std::vector<std::uint8_t> users;
    std::vector<std::uint8_t> signatures;
    // Users 1 to 4 exist, and the signatures belong to 2, 4, 6 and 8. A pack that went through
    // would drop the last two, so an unchanged base proves that the pack was given up.
    for (std::uint32_t key = 1; key <= 4; ++key) {
        usersidx::appendRecord(users, key, 0);
        sigbase::appendRecord(signatures, key * 2, "sig");
    }
    board.dir.write(Board::users("USERSIDX.BBS"), users);
    board.dir.write(Board::sig("VELLUMAR.SDB"), signatures);
}

// Every file under the scratch directory, by path, with its bytes.
std::map<std::string, std::string> filesOf(const Board& board) {
    // The map sorts by path, so two snapshots compare equal whatever order the directory is walked
    // in. Directories themselves are not recorded.
    std::map<std::string, std::string> files;
    const std::filesystem::path root = board.dir.file("");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            const std::string path = std::filesystem::relative(entry.path(), root).string();
            files[path] = board.dir.read(path);
        }
    }
    return files;
}

struct ReadErrorCase {
    std::vector<std::string> args;
    std::string badFile;  // read as far as goodBytes, then a read error
    std::size_t goodBytes;
    int code;
    std::string out;
    std::string err;  // after the banner; "@" stands for the system directory
};

// A read error in an input is reported; no file changes and none is left
// behind.
TEST(QelutilReadError, IsReportedAndChangesNoFile) {
    // The out column also holds what was printed before the error: TF has announced its work by
    // then, LI has not. SM reports on standard output, TF and LI on standard error.
    const ReadErrorCase cases[] = {
        {{"TF"},
         "FILESIDX.PB",
         15,
         1,
         "\nIndexing topfile list...",
         "\nCould not read the file index.\n"},
        {{"LI", "ENGLISH"}, "ENGLISH.PBL", 900, 1, "", "\nCould not read '@\\ENGLISH.PBL'\n"},
        {{"SM", "-P"}, "USERSIDX.BBS", 8, 1, "\nCould not read the userbase index.\n", ""},
        {{"SM", "-P"},
         "VELLUMAR.SDB",
         10,
         1,
         "Packing the signature base... \nCould not read the signature file.\n",
         ""},
    };
    for (const ReadErrorCase& c : cases) {
        Board board;
        writeFullBoard(board);
        // Taken after the board is filled and before the run. Comparing names as well as bytes
        // also catches a temporary file left behind.
        const std::map<std::string, std::string> before = filesOf(board);
        BadSectorFiles files(c.badFile, SIZE_MAX, c.goodBytes);
        const RunResult result = board.run(c.args, files);
        std::string err = c.err;
        if (const std::size_t at = err.find('@'); at != std::string::npos) {
            err.replace(at, 1, board.systemDirectory());
        }
        EXPECT_EQ(result.code, c.code) << c.badFile;
        EXPECT_EQ(result.out, c.out) << c.badFile;
        EXPECT_EQ(result.err, banner() + err) << c.badFile;
        EXPECT_EQ(filesOf(board), before) << c.badFile;
    }
}

// The real program, with standard output and standard error kept apart.
class QelutilProgram : public ::testing::Test {
  protected:
    // The env command applies its settings from left to right. PROBOARD is first removed, so a
    // value from the caller's shell can't leak in, and LC_ALL=C holds unless locale sets it again.
    // The arguments are not quoted, so the shell splits them at blanks. Both streams go to files
    // in the scratch directory, overwritten by the next call.
    RunResult runProgram(const std::string& environment, const std::string& args) {
        const std::string out = board.dir.file("stdout");
        const std::string err = board.dir.file("stderr");
        const std::string command = "env -u PROBOARD LC_ALL=C " + locale + " " + environment +
                                    " " QV_BIN_DIR "/qelutil " + args + " >" + out + " 2>" + err;
        const int status = std::system(command.c_str());
        RunResult result;
        // The value from std::system is a wait status, not an exit code; anything but a normal
        // exit becomes -1, which no test expects.
        result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = board.dir.read("stdout");
        result.err = board.dir.read("stderr");
        return result;
    }

    Board board;
    std::string locale;
};

TEST_F(QelutilProgram, ExitCodesAndStreams) {
    const std::string proboard = "PROBOARD=" + board.systemDirectory();

    RunResult result = runProgram("", "?");
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, kNoProboard);
    EXPECT_EQ(result.err, banner());

    result = runProgram(proboard, "");
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, kUsage);
    EXPECT_EQ(result.err, banner());

    result = runProgram(proboard, "sm -q");
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "\nUnknown option for SM mode '-q'. Use 'QelUTIL SM ?' for help.\n");

    result = runProgram(proboard, "frobnicate");
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "Unknown mode 'frobnicate'. Use QelUTIL ? for help.\n");
}

// Standard output stays empty because the top file is missed before the "Indexing" line is
// printed. The message gives the DOS path, with two backslashes before the name, and the line
// below it gives the Linux path.
TEST_F(QelutilProgram, TopFilesErrorsGoToStandardErrorWithExitCodeOne) {
    board.writeConfig();
    const RunResult result = runProgram("PROBOARD=" + board.systemDirectory(), "tf");
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, banner() + "\nCould not find top file 'C:\\TXT\\\\TOPFILES.ASC'\n  " +
                              board.dir.file(Board::txt("TOPFILES.ASC")) +
                              ": No such file or directory\n");
}

// A Linux path in UTF-8 reaches a UTF-8 terminal as it is spelled.
TEST_F(QelutilProgram, TheCauseLineKeepsAUtf8PathReadable) {
    locale = "LC_ALL=C.UTF-8";
    // PROBOARD is a Linux path here, not a DOS one. The new directory is empty, so the file is
    // sure to be missing, and the accented letter must come back as the same UTF-8 bytes.
    const std::string directory = board.dir.file("caf\u00E9");
    std::filesystem::create_directory(directory);
    const RunResult result = runProgram("PROBOARD=" + directory, "LI MISSING");
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("\n  " + directory + "/MISSING.PBL: No such file or directory\n"),
              std::string::npos)
        << result.err;
}

TEST_F(QelutilProgram, AUtf8LocaleGetsTheRuleInUtf8) {
    locale = "LC_ALL=C.UTF-8";
    const RunResult result = runProgram("PROBOARD=" + board.systemDirectory(), "LI ?");
    EXPECT_EQ(result.code, 0);
    std::string rule;
    for (int i = 0; i < 24; ++i) {
        rule += "\u2500";
    }
    // Lengths are in bytes: 25 for the heading and its line end, 72 for 24 characters of three
    // bytes each, and 1 for the line end after the rule.
    EXPECT_EQ(result.out.substr(0, 25 + rule.size() + 1),
              "Language Indexer Options\n" + rule + "\n");
    // The rule in the banner, on standard error, must be converted as well.
    EXPECT_NE(result.err.find(" \u2500\u2500\u2500"), std::string::npos);
}

}  // namespace
}  // namespace qv::test
