/*
 * Checks that SettingsFile finds and changes single lines of an INI file by DOS text rules and
 * leaves everything else alone. Tests put exact bytes on disk through scratch, run SettingsFile
 * over files, and compare the value, the status and usually the whole file afterwards. Two tables
 * cover the line rules for reading and writing; separate tests cover numbers, flags, refused
 * requests and failures switched on in files. Updates go through a copy that takes the file's
 * place, so many tests also compare the names in the directory to prove that no copy is left.
 */
#include "config/SettingsFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/config/TestFiles.h"
#include "tests/support/TestNames.h"

namespace qv {
namespace {

using testing::TestFiles;

// The text with every LF written as CR LF, as a DOS editor saves it.
std::string dos(std::string_view text) {
    std::string bytes;
    for (char c : text) {
        if (c == '\n') {
            bytes += '\r';
        }
        bytes += c;
    }
    return bytes;
}

// Takes the size so that NULs inside the literal survive; a string made from the pointer alone
// would end at the first one. The size leaves out the literal's own closing NUL: "\0ue\r\n" is 5.
std::string bytesOf(const char* text, std::size_t size) {
    return std::string(text, size);
}

class SettingsFileTest : public ::testing::Test {
  protected:
    ScratchDirectory scratch;
    TestFiles files;
    // Needs scratch to be initialised first, so it stays below it.
    std::string path = scratch.file("MERIDEX.INI");

