// What quorvik-console says on standard error at exit.
#include "bindings/console/ExitReport.h"

#include <gtest/gtest.h>

#include "formats/TopFilesIndex.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

// Checks the text that exitReport() builds from the environment, the top-files index and the paths
// that a LocalFileServices could not map to a directory. The second argument is false for a start
// that failed, which makes the report look for the reason. The services object gathers the
// unmapped paths, so files must be asked for before the report is made.
TEST(ExitReport, AStartThatFailedSaysWhy) {
    ScratchDirectory tmp;
    tmp.makeDirectory("bbs");
    const std::string indexPath = tmp.file("bbs/TOPFILES.IDX");
    struct Case {
        const char* what;
        std::optional<std::string> proboard;
        std::string index;  // the index's bytes; "-" for none
        std::string report;
    };
    const Case cases[] = {
        {"no PROBOARD", std::nullopt, "-",
         "quorvik-console: cannot start\n"
         "  PROBOARD is not set: set it to the BBS system directory\n"},
        {"no index", tmp.file("bbs"), "-",
         "quorvik-console: cannot start without the top-files index\n  " + indexPath +
             ": No such file or directory\n  Run 'qelutil TF' to build it.\n"},
        {"an index without a whole record", tmp.file("bbs"), std::string(66, 'x'),
         "quorvik-console: cannot start without the top-files index\n  " + indexPath +
             ": holds no entries\n  Run 'qelutil TF' to build it.\n"},
        {"an index with an entry: nothing to add", tmp.file("bbs"),
         std::string(topfiles::kRecordSize, 'x'), ""},
    };
    for (const Case& c : cases) {
        ScopedEnv proboard("PROBOARD", c.proboard);
        // The cases share one path, so the index of the case before must go first; a failed remove
        // just means there was none.
        std::remove(indexPath.c_str());
        if (c.index != "-") {
            tmp.write("bbs/TOPFILES.IDX", c.index);
        }
        LocalFileServices files;
        EXPECT_EQ(exitReport(files, false), c.report) << c.what;
    }
}

TEST(ExitReport, FilesOnADriveThatIsNotMappedAreNamedByDrive) {
    // Both spellings are cleared, so that a mapping in the environment of the test run cannot make
    // these paths resolve.
    ScopedEnv noC("DOSDRIVE_C", std::nullopt);
    ScopedEnv noLowerC("DOSDRIVE_c", std::nullopt);
    ScopedEnv noD("DOSDRIVE_D", std::nullopt);
    ScopedEnv noLowerD("DOSDRIVE_d", std::nullopt);
    LocalFileServices files;
    // With no file asked for yet there is nothing to report.
    EXPECT_EQ(exitReport(files, true), "");
    files.access("C:\\PB\\TXT\\QVHELP.AVT", 0);
    files.open("d:\\LANG\\DEUTSCH.PBL", "rb");
    // The third miss is on drive C again, in lower case. It joins the C: group ahead of the D:
    // path, so grouping ignores case, while each path is printed as it was given.
    files.access("c:\\PB\\TXT\\QVHELP.ANS", 0);
    EXPECT_EQ(exitReport(files, true),
              "quorvik-console: not found, because drive C: is not mapped (set DOSDRIVE_C to its "
              "directory):\n"
              "  C:\\PB\\TXT\\QVHELP.AVT\n"
              "  c:\\PB\\TXT\\QVHELP.ANS\n"
              "quorvik-console: not found, because drive D: is not mapped (set DOSDRIVE_D to its "
              "directory):\n"
              "  d:\\LANG\\DEUTSCH.PBL\n");
}

}  // namespace
}  // namespace qv
