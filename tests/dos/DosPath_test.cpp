// DOS path resolution: separators, drives, and names found ignoring case.
#include "dos/DosPath.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

// A board as it arrives from a DOS disk: directories and files in lower or
// mixed case, and one directory with three spellings of the same DOS name.
class DosPathTest : public ::testing::Test {
  protected:
    DosPathTest() : drive_("DOSDRIVE_Q", tmp_.path()) {
        tmp_.makeDirectory("bbs");
        tmp_.write("bbs/config.pro", "x");
        tmp_.write("bbs/Topfiles.asc", "x");
        tmp_.makeDirectory("menus");
        tmp_.write("menus/Menu.txt", "x");
        tmp_.write("menus/menu.TXT", "x");
        tmp_.write("menus/MENU.txt", "x");
    }

    ScratchDirectory tmp_;
    ScopedEnv drive_;
};

struct ResolveCase {
    const char* dosPath;  // below drive Q:, or "@" for the scratch directory's Linux path
    LastComponent last;
    const char* expected;  // relative to the scratch directory; null for none
};

TEST_F(DosPathTest, ResolvesDosPathsToLinuxPaths) {
    constexpr auto kExist = LastComponent::kMustExist;
    constexpr auto kNew = LastComponent::kMayBeNew;
    constexpr auto kMade = LastComponent::kNew;
    const ResolveCase cases[] = {
        {"Q:\\BBS\\CONFIG.PRO", kExist, "bbs/config.pro"},
        {"q:/bbs/config.pro", kExist, "bbs/config.pro"},
        {"Q:\\\\BBS\\\\CONFIG.PRO", kExist, "bbs/config.pro"},  // doubled separators
        {"Q:/BBS\\/CONFIG.PRO", kExist, "bbs/config.pro"},      // mixed separators
        {"Q:BBS\\CONFIG.PRO", kExist, "bbs/config.pro"},        // drive-relative
        {"Q:\\BBS\\", kExist, "bbs"},                           // trailing separator
        {"Q:\\BBS\\CONFIG.PRO\\", kExist, nullptr},  // a trailing separator names a directory
        {"Q:\\BBS\\CONFIG.PRO/", kNew, nullptr},     // so a file there is not reused
        {"Q:\\BBS\\NEW\\", kNew, nullptr},           // nor a new file made
        {"Q:\\BBS\\MISSING.TXT", kExist, nullptr},
        {"Q:\\BBS\\NEW.TXT", kNew, "bbs/NEW.TXT"},             // created as spelled
        {"Q:\\BBS\\TOPFILES.ASC", kNew, "bbs/Topfiles.asc"},   // existing match reused
        {"Q:\\BBS\\TOPFILES.ASC", kMade, "bbs/TOPFILES.ASC"},  // made new: as spelled
        {"q:\\bbs\\NEW.TXT", kMade, "bbs/NEW.TXT"},            // its directories found
        {"Q:\\NODIR\\NEW.TXT", kMade, nullptr},
        {"Q:\\NODIR\\NEW.TXT", kNew, nullptr},              // directories must exist
        {"Q:\\BBS\\CONFIG.PRO\\X", kNew, nullptr},          // a file is no directory
        {"Q:\\MENUS\\Menu.txt", kExist, "menus/Menu.txt"},  // exact spelling first
        {"Q:\\MENUS\\MENU.TXT", kExist, "menus/MENU.txt"},  // else smallest match
        {"Q:\\MENUS\\menu.txt", kNew, "menus/MENU.txt"},
        {"Q:\\BBS\\..\\MENUS\\menu.TXT", kExist, "bbs/../menus/menu.TXT"},
        {"R:\\BBS\\CONFIG.PRO", kExist, nullptr},  // drive not mapped
        {"R:\\NEW.TXT", kNew, nullptr},
        {"@/BBS/CONFIG.PRO", kExist, "bbs/config.pro"},  // absolute Linux path
        {"@\\bbs\\Config.Pro", kExist, "bbs/config.pro"},
    };
    for (const ResolveCase& c : cases) {
        std::string dosPath = c.dosPath;
        if (dosPath[0] == '@') {
            dosPath = tmp_.path() + dosPath.substr(1);
        }
        SCOPED_TRACE(dosPath);
        std::optional<std::string> resolved = resolveDosPath(dosPath, c.last);
        if (c.expected == nullptr) {
            EXPECT_FALSE(resolved) << *resolved;
        } else {
            ASSERT_TRUE(resolved);
            EXPECT_EQ(*resolved, tmp_.file(c.expected));
        }
    }
}

