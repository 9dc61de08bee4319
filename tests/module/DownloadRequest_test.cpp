// Download commands and the list file of tagged entries.
#include "module/DownloadRequest.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <set>
#include <utility>

#include "module/TopFileList.h"
#include "tests/module/Board.h"
#include "tests/support/FaultyFiles.h"
#include "tests/support/OtherUser.h"

namespace qv {
namespace {

// Checks the text of a download command, the screen clear and menu call that send it, and the list
// file of tagged entries written to the system directory. The list tests share a fixture that
// writes a three-entry index before loading it; they tag entries, then call writeTagList, which
// gives 1 and fills in a TagListFile, or gives 0 and leaves its path alone. removeTagList later
// takes that TagListFile by move. Failures come from a missing directory, odd directory entries
// and FaultyFiles, while the signal tests end a child process.
TEST(DownloadRequest, SingleFileCommand) {
    ModuleSettings settings;
    // recordOf stores area -3 as the unsigned 65533, so the expected [-3] also shows that the area
    // is read back as signed. The %s has to come through as plain text, which it would not if the
    // name were used as a format string.
    const struct {
        TopFile file;
        std::uint8_t protocol;
        std::string command;
    } cases[] = {
        {{1, 12, "FOO.ZIP", ""}, 'Z', "/F=[12]FOO.ZIP /K=Z /Q"},
        {{1, -3, "A%sB.ZIP", ""}, 'x', "/F=[-3]A%sB.ZIP /K=x /Q"},
        {{1, 32767, "ABCDEFGH.ZIP", ""}, 'Z', "/F=[32767]ABCDEFGH.ZIP /K=Z /Q"},
    };
    for (const auto& c : cases) {
        TopFileEntry entry(recordOf(c.file), settings);
        EXPECT_EQ(singleFileCommand(entry, c.protocol), c.command);
    }
}

TEST(DownloadRequest, ANameWithASpaceASlashOrAControlByteIsNotRequested) {
    ModuleSettings settings;
    // Where char is signed, the byte 0xE9 is negative, so a plain "less than space" test would
    // refuse it; that row keeps names with high bytes requestable.
    const struct {
        const char* name;
        bool requestable;
    } cases[] = {
        {"FOO.ZIP", true},      {"A%sB.ZIP", true},     {"\xE9T\xE9.ZIP", true},
        {"X /F=[9]A.Z", false}, {"A /K=X", false},      {"A B.ZIP", false},
        {"A/B.ZIP", false},     {"X\r\n[9]S.Z", false}, {"A\tB.ZIP", false},
        {"\x1b[2J.ZIP", false}, {"A\x7F.ZIP", false},
    };
    for (const auto& c : cases) {
        TopFileEntry entry(recordOf({1, 4, c.name, ""}), settings);
        EXPECT_EQ(isRequestable(entry), c.requestable) << c.name;
        // The command is an optional that has to be empty in exactly the cases isRequestable
        // refuses, so a caller cannot get a command for a refused name.
        EXPECT_EQ(singleFileCommand(entry, 'Z').has_value(), c.requestable) << c.name;
    }
    // CR and LF each turn into one question mark, which keeps the message on a single log line.
    TopFileEntry hostile(recordOf({1, 4, "X\r\n[9]S.Z", ""}), settings);
    EXPECT_EQ(notRequestedLine(hostile),
              "Quorvik: [4]X??[9]S.Z not requested: its name holds a space, a slash or a control "
              "byte");
}

TEST(DownloadRequest, TagListCommandFitsIn255Characters) {
    EXPECT_EQ(tagListCommand("C:\\PB\\TOPFILES.1", 'Z'), "/F=@C:\\PB\\TOPFILES.1 /K=Z /Q");
    // The fixed text takes 12 characters, 4 for "/F=@" and 8 for " /K=Z /Q". A path of 243
    // therefore gives exactly 255, and one of 244 would give 256 and gets no command.
    EXPECT_EQ(tagListCommand(std::string(243, 'p'), 'Z')->size(), 255u);
    EXPECT_EQ(tagListCommand(std::string(244, 'p'), 'Z'), std::nullopt);
}

TEST(DownloadRequest, RequestClearsTheScreenAndRunsTheDownloadFunction) {
    RecordingHost host;
    // Row 1 is filled first, so that finding it empty afterwards shows the clear took place.
    host.writeText("old");
    requestDownload(host, "/F=[1]A /K=Z /Q");
    EXPECT_EQ(host.clearScreenCount(), 1);
    EXPECT_EQ(host.trimmedRow(1), "");
    EXPECT_EQ(host.menuCalls(), (std::vector<MenuCall>{{32, "/F=[1]A /K=Z /Q"}}));
}

// Members are built in the order they are declared, and paths is made from board, so board has to
// stay above it. The list is destroyed first, before the settings and paths it was loaded with.
class TagListTest : public ::testing::Test {
  protected:
    TagListTest() : paths(board.host.files(), board.dir.path()) {
        board.writeIndex({{1, 12, "FOO.ZIP", ""}, {1, 3, "BAR.ARJ", ""}, {1, -1, "BAZ.LZH", ""}});
        list = loadTopFiles(paths, settings);
    }
    // Counts from 1: entry(3) goes to the first item and advances by 2. It moves the list's own
    // position, and the pointer still belongs to the list.
    ListItem* entry(int n) {
        list->first();
        list->advance(static_cast<std::int16_t>(n - 1));
        return static_cast<ListItem*>(list->item());
    }

