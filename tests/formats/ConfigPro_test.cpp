// CONFIG.PRO: each field written into its room and read back, and the
// block's edges.
#include "formats/ConfigPro.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

// The four fields, as the system names their offsets, and their rooms: a
// field that fills its room ends just before the next one.
TEST(ConfigPro, EachFieldRoundTripsWithinItsRoom) {
    struct Case {
        const char* what;
        std::size_t offset;
        std::size_t room;
        std::size_t expectedOffset;
    };
    const Case cases[] = {
        {"display files", ConfigBlock::kDisplayFileDirectory,
         ConfigBlock::kDisplayFileDirectoryRoom, 117},
        {"user base", ConfigBlock::kUserBaseDirectory, ConfigBlock::kUserBaseDirectoryRoom, 239},
        {"editor", ConfigBlock::kEditor, ConfigBlock::kEditorRoom, 361},
        {"signatures", ConfigBlock::kSignatureDirectory, ConfigBlock::kSignatureDirectoryRoom,
         1287},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.offset, c.expectedOffset);
        ConfigBlock block;
        block.bytes.fill('Q');
        for (const Case& other : cases) {
            block.setField(other.offset, std::string(other.room - 1, 'o'), other.room - 1);
        }
        const std::string longest(c.room - 1, 'x');
        block.setField(c.offset, longest + "cut", c.room - 1);
        EXPECT_EQ(block.field(c.offset), longest);
        for (const Case& other : cases) {
            if (other.offset != c.offset) {
                EXPECT_EQ(block.field(other.offset), std::string(other.room - 1, 'o'))
                    << other.what;
            }
        }
    }
}

TEST(ConfigBlockTest, FieldStopsAtTheEndOfTheBlock) {
    ConfigBlock block;
    block.bytes.fill('Q');  // no NUL anywhere
    EXPECT_EQ(block.field(1990), std::string(10, 'Q'));
    EXPECT_EQ(block.field(1999), "Q");
    EXPECT_EQ(block.field(2000), "");
    EXPECT_EQ(block.field(5000), "");
}

TEST(ConfigBlockTest, SetFieldWritesTheValueAndANulWithinItsWidth) {
    struct Case {
        std::size_t offset;
        std::string value;
        std::size_t maxChars;
        std::string expectedField;
    };
    const Case cases[] = {
        {ConfigBlock::kEditor, "@VELLUMAR", 99, "@VELLUMAR"},
        {ConfigBlock::kEditor, std::string(150, 'E'), 99,
         std::string(99, 'E')},  // cut to the width
        {ConfigBlock::kEditor, "", 99, ""},
        {1995, "ABCDEFGH", 99, "ABCD"},  // cut so that the NUL stays in the block
        {1999, "AB", 99, ""},
    };
    for (const Case& c : cases) {
        ConfigBlock block;
        block.bytes.fill('Q');
        block.setField(c.offset, c.value, c.maxChars);
        EXPECT_EQ(block.field(c.offset), c.expectedField) << c.offset << " " << c.value;
        // Nothing outside [offset, offset + maxChars] changed.
        for (std::size_t i = 0; i < ConfigBlock::kSize; ++i) {
            if (i < c.offset || i > c.offset + c.maxChars) {
                ASSERT_EQ(block.bytes[i], 'Q') << "byte " << i;
            }
        }
    }
    ConfigBlock block;
    block.bytes.fill('Q');
    block.setField(2000, "X", 10);  // outside: nothing happens
    EXPECT_EQ(block.field(0), std::string(2000, 'Q'));
}

}  // namespace
}  // namespace qv
