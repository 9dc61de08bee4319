// The language file: a file written with its prompts reads back header,
// count and records as PromptFile and LI walk them.
#include "formats/LanguageFile.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/LittleEndian.h"

namespace qv {
namespace {

// The prompts of a language file, walked from the first record.
std::vector<language::Prompt> promptsOf(const std::vector<std::uint8_t>& bytes) {
    std::vector<language::Prompt> prompts;
    std::size_t at = language::kFirstRecord;
    // The walk trusts this count and not the buffer's end, so it suits only files whose count
    // matches their records.
    const std::uint16_t count = readU16(bytes.data() + language::kPromptCount);
    for (std::uint16_t i = 0; i < count; ++i) {
        const language::RecordHeader header = language::RecordHeader::parse(bytes.data() + at);
        const char* body =
            reinterpret_cast<const char*>(bytes.data() + at) + language::RecordHeader::kSize;
        // The two texts stand back to back with no NUL between them, so the first length alone
        // tells where the second begins.
        prompts.push_back({header.normalColour, header.highlightColour,
                           std::string(body, header.textLength),
                           std::string(body + header.textLength, header.secondLength)});
        // Records vary in length, so each step depends on the header just read: "Hallo ^Welt^" has
        // 12 characters and no second part, which takes the walk from 815 to 815 + 8 + 12 = 835.
        at += language::RecordHeader::kSize + header.bodyLength();
    }
    // Ending elsewhere means a wrong length or count, or bytes that belong to no record.
    EXPECT_EQ(at, bytes.size());
    return prompts;
}

TEST(LanguageFile, FilesRoundTrip) {
    struct Case {
        const char* what;
        std::string name;
        std::string displayDirectory;
        std::vector<language::Prompt> prompts;
        std::string readName;
        std::string readDirectory;
    };
    // The cases cover a file that ends right after its count, prompts with either part empty, and
    // header texts longer than their rooms, which lose their tail so that a NUL still fits.
    const Case cases[] = {
        {"no prompts", "ENGLISH", "", {}, "ENGLISH", ""},
        {"prompts with and without second parts",
         "DEUTSCH",
         "C:\\PB\\DE\\",
         {{0x07, 0x0F, "Hallo ^Welt^", ""}, {0x03, 0x0E, "", "zweiter Teil"}, {0, 0, "x", "y"}},
         "DEUTSCH",
         "C:\\PB\\DE\\"},
        {"texts cut to their rooms",
         std::string(200, 'n'),
         std::string(800, 'd'),
         {},
         std::string(language::kNameRoom - 1, 'n'),
         std::string(language::kDisplayDirectoryRoom - 1, 'd')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> bytes =
            language::encodeFile(c.name, c.displayDirectory, c.prompts);
        // The header texts and the count are read without a further check of the size, so a
        // shorter file has to stop the test here.
        ASSERT_GE(bytes.size(), language::kFirstRecord);
        EXPECT_EQ(language::headerText(bytes.data(), language::kHeaderSize, language::kName,
                                       language::kNameRoom),
                  c.readName);
        EXPECT_EQ(
            language::headerText(bytes.data(), language::kHeaderSize, language::kDisplayDirectory,
                                 language::kDisplayDirectoryRoom),
            c.readDirectory);
        EXPECT_EQ(promptsOf(bytes), c.prompts);
    }
}

// The offsets of the format: the header's fields, the count at 813 and
// the first record at 815, its header's lengths and colours in order.
TEST(LanguageFile, TheLayoutIsTheOneTheReadersKnow) {
    const std::vector<std::uint8_t> bytes = language::encodeFile("E", "D", {{3, 14, "ab", "c"}});
    // Zeros fill the header beyond its two texts, so leftover bytes in the rooms would fail the
    // comparison.
    std::string expected(813, '\0');
    expected[0] = 'E';
    expected[109] = 'D';
    // The 13 bytes are 2 of count, 8 of record header and 3 of text. The literal is split before
    // "abc" because a, b and c are hex digits and would be taken into the \x00 escape.
    expected += std::string(
        "\x01\x00"
        "\x02\x00\x01\x00\x03\x0E\x00\x00"
        "abc",
        13);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

TEST(LanguageFile, RecordHeadersRoundTrip) {
    language::RecordHeader header;
    // Both lengths have their top bit set, so reading them as signed numbers would show.
    header.textLength = 0xFFFF;
    header.secondLength = 0x8001;
    header.normalColour = 0x1F;
    header.highlightColour = 0x80;
    const language::RecordHeader read = language::RecordHeader::parse(header.encode());
    EXPECT_EQ(read.textLength, 0xFFFF);
    EXPECT_EQ(read.secondLength, 0x8001);
    EXPECT_EQ(read.normalColour, 0x1F);
    EXPECT_EQ(read.highlightColour, 0x80);
    // The sum is 65535 + 32769 = 98304; kept in 16 bits it would wrap to 32768 and a walk would
    // land inside the body.
    EXPECT_EQ(read.bodyLength(), 0xFFFFu + 0x8001u);  // no 16-bit overflow
}

}  // namespace
}  // namespace qv