    void setContent(const std::string& bytes) { scratch.write("MERIDEX.INI", bytes); }
    std::string content() const { return scratch.read("MERIDEX.INI"); }
};

// One lookup in a file given byte for byte. With status -1 both expected values are ignored,
// because the caller's string must then stay as it was.
struct ReadCase {
    const char* what;
    std::string file;  // bytes on disk
    std::string section;
    std::string key;
    int status;
    // The two trims differ on white space. From "= \tZ \t" the module keeps " \tZ ", losing only
    // the closing tab, while the utility gives "Z". A value of three blanks stays three blanks for
    // the module and is empty for the utility.
    std::string moduleValue;   // as quorvik and quorvik-console trim it
    std::string utilityValue;  // as qelutil trims it
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages instead
// of a dump of the struct.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.what;
}

class SettingsReadTest : public SettingsFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsReadTest, FindsTheValueAsEachDeliverableTrimsIt) {
    const ReadCase& c = GetParam();
    setContent(c.file);
    for (ValueTrim trim : {ValueTrim::kModule, ValueTrim::kUtility}) {
        SettingsFile settings(files, trim);
        // No default is passed below, so this text must survive a failed lookup.
        std::string value = "untouched";
        EXPECT_EQ(settings.readString(path, c.section, c.key, value), c.status);
        const std::string& expected = trim == ValueTrim::kModule ? c.moduleValue : c.utilityValue;
        EXPECT_EQ(value, c.status == 0 ? expected : "untouched")
            << (trim == ValueTrim::kModule ? "module" : "utility");
    }
    EXPECT_EQ(content(), c.file);  // reading never changes the file
    EXPECT_EQ(scratch.names().size(), 1u);
}

// Longer than the 254 characters taken as one line. After "A=" the first chunk has room for 252 of
// them, and 48 go to the second.
const std::string kLong(300, 'x');

// The rows fix what counts as a line, a header and a key. A line longer than 254 characters is
// handled in chunks, each treated as a line: after 254 x, "A=2" begins the second chunk and is
// found as a key. A header must start in the first column, though a key may be indented. Only the
// first matching section is searched, and its end is the next header; an empty section name
// searches the whole file.
INSTANTIATE_TEST_SUITE_P(
    Lines, SettingsReadTest,
    ::testing::Values(
        ReadCase{"plain key", dos("[Quorvik]\nTagChar=x\n"), "Quorvik", "TagChar", 0, "x", "x"},
        ReadCase{"names ignore case, the value keeps its own", dos("[QUORVIK]\ntagchar=AbC\n"),
                 "Quorvik", "TAGCHAR", 0, "AbC", "AbC"},
        ReadCase{"white space around the equals sign", dos("[Q]\n  Protocol \t= \tZ \t\n"), "Q",
                 "Protocol", 0, " \tZ ", "Z"},
        ReadCase{"a tab-indented key with a space after the equals sign", dos("[Q]\n\tA = 5\n"),
                 "Q", "A", 0, " 5", "5"},
        ReadCase{"a blank value", dos("[Q]\nA=   \n"), "Q", "A", 0, "   ", ""},
        ReadCase{"nothing after the equals sign", dos("[Q]\nA=\n"), "Q", "A", 0, "", ""},
        ReadCase{"the key alone is an empty value", dos("[Q]\nTagChar  \n"), "Q", "TagChar", 0, "",
                 ""},
        ReadCase{"a longer key name is another key", dos("[Q]\nTagCharX=1\n"), "Q", "TagChar", -1,
                 "", ""},
        ReadCase{"a word after the key is another line", dos("[Q]\nTagChar word=1\n"), "Q",
                 "TagChar", -1, "", ""},
        ReadCase{"the first of two equal keys", dos("[Q]\nA=first\nA=second\n"), "Q", "A", 0,
                 "first", "first"},
        ReadCase{"only the first of two equal sections", dos("[Q]\nA=1\n[Q]\nB=2\n"), "Q", "B", -1,
                 "", ""},
        ReadCase{"a header after white space is not found", dos(" [Q]\nA=1\n"), "Q", "A", -1, "",
                 ""},
        ReadCase{"a header after white space does not end a section", dos("[Q]\nA=1\n [R]\nB=2\n"),
                 "Q", "B", 0, "2", "2"},
        ReadCase{"a remark after the header", dos("[Q] ; Quorvik's own\nA=1\n"), "Q", "A", 0, "1",
                 "1"},
        ReadCase{"a longer section name is another section", dos("[Quorvik2]\nA=1\n"), "Quorvik",
                 "A", -1, "", ""},
        ReadCase{"a key search ends at the next section", dos("[Q]\nA=1\n[R]\nB=2\n"), "Q", "B", -1,
                 "", ""},
        ReadCase{"without a section every section is searched", dos("[Q]\nA=1\n[R]\nB=2\n"), "",
                 "B", 0, "2", "2"},
        ReadCase{"lines in front of the first header", dos("A=0\n[Q]\nA=1\n"), "", "A", 0, "0",
                 "0"},
        ReadCase{"a section without the key", dos("[Q]\nA=1\n"), "Q", "B", -1, "", ""},
        ReadCase{"an empty file", "", "Q", "A", -1, "", ""},
        ReadCase{"a long line before the key", dos("[Q]\n" + std::string(10000, 'x') + "\nA=1\n"),
                 "Q", "A", 0, "1", "1"},
        ReadCase{"the second chunk of a long line is a line of its own",
                 dos("[Q]\n" + std::string(254, 'x') + "A=2\n"), "Q", "A", 0, "2", "2"},
        ReadCase{"a value is cut with its line at 254 characters", dos("[Q]\nA=" + kLong + "\n"),
                 "Q", "A", 0, std::string(252, 'x'), std::string(252, 'x')},
        ReadCase{"a NUL ends the text of a line", dos("[Q]\nA=val") + bytesOf("\0ue\r\n", 5), "Q",
                 "A", 0, "val", "val"},
        ReadCase{"a line that begins with NUL is empty",
                 dos("[Q]\n") + bytesOf("\0A=1\r\nA=2\r\n", 11), "Q", "A", 0, "2", "2"},
        ReadCase{"a CR without LF does not end a line", dos("[Q]\nA=1\rB=2\n"), "Q", "B", -1, "",
                 ""},
        ReadCase{"a CR without LF stays in the value", dos("[Q]\nA=1\rB=2\n"), "Q", "A", 0,
                 "1\rB=2", "1\rB=2"},
        ReadCase{"the text ends at a 1Ah",
                 dos("[Q]\nA=1\n\x1a"
                     "B=2\n"),
                 "Q", "B", -1, "", ""},
        ReadCase{"the text before a 1Ah is read",
                 dos("[Q]\nA=1\n\x1a"
                     "B=2\n"),
                 "Q", "A", 0, "1", "1"},
        ReadCase{"no line end after the last line", dos("[Q]\nA=1"), "Q", "A", 0, "1", "1"},
        ReadCase{"lines ended by LF alone", "[Q]\nA=1\n", "Q", "A", 0, "1", "1"}),
    NamedBy<&ReadCase::what>());

TEST_F(SettingsFileTest, ReadersKeepTheDefaultWhenNothingIsFound) {
    SettingsFile settings(files, ValueTrim::kModule);
    std::string text = "old";
    EXPECT_EQ(settings.readString(path, "Quorvik", "TagChar", text, std::string_view("Z")), -1);
    EXPECT_EQ(text, "Z");  // missing file
    setContent(dos("[Quorvik]\nTagChar=x\n"));
    // Reset so that the next lookup can show the difference: without a default a missing key
    // leaves the string alone, with one the default is stored, and the status is -1 either way.
    text = "old";
    EXPECT_EQ(settings.readString(path, "Quorvik", "FillChar", text), -1);
    EXPECT_EQ(text, "old");  // no default given: untouched
    EXPECT_EQ(settings.readString(path, "Quorvik", "TagChar", text, std::string_view("Z")), 0);
    EXPECT_EQ(text, "x");

    // Neither a directory nor an empty path is an error of its own kind: both end like a missing
    // key, with -1 and the default.
    scratch.makeDirectory("DIR.INI");
    EXPECT_EQ(settings.readString(scratch.file("DIR.INI"), "", "A", text, std::string_view("d")),
              -1);
    EXPECT_EQ(text, "d");
    EXPECT_EQ(settings.readString("", "", "A", text, std::string_view("e")), -1);
    EXPECT_EQ(text, "e");
}

struct NumberCase {
    std::string value;
    // The low 16 bits of asLong, read as a signed number: 2147483647 is 0x7FFFFFFF, whose low half
    // 0xFFFF is -1.
    std::int16_t asInt;
    std::int32_t asLong;
};

TEST_F(SettingsFileTest, NumbersAreTheLeadingDecimalNumber) {
    // Numbers wrap instead of being limited. 70000 is 0x11170, and its low half 0x1170 is 4464;
    // 4294967297 is 2^32 + 1 and leaves 1. In the last row the first 79 characters are 78 zeros
    // and the "1", so the "2" is not seen.
    const NumberCase cases[] = {
        {"42", 42, 42},
        {"  -17", -17, -17},  // white space and a sign in front
        {"+5", 5, 5},
        {" 42", 42, 42},    // the module keeps the space; the number skips it
        {"12abc", 12, 12},  // text after the number
        {"abc", 0, 0},      // no digits
        {"", 0, 0},
        {"- 5", 0, 0},  // a sign must touch its digits
        {"286", 286, 286},
        {"70000", 4464, 70000},  // 16 bits: the low half of the 32-bit number
        {"65535", -1, 65535},
        {"2147483647", -1, 2147483647},
        {"-2147483648", 0, -2147483647 - 1},
        {"4294967297", 1, 1},                 // beyond 32 bits: the low 32 bits
        {std::string(78, '0') + "12", 1, 1},  // only the first 79 characters count
    };
    SettingsFile settings(files, ValueTrim::kModule);
    for (const NumberCase& c : cases) {
        setContent(dos("[Q]\nN=" + c.value + "\n"));
        std::int16_t asInt = 99;
        std::int32_t asLong = 99;
        // A key that is present gives status 0 even without digits, and the number is then 0 and
        // not the default. Neither the default 7 nor the starting 99 is expected in any row, so a
        // wrongly used default or a variable left unset would show.
        EXPECT_EQ(settings.readInt(path, "Q", "N", asInt, 7), 0) << c.value;
        EXPECT_EQ(asInt, c.asInt) << c.value;
        EXPECT_EQ(settings.readLong(path, "Q", "N", asLong, 7), 0) << c.value;
        EXPECT_EQ(asLong, c.asLong) << c.value;
    }
    std::int16_t asInt = 99;
    std::int32_t asLong = 99;
    EXPECT_EQ(settings.readInt(path, "Q", "Missing", asInt, 7), -1);
    EXPECT_EQ(asInt, 7);
    // This default does not fit in 16 bits, so it also shows that readLong passes it on at full
    // width.
    EXPECT_EQ(settings.readLong(path, "Q", "Missing", asLong, -70000), -1);
    EXPECT_EQ(asLong, -70000);
}

TEST_F(SettingsFileTest, FlagsAreTrueFalseOneOrZero) {
    struct Case {
        std::string value;
        int status;
        std::uint8_t flag;  // the default is 7
    };
    // Only the beginning of the value counts: "True" or "False" in any case, or a first character
    // 1 or 0, so "10" is 1 and "01" is 0. Anything else gives -1 and the default although the key
    // is there, unlike the numbers, where text without digits is a valid 0.
    const Case cases[] = {
        {"True", 0, 1},   {"tRUE, indeed", 0, 1}, {"1", 0, 1},     {"10", 0, 1},
        {"False", 0, 0},  {"fALSE", 0, 0},        {"0", 0, 0},     {"01", 0, 0},
        {"Yes", -1, 7},   {"Tru", -1, 7},         {"Fals", -1, 7}, {"", -1, 7},
        {" True", -1, 7},  // the module keeps the space in front
    };
    SettingsFile settings(files, ValueTrim::kModule);
    for (const Case& c : cases) {
        setContent(dos("[Q]\nF=" + c.value + "\n"));
        std::uint8_t flag = 99;
        EXPECT_EQ(settings.readBool(path, "Q", "F", flag, 7), c.status) << c.value;
        EXPECT_EQ(flag, c.flag) << c.value;
    }
    std::uint8_t flag = 99;
    EXPECT_EQ(settings.readBool(path, "Q", "Missing", flag, 1), -1);
    EXPECT_EQ(flag, 1);
    // The utility trims the space in front, so the value refused for the module above is accepted
    // here.
    SettingsFile utility(files, ValueTrim::kUtility);
    setContent(dos("[Q]\nF= True\n"));
    EXPECT_EQ(utility.readBool(path, "Q", "F", flag, 7), 0);
    EXPECT_EQ(flag, 1);
}

// One call of writeString and the whole file it must leave.
struct WriteCase {
    const char* what;
    // No file and an empty file are separate cases, yet both end with an empty line, the header
    // and the key.
    std::optional<std::string> before;  // none: no file
    std::string section;
    std::string key;
    // None is not the same as an empty value: it removes the line of a key that is present, and
    // writes the bare key name when it is absent.
    std::optional<std::string> value;
    std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.what;
}

class SettingsWriteTest : public SettingsFileTest,
                          public ::testing::WithParamInterface<WriteCase> {};

TEST_P(SettingsWriteTest, PutsTheLineInPlaceAndKeepsTheRest) {
    const WriteCase& c = GetParam();
    if (c.before) {
        setContent(*c.before);
    }
    SettingsFile settings(files, ValueTrim::kUtility);
    // Only a view of the string in the case, which outlives the call.
    std::optional<std::string_view> value;
    if (c.value) {
        value = *c.value;
    }
    EXPECT_EQ(settings.writeString(path, c.section, c.key, value), 0);
    EXPECT_EQ(content(), c.after);
    EXPECT_EQ(scratch.names(), std::set<std::string>{"MERIDEX.INI"});  // no copy left behind
}

// The file is rewritten as DOS text, so lines ended by LF alone come out with CR LF. A new key
// goes right in front of the next header, after any empty lines that close its section. Replacing
// a key line touches only its own chunk: of "A=" and 300 x, the 48 x in the second chunk stay
// behind as a line. When the key itself stands in the second chunk, the 254 characters before it
// get a line end of their own. A value of 251 characters makes a line of 253, the longest
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Situations, SettingsWriteTest,
    ::testing::Values(
        WriteCase{"key present in the section", dos("[Q]\nA=1\nB=2\n"), "Q", "A", "9",
                  dos("[Q]\nA=9\nB=2\n")},
        WriteCase{"the key as the caller spells it", dos("[Q]\n  tagchar = x\n"), "Q", "TagChar",
                  "y", dos("[Q]\nTagChar=y\n")},
        WriteCase{"key absent: at the end of the section, in front of the next header",
                  dos("[Q]\nA=1\n\n[R]\nC=3\n"), "Q", "B", "2", dos("[Q]\nA=1\n\nB=2\n[R]\nC=3\n")},
        WriteCase{"key absent in the last section", dos("[R]\nC=3\n[Q]\nA=1\n"), "Q", "B", "2",
                  dos("[R]\nC=3\n[Q]\nA=1\nB=2\n")},
        WriteCase{"section absent: a new header after an empty line", dos("[R]\nC=3\n"), "Q", "A",
                  "1", dos("[R]\nC=3\n\n[Q]\nA=1\n")},
        WriteCase{"no section named, key absent", dos("X=1\n[R]\nC=3\n"), "", "A", "2",
                  dos("X=1\n[R]\nC=3\nA=2\n")},
        WriteCase{"no section named, key present in some section", dos("[R]\nA=1\nC=3\n"), "", "A",
                  "2", dos("[R]\nA=2\nC=3\n")},
        WriteCase{"file missing", std::nullopt, "Vellumar", "Editor", "QEDIT",
                  dos("\n[Vellumar]\nEditor=QEDIT\n")},
        WriteCase{"file missing, no section", std::nullopt, "", "Editor", "QEDIT",
                  dos("Editor=QEDIT\n")},
        WriteCase{"empty file", "", "Q", "A", "1", dos("\n[Q]\nA=1\n")},
        WriteCase{"the first of two equal keys", dos("[Q]\nA=1\nA=2\n"), "Q", "A", "9",
                  dos("[Q]\nA=9\nA=2\n")},
        WriteCase{"into the first of two equal sections", dos("[Q]\nA=1\n[Q]\nB=2\n"), "Q", "B",
                  "9", dos("[Q]\nA=1\nB=9\n[Q]\nB=2\n")},
        WriteCase{"a header with a remark", dos("[Q] remark\nA=1\n"), "Q", "A", "2",
                  dos("[Q] remark\nA=2\n")},
        WriteCase{"a value with spaces", dos("[Q]\nA=1\n"), "Q", "A", " x y ",
                  dos("[Q]\nA= x y \n")},
        WriteCase{"a long key line leaves its second chunk as a line",
                  dos("[Q]\nA=" + kLong + "\n"), "Q", "A", "1",
                  dos("[Q]\nA=1\n" + std::string(48, 'x') + "\n")},
        WriteCase{"a long line of another kind passes unchanged",
                  dos("[Q]\n" + std::string(10000, 'x') + "\nA=1\n"), "Q", "A", "2",
                  dos("[Q]\n" + std::string(10000, 'x') + "\nA=2\n")},
        WriteCase{"a key line in the second chunk of a long line",
                  dos("[Q]\n" + std::string(254, 'x') + "A=1\n"), "Q", "A", "2",
                  dos("[Q]\n" + std::string(254, 'x') + "\nA=2\n")},
        WriteCase{"no line end after the last line", dos("[Q]\nA=1"), "Q", "B", "2",
                  dos("[Q]\nA=1\nB=2\n")},
        WriteCase{"no line end, section absent", "X=1", "Q", "A", "1", dos("X=1\n\n[Q]\nA=1\n")},
        WriteCase{"a NUL in another line passes unchanged",
                  dos("[Q]\n") + bytesOf("N=a\0b\r\n", 7) + dos("A=1\n"), "Q", "A", "2",
                  dos("[Q]\n") + bytesOf("N=a\0b\r\n", 7) + dos("A=2\n")},
        WriteCase{"a CR without LF passes unchanged", dos("[Q]\nN=a\rb\nA=1\n"), "Q", "A", "2",
                  dos("[Q]\nN=a\rb\nA=2\n")},
        WriteCase{"lines ended by LF alone are written as DOS text", "[Q]\nA=1\nB=2\n", "Q", "A",
                  "9", dos("[Q]\nA=9\nB=2\n")},
        WriteCase{"a closing 1Ah with nothing behind it is dropped", dos("[Q]\nA=1\n") + "\x1a",
                  "Q", "A", "2", dos("[Q]\nA=2\n")},
        WriteCase{"the longest line that reads back whole", dos("[Q]\n"), "Q", "A",
                  std::string(251, 'v'), dos("[Q]\nA=" + std::string(251, 'v') + "\n")},
        WriteCase{"without a value a present key's line goes", dos("[Q]\nA=1\nB=2\n"), "Q", "A",
                  std::nullopt, dos("[Q]\nB=2\n")},
        WriteCase{"without a value an absent key is written alone", dos("[Q]\nB=2\n"), "Q", "A",
                  std::nullopt, dos("[Q]\nB=2\nA\n")}),
    NamedBy<&WriteCase::what>());

