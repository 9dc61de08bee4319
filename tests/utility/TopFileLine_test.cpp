/*
 * Checks the two functions that read lines of the top file list: scanTopFileLine, which takes
 * name, download count and description from between the bars, and isTopFileDataLine, which tells
 * entries from other lines. Both are tested on plain strings, with no board or files. The scan
 * works from left to right and stops at the first mismatch, keeping the fields found so far.
 */
#include "utility/TopFileLine.h"

#include <gtest/gtest.h>

#include "tests/support/TestNames.h"

namespace qv {
namespace {

using std::nullopt;
using std::optional;
using std::string;

// An empty optional means that the scan stopped before that field, which is different from a count
// of 0 or an empty text.
struct LineCase {
    const char* comment;
    string line;
    optional<string> name;
    optional<std::int32_t> downloads;
    optional<string> description;
};

std::ostream& operator<<(std::ostream& os, const LineCase& c) {
    return os << c.comment;
}

class ScanTopFileLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ScanTopFileLine, AssignsWhatThePatternReaches) {
    const LineCase& c = GetParam();
    const TopFileLine fields = scanTopFileLine(c.line);
    EXPECT_EQ(fields.name, c.name);
    EXPECT_EQ(fields.downloads, c.downloads);
    EXPECT_EQ(fields.description, c.description);
}

// Kept apart from the text that follows because a hex escape takes in every hex digit after it:
// "\xB3" "A" written as one literal would be read as a single, longer number.
const string B = "\xB3";

// The name takes up to 12 characters. With ABCDEFGHIJKLM the M is left where a bar must follow, so
// the count and description stay empty. A count beyond 32 bits becomes the nearest limit, and the
// lowest is written as -2147483647 - 1 because 2147483648 does not fit an int. The description
// keeps its trailing blanks and line end, but blanks alone give none. The NUL is added as a string
// of length 1, since a literal would end there.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScanTopFileLine,
    ::testing::Values(
        LineCase{"a line as the host writes it",
                 B + "  1 " + B + " FOO.ZIP      " + B + "   123 " + B + " Foo archive   \n",
                 "FOO.ZIP", 123, "Foo archive   \n"},
        LineCase{"blanks are optional around the bars", B + "1" + B + "A" + B + "5" + B + "x",
                 // The name runs to the next white space, bars included.
                 "A" + B + "5" + B + "x", nullopt, nullopt},
        LineCase{"tabs count as blanks", B + "\t7\t" + B + "\tA.ZIP\t" + B + "\t9\t" + B + "\td",
                 "A.ZIP", 9, "d"},
        LineCase{"the description stops at the next bar",
                 B + " 1 " + B + " A " + B + " 2 " + B + " left " + B + " right", "A", 2, "left "},
        LineCase{"a name of 13 characters leaves the count unread",
                 B + " 1 " + B + " ABCDEFGHIJKLM " + B + " 2 " + B + " d", "ABCDEFGHIJKL", nullopt,
                 nullopt},
        LineCase{"a name of 40 characters", B + " 1 " + B + " " + string(40, 'N') + " " + B,
                 string(12, 'N'), nullopt, nullopt},
        LineCase{"a count of 30 digits saturates",
                 B + " 1 " + B + " A " + B + " " + string(30, '9') + " " + B + " d", "A",
                 2147483647, "d"},
        LineCase{"a negative count of 30 digits saturates",
                 B + " 1 " + B + " A " + B + " -" + string(30, '9') + " " + B + " d", "A",
                 -2147483647 - 1, "d"},
        LineCase{"signs", B + " -1 " + B + " A " + B + " +8 " + B + " d", "A", 8, "d"},
        LineCase{"a sign without digits", B + " 1 " + B + " A " + B + " - " + B + " d", "A",
                 nullopt, nullopt},
        LineCase{"a place that is no number", B + " x " + B + " A " + B + " 1 " + B + " d", nullopt,
                 nullopt, nullopt},
        LineCase{"nothing after the last bar but blanks and the line end",
                 B + " 1 " + B + " A " + B + " 3 " + B + "  \n", "A", 3, nullopt},
        LineCase{"no last bar", B + " 1 " + B + " A " + B + " 3\n", "A", 3, nullopt},
        LineCase{"no bar at all", "   1   FOO.ZIP   12   desc\n", nullopt, nullopt, nullopt},
        LineCase{"a bar only", B, nullopt, nullopt, nullopt},
        LineCase{"the line ends at a NUL",
                 B + " 1 " + B + " A" + string(1, '\0') + "B " + B + " 2 " + B + " d", "A", nullopt,
                 nullopt},
        LineCase{"a 1Ah is an ordinary character here",
                 B + " 1 " + B + " A " + B + " 4 " + B + " x\x1Ay", "A", 4, "x\x1Ay"}),
    NamedBy<&LineCase::comment>());

struct DataLineCase {
    string line;
    bool data;
};

// The true lines have a digit at index 3, where a place number set right in three columns ends. In
// " 1 " after a bar that position is a blank, so the line is refused, and lines of fewer than four
// characters are refused too.
TEST(IsTopFileDataLine, LooksAtTheFourthCharacterAlone) {
    const DataLineCase cases[] = {
        {B + "  1 " + B, true},  // one digit after two blanks
        {B + " 12 " + B, true},  // two digits after one blank
        {B + "123 " + B, true},  // three digits
        {B + " 1 " + B, false},  // one digit after one blank
        {"   9 rule", true},     // no bar: still a data line
        {string(79, '\xC4'), false}, {"abc", false}, {"", false},
    };
    for (const DataLineCase& c : cases) {
        EXPECT_EQ(isTopFileDataLine(c.line), c.data) << c.line;
    }
}

}  // namespace
}  // namespace qv
