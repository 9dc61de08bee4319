// The user record and the host cells: what bbshost writes, the extension's
// binding reads back.
#include "hostabi/HostCellLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

TEST(UserRecord, FieldsRoundTrip) {
    struct Case {
        std::uint8_t protocolKey;
        std::string language;
        std::uint32_t terminalFlags;
        std::string readLanguage;
    };
    // The last case sets every bit of both numbers around a language too long for its field, which
    // is cut to leave room for the NUL.
    const Case cases[] = {
        {'Z', "ENGLISH", 0x00000002u, "ENGLISH"},
        {0, "", 0, ""},
        {0xFF, std::string(100, 'L'), 0xFFFFFFFFu, std::string(user::kLanguageSize - 1, 'L')},
    };
    for (const Case& c : cases) {
        const user::Record record = user::encode(c.protocolKey, c.language, c.terminalFlags);
        EXPECT_EQ(user::protocolKeyOf(record.data()), c.protocolKey);
        EXPECT_EQ(user::languageOf(record.data()), c.readLanguage);
        EXPECT_EQ(user::terminalFlagsOf(record.data()), c.terminalFlags);
    }
}

TEST(UserRecord, TheFieldsAreWhereTheHostKeepsThem) {
    const user::Record record = user::encode('x', "DE", 0x80000006u);
    EXPECT_EQ(record[550], 'x');
    // The text is read up to its NUL, so this also checks that a zero follows "DE".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[551])), "DE");
    // The flags are little-endian: the 06 of 0x80000006 comes first, at 608, and the 80 last, at
    // 611.
    EXPECT_EQ(record[608], 0x06);
    EXPECT_EQ(record[611], 0x80);
    std::size_t used = 0;
    for (std::uint8_t byte : record) {
        used += byte != 0 ? 1 : 0;
    }
    // The five are 'x', 'D', 'E', 0x06 and 0x80; one more would be a stray write outside the
    // fields.
    EXPECT_EQ(used, 5u);
}

TEST(HostCells, AddressesAndNodeRoundTrip) {
    const user::Record record{};
    // The cells hold addresses, not copies, so the record and this string must outlive the reads
    // below.
    const std::string directory = "/bbs/quorvik";
    std::uint8_t cells[cells::kSize];
    // A fill other than zero makes a cell that write leaves out stand out from one set to 0.
    std::fill(std::begin(cells), std::end(cells), 0xAA);
    cells::write(cells, record.data(), 300, directory.c_str());
    EXPECT_EQ(cells::pointerAt(cells, cells::kUserRecord), record.data());
    EXPECT_EQ(cells::pointerAt(cells, cells::kSystemDirectory), directory.c_str());
    EXPECT_EQ(cells::nodeOf(cells), 300);
    // 300 is 0x012C, which needs both bytes: 2C first, then 01.
    EXPECT_EQ(cells[cells::kNodeNumber], 0x2C);
    EXPECT_EQ(cells[cells::kNodeNumber + 1], 0x01);
}

}  // namespace
}  // namespace qv