TEST_F(SettingsFileTest, AWrittenValueReadsBack) {
    SettingsFile utility(files, ValueTrim::kUtility);
    SettingsFile module(files, ValueTrim::kModule);
    ASSERT_EQ(utility.writeString(path, "Vellumar", "Editor", std::string_view("C:\\ED.EXE")), 0);
    ASSERT_EQ(utility.writeString(path, "Quorvik", "TagChar", std::string_view("*")), 0);
    // Changes a key whose section is no longer the last one, so the new value has to land in the
    // first section and leave [Quorvik] behind it intact.
    ASSERT_EQ(utility.writeString(path, "Vellumar", "Editor", std::string_view("@VELLUMAR")), 0);
    std::string value;
    EXPECT_EQ(utility.readString(path, "Vellumar", "Editor", value), 0);
    EXPECT_EQ(value, "@VELLUMAR");
    EXPECT_EQ(module.readString(path, "Quorvik", "TagChar", value), 0);
    EXPECT_EQ(value, "*");
    // The file did not exist before the first write, hence the empty line at its very start.
    EXPECT_EQ(content(), dos("\n[Vellumar]\nEditor=@VELLUMAR\n\n[Quorvik]\nTagChar=*\n"));
}

TEST_F(SettingsFileTest, RefusedRequestsLeaveTheFileAsItWas) {
    struct Case {
        const char* what;
        std::string section, key, value;
    };
    // Each request would write something that reads back differently or changes other lines. The
    // literals with NUL and 1Ah are split because the digit 2 would otherwise become part of the
    // escape. The last value makes a line of 254 characters with "A=", one more than the longest
    // accepted.
    const Case cases[] = {
        {"LF in the value would add a section", "Q", "A", "1\n[Evil]\nB=2"},
        {"CR in the value", "Q", "A", "1\rB=2"},
        {"LF in the key", "Q", "A\nB", "1"},
        {"LF in the section", "Q]\nB=2\n[Q", "A", "1"},
        {"NUL in the value would cut the line", "Q", "A",
         std::string("1\0"
                     "2",
                     3)},
        {"1Ah in the value would end the text", "Q", "A",
         "1\x1a"
         "2"},
        {"an empty key matches blank lines", "Q", "", "1"},
        {"a line too long to be read back whole", "Q", "A", std::string(252, 'v')},
    };
    // The empty line between the sections is one that an empty key would match.
    const std::string before = dos("[Q]\nA=0\n\n[R]\nB=1\n");
    SettingsFile settings(files, ValueTrim::kUtility);
    for (const Case& c : cases) {
        setContent(before);
        EXPECT_EQ(settings.writeString(path, c.section, c.key, std::string_view(c.value)), -1)
            << c.what;
        EXPECT_EQ(content(), before) << c.what;
    }
    EXPECT_EQ(scratch.names(), std::set<std::string>{"MERIDEX.INI"});
}

