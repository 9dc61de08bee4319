#include "config/FileRoutines.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/config/TestFiles.h"

namespace qv {
namespace {

using testing::TestFiles;

TEST(DirectoryOfTest, CutsAfterTheLastBackslashElseSlash) {
    struct Case {
        std::string path, expected;
    };
    const Case cases[] = {
        {"MERIDEX.INI", ".\\"},                 // bare name
        {"", ".\\"},                            // nothing at all
        {"C:\\PB\\MERIDEX.INI", "C:\\PB\\"},    // DOS path
        {"/srv/bbs/MERIDEX.INI", "/srv/bbs/"},  // Linux path
        {"C:\\PB\\sub/FILE", "C:\\PB\\"},       // backslash wins over a later slash
        {"/srv/bbs/", "/srv/bbs/"},             // already a directory
        {std::string(300, 'd') + "/X", std::string(300, 'd') + "/"},  // never cut
    };
    for (const Case& c : cases) {
        EXPECT_EQ(directoryOf(c.path), c.expected) << c.path;
    }
}

TEST(ReplaceExtensionTest, ReplacesShortExtensionsAndAppendsOtherwise) {
    struct Case {
        std::string source;
        std::optional<std::string> extension;
        std::string expected;
    };
    const Case cases[] = {
        {"USERS.BBS", ".BAK", "USERS.BAK"},                          // three letters
        {"WELCOME.A", ".AVT", "WELCOME.AVT"},                        // one letter
        {"WELCOME.", ".ANS", "WELCOME.ANS"},                         // a lone dot
        {"WELCOME", ".ANS", "WELCOME.ANS"},                          // no dot: append
        {"C:\\PB.DIR\\WELCOME", ".ANS", "C:\\PB.DIR\\WELCOME.ANS"},  // dot in a directory
        {"/srv/a.b/WELCOME", ".ANS", "/srv/a.b/WELCOME.ANS"},
        {"NOTES.TEXT", ".BAK", "NOTES.TEXT.BAK"},    // four letters: not an extension
        {"USERS.BBS", std::nullopt, "USERS"},        // cut off
        {"NOTES.TEXT", std::nullopt, "NOTES.TEXT"},  // nothing to cut, nothing to add
        {"C:\\A.B\\C", std::nullopt, "C:\\A.B\\C"},
    };
    for (const Case& c : cases) {
        std::optional<std::string_view> extension;
        if (c.extension) {
            extension = *c.extension;
        }
        EXPECT_EQ(replaceExtension(c.source, extension), c.expected) << c.source;
    }
}

class DeleteMatchingTest : public ::testing::Test {
  protected:
    ScratchDirectory scratch;
    TestFiles files;
};

TEST_F(DeleteMatchingTest, DeletesReadOnlyAndHiddenMatchesAndLeavesDirectories) {
    scratch.write("TOPFILES.1", "plain");
    scratch.write("topfiles.2", "lower case");
    scratch.write("TOPFILES.3", "read-only");
    scratch.setReadOnly("TOPFILES.3");
    scratch.write(".TOPFILES", "hidden, but begins with a dot");
    scratch.makeDirectory("TOPFILES.DIR");
    scratch.write("OTHER.1", "no match");

    EXPECT_EQ(deleteMatching(files, scratch.path() + "/TOPFILES.*"), 0);
    EXPECT_EQ(scratch.names(), (std::set<std::string>{".TOPFILES", "TOPFILES.DIR", "OTHER.1"}));
}

TEST_F(DeleteMatchingTest, NothingMatchingIsSuccess) {
    EXPECT_EQ(deleteMatching(files, scratch.path() + "/TOPFILES.*"), 0);
    EXPECT_EQ(deleteMatching(files, scratch.path() + "/missing/*.*"), 0);
}

TEST_F(DeleteMatchingTest, DotEntriesAreNeverTouched) {
    scratch.write("A", "");
    EXPECT_EQ(deleteMatching(files, scratch.path() + "/*.*"), 0);
    EXPECT_TRUE(scratch.names().empty());
    EXPECT_TRUE(std::filesystem::is_directory(scratch.path()));
}

TEST_F(DeleteMatchingTest, StopsWithMinusOneWhenADeletionFails) {
    scratch.write("TOPFILES.1", "x");
    files.failRemove = true;
    EXPECT_EQ(deleteMatching(files, scratch.path() + "/TOPFILES.*"), -1);
    EXPECT_TRUE(scratch.exists("TOPFILES.1"));
}

class CopyFileTest : public ::testing::Test {
  protected:
    ScratchDirectory scratch;
    TestFiles files;
    // More than two blocks, with the bytes a text stream would change.
    std::string content = [] {
        std::string bytes;
        for (int i = 0; i < 2600; ++i) {
            bytes += static_cast<char>(i % 256);
        }
        return bytes + "\r\n\x1a\0tail";
    }();
};

TEST_F(CopyFileTest, CopiesEveryByte) {
    scratch.write("SRC", content);
    scratch.write("DST", "old content that is longer than nothing");
    EXPECT_EQ(copyFile(files, scratch.file("DST"), scratch.file("SRC")), 0);
    EXPECT_EQ(scratch.read("DST"), content);
    scratch.write("EMPTY", "");
    EXPECT_EQ(copyFile(files, scratch.file("DST"), scratch.file("EMPTY")), 0);
    EXPECT_EQ(scratch.read("DST"), "");
}

TEST_F(CopyFileTest, Failures) {
    scratch.write("SRC", content);
    EXPECT_EQ(copyFile(files, scratch.file("DST"), scratch.file("MISSING")), -1);
    EXPECT_FALSE(scratch.exists("DST"));
    scratch.makeDirectory("DIR");
    EXPECT_EQ(copyFile(files, scratch.file("DIR"), scratch.file("SRC")), -1);
    // A copy onto itself would empty the file before reading it, under any
    // spelling that names the same DOS file.
    for (const std::string& itself :
         {scratch.file("SRC"), scratch.path() + "\\src", scratch.path() + "//Src"}) {
        EXPECT_EQ(copyFile(files, itself, scratch.file("SRC")), -1) << itself;
        EXPECT_EQ(scratch.read("SRC"), content) << itself;
    }
    files.writeBudget = 1500;  // the disk fills up during the second block
    EXPECT_EQ(copyFile(files, scratch.file("DST"), scratch.file("SRC")), -1);
    files.writeBudget = SIZE_MAX;
    files.failWriteClose = true;  // the last buffered write fails at the close
    EXPECT_EQ(copyFile(files, scratch.file("DST2"), scratch.file("SRC")), -1);
}

class RecordFileTest : public ::testing::Test {
  protected:
    ScratchDirectory scratch;
    TestFiles files;
    std::string path = scratch.file("USERSIDX.BBS");

