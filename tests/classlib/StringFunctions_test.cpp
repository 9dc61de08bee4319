// Heap copies, backslash-terminated paths and counted strings.
#include "classlib/StringFunctions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qv {
namespace {

// The tests pass short tables of edge cases through the helpers: empty and null input, bytes above
// 0x7F, and lengths around the limit of 255. A counted text holds its length in byte 0 and its
// characters from byte 1 on, and toCounted and fromCounted convert to and from that form. A copy
// from duplicateText belongs to the caller and goes back through freeText.
TEST(DuplicateText, CopiesTheTextWithItsTerminator) {
    const char* cases[] = {"", "A", "TOPFILES.IDX", "\xC4\xB3\xFA"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        char* copy = duplicateText(text);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, text);
        EXPECT_STREQ(copy, text);
        freeText(copy);
    }
}

TEST(DuplicateText, NullGivesNull) {
    EXPECT_EQ(duplicateText(nullptr), nullptr);
    // Null must be accepted here as well, so a caller can release the result without testing it.
    freeText(nullptr);
}

// An empty path must stay empty, since a lone backslash would mean the root directory.
TEST(PathWithBackslash, EndsEveryNonEmptyPathInOneBackslash) {
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"C:\\BBS", "C:\\BBS\\"},
        {"C:\\BBS\\", "C:\\BBS\\"},
        {"\\", "\\"},
        {"A", "A\\"},
        {"", ""},                      // the current directory stays the current directory
        {"/srv/bbs/", "/srv/bbs/\\"},  // only a backslash counts as the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(pathWithBackslash(c.path), c.expected);
    }
}

TEST(PathWithBackslash, KeepsALongPathWhole) {
    const std::string longPath(5000, 'd');
    // The result has 5001 characters, so a fixed path buffer would show up as a cut.
    EXPECT_EQ(pathWithBackslash(longPath), longPath + "\\");
}

TEST(FromCounted, TakesAsManyCharactersAsTheLengthByteSays) {
    CountedText counted{};
    counted[0] = 200;
    for (std::size_t i = 1; i <= 200; ++i) {
        // Byte 1 holds 'b' and byte 200 holds 's', as 200 % 26 is 18. Starting one byte early or
        // late would change both ends of the text.
        counted[i] = static_cast<std::uint8_t>('a' + i % 26);
    }
    counted[201] = 'Z';  // beyond the length: not taken
    std::uint16_t length = 0;
    const std::string text = fromCounted(counted, &length);
    EXPECT_EQ(length, 200);
    ASSERT_EQ(text.size(), 200u);
    EXPECT_EQ(text.front(), 'b');
    EXPECT_EQ(text.back(), static_cast<char>('a' + 200 % 26));
}

TEST(FromCounted, NeverReadsBeyondTheGivenBytes) {
    struct Case {
        const char* name;
        std::size_t available;
        std::uint16_t length;
    };
    // The length byte claims 10 characters in every case.
    const Case cases[] = {
        {"all present", 11, 10},        {"more present", 20, 10}, {"cut short", 4, 3},
        {"only the length byte", 1, 0}, {"nothing", 0, 0},
    };
    const std::uint8_t bytes[20] = {10, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The odd start value reveals a call that leaves the length unset, above all when it
        // should be 0.
        std::uint16_t length = 99;
        // The available count includes the length byte, so 4 bytes leave room for 3 characters.
        // With 0 available even the length byte must not be read.
        const std::string text = fromCounted(bytes, c.available, &length);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(text, std::string("abcdefghij", c.length));
    }
    EXPECT_EQ(fromCounted(nullptr, 5), "");
}

TEST(FromCounted, KeepsEveryByteValue) {
    const std::uint8_t bytes[] = {3, 0, 0xFF, 0xB3};
    // The explicit size is needed because the text starts with a zero byte, at which a plain
    // literal would end.
    EXPECT_EQ(fromCounted(bytes, sizeof bytes), std::string("\0\xFF\xB3", 3));
}

TEST(ToCounted, CutsAtTwoHundredFiftyFiveCharacters) {
    struct Case {
        std::size_t size;
        std::uint8_t lengthByte;
    };
    // Sizes above 255 must be capped, not reduced to their low byte: 256 would become 0 and 300
    // would become 44.
    const Case cases[] = {{0, 0}, {1, 1}, {254, 254}, {255, 255}, {256, 255}, {300, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string text(c.size, 'x');
        const CountedText counted = toCounted(text);
        EXPECT_EQ(counted[0], c.lengthByte);
        const std::size_t kept = c.lengthByte;
        for (std::size_t i = 1; i < counted.size(); ++i) {
            // The bytes behind the text must be zero, not leftovers.
            ASSERT_EQ(counted[i], i <= kept ? 'x' : 0) << "at byte " << i;
        }
    }
}

TEST(ToCounted, RoundTripsThroughFromCounted) {
    const std::string text = "Most downloaded files \xB3 this week";
    std::uint16_t length = 0;
    EXPECT_EQ(fromCounted(toCounted(text), &length), text);
    EXPECT_EQ(length, text.size());
}

}  // namespace
}  // namespace qv
