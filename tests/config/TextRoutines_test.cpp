/*
 * Checks the trimming of white space in both string forms, the search for an unused file name and
 * the comparison of two file times. The trim cases run from a table; the other tests work on real
 * files in a scratch directory that comes afresh with the fixture. The routines reach those files
 * through a TestFiles, whose stopped clock and replaced environment variables make the expected
 * names predictable.
 */
#include "config/TextRoutines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "tests/config/TestFiles.h"

namespace qv {
namespace {

using testing::TestFiles;

struct TrimCase {
    std::string input;
    std::string right;  // after trimRight
    std::string left;   // after trimLeft
};

// GoogleTest finds this by argument lookup and prints the input with its control characters
// escaped, not as the raw bytes of the struct.
void PrintTo(const TrimCase& c, std::ostream* out) {
    *out << ::testing::PrintToString(c.input);
}

class TrimTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimTest, StdStringAndCharBufferAgree) {
    const TrimCase& c = GetParam();
    std::string text = c.input;
    EXPECT_EQ(trimRight(text), c.right);
    // Starts from the full input again, whether or not trimRight changed its argument.
    text = c.input;
    EXPECT_EQ(trimLeft(text), c.left);

    // The char overloads need a writable, terminated buffer, which c_str() would not give.
    std::vector<char> buffer(c.input.begin(), c.input.end());
    buffer.push_back('\0');
    EXPECT_STREQ(trimRight(buffer.data()), c.right.c_str());
    buffer.assign(c.input.begin(), c.input.end());
    buffer.push_back('\0');
    EXPECT_STREQ(trimLeft(buffer.data()), c.left.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TrimTest,
    ::testing::Values(TrimCase{"", "", ""},           // nothing to do
                      TrimCase{"abc", "abc", "abc"},  // no white space
                      TrimCase{" \t\n\v\f\rx\r\n \t", " \t\n\v\f\rx", "x\r\n \t"},  // all six kinds
                      TrimCase{"   ", " ", ""},    // only blanks: trimRight keeps the first
                      TrimCase{"\t\n", "\t", ""},  // the kept one is the first, whatever it is
                      TrimCase{"a b  c  ", "a b  c", "a b  c  "},  // inner white space stays
                      TrimCase{"x", "x", "x"},
                      TrimCase{"\xFA\xFA ", "\xFA\xFA", "\xFA\xFA "}));  // high bytes are not space

class UniqueNameTest : public ::testing::Test {
  protected:
    ScratchDirectory scratch;
    TestFiles files;
    // Must be declared after scratch, since members are initialised in order of declaration.
    std::string prefix = scratch.path() + "/";

    // A stopped clock puts repeated calls in the same second, so only existing files can push the
    // name on from 5A0000F0.
    void SetUp() override { files.clock = 0x5A0000F0u; }
    static std::string hex(std::uint32_t value) {
        char text[16];
        std::snprintf(text, sizeof text, "%X", value);
        return text;
    }
};

TEST_F(UniqueNameTest, GivesTheHexOfTheTimeAndLeavesNoFile) {
    std::optional<std::string> name = uniqueName(files, prefix);
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, prefix + "5A0000F0");
    EXPECT_TRUE(scratch.names().empty());
}

// On a file system with case, opening 5A0000F1 would miss the lower-case file, so F2 comes out
// only if the lookup ignores case.
TEST_F(UniqueNameTest, SkipsNamesThatExistEvenInAnotherCase) {
    scratch.write("5A0000F0", "taken");
    scratch.write("5a0000f1", "taken too");  // DOS names have no case
    std::optional<std::string> name = uniqueName(files, prefix);
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, prefix + "5A0000F2");
}

TEST_F(UniqueNameTest, TwoCallsInOneSecondGiveDifferentNamesOnceTheFirstIsMade) {
    std::optional<std::string> first = uniqueName(files, prefix);
    ASSERT_TRUE(first);
    scratch.write(first->substr(prefix.size()), "");
    std::optional<std::string> second = uniqueName(files, prefix);
    ASSERT_TRUE(second);
    EXPECT_NE(*first, *second);
}

