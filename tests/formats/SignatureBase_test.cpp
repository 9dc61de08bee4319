// The signature base and the host's user index: records written as the
// editor and the host write them read back as SM -P takes them.
#include "formats/SignatureBase.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/UserIndex.h"

namespace qv {
namespace {

TEST(SignatureBase, RecordsRoundTrip) {
    struct Case {
        std::uint32_t userKey;
        std::string text;
    };
    // The empty text makes a record that is a header alone, and the longest one tests the upper
    // end of the length field.
    const Case cases[] = {
        {0x5A1F33C2u, "Anna\r\nSysop"},
        {0, ""},
        {0xFFFFFFFFu, std::string(sigbase::kMaxTextLength, 's')},
    };
    std::vector<std::uint8_t> bytes;
    for (const Case& c : cases) {
        sigbase::appendRecord(bytes, c.userKey, c.text);
    }
    // Records have no fixed size, so the second is found only through the first one's length: 6
    // bytes of header and 11 of text put it at 17.
    std::size_t at = 0;
    for (const Case& c : cases) {
        ASSERT_LE(at + sigbase::kHeaderSize, bytes.size());
        const std::uint8_t* header = bytes.data() + at;
        EXPECT_EQ(sigbase::userKeyOf(header), c.userKey);
        // A wrong length stops the test here, before the text is read and the position moved on by
        // the expected size.
        ASSERT_EQ(sigbase::textLengthOf(header), c.text.size());
        EXPECT_EQ(std::string(header + sigbase::kHeaderSize,
                              header + sigbase::kHeaderSize + c.text.size()),
                  c.text);
        at += sigbase::kHeaderSize + c.text.size();
    }
    EXPECT_EQ(at, bytes.size());
}

TEST(SignatureBase, TheLayoutIsKeyThenLengthLittleEndian) {
    std::vector<std::uint8_t> bytes;
    sigbase::appendRecord(bytes, 0x04030201u, "ab");
    // The literal is split because "ab" would otherwise be read as part of the \x00 escape. The 8
    // bytes are 4 of key, 2 of length and 2 of text.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("\x01\x02\x03\x04\x02\x00"
                                                                   "ab",
                                                                   8));
}

TEST(UserIndex, RecordsHoldTheComplementOfTheKey) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t key : {1u, 0u, 0xFFFFFFFFu, 0x5A1F33C2u}) {
        // Records are added at the end, so without this the checks below would look at the first
        // key's record again.
        bytes.clear();
        usersidx::appendRecord(bytes, key, 77);
        ASSERT_EQ(bytes.size(), usersidx::kRecordSize);
        // Key 0 is stored as 0xFFFFFFFF and key 1 as 0xFFFFFFFE; a reader has to complement the
        // key before it compares.
        EXPECT_EQ(usersidx::keyComplementOf(bytes.data()), ~key);
        // The record number is stored as it is, not complemented.
        EXPECT_EQ(readU32(bytes.data() + usersidx::kRecordNumber), 77u);
    }
}

}  // namespace
}  // namespace qv
