// A file replaced by a new copy: the old content until the copy is complete,
// no copy left behind, also when the directory moves while the copy is made.
#include "config/ReplacementFile.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "localfiles/LocalFileServices.h"
#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

class ReplacementFileTest : public ::testing::Test {
  protected:
    ReplacementFileTest() {
        dir.makeDirectory("board");
        dir.write("board/TOPFILES.IDX", "old");
    }
    std::unique_ptr<ReplacementFile> start() {
        std::unique_ptr<ReplacementFile> copy =
            ReplacementFile::create(files, dir.file("board/TOPFILES.IDX"));
        EXPECT_NE(copy, nullptr);
        if (copy) {
            EXPECT_TRUE(copy->write("new", 3));
        }
        return copy;
    }
    void moveBoard() {
        ASSERT_EQ(std::rename(dir.file("board").c_str(), dir.file("moved").c_str()), 0);
    }
    // The names in a folder of the scratch directory.
    std::set<std::string> entries(const std::string& folder) const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.file(folder))) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    ScratchDirectory dir;
    LocalFileServices files;
};

TEST_F(ReplacementFileTest, CommitReplacesAndDiscardKeeps) {
    start()->commit();
    EXPECT_EQ(dir.read("board/TOPFILES.IDX"), "new");
    start()->discard();
    EXPECT_EQ(dir.read("board/TOPFILES.IDX"), "new");
    EXPECT_EQ(entries("board"), (std::set<std::string>{"TOPFILES.IDX"}));
}

TEST_F(ReplacementFileTest, TheTargetIsFoundIgnoringCase) {
    ASSERT_EQ(
        std::rename(dir.file("board/TOPFILES.IDX").c_str(), dir.file("board/topfiles.idx").c_str()),
        0);
    ASSERT_TRUE(start()->commit());
    EXPECT_EQ(entries("board"), (std::set<std::string>{"topfiles.idx"}));
    EXPECT_EQ(dir.read("board/topfiles.idx"), "new");
}

// No file can take a directory's place: the replacement does not start, and
// no copy is made.
TEST_F(ReplacementFileTest, ADirectoryInTheTargetsPlaceIsRefusedAtOnce) {
    dir.makeDirectory("board/TOPFILES.NEW");
    EXPECT_EQ(ReplacementFile::create(files, dir.file("board/topfiles.new")), nullptr);
    EXPECT_EQ(entries("board"), (std::set<std::string>{"TOPFILES.IDX", "TOPFILES.NEW"}));
}

// The copy goes wherever its directory went: removed on failure, renamed
// over the file on success, never left under its unique name.
TEST_F(ReplacementFileTest, ACopyFollowsItsMovedDirectory) {
    {
        std::unique_ptr<ReplacementFile> copy = start();
        moveBoard();
        copy->discard();
    }
    EXPECT_EQ(entries("moved"), (std::set<std::string>{"TOPFILES.IDX"}));
    EXPECT_EQ(dir.read("moved/TOPFILES.IDX"), "old");
    ASSERT_EQ(std::rename(dir.file("moved").c_str(), dir.file("board").c_str()), 0);

    std::unique_ptr<ReplacementFile> copy = start();
    moveBoard();
    EXPECT_TRUE(copy->commit());
    EXPECT_EQ(entries("moved"), (std::set<std::string>{"TOPFILES.IDX"}));
    EXPECT_EQ(dir.read("moved/TOPFILES.IDX"), "new");
}

TEST_F(ReplacementFileTest, ADestroyedCopyInAMovedDirectoryIsRemoved) {
    {
        std::unique_ptr<ReplacementFile> copy = start();
        moveBoard();
    }
    EXPECT_EQ(entries("moved"), (std::set<std::string>{"TOPFILES.IDX"}));
}

// A signal that ends the program takes every copy in progress with it (two
// at once here); a committed copy is the file and stays.
TEST_F(ReplacementFileTest, ASignalRemovesTheCopiesInProgressOnly) {
    dir.write("board/OTHER.IDX", "other");
    EXPECT_EXIT(
        {
            std::unique_ptr<ReplacementFile> committed = start();
            committed->commit();
            std::unique_ptr<ReplacementFile> first = start();
            std::unique_ptr<ReplacementFile> second =
                ReplacementFile::create(files, dir.file("board/OTHER.IDX"));
            if (first && second && entries("board").size() == 4) {
                ::raise(SIGTERM);
            }
            std::_Exit(3);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(entries("board"), (std::set<std::string>{"OTHER.IDX", "TOPFILES.IDX"}));
    EXPECT_EQ(dir.read("board/TOPFILES.IDX"), "new");
}

}  // namespace
}  // namespace qv
