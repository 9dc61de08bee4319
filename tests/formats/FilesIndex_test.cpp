// FILESIDX.PB: records written as the host writes them read back as TF
// takes them.
#include "formats/FilesIndex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qv {
namespace {

TEST(FilesIndex, RecordsRoundTrip) {
    struct Case {
        std::string name;
        std::uint16_t area;
        std::string readName;
    };
    // Twelve characters are the most that a name keeps: the field is 13 bytes and its last one is
    // the NUL's.
    const Case cases[] = {
        {"ARJ250.EXE", 1, "ARJ250.EXE"},
        {"", 65535, ""},
        {"TWELVECHARS1", 300, "TWELVECHARS1"},
        {"THIRTEENCHARS", 2, "THIRTEENCHAR"},  // cut so that the NUL fits
    };
    // The records share one buffer, so each append must leave the earlier ones alone and record i
    // starts at i * kRecordSize.
    std::vector<std::uint8_t> bytes;
    for (const Case& c : cases) {
        filesidx::appendRecord(bytes, c.name, c.area);
    }
    ASSERT_EQ(bytes.size(), std::size(cases) * filesidx::kRecordSize);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::uint8_t* record = bytes.data() + i * filesidx::kRecordSize;
        const char* name = reinterpret_cast<const char*>(record + filesidx::kName);
        // The bound keeps a name without its NUL from running on into the area's bytes.
        EXPECT_EQ(std::string(name, strnlen(name, filesidx::kNameSize)), cases[i].readName);
        EXPECT_EQ(record[filesidx::kName + filesidx::kNameSize - 1], 0);
        EXPECT_EQ(filesidx::areaOf(record), cases[i].area);
    }
}

TEST(FilesIndex, TheAreaFollowsTheNameLittleEndian) {
    std::vector<std::uint8_t> bytes;
    filesidx::appendRecord(bytes, "A", 0x0201);
    // The length is given because a string made from the bare literal would end at the first NUL:
    // 13 bytes of name and 2 of area.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              std::string("A\0\0\0\0\0\0\0\0\0\0\0\0\x01\x02", 15));
}

}  // namespace
}  // namespace qv
