// The line that says why a DOS path could not be opened.
#include "dos/DosPathFailure.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

struct FailureCase {
    const char* dosPath;
    LastComponent last;
    bool forWriting;
    int errorNumber;
    const char* expected;  // "@" stands for the directory of drive Q:
};

TEST(DescribeDosPathFailure, NamesTheLinuxPathTriedAndTheReason) {
    ScratchDirectory tmp;
    ScopedEnv driveQ("DOSDRIVE_Q", tmp.path());
    ScopedEnv noDriveX("DOSDRIVE_X", std::nullopt);
    ScopedEnv noDriveLowerX("DOSDRIVE_x", std::nullopt);
    tmp.makeDirectory("pb");
    tmp.write("pb/config.pro", "x");
    tmp.write("pb/locked.idx", "x");
    chmod(tmp.file("pb/locked.idx").c_str(), 0444);
    mkfifo(tmp.file("pb/fifo.idx").c_str(), 0644);
    constexpr auto kExist = LastComponent::kMustExist;
    constexpr auto kNew = LastComponent::kMayBeNew;
    const FailureCase cases[] = {
        // Found as far as pb (any case); the rest as spelled.
        {"Q:\\PB\\TXT\\TOPFILES.ASC", kExist, false, 0,
         "@/pb/TXT/TOPFILES.ASC: No such file or directory"},
        {"Q:\\PB\\MISSING.PB", kExist, false, 0, "@/pb/MISSING.PB: No such file or directory"},
        {"x:\\pb\\CONFIG.PRO", kExist, false, 0,
         "x:\\pb\\CONFIG.PRO: drive X: is not mapped (set DOSDRIVE_X to its directory)"},
        {"Q:\\..\\etc", kExist, false, 0, "@/../etc: climbs above the root of its drive"},
        // A file where a directory is wanted.
        {"Q:\\PB\\CONFIG.PRO\\", kExist, false, 0, "@/pb/config.pro: Not a directory"},
        {"Q:\\PB", kExist, false, ENOENT, "@/pb: Is a directory"},
        {"Q:\\PB\\LOCKED.IDX", kExist, true, EACCES, "@/pb/locked.idx: the file is read-only"},
        // Reads take regular files only.
        {"Q:\\PB\\FIFO.IDX", kExist, false, EINVAL, "@/pb/fifo.idx: not a regular file (a FIFO)"},
        {"Q:\\PB\\CONFIG.PRO", kExist, false, EMFILE, "@/pb/config.pro: Too many open files"},
        {"Q:\\PB\\NEW.IDX", kNew, true, ENOSPC, "@/pb/NEW.IDX: No space left on device"},
        {"", kExist, false, 0, "an empty path: No such file or directory"},
    };
    for (const FailureCase& c : cases) {
        std::string expected = c.expected;
        if (const std::size_t at = expected.find('@'); at != std::string::npos) {
            expected.replace(at, 1, tmp.path());
        }
        EXPECT_EQ(describeDosPathFailure(c.dosPath, c.last, c.forWriting, c.errorNumber), expected)
            << c.dosPath;
    }
}

// Only a file that is not there, or a directory on its way that is not, is
// an absence; whatever else stopped the open is not.
TEST(IsAbsenceFailure, OnlyWhatDoesNotExist) {
    ScratchDirectory tmp;
    ScopedEnv driveQ("DOSDRIVE_Q", tmp.path());
    ScopedEnv noDriveX("DOSDRIVE_X", std::nullopt);
    tmp.makeDirectory("pb");
    tmp.write("pb/config.pro", "x");
    const struct {
        const char* dosPath;
        int errorNumber;
        bool absent;
    } cases[] = {
        {"Q:\\PB\\MISSING.IDX", ENOENT, true},
        {"Q:\\NOPE\\TOPFILES.IDX", ENOENT, true},
        {"X:\\PB\\TOPFILES.IDX", ENOENT, false},        // an unmapped drive
        {"Q:\\PB", EISDIR, false},                      // there, but a directory
        {"Q:\\PB\\CONFIG.PRO", EACCES, false},          // there, but not readable
        {"Q:\\PB\\CONFIG.PRO\\X.IDX", ENOTDIR, false},  // a file on the way
        {"", ENOENT, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isAbsenceFailure(c.dosPath, LastComponent::kMustExist, c.errorNumber), c.absent)
            << c.dosPath;
    }
}

}  // namespace
}  // namespace qv