TEST_F(DosPathTest, DriveAloneIsItsDirectory) {
    EXPECT_EQ(resolveDosPath("Q:"), tmp_.path());
    EXPECT_EQ(resolveDosPath("q:\\"), tmp_.path());
}

TEST_F(DosPathTest, DotDotNeverLeavesTheDrive) {
    // Drive Q: is the scratch directory; as in DOS, nothing lies above its root.
    const std::string scratchName = tmp_.path().substr(tmp_.path().rfind('/') + 1);
    const std::string above = "Q:\\..\\" + scratchName + "\\BBS\\CONFIG.PRO";
    EXPECT_FALSE(resolveDosPath(above));
    EXPECT_FALSE(resolveDosPath("Q:\\BBS\\..\\..\\" + scratchName + "\\BBS\\NEW.TXT",
                                LastComponent::kMayBeNew));
    EXPECT_FALSE(resolveDosPath("Q:.."));
    // Down and up again inside the drive is fine, and so is a Linux path.
    EXPECT_EQ(resolveDosPath("Q:\\BBS\\..\\BBS\\CONFIG.PRO"), tmp_.file("bbs/../bbs/config.pro"));
    EXPECT_EQ(resolveDosPath(tmp_.path() + "/../" + scratchName + "/BBS/CONFIG.PRO"),
              tmp_.path() + "/../" + scratchName + "/bbs/config.pro");
}

TEST_F(DosPathTest, EmptyPathResolvesToNothing) {
    EXPECT_FALSE(resolveDosPath(""));
}

TEST_F(DosPathTest, PathWithANulByteResolvesToNothing) {
    // The system would see only "Q:\BBS\CONFIG.PRO" and open that file.
    using namespace std::string_literals;
    EXPECT_FALSE(resolveDosPath("Q:\\BBS\\CONFIG.PRO\0.BAK"s));
    EXPECT_FALSE(resolveDosPath("Q:\\BBS\\CONFIG.PRO\0.BAK"s, LastComponent::kMayBeNew));
}

TEST(DosDrive, VariableMayCarryEitherCaseAndMustNotBeEmpty) {
    ScopedEnv upper("DOSDRIVE_M", std::nullopt);
    ScopedEnv lower("DOSDRIVE_m", std::string("/lower"));
    EXPECT_EQ(dosDriveDirectory('M'), "/lower");
    {
        ScopedEnv set("DOSDRIVE_M", std::string("/upper"));
        EXPECT_EQ(dosDriveDirectory('m'), "/upper");  // the upper-case name wins
    }
    ScopedEnv empty("DOSDRIVE_m", std::string());
    EXPECT_FALSE(dosDriveDirectory('M'));
    EXPECT_FALSE(dosDriveDirectory('1'));
}

// Restores the working directory at the end of the scope.
class ScopedWorkingDirectory {
  public:
    explicit ScopedWorkingDirectory(const std::string& path) {
        char* old = ::getcwd(nullptr, 0);
        if (old != nullptr) {
            old_ = old;
            std::free(old);
        }
        EXPECT_EQ(::chdir(path.c_str()), 0);
    }
    ~ScopedWorkingDirectory() { EXPECT_EQ(::chdir(old_.c_str()), 0); }

  private:
    std::string old_;
};

TEST_F(DosPathTest, RelativePathsStartInTheWorkingDirectory) {
    ScopedWorkingDirectory inside(tmp_.path());
    EXPECT_EQ(resolveDosPath("BBS\\CONFIG.PRO"), "bbs/config.pro");
    EXPECT_EQ(resolveDosPath("CONFIG.PRO"), std::nullopt);
    EXPECT_EQ(resolveDosPath("NEW.TXT", LastComponent::kMayBeNew), "NEW.TXT");
    EXPECT_EQ(resolveDosPath(".\\bbs\\TOPFILES.ASC"), "./bbs/Topfiles.asc");
}

}  // namespace
}  // namespace qv