    void SetUp() override {
        scratch.write("USERSIDX.BBS", "AAAABBBBCCCCDD");
    }  // 3 records and 2 bytes
};

TEST_F(RecordFileTest, RecordCount) {
    EXPECT_EQ(recordCount(files, path, 4), 3);
    EXPECT_EQ(recordCount(files, path, 14), 1);
    EXPECT_EQ(recordCount(files, path, 15), 0);
    EXPECT_EQ(recordCount(files, path, 0), -1);  // no size to divide by
    EXPECT_EQ(recordCount(files, scratch.file("MISSING"), 4), -1);
}

TEST_F(RecordFileTest, ReadRecord) {
    struct Case {
        std::int32_t number;
        int status;
        std::string record;
    };
    const Case cases[] = {
        {1, 0, "AAAA"}, {3, 0, "CCCC"},       {4, -1, ""},  // incomplete: only "DD" left
        {5, -1, ""},                                        // past the end
        {0, -1, ""},                                        // numbers count from 1
        {-7, -1, ""},   {0x7FFFFFFF, -1, ""},               // offset beyond 32 bits
    };
    for (const Case& c : cases) {
        std::uint8_t buffer[4] = {};
        EXPECT_EQ(readRecord(files, path, c.number, buffer, 4), c.status) << c.number;
        if (c.status == 0) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), c.record);
        }
    }
    std::uint8_t buffer[4];
    EXPECT_EQ(readRecord(files, scratch.file("MISSING"), 1, buffer, 4), -1);
}

TEST_F(RecordFileTest, WriteRecordInPlaceOrAtTheEnd) {
    const std::uint8_t record[4] = {'x', 'y', 'z', '\0'};
    EXPECT_EQ(writeRecord(files, path, 2, record, 4), 0);
    EXPECT_EQ(scratch.read("USERSIDX.BBS"), std::string("AAAAxyz\0CCCCDD", 14));
    // Past the end: at the record's own offset, the gap reading as zeros, so
    // that the record reads back under its number.
    EXPECT_EQ(writeRecord(files, path, 6, record, 4), 0);
    const std::string grown = std::string("AAAAxyz\0CCCCDD", 14) + std::string(6, '\0') + "xyz";
    EXPECT_EQ(scratch.read("USERSIDX.BBS"), grown + '\0');
    std::uint8_t back[4] = {};
    EXPECT_EQ(readRecord(files, path, 6, back, 4), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 4), std::string("xyz\0", 4));
    // A number below 1 has no offset: the record goes to the end.
    EXPECT_EQ(writeRecord(files, path, 0, record, 4), 0);
    EXPECT_EQ(scratch.read("USERSIDX.BBS"), grown + '\0' + "xyz" + '\0');
    EXPECT_EQ(writeRecord(files, scratch.file("MISSING"), 1, record, 4), -1);
    EXPECT_FALSE(scratch.exists("MISSING"));
    files.writeBudget = 2;
    EXPECT_EQ(writeRecord(files, path, 1, record, 4), -1);
}

}  // namespace
}  // namespace qv