// The taken names run from 5A0000F0 to 5A0001B7, which is F0 plus 199.
TEST_F(UniqueNameTest, GivesNoneAfterTwoHundredTakenNames) {
    for (std::uint32_t i = 0; i < 200; ++i) {
        scratch.write(hex(*files.clock + i), "");
    }
    EXPECT_FALSE(uniqueName(files, prefix));
    scratch.write(hex(*files.clock + 200), "");  // the 201st is never tried
    // Freeing the last name in range shows that offset 199 is still tried, so the limit is exactly
    // 200.
    std::remove(scratch.file(hex(*files.clock + 199)).c_str());
    EXPECT_EQ(uniqueName(files, prefix), prefix + hex(*files.clock + 199));
}

// A free name in a directory that does not exist is no use to a caller, so the result is empty.
TEST_F(UniqueNameTest, GivesNoneWhenTheNameCannotBeCreated) {
    EXPECT_FALSE(uniqueName(files, scratch.path() + "/missing/"));
}

// The twelve levels add 374 characters, more than a path buffer of 260 could hold.
TEST_F(UniqueNameTest, KeepsALongPrefixWhole) {
    std::string deep = scratch.path();
    for (int i = 0; i < 12; ++i) {
        deep += "/a-directory-with-a-long-name-" + std::to_string(i);
        std::filesystem::create_directory(deep);
    }
    std::optional<std::string> name = uniqueName(files, deep + "/");
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, deep + "/5A0000F0");
}

TEST_F(UniqueNameTest, TempFileNameTakesTempThenTmpThenTheCurrentDirectory) {
    scratch.makeDirectory("t1");
    scratch.makeDirectory("t2");
    files.environment["TEMP"] = scratch.file("t1");
    files.environment["TMP"] = scratch.file("t2");
    EXPECT_EQ(tempFileName(files), scratch.file("t1") + "\\5A0000F0");
    // A nullopt entry makes the variable unset; erasing it would let the machine's own TEMP
    // through.
    files.environment["TEMP"] = std::nullopt;
    EXPECT_EQ(tempFileName(files), scratch.file("t2") + "\\5A0000F0");
    files.environment["TMP"] = "";  // set but empty: no directory
    EXPECT_EQ(tempFileName(files), ".\\5A0000F0");
}

class CompareFileTimesTest : public ::testing::Test {
  protected:
    ScratchDirectory scratch;
    TestFiles files;

    // The stamps are set after the writes, which would otherwise renew them. The result is -1 when
    // A is newer, 1 when it is older.
    int compare(int dayA, int hourA, int secondA, int dayB, int hourB, int secondB) {
        scratch.write("A.PLI", "a");
        scratch.write("B.PBL", "b");
        scratch.setTime("A.PLI", 2024, 3, dayA, hourA, 10, secondA);
        scratch.setTime("B.PBL", 2024, 3, dayB, hourB, 10, secondB);
        return compareFileTimes(files, scratch.file("A.PLI"), scratch.file("B.PBL"));
    }
};

// Seconds count in steps of two, as in DOS file times: 0 and 1 share step 0, while 4 is step 2.
TEST_F(CompareFileTimesTest, OrdersByDateThenTime) {
    struct Case {
        int dayA, hourA, secondA, dayB, hourB, secondB, expected;
    };
    const Case cases[] = {
        {5, 12, 0, 5, 12, 0, 0},   // same stamp
        {5, 12, 1, 5, 12, 0, 0},   // within one two-second step
        {5, 12, 4, 5, 12, 0, -1},  // a newer by time
        {5, 11, 0, 5, 12, 0, 1},   // a older by time
        {6, 1, 0, 5, 23, 0, -1},   // a's later date wins over its earlier time
        {4, 23, 0, 5, 1, 0, 1},    // a's earlier date wins over its later time
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compare(c.dayA, c.hourA, c.secondA, c.dayB, c.hourB, c.secondB), c.expected)
            << "a: day " << c.dayA << " " << c.hourA << "h " << c.secondA << "s, b: day " << c.dayB
            << " " << c.hourB << "h " << c.secondB << "s";
    }
}

// .HIDDEN is a day newer, hence -1. A DOS-style search leaves hidden files out unless asked for
// them.
TEST_F(CompareFileTimesTest, FindsHiddenAndReadOnlyFiles) {
    scratch.write(".HIDDEN", "a");
    scratch.write("LOCKED", "b");
    scratch.setTime(".HIDDEN", 2024, 1, 2, 0, 0, 0);
    scratch.setTime("LOCKED", 2024, 1, 1, 0, 0, 0);
    scratch.setReadOnly("LOCKED");
    EXPECT_EQ(compareFileTimes(files, scratch.file(".HIDDEN"), scratch.file("LOCKED")), -1);
}

}  // namespace
}  // namespace qv
