// The local file binding's directory services: DOS paths everywhere, the
// read-only attribute as DOS enforces it, find first/next, environment and
// time.
#include "localfiles/LocalFileServices.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

// A board directory that arrived from a DOS disk in lower case, on drive Q:.
class LocalFileServicesTest : public ::testing::Test {
  protected:
    LocalFileServicesTest() : drive_("DOSDRIVE_Q", tmp_.path()) {
        tmp_.makeDirectory("bbs");
        tmp_.write("bbs/meridex.ini", "[Quorvik]\r\n");
        tmp_.write("bbs/topfiles.asc", "old");
    }

    ScratchDirectory tmp_;
    ScopedEnv drive_;
    LocalFileServices files_;
};

TEST_F(LocalFileServicesTest, OpensThroughDrivesAndCaseInsensitiveNames) {
    std::unique_ptr<Stream> in = files_.open("Q:\\BBS\\MERIDEX.INI", "rt");
    ASSERT_TRUE(in);
    std::string line;
    ASSERT_TRUE(in->gets(line, 80));
    EXPECT_EQ(line, "[Quorvik]\n");

    // Writing an existing DOS name replaces that file, not a second spelling.
    std::unique_ptr<Stream> out = files_.open("q:/Bbs//TOPFILES.ASC", "wb");
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->puts("new"));
    EXPECT_EQ(out->close(), 0);
    EXPECT_EQ(tmp_.readIfReadable("bbs/topfiles.asc"), "new");
    EXPECT_FALSE(tmp_.exists("bbs/TOPFILES.ASC"));

    // A new file is made as spelled, inside the existing directory.
    out = files_.open("Q:\\BBS\\TOPFILES.IDX", "wb");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->close(), 0);
    EXPECT_TRUE(tmp_.exists("bbs/TOPFILES.IDX"));

    EXPECT_EQ(files_.open("Q:\\BBS\\MISSING.TXT", "rb"), nullptr);
    EXPECT_EQ(files_.open("Q:\\NODIR\\NEW.TXT", "wb"), nullptr);
    EXPECT_EQ(files_.open("R:\\BBS\\MERIDEX.INI", "rb"), nullptr);  // drive not mapped
    EXPECT_EQ(files_.open("R:\\NEW.TXT", "wb"), nullptr);
    EXPECT_EQ(files_.open("Q:\\BBS\\MERIDEX.INI", "q"), nullptr);  // no such mode
}

TEST_F(LocalFileServicesTest, ReadOnlyAttributeProtectsTheFile) {
    const std::string path = "Q:\\BBS\\MERIDEX.INI";
    ASSERT_EQ(files_.setAttributes(path, dosattr::kReadOnly | dosattr::kArchive), 0);
    std::uint8_t attributes = 0;
    ASSERT_EQ(files_.getAttributes(path, attributes), 0);
    EXPECT_EQ(attributes, dosattr::kReadOnly | dosattr::kArchive);
    EXPECT_EQ(tmp_.permissions("bbs/meridex.ini") & 0222, 0u);

    // The binding refuses what DOS refuses, also to root, whom the
    // permission bits alone would not stop.
    EXPECT_EQ(files_.open(path, "wb"), nullptr);
    EXPECT_EQ(files_.open(path, "ab"), nullptr);
    EXPECT_EQ(files_.open(path, "r+b"), nullptr);
    EXPECT_NE(files_.open(path, "rb"), nullptr);
    EXPECT_EQ(files_.remove(path), -1);
    EXPECT_TRUE(tmp_.exists("bbs/meridex.ini"));
    EXPECT_EQ(files_.access(path, 0), 0);
    EXPECT_EQ(files_.access(path, 4), 0);
    EXPECT_EQ(files_.access(path, 2), -1);
    EXPECT_EQ(files_.access(path, 6), -1);

    ASSERT_EQ(files_.setAttributes(path, dosattr::kArchive), 0);
    ASSERT_EQ(files_.getAttributes(path, attributes), 0);
    EXPECT_EQ(attributes, dosattr::kArchive);
    EXPECT_NE(tmp_.permissions("bbs/meridex.ini") & 0200, 0u);
    EXPECT_EQ(files_.access(path, 6), 0);
    EXPECT_EQ(files_.remove(path), 0);
    EXPECT_FALSE(tmp_.exists("bbs/meridex.ini"));
}