    Board board;
    BbsPaths paths;
    ModuleSettings settings;
    std::unique_ptr<ItemList> list;
};

TEST_F(TagListTest, LinesFollowListOrderNotTaggingOrder) {
    // Entry 3 is tagged before entry 1, yet the file has to name entry 1 first.
    entry(3)->toggle();
    entry(1)->toggle();
    TagListFile file{"unchanged", {}};
    ASSERT_EQ(writeTagList(board.host, paths, *list, file), 1);
    EXPECT_EQ(file.path, board.systemPath("TOPFILES.1"));
    EXPECT_TRUE(file.removal.armed());
    EXPECT_EQ(board.dir.read("TOPFILES.1"), "[12]FOO.ZIP\r\n[-1]BAZ.LZH\r\n");
}

TEST_F(TagListTest, NothingTaggedWritesAnEmptyFile) {
    TagListFile file;
    // Having nothing tagged is no failure: the result is still 1 and the file is there with no
    // bytes in it.
    ASSERT_EQ(writeTagList(board.host, paths, *list, file), 1);
    EXPECT_TRUE(board.dir.exists("TOPFILES.1"));
    EXPECT_EQ(board.dir.read("TOPFILES.1"), "");
}

TEST_F(TagListTest, TheNodeNumberNamesTheFile) {
    entry(2)->toggle();
    // Both objects stay alive through both writes. The second file holds the same line as the
    // first, so writing a list leaves the tags in place.
    TagListFile first;
    TagListFile second;
    board.host.setNodeNumber(3);
    ASSERT_EQ(writeTagList(board.host, paths, *list, first), 1);
    board.host.setNodeNumber(12);
    ASSERT_EQ(writeTagList(board.host, paths, *list, second), 1);
    EXPECT_EQ(first.path, board.systemPath("TOPFILES.3"));
    EXPECT_EQ(second.path, board.systemPath("TOPFILES.12"));
    EXPECT_EQ(board.dir.read("TOPFILES.3"), "[3]BAR.ARJ\r\n");
    EXPECT_EQ(board.dir.read("TOPFILES.12"), "[3]BAR.ARJ\r\n");
}

TEST_F(TagListTest, AFileThatCannotBeCreatedGivesZero) {
    TagListFile file{"unchanged", {}};
    // No directory of this name is made, so creating a file in it fails.
    const BbsPaths nowhere(board.host.files(), board.dir.path() + "/missing");
    EXPECT_EQ(writeTagList(board.host, nowhere, *list, file), 0);
    EXPECT_EQ(file.path, "unchanged");
    EXPECT_FALSE(file.removal.armed());
}

TEST_F(TagListTest, AnOlderListFileIsReplaced) {
    board.dir.write("TOPFILES.1", "[9]OLD.ZIP\r\n[9]LONGER.ZIP\r\n");
    entry(2)->toggle();
    TagListFile file;
    ASSERT_EQ(writeTagList(board.host, paths, *list, file), 1);
    EXPECT_EQ(board.dir.read("TOPFILES.1"), "[3]BAR.ARJ\r\n");
}

// Whatever else stands at the list file's name is left alone, and no list
// file is written: a link must not lead the list into another file.
TEST_F(TagListTest, AnEntryThatIsNoRegularFileStopsTheList) {
    const struct {
        const char* what;
        void (*make)(const ScratchDirectory& dir);
    } cases[] = {
        {"link to CONFIG.PRO",
         [](const ScratchDirectory& dir) {
             ASSERT_EQ(::symlink(dir.file("CONFIG.PRO").c_str(), dir.file("TOPFILES.1").c_str()),
                       0);
         }},
        {"dangling link",
         [](const ScratchDirectory& dir) {
             ASSERT_EQ(::symlink(dir.file("NEW.PRO").c_str(), dir.file("TOPFILES.1").c_str()), 0);
         }},
        {"directory", [](const ScratchDirectory& dir) { dir.makeDirectory("TOPFILES.1"); }},
        {"FIFO",
         [](const ScratchDirectory& dir) {
             ASSERT_EQ(::mkfifo(dir.file("TOPFILES.1").c_str(), 0600), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory dir;
        dir.write("CONFIG.PRO", "host configuration");
        dir.write("TOPFILES.IDX", board.dir.read("TOPFILES.IDX"));
        // An ASSERT that fails inside make only leaves make, not the test. The lstat after it
        // stops the test if nothing was put at the name.
        c.make(dir);
        // lstat describes the link itself; stat would follow it, and would fail on the dangling
        // one.
        struct stat before {};
        ASSERT_EQ(::lstat(dir.file("TOPFILES.1").c_str(), &before), 0);
        const BbsPaths here(board.host.files(), dir.path());
        entry(1)->toggle();
        TagListFile file{"unchanged", {}};
        // For the FIFO this call must also return at all: an ordinary blocking open for writing
        // waits until a reader comes.
        EXPECT_EQ(writeTagList(board.host, here, *list, file), 0);
        EXPECT_EQ(file.path, "unchanged");
        EXPECT_EQ(dir.read("CONFIG.PRO"), "host configuration");
        // Creating a file through the dangling link would have made its target, NEW.PRO.
        EXPECT_FALSE(dir.exists("NEW.PRO"));
        struct stat after {};
        ASSERT_EQ(::lstat(dir.file("TOPFILES.1").c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
}

// While the host sends the listed files, someone with a hand in the system
// directory puts a link where the clean-up looks (beside the list, in
// another case, or in its place) to a read-only file of the host's user:
// the clean-up takes the list and leaves the file the link names as it was,
// read-only. Where the tests run as root, the link is another user's.
TEST_F(TagListTest, TheCleanUpChangesNothingThroughALink) {
    const struct {
        const char* what;
        const char* linkName;
    } cases[] = {
        {"beside the list, in lower case", "topfiles.1"},
        {"in the list's place", "TOPFILES.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory elsewhere;
        elsewhere.write("PRECIOUS", "the host user's own");
        const std::string precious = elsewhere.file("PRECIOUS");
        ASSERT_EQ(::chmod(precious.c_str(), 0444), 0);
        entry(1)->toggle();
        TagListFile file;
        ASSERT_EQ(writeTagList(board.host, paths, *list, file), 1);
        const std::string link = board.dir.file(c.linkName);
        // symlink fails on a name that exists, so the list has to go before the link can take its
        // place.
        if (std::string(c.linkName) == "TOPFILES.1") {
            ASSERT_EQ(::unlink(link.c_str()), 0);
        }
        ASSERT_EQ(::symlink(precious.c_str(), link.c_str()), 0);
        // lchown changes the owner of the link and not of the file it names. Without another user
        // to give it to, the link keeps its owner.
        if (const std::optional<OtherUser> other = OtherUser::find()) {
            ASSERT_EQ(::lchown(link.c_str(), other->uid, other->gid), 0);
        }
        removeTagList(paths, std::move(file));
        struct stat status {};
        ASSERT_EQ(::stat(precious.c_str(), &status), 0);
        // chmod follows links, so a clean-up that made its file writable by name would show here
        // as a changed mode.
        EXPECT_EQ(status.st_mode & 07777, 0444u);
        EXPECT_EQ(elsewhere.read("PRECIOUS"), "the host user's own");
        if (std::string(c.linkName) != "TOPFILES.1") {
            EXPECT_FALSE(board.dir.exists("TOPFILES.1"));  // the list itself is gone
        }
        ::unlink(link.c_str());
    }
}

// A disk that fails any write or the close of the list file: 0, and no list
// file is left.
TEST_F(TagListTest, AFailingDiskLeavesNoListFile) {
    entry(1)->toggle();
    entry(3)->toggle();
    for (int error : {ENOSPC, EIO}) {
        // Each pass fails one operation later than the last, and the loop ends with the first pass
        // in which nothing failed. Passes 1 and 2 fail a line, pass 3 the close, and pass 4 runs
        // through.
        for (int n = 1;; ++n) {
            SCOPED_TRACE("operation " + std::to_string(n) + ", errno " + std::to_string(error));
            FaultyFiles files(n, error);
            const BbsPaths faulty(files, board.dir.path());
            TagListFile file;
            const std::uint16_t written = writeTagList(board.host, faulty, *list, file);
            if (!files.failed()) {
                EXPECT_EQ(written, 1);
                EXPECT_EQ(board.dir.read("TOPFILES.1"), "[12]FOO.ZIP\r\n[-1]BAZ.LZH\r\n");
                EXPECT_EQ(n, 4);  // two lines, the close, and nothing more
                break;
            }
            EXPECT_EQ(written, 0);
            EXPECT_EQ(board.dir.names(), (std::set<std::string>{"TOPFILES.IDX"}));
        }
        // The list of the pass that succeeded must be gone before the second errno starts, because
        // the check on names allows only the index.
        removeTagList(paths, TagListFile{board.systemPath("TOPFILES.1"), {}});
    }
}

// A signal that ends the program while the host sends the listed files takes
// the list file with it; once the request is over, nothing is removed.
TEST_F(TagListTest, ASignalDuringTheRequestRemovesTheListFile) {
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        // The block runs in a child process, but the directory on disk is shared, so the parent
        // can look for the file afterwards. The child has to die of the signal itself; exit code
        // 3, reached when the list was not written or the signal did not end it, fails the test.
        // _Exit runs no destructors, so the child leaves the fixture's directory standing.
        EXPECT_EXIT(
            {
                TagListFile file;
                if (writeTagList(board.host, paths, *list, file) == 1 &&
                    board.dir.exists("TOPFILES.1")) {
                    ::raise(signalNumber);
                }
                std::_Exit(3);
            },
            ::testing::KilledBySignal(signalNumber), "");
        EXPECT_FALSE(board.dir.exists("TOPFILES.1"));
    }
}

// The later file takes the very name the list had, so a removal still pending after removeTagList
// would delete it.
TEST_F(TagListTest, ASignalAfterTheRequestRemovesNothing) {
    EXPECT_EXIT(
        {
            TagListFile file;
            writeTagList(board.host, paths, *list, file);
            removeTagList(paths, std::move(file));
            board.dir.write("TOPFILES.1", "a file made later");
            ::raise(SIGTERM);
            std::_Exit(3);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(board.dir.read("TOPFILES.1"), "a file made later");
}

}  // namespace
}  // namespace qv
