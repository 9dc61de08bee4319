// The host data as the binding reads it: the HostCells' node number and
// pointers, and the UserRecord's protocol key, language and terminal flags,
// at their byte offsets.
#include <gtest/gtest.h>

#include <cstring>

#include "hostabi/HostCellLayout.h"
#include "bindings/proboard/ProBoardHost.h"

namespace qv {
namespace {

// Plants a host's data in plain byte arrays and checks what ProBoardHost makes of it. SetUp stores
// the addresses of the record and the directory string inside the cells; a test then sets single
// bytes and builds a host over the table and the cells. The slot table stays zeroed, so the last
// test runs the calls that find no function behind their slot.
class HostCellsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const void* recordAddress = record;
        // Copies the address, not the record, so bytes a test writes into the record later are
        // still seen. memcpy is used because a byte array promises no alignment for a pointer.
        std::memcpy(cells + cells::kUserRecord, &recordAddress, sizeof recordAddress);
        const void* directoryAddress = directory;
        std::memcpy(cells + cells::kSystemDirectory, &directoryAddress, sizeof directoryAddress);
    }

    QvSlot table[slot::kTableSize] = {};
    std::uint8_t cells[cells::kSize] = {};
    std::uint8_t record[user::kSize] = {};
    const char* directory = "/srv/bbs/Board One";
};

TEST_F(HostCellsTest, NodeAndSystemDirectoryComeFromTheCells) {
    // Low byte first: 0x2C is 44, and 0x01 in the second byte adds 256, which gives 300.
    cells[cells::kNodeNumber] = 0x2C;
    cells[cells::kNodeNumber + 1] = 0x01;
    ProBoardHost host(table, cells);
    EXPECT_EQ(host.nodeNumber(), 300);
    EXPECT_EQ(host.systemDirectory(), std::optional<std::string>("/srv/bbs/Board One"));
}

TEST_F(HostCellsTest, TheUserRecordFieldsAreReadByteByByte) {
    record[user::kProtocolKey] = 'x';
    // Eight bytes are the seven letters and their NUL.
    std::memcpy(record + user::kLanguage, "DEUTSCH", 8);
    record[user::kTerminalFlags] = 0x06;
    // The fourth byte is the highest of the value, so 0x80 here and 0x06 in the first byte read as
    // 0x80000006.
    record[user::kTerminalFlags + 3] = 0x80;
    ProBoardHost host(table, cells);
    EXPECT_EQ(host.protocolKey(), 'x');
    EXPECT_EQ(host.language(), "DEUTSCH");
    EXPECT_EQ(host.terminalFlags(), 0x80000006u);
}

TEST_F(HostCellsTest, ALanguageWithoutItsNulEndsAtTheTerminalFlags) {
    // Leaves no NUL in the field; if the read ran on into the terminal flags, the 'B' would show
    // in the result.
    std::memset(record + user::kLanguage, 'A', user::kLanguageSize);
    record[user::kTerminalFlags] = 'B';
    ProBoardHost host(table, cells);
    EXPECT_EQ(host.language(), std::string(user::kLanguageSize, 'A'));
}

TEST_F(HostCellsTest, CellsWithoutPointersGiveNoDirectoryAndAPlainCaller) {
    // Wipes both addresses that SetUp stored, so the fallbacks must answer without a record to
    // read.
    std::memset(cells, 0, sizeof cells);
    ProBoardHost host(table, cells);
    EXPECT_EQ(host.systemDirectory(), std::nullopt);
    EXPECT_EQ(host.language(), "");
    EXPECT_EQ(host.terminalFlags(), 0u);
}

TEST_F(HostCellsTest, SlotsTheHostLeftEmptyDoNothing) {
    ProBoardHost host(table, cells);
    host.writeText("text");
    host.moveCursor(1, 1);
    host.pause(10);
    std::uint16_t key = 0;
    std::uint16_t local = 0;
    EXPECT_FALSE(host.pollKey(key, local));
    EXPECT_EQ(host.files().open("/etc/hostname", "rb"), nullptr);
    EXPECT_EQ(host.files().getEnv("HOME"), std::nullopt);
}

}  // namespace
}  // namespace qv