TEST_F(LocalFileServicesTest, AccessTestsExistenceReadAndWrite) {
    struct AccessCase {
        const char* path;
        int mode;
        int expected;
    };
    tmp_.makeDirectory("bbs/sub");
    const AccessCase cases[] = {
        {"Q:\\BBS\\MERIDEX.INI", 0, 0},  {"Q:\\BBS\\MERIDEX.INI", 2, 0},
        {"Q:\\BBS\\MERIDEX.INI", 4, 0},  {"Q:\\BBS\\MERIDEX.INI", 6, 0},
        {"Q:\\BBS\\MISSING.INI", 0, -1}, {"Q:\\BBS\\MISSING.INI", 4, -1},
        {"Q:\\BBS\\SUB", 0, 0},          {"R:\\BBS\\MERIDEX.INI", 0, -1},
    };
    for (const AccessCase& c : cases) {
        EXPECT_EQ(files_.access(c.path, c.mode), c.expected) << c.path << " mode " << c.mode;
    }
}

// Read permission is left to the system, which does not refuse root; this
// runs only for an ordinary user.
TEST_F(LocalFileServicesTest, UnreadableFileFailsTheReadTest) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    ASSERT_EQ(::chmod(tmp_.file("bbs/meridex.ini").c_str(), 0200), 0);
    EXPECT_EQ(files_.access("Q:\\BBS\\MERIDEX.INI", 0), 0);
    EXPECT_EQ(files_.access("Q:\\BBS\\MERIDEX.INI", 4), -1);
    EXPECT_EQ(files_.open("Q:\\BBS\\MERIDEX.INI", "rb"), nullptr);
}

TEST_F(LocalFileServicesTest, RemoveTakesFilesOnly) {
    tmp_.makeDirectory("bbs/sub");
    EXPECT_EQ(files_.remove("Q:\\BBS\\SUB"), -1);
    EXPECT_TRUE(tmp_.exists("bbs/sub"));
    EXPECT_EQ(files_.remove("Q:\\BBS\\MISSING.TXT"), -1);
    ASSERT_EQ(::symlink(tmp_.file("bbs/meridex.ini").c_str(), tmp_.file("bbs/LINK").c_str()), 0);
    ASSERT_EQ(::mkfifo(tmp_.file("bbs/FIFO").c_str(), 0600), 0);
    EXPECT_EQ(files_.remove("Q:\\BBS\\LINK"), -1);  // DOS knows no links
    EXPECT_EQ(files_.remove("Q:\\BBS\\FIFO"), -1);
    EXPECT_TRUE(tmp_.exists("bbs/LINK"));
    EXPECT_TRUE(tmp_.exists("bbs/FIFO"));
    EXPECT_EQ(files_.remove("Q:/bbs/TopFiles.ASC"), 0);
    EXPECT_FALSE(tmp_.exists("bbs/topfiles.asc"));
}

