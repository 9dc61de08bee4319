// Find first/next: DOS patterns over a directory, selected by the
// attribute mask as DOS selects entries.
#include "dos/DosDirectory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "dos/DosAttributes.h"
#include "dos/DosTime.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

using Names = std::vector<std::string>;

// A system directory with a hidden file, a read-only file and a
// subdirectory, in mixed case as files copied from DOS arrive.
class DosDirectoryTest : public ::testing::Test {
  protected:
    DosDirectoryTest() : drive_("DOSDRIVE_Q", tmp_.path()) {
        tmp_.makeDirectory("bbs");
        tmp_.write("bbs/TOPFILES.ASC", "0123456789");
        tmp_.write("bbs/topfiles.idx", "");
        tmp_.write("bbs/ENGLISH.PBL", "");
        tmp_.write("bbs/english.pli", "");
        tmp_.write("bbs/.hidden", "");
        tmp_.write("bbs/readonly.txt", "");
        ::chmod(tmp_.file("bbs/readonly.txt").c_str(), 0444);
        tmp_.makeDirectory("bbs/Sub");
    }

    Names find(const std::string& pattern, std::uint8_t mask) {
        Names names;
        for (const DosDirEntry& entry : findDosEntries(pattern, mask)) {
            names.push_back(entry.name);
        }
        return names;
    }

    ScratchDirectory tmp_;
    ScopedEnv drive_;
};

struct FindCase {
    const char* pattern;
    std::uint8_t mask;
    Names expected;
};

TEST_F(DosDirectoryTest, PatternAndMaskSelectEntries) {
    using namespace dosattr;
    const Names plain = {"ENGLISH.PBL", "TOPFILES.ASC", "english.pli", "readonly.txt",
                         "topfiles.idx"};
    const FindCase cases[] = {
        {"Q:\\BBS\\*.*", 0, plain},
        {"Q:\\BBS\\*.*", kReadOnly | kArchive, plain},  // these bits never exclude
        {"Q:\\BBS\\*.*",
         kDirectory,
         {".", "..", "ENGLISH.PBL", "Sub", "TOPFILES.ASC", "english.pli", "readonly.txt",
          "topfiles.idx"}},
        {"Q:\\BBS\\*.*",
         kHidden,
         {".hidden", "ENGLISH.PBL", "TOPFILES.ASC", "english.pli", "readonly.txt", "topfiles.idx"}},
        {"Q:\\BBS\\*.*",
         0x37,
         {".", "..", ".hidden", "ENGLISH.PBL", "Sub", "TOPFILES.ASC", "english.pli", "readonly.txt",
          "topfiles.idx"}},
        {"Q:\\BBS\\TOPFILES.*", 0, {"TOPFILES.ASC", "topfiles.idx"}},
        {"q:/bbs//*.PLI", 0, {"english.pli"}},
        {"Q:\\BBS\\english.PBL", 0, {"ENGLISH.PBL"}},
        {"Q:\\BBS\\SUB", 0, {}},  // a directory only when asked for
        {"Q:\\BBS\\SUB", kDirectory, {"Sub"}},
        {"Q:\\BBS\\*.*", kVolume, {}},  // there are no volume labels
        {"Q:\\BBS\\*.XYZ", 0x37, {}},
        {"Q:\\NONE\\*.*", 0x37, {}},
        {"R:\\BBS\\*.*", 0x37, {}},                 // drive not mapped
        {"Q:\\BBS\\", 0x37, {}},                    // no name to match
        {"Q:*.*", kDirectory, {".", "..", "bbs"}},  // the drive's own directory
    };
    for (const FindCase& c : cases) {
        EXPECT_EQ(find(c.pattern, c.mask), c.expected) << c.pattern << " mask " << int(c.mask);
    }
}

// A name without wildcards is tried as spelled first: there, it is the one
// entry (and the directory is not listed); else every spelling of it is.
TEST_F(DosDirectoryTest, ANameThatExistsAsSpelledIsTheOneEntry) {
    tmp_.write("bbs/topfiles.asc", "another spelling");
    EXPECT_EQ(find("Q:\\BBS\\TOPFILES.ASC", 0), (Names{"TOPFILES.ASC"}));
    EXPECT_EQ(find("Q:\\BBS\\topfiles.asc", 0), (Names{"topfiles.asc"}));
    EXPECT_EQ(find("Q:\\BBS\\TopFiles.Asc", 0), (Names{"TOPFILES.ASC", "topfiles.asc"}));
    EXPECT_EQ(find("Q:\\bbs\\Sub", 0), (Names{}));  // as spelled, but a directory
}

TEST_F(DosDirectoryTest, EntriesCarryAttributesSizeAndStamp) {
    ASSERT_TRUE(tmp_.setTime("bbs/TOPFILES.ASC", 1000000000));
    std::vector<DosDirEntry> found = findDosEntries("Q:\\BBS\\*.*", 0x37);
    auto named = [&](const std::string& name) {
        for (const DosDirEntry& entry : found) {
            if (entry.name == name) {
                return entry;
            }
        }
        ADD_FAILURE() << name << " not found";
        return DosDirEntry{};
    };
    const DosDirEntry asc = named("TOPFILES.ASC");
    EXPECT_EQ(asc.attributes, dosattr::kArchive);
    EXPECT_EQ(asc.size, 10u);
    const std::optional<DosStamp> stamp = dosStampOfFile(tmp_.file("bbs/TOPFILES.ASC"));
    ASSERT_TRUE(stamp);
    EXPECT_EQ(asc.dosDate, stamp->date);
    EXPECT_EQ(asc.dosTime, stamp->time);
    EXPECT_EQ(named("readonly.txt").attributes, dosattr::kArchive | dosattr::kReadOnly);
    EXPECT_EQ(named(".hidden").attributes, dosattr::kArchive | dosattr::kHidden);
    EXPECT_EQ(named("Sub").attributes, dosattr::kDirectory);
    EXPECT_EQ(named("Sub").size, 0u);
    EXPECT_EQ(named("..").attributes, dosattr::kDirectory);
}

TEST(DosMask, SelectsAsDos) {
    using namespace dosattr;
    EXPECT_TRUE(dosMaskSelects(0, kArchive | kReadOnly));
    EXPECT_FALSE(dosMaskSelects(0, kHidden | kArchive));
    EXPECT_FALSE(dosMaskSelects(kHidden, kSystem | kHidden));  // both bits are needed
    EXPECT_TRUE(dosMaskSelects(kHidden | kSystem, kSystem | kHidden));
    EXPECT_FALSE(dosMaskSelects(kVolume, kArchive));
}

}  // namespace
}  // namespace qv