TEST_F(SettingsFileTest, AFileWithDataBehindAnEndMarkIsNotUpdated) {
    // A text stream stops at the 1Ah; a copy made through one would lose the
    // rest of the file.
    const std::string before = dos("[Q]\nA=1\n") + "\x1a" + dos("[R]\nB=2\n");
    setContent(before);
    SettingsFile settings(files, ValueTrim::kUtility);
    // The key stands in front of the 1Ah and could be found, so the refusal comes from the data
    // behind the mark. A 1Ah at the very end does not prevent an update; it is dropped.
    EXPECT_EQ(settings.writeString(path, "Q", "A", std::string_view("2")), -1);
    EXPECT_EQ(content(), before);
}

TEST_F(SettingsFileTest, ADirectoryIsNoSettingsFile) {
    scratch.makeDirectory("MERIDEX.INI");
    SettingsFile settings(files, ValueTrim::kUtility);
    EXPECT_EQ(settings.writeString(path, "Q", "A", std::string_view("1")), -1);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // Nor may a copy have been started inside the directory.
    EXPECT_TRUE(std::filesystem::is_empty(path));
    EXPECT_EQ(scratch.names(), std::set<std::string>{"MERIDEX.INI"});
}

TEST_F(SettingsFileTest, AReadOnlySettingsFileIsNotReplaced) {
    const std::string before = dos("[Q]\nA=1\n");
    setContent(before);
    scratch.setReadOnly("MERIDEX.INI");
    SettingsFile settings(files, ValueTrim::kUtility);
    // On POSIX systems a rename needs write permission for the directory, not for the file it
    // replaces. The refusal therefore cannot be left to the rename.
    EXPECT_EQ(settings.writeString(path, "Q", "A", std::string_view("2")), -1);
    EXPECT_EQ(content(), before);
    std::string value;
    EXPECT_EQ(settings.readString(path, "Q", "A", value), 0);  // still readable
    EXPECT_EQ(value, "1");
    EXPECT_EQ(scratch.names(), std::set<std::string>{"MERIDEX.INI"});
}

