// A disk that fails the n-th write, close or rename, for every n, under each
// operation that replaces a file: the file to be replaced keeps its old
// bytes, every other file holds its old or its new bytes, no temporary file
// is left, and the failure is reported.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>

#include "config/SettingsFile.h"
#include "formats/FilesIndex.h"
#include "formats/LanguageFile.h"
#include "formats/SignatureBase.h"
#include "formats/UserIndex.h"
#include "tests/support/FaultyFiles.h"
#include "tests/utility/BoardFixture.h"

namespace qv::test {
namespace {

using Tree = std::map<std::string, std::string>;

// Every file under the scratch directory, by its relative path.
Tree treeOf(const ScratchDirectory& dir) {
    // Ordered by path, so two trees can be compared as a whole with ==.
    Tree tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        if (entry.is_regular_file()) {
            // Relative paths make the trees of different boards comparable, as each board has its
            // own scratch directory.
            const std::string relative =
                std::filesystem::relative(entry.path(), dir.path()).string();
            tree[relative] = dir.read(relative);
        }
    }
    return tree;
}

// The two blanks before the place suit a single digit: place 1 gives the four characters "  1 ".
// There is no closing bar, which does not matter here, because the resulting index is only
// compared with that of another run.
std::vector<std::uint8_t> dataLine(int place, const std::string& name, int downloads) {
    const std::string line = "\xB3  " + std::to_string(place) + " \xB3 " + name + " \xB3 " +
                             std::to_string(downloads) + " \xB3 About " + name + "\r\n";
    return std::vector<std::uint8_t>(line.begin(), line.end());
}

// Both listed files are also in the file index. A name missing there would print a "Not found"
// line, and runsClean would then take even a run without faults for a failed one.
void writeTopFilesInput(Board& board) {
    std::vector<std::uint8_t> list = dataLine(1, "FOO.ZIP", 9);
    const std::vector<std::uint8_t> second = dataLine(2, "BAR.ZIP", 3);
    list.insert(list.end(), second.begin(), second.end());
    board.dir.write(Board::txt("topfiles.asc"), list);
    std::vector<std::uint8_t> index;
    for (const char* name : {"FOO.ZIP", "BAR.ZIP"}) {
        filesidx::appendRecord(index, name, 4);
    }
    board.dir.write(Board::sys("filesidx.pb"), index);
    board.dir.write(Board::sys("TOPFILES.IDX"), "old index");
}

void writeLanguage(Board& board) {
    board.dir.write(Board::sys("ENGLISH.PBL"),
                    language::encodeFile("E", "", {{0, 0, "TTT", ""}, {0, 0, "TTTTT", ""}}));
    board.dir.write(Board::sys("ENGLISH.PLI"), "old prompt index");
}

// Only key 1 is in the user index; the signatures with keys 2 and 0 have no user there.
void writeSignatures(Board& board) {
    std::vector<std::uint8_t> base;
    for (std::uint32_t key : {1u, 2u, 0u}) {
        sigbase::appendRecord(base, key, "sig" + std::to_string(key));
    }
    board.dir.write(Board::sig("VELLUMAR.SDB"), base);
    std::vector<std::uint8_t> users;
    usersidx::appendRecord(users, 1, 0);
    board.dir.write(Board::users("USERSIDX.BBS"), users);
}

// An operation to be run again and again with faults. prepare is called on a new board each time
// and has to write the same bytes every time, since the results of separate boards are compared.
struct Scenario {
    const char* name;
    void (*prepare)(Board& board);
    // Runs the operation; true when it reports success.
    bool (*run)(Board& board, FileServices& files);
    // Must exist after prepare and must be the last file the operation replaces. Each failure is
    // expected to leave it old, so a step that could still fail after its replacement would break
    // the test. Files replaced earlier may already be new.
    const char* target;  // the file to be replaced, relative to the scratch directory
};

// Anything on standard error beyond the banner counts as a failure, even with exit code 0. A fault
// is thus reported if it changes the exit code, the error text or both.
bool runsClean(Board& board, FileServices& files, const std::vector<std::string>& args) {
    const RunResult result = board.run(args, files);
    return result.code == 0 && result.err == banner();
}

const Scenario kScenarios[] = {
    {"settings update",
     [](Board& board) {
         board.dir.write(Board::sys("MERIDEX.INI"), "[Quorvik]\r\nTagChar=+\r\n[Other]\r\nA=1\r\n");
     },
     [](Board& board, FileServices& files) {
         // Calls the settings code directly, without the command line, so success is the return
         // value 0 and no console output is looked at.
         SettingsFile settings(files, ValueTrim::kUtility);
         return settings.writeString(board.systemDirectory() + "\\MERIDEX.INI", "Quorvik",
                                     "TagChar", "*") == 0;
     },
     "pb/MERIDEX.INI"},
    {"setup",
     [](Board& board) {
         board.writeConfig();
         // Setup starts with a settings file beside CONFIG.PRO. That file may be old or new after
         // a fault, while CONFIG.PRO has to be old.
         board.dir.write(Board::sys("MERIDEX.INI"), "[Vellumar]\r\nOther=1\r\n");
     },
     [](Board& board, FileServices& files) {
         return runsClean(board, files, {"SM", "-S"});
     },
     "pb/CONFIG.PRO"},
    {"uninstall",
     [](Board& board) {
         ConfigFields fields;
         // Uninstall needs a board on which the editor is already set.
         fields.editor = "@VELLUMAR";
         board.writeConfig(fields);
         board.dir.write(Board::sys("MERIDEX.INI"), "[Vellumar]\r\nEditor=ED.EXE\r\n");
     },
     [](Board& board, FileServices& files) {
         return runsClean(board, files, {"SM", "-U"});
     },
     "pb/CONFIG.PRO"},
    {"TF",
     [](Board& board) {
         board.writeConfig();
         writeTopFilesInput(board);
     },
     [](Board& board, FileServices& files) { return runsClean(board, files, {"TF"}); },
     "pb/TOPFILES.IDX"},
    {"LI", writeLanguage,
     [](Board& board, FileServices& files) {
         return runsClean(board, files, {"LI", "ENGLISH"});
     },
     "pb/ENGLISH.PLI"},
    {"pack",
     [](Board& board) {
         board.writeConfig();
         writeSignatures(board);
     },
     [](Board& board, FileServices& files) {
         return runsClean(board, files, {"SM", "-P"});
     },
     "c/sig/VELLUMAR.SDB"},
};

// GoogleTest prints a parameter with this, not by its raw bytes.
void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

class WriteFaults : public ::testing::TestWithParam<Scenario> {};

// What a clean run leaves: the files after it, by their paths.
Tree cleanRun(const Scenario& scenario) {
    // A board of its own, so the runs with faults start from untouched input.
    Board board;
    scenario.prepare(board);
    LocalFileServices files;
    // Not an ASSERT, which GoogleTest allows only in functions that return void.
    EXPECT_TRUE(scenario.run(board, files));
    return treeOf(board.dir);
}

// Lets the n-th operation fail for n = 1, 2, 3 and so on, until a run ends without reaching its
// fault. An operation with 5 places to fail is run 6 times for each error: n = 1 to 5 fail, and n
// = 6 must succeed and leave the same files as the clean run.
TEST_P(WriteFaults, EveryFailureLeavesOldOrNewFilesAndIsReported) {
    const Scenario& scenario = GetParam();
    const Tree after = cleanRun(scenario);
    for (int error : {ENOSPC, EIO}) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE("operation " + std::to_string(n) + ", errno " + std::to_string(error));
            // New for every n, because a failed run may already have replaced some of the files.
            Board board;
            scenario.prepare(board);
            const Tree before = treeOf(board.dir);
            FaultyFiles files(n, error);
            const bool succeeded = scenario.run(board, files);
            const Tree now = treeOf(board.dir);
            // The only way out of the loop: n is now greater than the number of operations that
            // can fail.
            if (!files.failed()) {
                EXPECT_TRUE(succeeded);
                EXPECT_EQ(now, after);
                EXPECT_GT(n, 1);  // at least one operation could fail
                break;
            }
            EXPECT_FALSE(succeeded);
            // Stricter than the check of the other files below: the new bytes are not accepted
            // here. at() throws if the target is gone, so a lost file fails the test too.
            EXPECT_EQ(now.at(scenario.target), before.at(scenario.target));
            for (const auto& [path, bytes] : now) {
                SCOPED_TRACE(path);
                // A path known neither before the run nor after a clean one is a leftover
                // temporary file.
                ASSERT_TRUE(before.count(path) != 0 || after.count(path) != 0);
                // The bytes are compared as a whole, so a file cut short or half old and half new
                // matches neither side.
                EXPECT_TRUE((before.count(path) != 0 && before.at(path) == bytes) ||
                            (after.count(path) != 0 && after.at(path) == bytes));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Replacements, WriteFaults, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; ++c) {
                                 // GoogleTest accepts only letters, digits and underscores in
                                 // these names, so "settings update" becomes "settings_update".
                                 // The names must still differ after that. The cast is needed
                                 // because isalnum is undefined for negative values.
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace qv::test
