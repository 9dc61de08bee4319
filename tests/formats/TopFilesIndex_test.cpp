// TOPFILES.IDX: a record written as TF writes it reads back as the module
// takes it, at the offsets the module and TF both know.
#include "formats/TopFilesIndex.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

TEST(TopFilesIndex, RecordsRoundTrip) {
    struct Case {
        const char* what;
        std::uint16_t downloads;
        std::uint16_t area;
        std::string name;
        std::string description;
        std::int16_t readArea;
        std::string readName;
        std::string readDescription;
    };
    const std::string longest(49, 'd');
    const Case cases[] = {
        {"plain", 1893, 1, "PKZ204G.EXE", "PKZIP 2.04g", 1, "PKZ204G.EXE", "PKZIP 2.04g"},
        {"empty texts", 0, 0, "", "", 0, "", ""},
        {"texts cut to their fields", 65535, 7, "LONGERNAME.ZIP", longest + "xyz", 7,
         "LONGERNAME.Z", longest},
        {"an area above 32767 reads as negative", 5, 0xFFFF, "A", "b", -1, "A", "b"},
        {"trailing blanks stay in the record", 9, 3, "B.ZIP", "Text   ", 3, "B.ZIP", "Text   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const topfiles::Record record =
            topfiles::encode(c.downloads, c.area, c.name, c.description);
        const topfiles::Fields fields = topfiles::decode(record.data());
        EXPECT_EQ(fields.downloads, c.downloads);
        EXPECT_EQ(fields.area, c.readArea);
        EXPECT_EQ(fields.name, c.readName);
        EXPECT_EQ(fields.description, c.readDescription);
        EXPECT_EQ(topfiles::nameOf(record.data()), c.readName);
    }
}

// The bytes themselves: little-endian numbers at 0 and 2, the texts at 4
// and 17 with the rest of their fields 0.
TEST(TopFilesIndex, TheLayoutIsTheOneTheModuleReads) {
    const topfiles::Record record = topfiles::encode(0x1234, 0x0102, "N", "D");
    std::string expected(67, '\0');
    expected.replace(0, 4, "\x34\x12\x02\x01", 4);
    expected[4] = 'N';
    expected[17] = 'D';
    EXPECT_EQ(std::string(record.begin(), record.end()), expected);
}

// A record another tool wrote, with text fields that fill their width and
// no NUL: the reader stops one byte short of the field's end.
TEST(TopFilesIndex, AFieldWithoutANulIsCutShortOfItsWidth) {
    topfiles::Record record{};
    record.fill('x');
    const topfiles::Fields fields = topfiles::decode(record.data());
    EXPECT_EQ(fields.name, std::string(topfiles::kNameChars, 'x'));
    EXPECT_EQ(fields.description, std::string(topfiles::kDescriptionChars, 'x'));
}

TEST(TopFilesIndex, SetAreaChangesOnlyTheArea) {
    topfiles::Record record = topfiles::encode(3, 0, "A.ZIP", "about A");
    topfiles::setArea(record.data(), 42);
    EXPECT_EQ(record, topfiles::encode(3, 42, "A.ZIP", "about A"));
}

}  // namespace
}  // namespace qv