// Each case breaks one step on the way from the copy to the replaced file. Whichever it is, the
// old content must still be in place and the unfinished copy gone.
TEST_F(SettingsFileTest, FailuresOfTheCopyLeaveTheFileAsItWas) {
    struct Case {
        const char* what;
        std::size_t writeBudget;
        bool failClose;
        bool failRename;
    };
    const Case cases[] = {
        {"the disk fills up during the copy", 12, false, false},
        {"the disk fills up at the new line", 49, false, false},
        {"the close of the copy fails", SIZE_MAX, true, false},
        {"the rename fails", SIZE_MAX, false, true},
    };
    const std::string before = dos("[Q]\nA=1\n" + std::string(30, '#') + "\n[R]\nB=2\n");
    for (const Case& c : cases) {
        setContent(before);
        // All three switches are set in every round because files is shared by the cases; one left
        // over from the round before would fail the call for the wrong reason.
        files.writeBudget = c.writeBudget;
        files.failWriteClose = c.failClose;
        files.failRename = c.failRename;
        SettingsFile settings(files, ValueTrim::kUtility);
        EXPECT_EQ(settings.writeString(path, "R", "C", std::string_view("3")), -1) << c.what;
        EXPECT_EQ(content(), before) << c.what;
        EXPECT_EQ(scratch.names(), std::set<std::string>{"MERIDEX.INI"}) << c.what;
    }
}

