/*
 * Checks how paths to a board's system and user base files are built and opened, and how the
 * CONFIG.PRO block is read and written back. Each test lays files in a scratch directory and
 * drives BbsPaths through TestFiles, then compares return values and the bytes left on disk. User
 * base paths depend on a readable CONFIG.PRO, so those tests write that file first. The size limit
 * of 2000 bytes is probed from both sides, with 1999 as the failing neighbour.
 */
#include "config/BbsPaths.h"

#include <gtest/gtest.h>

#include "tests/config/TestFiles.h"

namespace qv {
namespace {

using testing::TestFiles;

// A CONFIG.PRO of size bytes: 0x5A everywhere but for the four fields.
std::string configFile(std::size_t size, const std::string& userBase) {
    std::string bytes(size, '\x5A');
    // Overwrites text and its closing NUL in place, so the file keeps exactly the requested size.
    // A field that would not fit with its NUL is skipped, which lets the same helper build the
    // empty file.
    auto put = [&bytes](std::size_t offset, const std::string& text) {
        if (offset + text.size() < bytes.size()) {
            bytes.replace(offset, text.size() + 1, text + '\0');
        }
    };
    put(ConfigBlock::kDisplayFileDirectory, "C:\\PB\\TXT\\");
    put(ConfigBlock::kUserBaseDirectory, userBase);
    put(ConfigBlock::kEditor, "QEDIT");
    put(ConfigBlock::kSignatureDirectory, "C:\\PB\\SIG\\");
    return bytes;
}

// The order of the members matters: paths is initialized from files and scratch, so both must be
// declared before it.
class BbsPathsTest : public ::testing::Test {
  protected:
    ScratchDirectory scratch;
    TestFiles files;
    BbsPaths paths{files, scratch.path()};
};

TEST_F(BbsPathsTest, SystemPathJoinsWithABackslash) {
    EXPECT_EQ(paths.systemPath("MERIDEX.INI"), scratch.path() + "\\MERIDEX.INI");
    BbsPaths trailing(files, std::string("C:\\PB\\"));
    EXPECT_EQ(trailing.systemPath("CONFIG.PRO"), "C:\\PB\\\\CONFIG.PRO");  // doubled, as given
    // A directory of 401 characters must come through whole, so the join may not cut at a fixed
    // length.
    const std::string longDirectory = "/" + std::string(400, 'x');
    EXPECT_EQ(BbsPaths(files, longDirectory).systemPath("TOPFILES.IDX"),
              longDirectory + "\\TOPFILES.IDX");
}

TEST_F(BbsPathsTest, OpensSystemFilesInTheSystemDirectory) {
    scratch.write("topfiles.idx", "index");  // names arrive in lower case from DOS disks
    std::unique_ptr<Stream> stream = paths.openSystemFile("TOPFILES.IDX", "rb");
    ASSERT_TRUE(stream);
    char buffer[5];
    EXPECT_EQ(stream->read(buffer, 5), 5u);
    EXPECT_FALSE(paths.openSystemFile("MISSING.IDX", "rb"));
}

// An unknown directory gives an empty path, and opening fails for writing as well as for reading,
// so nothing lands in the current directory instead.
TEST_F(BbsPathsTest, WithoutASystemDirectoryNothingOpens) {
    BbsPaths unknown(files, std::nullopt);
    EXPECT_EQ(unknown.systemPath("MERIDEX.INI"), "");
    EXPECT_FALSE(unknown.openSystemFile("CONFIG.PRO", "rb"));
    EXPECT_FALSE(unknown.openSystemFile("TOPFILES.1", "wt"));
    EXPECT_FALSE(unknown.readConfigBlock());
    EXPECT_FALSE(unknown.userBasePath("USERSIDX.BBS"));
}

TEST_F(BbsPathsTest, ReadsTheBlockOnlyFromAWholeConfigFile) {
    struct Case {
        std::size_t size;
        bool read;
    };
    // 2000 is the smallest size accepted and 1999 the largest refused; 2600 shows that extra bytes
    // do no harm.
    const Case cases[] = {{2000, true}, {2600, true}, {1999, false}, {0, false}};
    for (const Case& c : cases) {
        scratch.write("CONFIG.PRO", configFile(c.size, "C:\\PB\\USERS"));
        Result<ConfigBlock> block = paths.readConfigBlock();
        ASSERT_EQ(block.ok(), c.read) << c.size;
        if (block) {
            EXPECT_EQ(block->field(ConfigBlock::kDisplayFileDirectory), "C:\\PB\\TXT\\");
            EXPECT_EQ(block->field(ConfigBlock::kUserBaseDirectory), "C:\\PB\\USERS");
            EXPECT_EQ(block->field(ConfigBlock::kEditor), "QEDIT");
            EXPECT_EQ(block->field(ConfigBlock::kSignatureDirectory), "C:\\PB\\SIG\\");
        }
        // The same paths object answers differently as the file shrinks from 2600 to 1999 bytes,
        // so an earlier successful read must not be reused.
        EXPECT_EQ(paths.userBasePath("USERSIDX.BBS").has_value(), c.read) << c.size;
    }
    std::remove(scratch.file("CONFIG.PRO").c_str());
    EXPECT_FALSE(paths.readConfigBlock());
}

TEST_F(BbsPathsTest, SaysWhyThereIsNoBlock) {
    BbsPaths unknown(files, std::nullopt);
    EXPECT_EQ(unknown.readConfigBlock().error(), BbsPaths::kNoSystemDirectory);
    scratch.write("CONFIG.PRO", configFile(1999, "C:\\PB\\USERS"));
    EXPECT_EQ(paths.readConfigBlock().error(),
              files.nativePath(paths.systemPath("CONFIG.PRO")) +
                  ": holds 1999 bytes, fewer than the 2000 of a CONFIG.PRO");
    std::remove(scratch.file("CONFIG.PRO").c_str());
    const Result<ConfigBlock> missing = paths.readConfigBlock();
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error(), "");
    scratch.write("CONFIG.PRO", configFile(2000, "C:\\PB\\USERS"));
    // After the failures above, a good read has to report an empty error.
    EXPECT_EQ(paths.readConfigBlock().error(), "");
}

TEST_F(BbsPathsTest, WritesTheBlockBackInPlace) {
    const std::string original = configFile(2100, "C:\\PB\\USERS");
    scratch.write("CONFIG.PRO", original);
    Result<ConfigBlock> block = paths.readConfigBlock();
    ASSERT_TRUE(block);
    block->setField(ConfigBlock::kEditor, "@VELLUMAR", 99);
    EXPECT_EQ(paths.writeConfigBlock(*block), 0);
    std::string expected = original;
    // The nine characters and their NUL replace ten bytes; whatever filled the field beyond them
    // must stay as it was.
    expected.replace(ConfigBlock::kEditor, 10, std::string("@VELLUMAR") + '\0');
    EXPECT_EQ(scratch.read("CONFIG.PRO"), expected);  // the bytes after the block stay too
}

TEST_F(BbsPathsTest, NeverGrowsAShortConfigFile) {
    const std::string shortFile = configFile(1999, "C:\\PB\\USERS");
    scratch.write("CONFIG.PRO", shortFile);
    ConfigBlock block;
    // A refused write must leave all 1999 bytes untouched, and a missing file must not be created.
    EXPECT_EQ(paths.writeConfigBlock(block), -1);
    EXPECT_EQ(scratch.read("CONFIG.PRO"), shortFile);
    std::remove(scratch.file("CONFIG.PRO").c_str());
    EXPECT_EQ(paths.writeConfigBlock(block), -1);
    EXPECT_FALSE(scratch.exists("CONFIG.PRO"));
}

TEST_F(BbsPathsTest, UserBaseFilesLieInTheConfiguredDirectory) {
    scratch.makeDirectory("USERS");
    scratch.write("CONFIG.PRO", configFile(2000, scratch.file("USERS")));
    // The explicit length of 8 keeps the NUL bytes, at which a plain literal would end.
    scratch.write("USERS/USERSIDX.BBS", std::string("\x01\x02\x03\x04\0\0\0\0", 8));

    EXPECT_EQ(paths.userBasePath("USERSIDX.BBS"), scratch.file("USERS") + "\\USERSIDX.BBS");
    std::unique_ptr<Stream> stream = paths.openUserBaseFile("USERSIDX.BBS", "rb");
    ASSERT_TRUE(stream);
    // Closes the file before the backup copies it.
    stream.reset();
    EXPECT_FALSE(paths.openUserBaseFile("MISSING.BBS", "rb"));

    EXPECT_EQ(paths.backupUserBaseFile("USERSIDX.BBS"), 0);
    // The backup lies beside the original, with .BAK in place of .BBS.
    EXPECT_EQ(scratch.read("USERS/USERSIDX.BAK"), scratch.read("USERS/USERSIDX.BBS"));
    EXPECT_EQ(paths.backupUserBaseFile("MISSING.BBS"), -1);
}

TEST_F(BbsPathsTest, NoUserBaseWithoutAWholeConfigFile) {
    scratch.write("CONFIG.PRO", configFile(1999, scratch.path()));
    // The file exists in the very directory that the field names, so the refusals below come from
    // the short CONFIG.PRO and not from a missing file.
    scratch.write("USERSIDX.BBS", "12345678");
    EXPECT_FALSE(paths.userBasePath("USERSIDX.BBS"));
    EXPECT_FALSE(paths.openUserBaseFile("USERSIDX.BBS", "rb"));
    EXPECT_EQ(paths.backupUserBaseFile("USERSIDX.BBS"), -1);
}

}  // namespace
}  // namespace qv
