// The qelview program: its --cells and --text output and its exit codes.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/SauceBytes.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/ShellCommand.h"

namespace qv {
namespace {

// The exit code stays -1 when the program gave none, as when forkpty fails or a signal ends the
// child.
struct RunResult {
    int exitCode = -1;
    std::string out;
};

// Runs qelview with the arguments (already quoted for the shell) under the
// given locale; standard error is dropped.
RunResult runQelview(const std::string& arguments, const std::string& locale = "C") {
    // LC_ALL outranks the other locale variables, so the tests do not depend on the user's
    // settings. Dropping standard error lets a test for empty output speak of standard output
    // alone.
    const std::string command =
        "LC_ALL=" + locale + " '" + QV_BIN_DIR + "/qelview' " + arguments + " 2>/dev/null";
    ShellResult shell = runShell(command);
    RunResult result;
    result.out = std::move(shell.out);
    result.exitCode = shell.exitCode;
    return result;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // getline removes the newline and gives no extra entry for the one at the end, while blank
    // rows stay as empty strings. The row counts in the tests depend on this.
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

std::string quoted(const std::string& path) {
    // The path must not hold a single quote itself, since nothing here escapes it.
    return "'" + path + "'";
}

// A row of blank cells (space in attribute 07h) as --cells prints it.
std::string blankCells(int columns) {
    // The first cell has no space before it, so a row of n cells is 5n - 1 characters long: 399
    // for 80 columns.
    std::string row = "2007";
    for (int i = 1; i < columns; ++i) {
        row += " 2007";
    }
    return row;
}

TEST(Qelview, CellsArePrintedAsHexWithTheCursor) {
    ScratchDirectory scratch;
    // Yellow (6) with bold (8) on blue (10h) makes 1Eh, so A prints as 411E. On the second line
    // ^V^A sets 1Fh for b, which stands in its own literal because b would be read as a hex digit
    // of the escape.
    scratch.write("ART.ANS",
                  "\x1b[1;33;44mA\x1b[0m\xc4\r\n\x16\x01\x1f"
                  "b");
    const RunResult run = runQelview("--cells " + quoted(scratch.file("ART.ANS")));
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<std::string> out = lines(run.out);
    // There are 25 screen rows and then the cursor line.
    ASSERT_EQ(out.size(), 26u);
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(out[static_cast<std::size_t>(row)].size(), 80u * 5 - 1) << row;
    }
    EXPECT_EQ(out[0].substr(0, 15), "411E C407 2007 ");
    EXPECT_EQ(out[1].substr(0, 10), "621F 2007 ");
    EXPECT_EQ(out[24], blankCells(80));
    EXPECT_EQ(out[25], "cursor 1 1");
}

TEST(Qelview, ModeAndStartingPlace) {
    ScratchDirectory scratch;
    scratch.write("B.ASC", "xy");
    const RunResult run =
        runQelview("--cells --mode 0x1 --at 38,2 " + quoted(scratch.file("B.ASC")));
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<std::string> out = lines(run.out);
    ASSERT_EQ(out.size(), 26u);
    EXPECT_EQ(out[0].size(), 40u * 5 - 1);  // a 40-column screen
    // Each cell before column 38 takes five characters. x and y fill the last two columns of row
    // 2, so the cursor wraps to column 0 of row 3, and the cursor line gives the column first.
    EXPECT_EQ(out[2].substr(38 * 5), "7807 7907");
    EXPECT_EQ(out[25], "cursor 0 3");
}

TEST(Qelview, TextInTheLocalesCharacterSet) {
    ScratchDirectory scratch;
    // The blanks after "ok" are left out of the printed row, but the two before the last character
    // are kept.
    scratch.write("B.AVT", "\x0c\xc4\xb3 ok   \r\n\r\n  \x01");
    const RunResult raw = runQelview("--text " + quoted(scratch.file("B.AVT")));
    EXPECT_EQ(raw.exitCode, 0);
    std::vector<std::string> out = lines(raw.out);
    ASSERT_EQ(out.size(), 25u);
    EXPECT_EQ(out[0], "\xc4\xb3 ok");
    EXPECT_EQ(out[1], "");
    // In the C locale the bytes come out unchanged, even the control code 01h. In UTF-8 the same
    // byte becomes the smiling face that code page 437 has there.
    EXPECT_EQ(out[2], "  \x01");

    const RunResult utf8 = runQelview("--text " + quoted(scratch.file("B.AVT")), "C.UTF-8");
    out = lines(utf8.out);
    ASSERT_EQ(out.size(), 25u);
    EXPECT_EQ(out[0], "\u2500\u2502 ok");
    EXPECT_EQ(out[2], "  \u263A");

    // The command line overrides the locale, either way.
    out = lines(runQelview("--cp437 --text " + quoted(scratch.file("B.AVT")), "C.UTF-8").out);
    ASSERT_EQ(out.size(), 25u);
    EXPECT_EQ(out[0], "\xc4\xb3 ok");
    out = lines(runQelview("--text --utf8 " + quoted(scratch.file("B.AVT"))).out);
    ASSERT_EQ(out.size(), 25u);
    EXPECT_EQ(out[0], "\u2500\u2502 ok");
}

TEST(Qelview, AFileThatCannotBeReadExitsWithOne) {
    ScratchDirectory scratch;
    // The first case has no option at all. The last names a directory that exists, so being there
    // is not enough to count as readable.
    const std::string cases[] = {
        quoted(scratch.file("MISSING.ANS")), "--cells " + quoted(scratch.file("MISSING.ANS")),
        "--text " + quoted(scratch.path()),  // a directory
    };
    for (const std::string& arguments : cases) {
        const RunResult run = runQelview(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
    }
}

TEST(Qelview, AWrongCommandLineExitsWithTwo) {
    ScratchDirectory scratch;
    // The file does not exist, so an accepted command line would exit with 1. Exit code 2 shows
    // that the arguments were refused before the file was tried.
    const std::string file = quoted(scratch.file("MISSING.ANS"));
    // In order: a mode out of range, a place without its second number, an option without its
    // value, an unknown option, two files and no file.
    const std::string cases[] = {
        "--mode 300 " + file, "--at 3 " + file, "--mode", "--bright " + file, file + " " + file, "",
    };
    for (const std::string& arguments : cases) {
        const RunResult run = runQelview(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_EQ(run.out, "") << "the usage goes to standard error: " << arguments;
    }
}

// Runs qelview FILE on a pseudo-terminal of the given size and type; once
// the output holds waitFor, a key is typed. Gives the exit code and all
// output (standard error included).
RunResult runOnTerminal(const std::string& file, int columns, int rows, const std::string& waitFor,
                        const char* term = "xterm-256color") {
    RunResult result;
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    int master = -1;
    // The child gets the other end of the pseudo-terminal as its standard input, output and error.
    // The size is passed here so that it is already set when qelview starts.
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) {
        ADD_FAILURE() << "forkpty failed";
        return result;
    }
    if (child == 0) {
        const std::string program = std::string(QV_BIN_DIR) + "/qelview";
        setenv("LC_ALL", "C", 1);
        setenv("TERM", term, 1);
        // execl returns only when it fails. _exit then ends the child at once, without running the
        // test program's exit handlers or flushing its copied buffers.
        execl(program.c_str(), program.c_str(), file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    bool typed = false;
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        // The five seconds apply to each wait for output, not to the whole run.
        if (poll(&ready, 1, 5000) <= 0) {
            ADD_FAILURE() << "qelview hangs; output so far: " << result.out;
            // Without the kill, waitpid below could block for good on a child that never ends.
            kill(child, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) {
            break;  // the child has gone: EIO on the master
        }
        result.out.append(buffer, static_cast<std::size_t>(got));
        // The search covers all output so far, because the text may be split between two reads.
        // The key goes out once; if the write fails, it is tried again after the next output. When
        // the picture is refused, no key is sent and the program has to end by itself.
        if (!typed && result.out.find(waitFor) != std::string::npos) {
            typed = write(master, "x", 1) == 1;
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
    // A child ended by a signal has no exit code and gives -1, so no case can take it for success.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(Qelview, OnATerminalTheScreenIsShownOnlyWhenItFitsAndCanBePlaced) {
    ScratchDirectory scratch;
    scratch.write("B.ANS", "\x1b[2;3Hpicture");
    struct TerminalCase {
        int columns;
        int rows;
        int exitCode;
        const char* shown;  // in the output
        const char* term = "xterm-256color";
    };
    // One case is too narrow and one too low, and both must name the full size needed. The dumb
    // case is large enough, so only the terminal type can make it fail.
    const TerminalCase cases[] = {
        {80, 25, 0, "picture"},
        {100, 40, 0, "picture"},
        // A smaller terminal would wrap and scroll the picture away: it says
        // what size it needs instead.
        {60, 25, 1, "80 x 25"},
        {80, 20, 1, "80 x 25"},
        {80, 25, 1, "the terminal type 'dumb' cannot place its cursor", "dumb"},
    };
    for (const TerminalCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows) + " " + c.term);
        const RunResult run =
            runOnTerminal(scratch.file("B.ANS"), c.columns, c.rows, "picture", c.term);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.out.find(c.shown), std::string::npos) << run.out;
        if (c.exitCode != 0) {
            // A refusal must come before anything is drawn, so not even a part of the output may
            // hold the picture.
            EXPECT_EQ(run.out.find("picture"), std::string::npos) << run.out;
        }
    }
}

TEST(Qelview, OnALinuxConsoleTheAlternateScreenIsLeftAlone) {
    ScratchDirectory scratch;
    scratch.write("B.ANS", "\x1b[1;33mpicture");
    const RunResult run = runOnTerminal(scratch.file("B.ANS"), 80, 25, "picture", "linux");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.find("\x1b[?1049"), std::string::npos) << "linux has no alternate screen";
    // Bold yellow has to come out as colour 33 on background 40 with bold added, in this order and
    // right before the text.
    EXPECT_NE(run.out.find("\x1b[33;40;1mpicture"), std::string::npos) << "bright as bold";
}

TEST(Qelview, SaucePrintsTheRecordOfAnArtFile) {
    ScratchDirectory scratch;
    const std::string comment = "Drawn for the board's logon";
    // The comment is padded to the 64 characters of a SAUCE comment line: 27 of text and 37
    // blanks. The block stands between the end-of-file byte and the record, and the blanks must
    // not show in the output.
    scratch.write("ART.ANS", "\x1b[2Jart\x1a" + std::string("COMNT") +
                                 std::string(comment).append(64 - comment.size(), ' ') +
                                 sauceRecord("Velvet \xcd Skies", 1, 80, 200, 1, "IBM VGA"));
    const RunResult run = runQelview("--sauce --utf8 " + quoted(scratch.file("ART.ANS")));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "Title:   Velvet \u2550 Skies\n"
              "Author:  Author Name\n"
              "Group:   The Group\n"
              "Date:    1996-02-14\n"
              "Width:   80\n"
              "Height:  200\n"
              "Font:    IBM VGA\n"
              "Comment: Drawn for the board's logon\n");
}

TEST(Qelview, SauceSaysWhenThereIsNone) {
    ScratchDirectory scratch;
    // This record is complete, so the cases built from it fail for one reason each: two bytes
    // after it, or 01 in place of 00 in the seven bytes that open it.
    const std::string record = sauceRecord("T", 1, 80, 25, 0, "");
    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"no record", "just text\x1a"},
        {"shorter than a record", "SAUCE00"},
        {"a record that is not at the very end", record + "\r\n"},
        {"another version", "SAUCE01" + record.substr(7)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        scratch.write("ART.ANS", c.content);
        const RunResult run = runQelview("--sauce " + quoted(scratch.file("ART.ANS")));
        EXPECT_EQ(run.exitCode, 1) << c.what;
        // A file that can be read but has no record is reported on standard output. A missing file
        // also exits with 1 but leaves standard output empty, which tells the two apart.
        EXPECT_EQ(run.out, scratch.file("ART.ANS") + ": no SAUCE record\n") << c.what;
    }
    const RunResult missing = runQelview("--sauce " + quoted(scratch.file("MISSING.ANS")));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, "");
}

TEST(Qelview, TheStandardOptionsAnswer) {
    const RunResult help = runQelview("--help");
    EXPECT_EQ(help.exitCode, 0);
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the text begins with the usage line.
    EXPECT_EQ(help.out.rfind("usage: qelview ", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--sauce"), std::string::npos);
    const RunResult version = runQelview("--version");
    EXPECT_EQ(version.exitCode, 0);
    // The whole line is compared, so this string has to change along with the program's version.
    EXPECT_EQ(version.out, "qelview 3.0r1\n");
}

}  // namespace
}  // namespace qv