TEST_F(SettingsFileTest, AnUnreadableFileIsNeitherReadNorReplaced) {
    const std::string before = dos("[Q]\nA=1\n");
    setContent(before);
    // The file exists but cannot be opened for reading. Were it taken for a missing file, the
    // write would start a new one and the old settings would be lost.
    files.unreadable.insert(path);
    SettingsFile settings(files, ValueTrim::kUtility);
    std::string value;
    EXPECT_EQ(settings.readString(path, "Q", "A", value, std::string_view("d")), -1);
    EXPECT_EQ(value, "d");
    EXPECT_EQ(settings.writeString(path, "Q", "A", std::string_view("2")), -1);
    EXPECT_EQ(content(), before);
    EXPECT_EQ(scratch.names(), std::set<std::string>{"MERIDEX.INI"});
}

TEST_F(SettingsFileTest, AReadErrorPartWayLeavesTheFileAsItWas) {
    // Taken for the end of the file, the error would put a short copy in
    // the file's place.
    const std::string before = dos("[Q]\nA=1\n[R]\nB=2\n[S]\nC=3\n");
    setContent(before);
    // The error comes after "[Q]" and "A=1", so the line to change has already been read when it
    // strikes. The update must still fail, or the four lines behind it would be missing.
    files.readFailsAfterLines = 2;
    SettingsFile settings(files, ValueTrim::kUtility);
    EXPECT_EQ(settings.writeString(path, "Q", "A", std::string_view("2")), -1);
    EXPECT_EQ(content(), before);
    EXPECT_EQ(scratch.names(), std::set<std::string>{"MERIDEX.INI"});
}

