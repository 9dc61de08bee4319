// The conversion of prompt texts into their converted form.
#include "input/PromptText.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>

namespace qv {
namespace {

using std::string_literals::operator""s;

// The tests pass raw prompt texts to convertPrompt and compare the resulting bytes. In the
// converted form 5C and one byte set a colour, while 5C 80 starts a longer code: 81 for a file and
// 82 for a program, both with a length and a name, or 83 for one backslash. The result opens with
// the normal colour, which the table leaves out and its loop puts back in front.
constexpr std::uint8_t kNormal = 0x07;
constexpr std::uint8_t kHigh = 0x0E;

std::string hexDump(const std::string& bytes) {
    std::ostringstream out;
    // The unsigned type matters: as a negative char, 0x80 would print as ffffff80. The width holds
    // for one number only, so it is set again for each byte.
    for (unsigned char c : bytes) {
        out << std::hex << std::setw(2) << std::setfill('0') << int(c) << ' ';
    }
    return out.str();
}

struct ConversionCase {
    const char* name;
    std::string text;
    std::string converted;  // without the opening colour code
};

TEST(PromptText, ConversionTable) {
    // Some literals are split because a hex escape takes in all hex digits that follow: in one
    // piece, \x0E and b would be read as a single number.
    const ConversionCase cases[] = {
        {"plain text", "Hello", "Hello"},
        {"a text of only LF", "\n", "\n\r"},
        {"caret toggles highlight and normal", "a^b^c^d",
         "a\x5C\x0E"
         "b\x5C\x07"
         "c\x5C\x0E"
         "d"},
        {"\\HW is bright white", "\\HWx", "\x5C\x0Fx"},
        {"\\LB is blue", "\\LBx", "\x5C\x01x"},
        {"every bright letter", "\\HB\\HG\\HC\\HR\\HP\\HY",
         "\x5C\x09\x5C\x0A\x5C\x0B\x5C\x0C\x5C\x0D\x5C\x0E"},
        {"hex colour", "\\1Ex", "\x5C\x1Ex"},
        {"hex colour in lower case", "\\1ex", "\x5C\x1Ex"},
        {"escaped caret", "a\\^b", "a^b"},
        {"three backslashes write one", "a\\\\\\b",
         "a\x5C\x80\x83"
         "b"},
        {"two backslashes take back the last byte", "ab\\\\c", "ac"},
        {"display file", "x@ANEWS@y", "x\x5C\x80\x81\x04NEWSy"},
        {"display file, lower-case letter", "@aB@",
         "\x5C\x80\x81\x01"
         "B"},
        {"program", "@PDOOR1234@",
         "\x5C\x80\x82\x08"
         "DOOR1234"},
        {"name of nine characters is too long", "@ANINECHARS@", "@ANINECHARS@"},
        {"letter alone is too short", "@A@x", "@A@x"},
        {"other letter", "@XNEWS@", "@XNEWS@"},
        {"no closing at sign", "mail@host", "mail@host"},
        {"\\H with a letter that is no colour gives the normal colour", "\\HZx", "\x5C\x07x"},
        {"no hex digits gives the normal colour", "\\ZZx", "\x5C\x07x"},
        {"one hex digit", "\\1Zx", "\x5C\x01x"},
        {"trailing backslash stands for itself", "a\\", "a\x5C\x80\x83"},
        {"backslash and one character at the end", "a\\1",
         "a\x5C\x80\x83"
         "1"},
        {"colour 0x80 becomes 0", "\\80x", "\x5C\x00x"s},
        {"NUL inside the text is kept", "a\0b"s, "a\0b"s},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string expected = "\x5C\x07" + c.converted;
        const std::string converted = convertPrompt(c.text, kNormal, kHigh);
        EXPECT_EQ(hexDump(converted), hexDump(expected));
    }
}

TEST(PromptText, TwoBackslashesAtTheStartTakeBackTheOpeningColour) {
    // The opening code is 5C 07. The two backslashes remove its last byte, 07, so 5C stays and x
    // follows.
    EXPECT_EQ(hexDump(convertPrompt("\\\\x", kNormal, kHigh)), hexDump("\x5Cx"));
}

TEST(PromptText, RecordColourOf0x80IsCarriedAsZero) {
    // After 5C the byte 80 starts the longer codes, so a colour of 0x80 could not be told from
    // them and is written as 00.
    EXPECT_EQ(hexDump(convertPrompt("^", 0x80, 0x80)), hexDump("\x5C\x00\x5C\x00"s));
}

TEST(PromptText, ConvertedTextStopsAtWholeCodesWithin4095Bytes) {
    // Each LF doubles: 3000 of them would need 6002 bytes.
    const std::string converted = convertPrompt(std::string(3000, '\n'), kNormal, kHigh);
    // 2 + 2046 * 2 = 4094. One more line end would make 4096, which is over the limit.
    EXPECT_EQ(converted.size(), 4094u);  // colour code and 2046 line ends
    EXPECT_EQ(converted.substr(converted.size() - 2), "\n\r");

    // A code of three bytes that would pass the limit is left out whole.
    std::string text(4092, 'a');
    // The colour and the letters fill 4094 bytes. One more byte would fit, but the backslash code
    // would bring the total to 4097.
    text += "\\\\\\";
    const std::string cut = convertPrompt(text, kNormal, kHigh);
    EXPECT_EQ(cut.size(), 4094u);
    EXPECT_EQ(cut.back(), 'a');
    // The input is longer than a 16-bit length can hold, and the limit must hold for it too.
    EXPECT_LE(convertPrompt(std::string(70000, '^'), kNormal, kHigh).size(), kMaxConvertedPrompt);
}

}  // namespace
}  // namespace qv