// A FIFO or a device in place of a file to be read counts as a file that
// cannot be opened, at once: no open waits for the FIFO's other end.
TEST_F(LocalFileServicesTest, OnlyRegularFilesOpenForReading) {
    ASSERT_EQ(::mkfifo(tmp_.file("bbs/topfiles.idx").c_str(), 0600), 0);
    ::alarm(20);  // a blocking open ends the test program instead of hanging it
    for (const char* mode : {"rb", "rt", "r+b", "a+", "ab", "wb"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(files_.open("Q:\\BBS\\TOPFILES.IDX", mode), nullptr);
    }
    // A file made new takes its name as spelled.
    EXPECT_EQ(files_.open("Q:\\BBS\\topfiles.idx", "wtx"), nullptr);
    for (const char* mode : {"rb", "rt", "r+b", "w+b"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(files_.open("/dev/zero", mode), nullptr);
    }
    ::alarm(0);
    EXPECT_TRUE(tmp_.exists("bbs/topfiles.idx"));
    std::unique_ptr<Stream> regular = files_.open("Q:\\BBS\\TOPFILES.ASC", "rb");
    ASSERT_NE(regular, nullptr);
    char bytes[4] = {};
    EXPECT_EQ(regular->read(bytes, sizeof bytes), 3u);
}

// "x" makes a new file and refuses whatever stands at the name. The name is
// taken as spelled, with no search for another spelling, so that making a
// file never lists its directory: another spelling stays as it is.
TEST_F(LocalFileServicesTest, AnExclusiveOpenMakesANewFileOnly) {
    ASSERT_EQ(::symlink(tmp_.file("bbs/meridex.ini").c_str(), tmp_.file("bbs/LINK").c_str()), 0);
    ASSERT_EQ(::symlink(tmp_.file("bbs/none").c_str(), tmp_.file("bbs/DANGLING").c_str()), 0);
    EXPECT_EQ(files_.open("Q:\\BBS\\LINK", "wtx"), nullptr);
    EXPECT_EQ(files_.open("Q:\\BBS\\DANGLING", "wbx"), nullptr);
    EXPECT_EQ(files_.open("Q:\\bbs\\topfiles.asc", "wbx"), nullptr);
    EXPECT_FALSE(tmp_.exists("bbs/none"));
    EXPECT_EQ(tmp_.read("bbs/meridex.ini"), "[Quorvik]\r\n");
    EXPECT_EQ(tmp_.read("bbs/topfiles.asc"), "old");
    std::unique_ptr<Stream> spelled = files_.open("Q:\\BBS\\TOPFILES.ASC", "wbx");
    ASSERT_NE(spelled, nullptr);
    EXPECT_EQ(spelled->close(), 0);
    EXPECT_EQ(tmp_.read("bbs/topfiles.asc"), "old");
    EXPECT_TRUE(tmp_.exists("bbs/TOPFILES.ASC"));
    std::unique_ptr<Stream> made = files_.open("Q:\\BBS\\NEW.TXT", "wtx");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->puts("a\n"));
    EXPECT_EQ(made->close(), 0);
    EXPECT_EQ(tmp_.read("bbs/NEW.TXT"), "a\r\n");
}

TEST_F(LocalFileServicesTest, RenameResolvesBothSides) {
    // A new name is made as spelled.
    tmp_.write("bbs/1a2b3c", "copy");
    EXPECT_EQ(files_.rename("Q:\\BBS\\1A2B3C", "Q:\\BBS\\NEW.INI"), 0);
    EXPECT_EQ(tmp_.readIfReadable("bbs/NEW.INI"), "copy");
    EXPECT_FALSE(tmp_.exists("bbs/1a2b3c"));

    // An existing DOS name is replaced under its own spelling: the copy
    // takes the settings file's place in one step.
    EXPECT_EQ(files_.rename("Q:\\BBS\\NEW.INI", "Q:\\BBS\\MERIDEX.INI"), 0);
    EXPECT_EQ(tmp_.readIfReadable("bbs/meridex.ini"), "copy");
    EXPECT_FALSE(tmp_.exists("bbs/MERIDEX.INI"));
    EXPECT_FALSE(tmp_.exists("bbs/NEW.INI"));

    // A read-only file is not replaced, as it would not be deleted.
    tmp_.write("bbs/copy", "again");
    ASSERT_EQ(files_.setAttributes("Q:\\BBS\\MERIDEX.INI", dosattr::kReadOnly), 0);
    EXPECT_EQ(files_.rename("Q:\\BBS\\COPY", "Q:\\BBS\\MERIDEX.INI"), -1);
    EXPECT_EQ(tmp_.readIfReadable("bbs/meridex.ini"), "copy");
    EXPECT_TRUE(tmp_.exists("bbs/copy"));
    ASSERT_EQ(files_.setAttributes("Q:\\BBS\\MERIDEX.INI", 0), 0);

    EXPECT_EQ(files_.rename("Q:\\BBS\\MISSING", "Q:\\BBS\\OTHER"), -1);
    EXPECT_EQ(files_.rename("Q:\\BBS\\MERIDEX.INI", "Q:\\NODIR\\MERIDEX.INI"), -1);
    EXPECT_TRUE(tmp_.exists("bbs/meridex.ini"));
}

TEST_F(LocalFileServicesTest, AReplacedFileKeepsItsPermissionsAndGroup) {
    // The board's file is shared with the BBS's group; its new copy, made by
    // the sysop's tool with the default mode, takes its place.
    tmp_.write("bbs/topfiles.idx", "old");
    const std::string old = tmp_.path() + "/bbs/topfiles.idx";
    ASSERT_EQ(::chmod(old.c_str(), 0660), 0);
    const gid_t group = ::getegid() == 0 ? 12345 : ::getegid();
    if (::getuid() == 0) {
        ASSERT_EQ(::chown(old.c_str(), 4321, group), 0);
    }
    tmp_.write("bbs/1a2b3c", "new");
    ASSERT_EQ(::chmod((tmp_.path() + "/bbs/1a2b3c").c_str(), 0600), 0);
    ASSERT_EQ(files_.rename("Q:\\BBS\\1A2B3C", "Q:\\BBS\\TOPFILES.IDX"), 0);

    struct stat now {};
    ASSERT_EQ(::stat(old.c_str(), &now), 0);
    EXPECT_EQ(tmp_.readIfReadable("bbs/topfiles.idx"), "new");
    EXPECT_EQ(now.st_mode & 07777, 0660u);
    EXPECT_EQ(now.st_gid, group);
    if (::getuid() == 0) {
        EXPECT_EQ(now.st_uid, 4321u);
    }
}

TEST_F(LocalFileServicesTest, FindFirstAndNextWalkTheMatches) {
    tmp_.write("bbs/topfiles.1", "12345");
    ASSERT_TRUE(tmp_.setTime("bbs/topfiles.1", 1000000000));
    DirEntry entry;
    std::unique_ptr<DirectorySearch> search = files_.findFirst("Q:\\BBS\\TOPFILES.*", 0, entry);
    ASSERT_TRUE(search);
    EXPECT_EQ(entry.name, "topfiles.1");
    EXPECT_EQ(entry.size, 5u);
    EXPECT_EQ(entry.attributes, dosattr::kArchive);
    std::tm local{};
    const std::time_t moment = 1000000000;
    ASSERT_TRUE(::localtime_r(&moment, &local));
    EXPECT_EQ(entry.dosDate,
              ((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    EXPECT_EQ(entry.dosTime, (local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    ASSERT_TRUE(search->next(entry));
    EXPECT_EQ(entry.name, "topfiles.asc");
    EXPECT_FALSE(search->next(entry));
    EXPECT_FALSE(search->next(entry));

    EXPECT_EQ(files_.findFirst("Q:\\BBS\\*.XYZ", 0x37, entry), nullptr);
    EXPECT_EQ(files_.findFirst("Q:\\NONE\\*.*", 0x37, entry), nullptr);
}

// Each failed open, rename or remove leaves the reason for the sysop; an
// open that succeeds clears it. Paths on a drive that is not mapped are kept for
// the report at exit, each once.
TEST_F(LocalFileServicesTest, AFailureLeavesItsReasonAndUnmappedDrivesAreKept) {
    ScopedEnv noDrive("DOSDRIVE_Z", std::nullopt);
    ScopedEnv noLowerDrive("DOSDRIVE_z", std::nullopt);
    EXPECT_EQ(files_.lastFailure(), "");
    EXPECT_FALSE(files_.open("Q:\\BBS\\TOPFILES.IDX", "rb"));
    EXPECT_EQ(files_.lastFailure(), tmp_.file("bbs/TOPFILES.IDX") + ": No such file or directory");
    EXPECT_TRUE(files_.open("Q:\\BBS\\MERIDEX.INI", "rb"));
    EXPECT_EQ(files_.lastFailure(), "");
    EXPECT_NE(files_.rename("Q:\\BBS\\GONE", "Q:\\BBS\\NEW"), 0);
    EXPECT_EQ(files_.lastFailure(), tmp_.file("bbs/GONE") + ": No such file or directory");
    chmod(tmp_.file("bbs/topfiles.asc").c_str(), 0444);
    EXPECT_NE(files_.remove("Q:\\BBS\\TOPFILES.ASC"), 0);
    EXPECT_EQ(files_.lastFailure(), tmp_.file("bbs/topfiles.asc") + ": the file is read-only");

    EXPECT_FALSE(files_.open("Z:\\PB\\ENGLISH.PBL", "rb"));
    EXPECT_EQ(files_.lastFailure(),
              "Z:\\PB\\ENGLISH.PBL: drive Z: is not mapped (set DOSDRIVE_Z to its directory)");
    EXPECT_NE(files_.access("Z:\\PB\\LOGO.ANS", 0), 0);
    EXPECT_NE(files_.access("Z:\\PB\\ENGLISH.PBL", 0), 0);
    EXPECT_NE(files_.access("Q:\\BBS\\LOGO.ANS", 0), 0);
    EXPECT_EQ(files_.unmappedDrivePaths(),
              (std::vector<std::string>{"Z:\\PB\\ENGLISH.PBL", "Z:\\PB\\LOGO.ANS"}));
    EXPECT_EQ(files_.nativePath("q:\\bbs\\Meridex.ini"), tmp_.file("bbs/meridex.ini"));
}

TEST_F(LocalFileServicesTest, EnvironmentAndTime) {
    ScopedEnv set("QV_TEST_VALUE", std::string("C:\\TEMP"));
    ScopedEnv empty("QV_TEST_EMPTY", std::string());
    ScopedEnv unset("QV_TEST_UNSET", std::nullopt);
    EXPECT_EQ(files_.getEnv("QV_TEST_VALUE"), "C:\\TEMP");
    EXPECT_EQ(files_.getEnv("QV_TEST_EMPTY"), "");
    EXPECT_EQ(files_.getEnv("QV_TEST_UNSET"), std::nullopt);

    const auto before = static_cast<std::uint32_t>(std::time(nullptr));
    const std::uint32_t now = files_.time();
    EXPECT_GE(now, before);
    EXPECT_LE(now, before + 2);
}

}  // namespace
}  // namespace qv
