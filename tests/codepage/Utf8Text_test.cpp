// Text that a Linux editor saved in UTF-8, taken back to code page 437.
#include "codepage/Utf8Text.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

struct EditedCase {
    const char* comment;
    std::string text;
    std::string cp437;
};

TEST(Cp437FromEditedText, TakesUtf8OfCodePageCharactersAndKeepsEverythingElse) {
    const EditedCase cases[] = {
        {"the bar, the triangle and the dot", "\u2502 \u25BA \u00B7", "\xB3 \x10 \xFA"},
        {"accented letters and box corners", "Caf\u00E9 \u250C\u2500\u2510",
         "Caf\x82 \xDA\xC4\xBF"},
        {"ASCII alone stays", "FOO.ZIP 123\r\n", "FOO.ZIP 123\r\n"},
        {"code page bytes are no UTF-8: they stay", "\xB3  1 \xB3 FOO", "\xB3  1 \xB3 FOO"},
        // DA BF is well-formed UTF-8 of U+06BF, a character the page lacks:
        // a box-drawn line of the code page is left as it is.
        {"a code page line that happens to be UTF-8", "\xDA\xBF", "\xDA\xBF"},
        {"a character the page lacks keeps the line as it is", "\u00E9 \u20AC", "\u00E9 \u20AC"},
        {"a cut sequence", "\u00E9\xE2\x94", "\u00E9\xE2\x94"},
        {"an overlong form", "\xC0\xAF", "\xC0\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\xED\xA0\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},
        {"empty", "", ""},
    };
    for (const EditedCase& c : cases) {
        EXPECT_EQ(cp437FromEditedText(c.text), c.cp437) << c.comment;
    }
}

TEST(DecodeUtf8At, StepsOverOneCharacterOrNone) {
    const std::string text = "a\u00E9\u2502\U0001F600\x80";
    std::size_t at = 0;
    EXPECT_EQ(decodeUtf8At(text, at), U'a');
    EXPECT_EQ(decodeUtf8At(text, at), U'\u00E9');
    EXPECT_EQ(decodeUtf8At(text, at), U'\u2502');
    EXPECT_EQ(decodeUtf8At(text, at), U'\U0001F600');
    const std::size_t before = at;
    EXPECT_EQ(decodeUtf8At(text, at), std::nullopt);
    EXPECT_EQ(at, before);
}

}  // namespace
}  // namespace qv
