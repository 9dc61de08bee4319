// Download commands of menu function 32, their list files, and the files
// they come to in the file areas.
#include "bbshost/downloads/DownloadCommand.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "bbshost/downloads/DownloadFiles.h"
#include "bbshost/downloads/FileRequestLog.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

TEST(DownloadCommandTest, TakesTheCommandApart) {
    // Option letters are taken in either case, but the protocol key is kept as typed: "/K=x" gives
    // 'x'. A key of 0 means that none was given, which is still a valid command.
    const struct {
        const char* text;
        const char* files;
        char key;
        bool quiet;
    } cases[] = {
        {"/F=[12]FOO.ZIP /K=Z /Q", "[12]FOO.ZIP", 'Z', true},
        {"/F=@/bbs/TOPFILES.3 /K=x /Q", "@/bbs/TOPFILES.3", 'x', true},
        {"/F=@/my bbs/TOPFILES.3 /K=Z /Q", "@/my bbs/TOPFILES.3", 'Z', true},  // spaces in the path
        {"/f=[1]A /k=y", "[1]A", 'y', false},
        {"/F=[1]A /K= /Q", "[1]A", 0, true},   // no protocol key
        {"/F=[1]A /X=1 /Q", "[1]A", 0, true},  // unknown options passed over
    };
    for (const auto& c : cases) {
        std::optional<DownloadCommand> command = parseDownloadCommand(c.text);
        ASSERT_TRUE(command) << c.text;
        EXPECT_EQ(command->files, c.files) << c.text;
        EXPECT_EQ(command->protocolKey, c.key) << c.text;
        EXPECT_EQ(command->quiet, c.quiet) << c.text;
    }
    // Without /F=, or with nothing after it, there is no command at all, unlike a missing key,
    // which leaves one.
    EXPECT_FALSE(parseDownloadCommand(""));
    EXPECT_FALSE(parseDownloadCommand("/K=Z /Q"));
    EXPECT_FALSE(parseDownloadCommand("/F= /K=Z /Q"));
}

// Commands that a damaged or hostile TOPFILES.IDX would make of the
// module's format, a name joined in where "[N]NAME" goes: none of them may
// name another file, another list file or another protocol.
TEST(DownloadCommandTest, ACommandWithASecondFileOrKeyOrALineEndAsksForNothing) {
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"a second file", "/F=[1]X /F=[9]SECRET.ZIP /K=Z /Q"},
        {"a list file after a file", "/F=[1]X /F=@/etc/passwd /K=Z /Q"},
        {"a second key", "/F=[1]A /K=X /K=Z /Q"},
        {"a line end and a request", "/F=[1]X\r\n[9]SECRET.ZIP /K=Z /Q"},
        {"a LF alone", "/F=[1]X\n /K=Z /Q"},
        {"a CR at the end", "/F=[1]X /K=Z /Q\r"},
        {"a line end in a list file's path", "/F=@/bbs/TOPFILES.1\n/etc/passwd /K=Z /Q"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(parseDownloadCommand(c.text)) << c.what;
        EXPECT_EQ(listFileOf(c.text), std::nullopt) << c.what;
    }
}

