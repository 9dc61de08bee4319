// DOS attributes read from and written to Linux files.
#include "dos/DosAttributes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

// Checks attribute reading and writing against real files in a scratch directory, with one table
// of cases for each direction. Every row sets the file's mode with chmod before the call, so
// neither the umask nor an earlier row decides the outcome. Reads are compared with the expected
// attribute byte, writes with the permission bits left on the file.
struct AttributeCase {
    const char* name;
    bool directory;
    mode_t permissions;
    std::uint8_t expected;
};

TEST(DosAttributes, FollowFromTheFile) {
    using namespace dosattr;
    const AttributeCase cases[] = {
        {"PLAIN.TXT", false, 0644, kArchive},
        {"LOCKED.TXT", false, 0444, kArchive | kReadOnly},
        {"GROUPW.TXT", false, 0464, kArchive | kReadOnly},  // the owner may not write
        {".hidden", false, 0644, kArchive | kHidden},
        {"SUB", true, 0755, kDirectory},
        {".hiddendir", true, 0755, kDirectory | kHidden},
        {"LOCKEDDIR", true, 0555, kDirectory | kReadOnly},
    };
    ScratchDirectory tmp;
    for (const AttributeCase& c : cases) {
        if (c.directory) {
            tmp.makeDirectory(c.name);
        } else {
            tmp.write(c.name, "x");
        }
        ASSERT_EQ(::chmod(tmp.file(c.name).c_str(), c.permissions), 0);
        // Starts with every bit set, so a read that only adds bits, or leaves the output alone,
        // fails the comparison.
        std::uint8_t attributes = 0xFF;
        ASSERT_EQ(readDosAttributes(tmp.file(c.name), attributes), 0) << c.name;
        EXPECT_EQ(int(attributes), int(c.expected)) << c.name;
    }
    // A failed read must leave the caller's variable as it was.
    std::uint8_t untouched = 0x5A;
    EXPECT_EQ(readDosAttributes(tmp.file("MISSING"), untouched), -1);
    EXPECT_EQ(untouched, 0x5A);
}

struct WriteCase {
    mode_t before;
    std::uint8_t attributes;
    mode_t after;
};

TEST(DosAttributes, OnlyReadOnlyChangesThePermissions) {
    using namespace dosattr;
    const WriteCase cases[] = {
        {0664, kReadOnly, 0444},  // every write bit goes
        {0666, kReadOnly | kArchive, 0444},
        {0444, 0, 0644},  // the owner gets write back
        {0444, kArchive | kHidden | kSystem, 0644},
        {0640, kArchive, 0640},  // already writable: unchanged
        {0600, kHidden, 0600},   // hidden cannot be set
    };
    ScratchDirectory tmp;
    tmp.write("F.TXT", "x");
    for (const WriteCase& c : cases) {
        ASSERT_EQ(::chmod(tmp.file("F.TXT").c_str(), c.before), 0);
        // Clearing read-only adds the owner's write bit alone: 0444 | 0200 is 0644. A 0664 file
        // made read-only and then writable again therefore ends as 0644, without its group write.
        EXPECT_EQ(writeDosAttributes(tmp.file("F.TXT"), c.attributes), 0);
        EXPECT_EQ(tmp.permissions("F.TXT"), c.after)
            << std::oct << c.before << " with " << int(c.attributes);
    }
    EXPECT_EQ(writeDosAttributes(tmp.file("MISSING"), 0), -1);
}

TEST(DosAttributes, LastComponentOfAPath) {
    EXPECT_EQ(lastComponentOf("/a/b/c.txt"), "c.txt");
    // A trailing separator does not make the last component empty.
    EXPECT_EQ(lastComponentOf("/a/.b/"), ".b");
    EXPECT_EQ(lastComponentOf("name"), "name");
    EXPECT_EQ(lastComponentOf("/"), "");  // the root has no name
}

}  // namespace
}  // namespace qv
