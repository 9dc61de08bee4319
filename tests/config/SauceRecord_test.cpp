// The SAUCE record at the end of an art file: fields byte by byte, the
// comment block only when it is there, the picture's size by data type, and
// where the text before it ends.
#include "config/SauceRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/SauceBytes.h"

namespace qv {
namespace {

bool parse(const std::string& bytes, SauceRecord& record) {
    return parseSauce(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), record);
}

TEST(SauceRecord, FieldsAreReadByteByByteAndTrimmed) {
    std::string record = sauceRecord("Title  ", 1, 0x0150, 0x0019, 0, "IBM VGA");
    record[106 + 7] = ' ';  // a font padded with a space, then NULs
    SauceRecord sauce;
    ASSERT_TRUE(parse("text\x1a" + record, sauce));
    EXPECT_EQ(sauce.title, "Title");
    EXPECT_EQ(sauce.author, "Author Name");
    EXPECT_EQ(sauce.group, "The Group");
    EXPECT_EQ(sauce.date, "19960214");
    EXPECT_EQ(sauce.fileSize, 0x1234u);
    EXPECT_EQ(sauce.width(), 0x150);  // little-endian: 50h 01h
    EXPECT_EQ(sauce.height(), 25);
    EXPECT_EQ(sauce.font, "IBM VGA");
    EXPECT_EQ(sauce.flags, 1);
    EXPECT_TRUE(sauce.comments.empty());
}

// The block written for a record is the bytes an art editor writes, and
// reads back as the record; texts too long for their field are cut.
TEST(SauceRecord, TheWrittenBlockIsTheEditorsBytesAndReadsBack) {
    SauceRecord record;
    record.title = "Title";
    record.author = "Author Name";
    record.group = "The Group";
    record.date = "19960214";
    record.fileSize = 0x1234;
    record.dataType = 1;
    record.fileType = 1;
    record.typeInfo[0] = 80;
    record.typeInfo[1] = 25;
    record.flags = 1;
    record.font = "IBM VGA";
    const std::vector<std::uint8_t> block = sauceBlock(record);
    EXPECT_EQ(std::string(block.begin(), block.end()),
              "\x1a" + sauceRecord("Title", 1, 80, 25, 0, "IBM VGA"));

    record.title = std::string(40, 't');
    record.comments = {"first", std::string(70, 'c')};
    const std::vector<std::uint8_t> commented = sauceBlock(record);
    ASSERT_EQ(commented.size(), 1 + 5 + 2 * kSauceCommentSize + kSauceRecordSize);
    EXPECT_EQ(textBeforeSauce(commented.data(), commented.size()), 0u);
    SauceRecord read;
    ASSERT_TRUE(parseSauce(commented.data(), commented.size(), read));
    EXPECT_EQ(read.title, std::string(35, 't'));
    EXPECT_EQ(read.comments,
              (std::vector<std::string>{"first", std::string(kSauceCommentSize, 'c')}));
    EXPECT_EQ(read.width(), 80);
    EXPECT_EQ(read.height(), 25);
    EXPECT_EQ(read.font, "IBM VGA");
}

TEST(SauceRecord, TheSizeDependsOnTheDataType) {
    struct Case {
        std::uint8_t dataType;
        std::uint8_t fileType;
        int width;
        int height;
    };
    const Case cases[] = {
        {1, 1, 80, 50},  // character: TInfo1 and TInfo2
        {6, 0, 80, 50},  // XBin: the same
        {5, 40, 80, 0},  // binary text: the file type is half the width
        {2, 0, 0, 0},    // bitmap: pixels, not characters
    };
    for (const Case& c : cases) {
        std::string record = sauceRecord("", c.dataType, 80, 50, 0, "");
        record[95] = static_cast<char>(c.fileType);
        SauceRecord sauce;
        ASSERT_TRUE(parse(record, sauce)) << int(c.dataType);
        EXPECT_EQ(sauce.width(), c.width) << int(c.dataType);
        EXPECT_EQ(sauce.height(), c.height) << int(c.dataType);
    }
}

TEST(SauceRecord, CommentsOnlyWhenTheirBlockStandsBeforeTheRecord) {
    const std::string line1 = std::string("first").append(59, ' ');
    const std::string line2 = std::string("second").append(58, '\0');
    SauceRecord sauce;
    ASSERT_TRUE(
        parse("art\x1a"
              "COMNT" +
                  line1 + line2 + sauceRecord("", 1, 80, 25, 2, ""),
              sauce));
    EXPECT_EQ(sauce.comments, (std::vector<std::string>{"first", "second"}));
    // The count says two lines, but only one stands there: no comments.
    ASSERT_TRUE(parse("COMNT" + line1 + sauceRecord("", 1, 80, 25, 2, ""), sauce));
    EXPECT_TRUE(sauce.comments.empty());
    // More lines than the file holds.
    ASSERT_TRUE(parse(sauceRecord("", 1, 80, 25, 255, ""), sauce));
    EXPECT_TRUE(sauce.comments.empty());
}

TEST(SauceRecord, TheTextEndsAtTheEndOfTextByteBeforeTheSauceBlock) {
    const std::string comment = "COMNT" + std::string(64, 'c');
    const std::string record = sauceRecord("", 1, 80, 25, 0, "");
    const std::string withComment = sauceRecord("", 1, 80, 25, 1, "");
    const std::pair<std::string, std::string> cases[] = {
        {"art", "art"},
        // A 1Ah that begins no SAUCE block is text.
        {"art\x1amore\x1a", "art\x1amore\x1a"},
        {"art\x1a" + record, "art"},
        {"a\x1art\x1a" + record, "a\x1art"},
        {"art\x1a" + comment + withComment, "art"},
        // No 1Ah before the block: the text still ends where it begins.
        {"art" + record, "art"},
        {"art" + comment + withComment, "art"},
        // A comment block that the record does not count is text.
        {"art\x1a" + comment + record, "art\x1a" + comment},
        {record, ""},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(
            bytes.substr(0, textBeforeSauce(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            bytes.size())),
            text)
            << bytes.substr(0, 12);
    }
}

}  // namespace
}  // namespace qv