// The menu log's detail and the download function read the same list file
// out of a request, however the module's command came.
TEST(DownloadCommandTest, TheMenuLogAndTheDownloadTakeTheSameListFile) {
    // The path may itself hold what looks like an option. In "/F=@/bbs/odd /K=dir/TOPFILES.3 /K=Z
    // /Q" stopping at the first " /K=" would give the path "/bbs/odd" and the key 'd'; the last
    // one counts, giving the whole path and 'Z'.
    const struct {
        const char* what;
        const char* text;
        std::optional<std::string> listFile;
        char key;
    } cases[] = {
        {"a trailing /Q", "/F=@/bbs/TOPFILES.3 /K=Z /Q", "/bbs/TOPFILES.3", 'Z'},
        {"no /K=", "/F=@/bbs/TOPFILES.3 /Q", "/bbs/TOPFILES.3", 0},
        {"no key, the text cut at its NUL", "/F=@/bbs/TOPFILES.3 /K=", "/bbs/TOPFILES.3", 0},
        {"a path holding \" /K=\"", "/F=@/bbs/odd /K=dir/TOPFILES.3 /K=Z /Q",
         "/bbs/odd /K=dir/TOPFILES.3", 'Z'},
        {"a path holding \" /\"", "/F=@/srv/my /bbs/TOPFILES.3 /K=Y /Q", "/srv/my /bbs/TOPFILES.3",
         'Y'},
        {"a DOS path with a blank", "/F=@C:\\MY BBS\\TOPFILES.3 /K=Z /Q", "C:\\MY BBS\\TOPFILES.3",
         'Z'},
        {"one file", "/F=[3]FOO.ZIP /K=Z /Q", std::nullopt, 'Z'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // listFileOf and listFilePath are held to the same expected value, so a change to one way
        // of finding the path fails here unless the other follows. Both give nullopt for a request
        // that names a file directly.
        EXPECT_EQ(listFileOf(c.text), c.listFile);
        const std::optional<DownloadCommand> command = parseDownloadCommand(c.text);
        ASSERT_TRUE(command);
        EXPECT_EQ(command->listFilePath(), c.listFile);
        EXPECT_EQ(command->protocolKey, c.key);
    }
    // Text that is no download command gives no list file either, so a caller of listFileOf need
    // not parse it first.
    EXPECT_EQ(listFileOf(""), std::nullopt);
    EXPECT_EQ(listFileOf("/K=Z /Q"), std::nullopt);
}

TEST(DownloadCommandTest, FileRequestsGiveAreaAndName) {
    FileRequest good = parseFileRequest("[12]FOO.ZIP");
    EXPECT_EQ(good.area, 12);
    EXPECT_EQ(good.name, "FOO.ZIP");
    // A bad request is marked by an empty area, not by an error. The number must be bare digits
    // within range: "+3" is refused as well as "-1" and 70000.
    for (const char* bad :
         {"FOO.ZIP", "[]FOO.ZIP", "[x]FOO.ZIP", "[-1]FOO.ZIP", "[70000]A", "[12FOO.ZIP", "[+3]A"}) {
        EXPECT_FALSE(parseFileRequest(bad).area) << bad;
    }
}

// A board with two areas, files in mixed case as they come from a DOS disk.
class DownloadFilesTest : public ::testing::Test {
  protected:
    // secret.txt lies one step above both areas, so "..\secret.txt" would reach a real file if the
    // name were simply joined to the directory. The tests can thus tell a refused name from a
    // missing file.
    DownloadFilesTest() {
        tmp_.makeDirectory("one");
        tmp_.makeDirectory("Two");
        tmp_.write("one/foo.zip", "foo");
        tmp_.write("one/BAR.ZIP", "barbar");
        tmp_.makeDirectory("one/SUB.ZIP");  // a directory is no file to send
        tmp_.write("Two/Game.Zip", "game!");
        tmp_.write("secret.txt", "not in an area");
        areas_.add(1, tmp_.file("one"));
        areas_.add(2, "Q:\\TWO");  // a DOS path, found without regard to case
    }

    // Requests that don't parse are kept in the list, so that selectDownloadFiles is the one to
    // report them.
    std::vector<FileRequest> requests(std::initializer_list<const char*> texts) {
        std::vector<FileRequest> result;
        for (const char* text : texts) {
            result.push_back(parseFileRequest(text));
        }
        return result;
    }

    ScratchDirectory tmp_;
    // Must stay after tmp_, as members are built in the order they are declared and this one takes
    // its path. It makes drive Q: stand for the scratch directory, so "Q:\TWO" finds "Two".
    ScopedEnv drive_{"DOSDRIVE_Q", tmp_.path()};
    FileAreas areas_;
};

TEST_F(DownloadFilesTest, FindsFilesWithoutRegardToCaseAndSkipsTheRestWithAReason) {
    // Twelve requests come to three files, eight skipped with a reason and one repeat. The repeat,
    // "[1]foo.ZIP", differs from the first only in case.
    DownloadSelection selection = selectDownloadFiles(
        requests({"[1]FOO.ZIP", "[2]game.zip", "[1]..\\secret.txt", "[1]../secret.txt",
                  "[1]C:FOO.ZIP", "[1]..", "[7]FOO.ZIP", "[1]MISSING.ZIP", "[1]SUB.ZIP", "FOO.ZIP",
                  "[1]bar.zip", "[1]foo.ZIP"}),
        areas_);
    ASSERT_EQ(selection.files.size(), 3u);
    // Path and name take the spelling on the disk, not the one in the request: "[1]FOO.ZIP" gives
    // "foo.zip".
    EXPECT_EQ(selection.files[0].path, tmp_.file("one/foo.zip"));
    EXPECT_EQ(selection.files[0].name, "foo.zip");
    EXPECT_EQ(selection.files[0].size, 3u);
    EXPECT_EQ(selection.files[1].path, tmp_.file("Two/Game.Zip"));
    EXPECT_EQ(selection.files[1].area, 2);
    EXPECT_EQ(selection.files[2].name, "BAR.ZIP");  // foo.zip asked twice, sent once
    // The reasons stand in the order of the requests. The repeated file gets none, and a directory
    // is told like a missing file.
    const std::vector<std::string> expected = {
        "[1]..\\secret.txt: not a plain file name, skipped",
        "[1]../secret.txt: not a plain file name, skipped",
        "[1]C:FOO.ZIP: not a plain file name, skipped",
        "[1]..: not a plain file name, skipped",
        "[7]FOO.ZIP: file area 7 is not configured, skipped",
        "[1]MISSING.ZIP: not in file area 1, skipped",
        "[1]SUB.ZIP: not in file area 1, skipped",
        "FOO.ZIP: not a file request ([AREA]NAME), skipped",
    };
    EXPECT_EQ(selection.skipped, expected);
}

TEST_F(DownloadFilesTest, ListFileLinesAreTheRequests) {
    // The empty line is no request and gives no reason for a skip, while the last line is kept and
    // refused by its name.
    tmp_.write("TOPFILES.3", "[1]FOO.ZIP\r\n\r\n[2]GAME.ZIP\r\n[1]..\\..\\etc\\passwd\r\n");
    // The list file is looked up as the areas are: through the drive letter and without regard to
    // case.
    std::optional<DownloadCommand> command = parseDownloadCommand("/F=@Q:\\topfiles.3 /K=Z /Q");
    ASSERT_TRUE(command);
    const Result<std::vector<FileRequest>> list = requestsOf(*command);
    ASSERT_EQ(list.error(), "");
    DownloadSelection selection = selectDownloadFiles(*list, areas_);
    ASSERT_EQ(selection.files.size(), 2u);
    EXPECT_EQ(selection.files[1].name, "Game.Zip");
    EXPECT_EQ(selection.skipped,
              std::vector<std::string>{"[1]..\\..\\etc\\passwd: not a plain file name, skipped"});

    std::optional<DownloadCommand> gone = parseDownloadCommand("/F=@Q:\\TOPFILES.9 /K=Z /Q");
    // A list file that can't be read is an error, so it can be told from a list with no requests.
    EXPECT_NE(requestsOf(*gone).error(), "");
}

// A link in an area is followed only as far as the area goes: one that
// leads out of it (to a file beside the board, up through "..", to a
// directory of files elsewhere) is refused as if the name were not there,
// and the file that is sent is the resolved one, never the link.
TEST_F(DownloadFilesTest, ALinkOutOfItsAreaIsRefused) {
    tmp_.makeDirectory("one/inner");
    tmp_.write("one/inner/deep.zip", "deep");
    const struct {
        const char* link;
        std::string target;  // as the link holds it
    } outside[] = {
        {"one/SHADOW.ZIP", tmp_.file("secret.txt")},  // out of the area, by its whole path
        {"one/up.zip", "../Two/Game.Zip"},            // into another area
        {"one/ROOT.ZIP", "/"},                        // a directory, and outside
        {"one/loop.zip", "inner/../../secret.txt"},
    };
    for (const auto& l : outside) {
        ASSERT_EQ(symlink(l.target.c_str(), tmp_.file(l.link).c_str()), 0) << l.link;
    }
    ASSERT_EQ(symlink("inner/deep.zip", tmp_.file("one/DEEP.ZIP").c_str()), 0);
    DownloadSelection selection = selectDownloadFiles(
        requests({"[1]shadow.zip", "[1]UP.ZIP", "[1]root.zip", "[1]LOOP.ZIP", "[1]deep.zip"}),
        areas_);
    const std::vector<std::string> expected = {
        "[1]shadow.zip: outside its file area, skipped",
        "[1]UP.ZIP: outside its file area, skipped",
        "[1]root.zip: outside its file area, skipped",
        "[1]LOOP.ZIP: outside its file area, skipped",
    };
    EXPECT_EQ(selection.skipped, expected);
    ASSERT_EQ(selection.files.size(), 1u);  // a link that stays in the area is followed
    EXPECT_EQ(selection.files[0].path, tmp_.file("one/inner/deep.zip"));
    EXPECT_EQ(selection.files[0].name, "DEEP.ZIP");
    EXPECT_EQ(selection.files[0].size, 4u);
}

// A sysop keeps an area on another disk: the area's directory is a link to
// a directory there, and its files are sent from where they are.
TEST_F(DownloadFilesTest, AnAreaReachedThroughALinkIsServed) {
    tmp_.makeDirectory("disk2");
    tmp_.makeDirectory("disk2/big");
    tmp_.write("disk2/big/HUGE.ISO", "0123456789");
    tmp_.makeDirectory("files");
    ASSERT_EQ(symlink(tmp_.file("disk2/big").c_str(), tmp_.file("files/big").c_str()), 0);
    areas_.add(3, tmp_.file("files/big"));
    DownloadSelection selection = selectDownloadFiles(requests({"[3]huge.iso"}), areas_);
    EXPECT_EQ(selection.skipped, std::vector<std::string>());
    ASSERT_EQ(selection.files.size(), 1u);
    EXPECT_EQ(selection.files[0].path, tmp_.file("disk2/big/HUGE.ISO"));
    EXPECT_EQ(selection.files[0].size, 10u);
}

TEST_F(DownloadFilesTest, ControlCharactersOfARequestAreNotShown) {
    // The name is plain enough to be looked up and is merely missing, so it is quoted back. The
    // escape byte shows as '?', or the caller's terminal would act on it.
    DownloadSelection selection = selectDownloadFiles(requests({"[1]\x1b[2JX.ZIP"}), areas_);
    EXPECT_EQ(selection.skipped,
              std::vector<std::string>{"[1]?[2JX.ZIP: not in file area 1, skipped"});
}

}  // namespace
}  // namespace qv
