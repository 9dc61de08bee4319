// qelutil's way out after a fatal error: the log, standard output, code 1.
#include "utility/LogAndExit.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/config/TestFiles.h"

namespace qv {
namespace {

using testing::TestFiles;

TEST(LogAndExitTest, AppendsToTheLogPrintsAndExitsWithOne) {
    ScratchDirectory scratch;
    TestFiles files;
    scratch.write("QELUTIL.LOG", "earlier line\r\n");
    const std::string message = "100% done %s %n\n";  // never taken as a format
    EXPECT_EXIT(logAndExit(files, scratch.file("QELUTIL.LOG"), message),
                ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(scratch.read("QELUTIL.LOG"), "earlier line\r\n100% done %s %n\r\n");
}

TEST(LogAndExitTest, WritesTheMessageToStandardOutputWithoutALog) {
    ScratchDirectory scratch;
    TestFiles files;
    const std::string output = scratch.file("STDOUT");
    // The log's directory does not exist; the message still goes out.
    EXPECT_EXIT(
        {
            if (std::freopen(output.c_str(), "w", stdout) != nullptr) {
                logAndExit(files, scratch.file("missing/QELUTIL.LOG"), "Cannot open %d\n");
            }
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(scratch.read("STDOUT"), "Cannot open %d\n");
}

}  // namespace
}  // namespace qv
