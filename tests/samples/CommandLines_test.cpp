// What the programs say to --help, --version and a wrong command line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "tests/support/ScratchDirectory.h"
#include "tests/support/TestNames.h"

namespace qv {
namespace {

// Runs each program as a child process with one command line and checks its exit code, standard
// output and standard error. A row of the table at the end becomes one parameterized test, named
// by caseName. The test body sends both streams to files in its own scratch directory and reads
// them back once the shell has returned. Output is matched by its beginning and errors by a part
// of the text, so a row needs just enough text to recognise the answer.
struct CommandCase {
    const char* program;
    // Pasted unquoted into the shell command, so "--utf8 --fast" reaches the program as two
    // arguments.
    const char* arguments;
    int exitCode;
    // An empty string begins any output, so a row with "" here leaves standard output unchecked.
    const char* out;  // what standard output begins with
    const char* err;  // what standard error holds; empty: nothing
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// CommandCase.
void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << c.program << " " << c.arguments;
}

// The program and its arguments, as one name.
std::string caseName(const ::testing::TestParamInfo<CommandCase>& info) {
    return identifierOf(std::string(info.param.program) + " " + info.param.arguments);
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProgramCommandLine : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ProgramCommandLine, Answers) {
    const CommandCase& c = GetParam();
    ScratchDirectory scratch;
    // Without PROBOARD: the answers do not need a board.
    const std::string command = "env -u PROBOARD '" + std::string(QV_BIN_DIR) + "/" + c.program +
                                "' " + c.arguments + " > '" + scratch.file("out") + "' 2> '" +
                                scratch.file("err") + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, and WEXITSTATUS has a meaning only after a normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    const std::string out = fileText(scratch.file("out"));
    const std::string err = fileText(scratch.file("err"));
    // With position 0, rfind can match only at the very start, which makes it a starts-with test.
    EXPECT_EQ(out.rfind(c.out, 0), 0u) << out;
    // The empty case needs its own branch: find("") succeeds in any text and would let unexpected
    // errors pass.
    if (*c.err == '\0') {
        EXPECT_EQ(err, "");
    } else {
        EXPECT_NE(err.find(c.err), std::string::npos) << err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramCommandLine,
    ::testing::Values(
        CommandCase{"qelutil", "--help", 0, "Usage: QelUTIL <mode> [options]\n\n", ""},
        CommandCase{"qelutil", "--version", 0, "qelutil 1.0r2\n", ""},
        // The utility's own usage text, on standard error.
        CommandCase{"qelutil", "--frobnicate", 2, "",
                    "qelutil: unknown option --frobnicate\n"
                    "Usage: QelUTIL <mode> [options]"},
        CommandCase{"quorvik-console", "--help", 0, "usage: quorvik-console [--utf8 | --cp437]\n",
                    ""},
        CommandCase{"quorvik-console", "--version", 0, "quorvik-console 3.0r1\n", ""},
        CommandCase{"quorvik-console", "--utf8 --fast", 2, "",
                    "quorvik-console: unknown option --fast\nusage: quorvik-console"},
        CommandCase{"quorvik-console", "TF", 2, "", "unknown option TF"},
        CommandCase{"make-sample-board", "--help", 0, "usage: make-sample-board SOURCE_DIRECTORY",
                    ""},
        CommandCase{"make-sample-board", "--version", 0, "make-sample-board 3.0r1\n", ""},
        CommandCase{"make-sample-board", "one", 2, "", "usage: make-sample-board"},
        CommandCase{"make-sample-board", "--force a b", 2, "", "unknown option --force"},
        CommandCase{"bbshost", "--help", 0, "usage: bbshost [options] EXTENSION\n", ""},
        CommandCase{"bbshost", "--version", 0, "bbshost 3.0r1\n", ""},
        // Its options fill a screen: one line, and where to find them.
        CommandCase{"bbshost", "--colour quorvik.so", 2, "",
                    "bbshost: unknown option --colour (bbshost --help lists the options)\n"}),
    caseName);

}  // namespace
}  // namespace qv