TEST_F(SettingsFileTest, NoCopyCanBeMadeWhereTheDirectoryIsMissing) {
    SettingsFile settings(files, ValueTrim::kUtility);
    // A missing file is created, a missing directory is not; the scratch directory must stay empty
    // after both calls.
    EXPECT_EQ(
        settings.writeString(scratch.file("missing/MERIDEX.INI"), "Q", "A", std::string_view("1")),
        -1);
    EXPECT_EQ(settings.writeString("", "Q", "A", std::string_view("1")), -1);
    EXPECT_TRUE(scratch.names().empty());
}

TEST_F(SettingsFileTest, UpdatesTheFileAsItIsSpelledOnDisk) {
    scratch.write("meridex.ini", dos("[Q]\nA=1\n"));  // copied from a DOS disk in lower case
    SettingsFile settings(files, ValueTrim::kUtility);
    EXPECT_EQ(settings.writeString(path, "Q", "A", std::string_view("2")), 0);
    // The replacement takes the name found on disk. A second file under the upper-case name would
    // leave two sets of settings.
    EXPECT_EQ(scratch.names(), std::set<std::string>{"meridex.ini"});
    EXPECT_EQ(scratch.read("meridex.ini"), dos("[Q]\nA=2\n"));
}

TEST_F(SettingsFileTest, ALongSettingsPathIsKeptWhole) {
    std::string deep = scratch.path();
    // Ten levels of 32 characters make a path of more than 320, while each single name stays short
    // enough for the file system. Every level is created before the next because create_directory
    // makes only one.
    for (int i = 0; i < 10; ++i) {
        deep += "/board-configuration-directory-" + std::to_string(i);
        std::filesystem::create_directory(deep);
    }
    const std::string longPath = deep + "/MERIDEX.INI";
    SettingsFile settings(files, ValueTrim::kModule);
    ASSERT_EQ(settings.writeString(longPath, "Quorvik", "StatusPrompt", std::string_view("12")), 0);
    // Both this value and the default are 0, so the 12 can only come from the file at the full
    // path.
    std::int16_t prompt = 0;
    EXPECT_EQ(settings.readInt(longPath, "Quorvik", "StatusPrompt", prompt, 0), 0);
    EXPECT_EQ(prompt, 12);
}

}  // namespace
}  // namespace qv
