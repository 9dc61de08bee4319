// The extension's text on the host's slots: its own text through the
// formatted write (27) as "%s", a NUL through slot 23, the clear screen as a
// form feed; text of the board's data through slot 255 when the host has it,
// and through 27 and 23 like any other text when it has not.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "hostabi/HostCellLayout.h"
#include "bindings/proboard/ProBoardHost.h"
#include "hostabi/ServiceSlots.h"

namespace qv {
namespace {

// Every call of the three slots, as "slot:text".
std::vector<std::string>* calls = nullptr;

extern "C" void writeChar(std::int16_t ch) {
    calls->push_back("23:" + std::string(1, static_cast<char>(ch)));
}

extern "C" std::int16_t writeFormatted(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = std::string(format) == "%s" ? va_arg(arguments, const char*) : "?";
    va_end(arguments);
    calls->push_back("27:" + text);
    return static_cast<std::int16_t>(text.size());
}

extern "C" void writeData(const char* text, std::uint16_t length) {
    calls->push_back("255:" + std::string(text, length));
}

class SlotTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        calls = &made;
        table[slot::kWriteChar] = reinterpret_cast<QvSlot>(writeChar);
        table[slot::kWriteFormatted] = reinterpret_cast<QvSlot>(writeFormatted);
    }
    void TearDown() override { calls = nullptr; }

    std::vector<std::string> made;
    QvSlot table[slot::kTableSize] = {};
    std::uint8_t cells[cells::kSize] = {};
};

TEST_F(SlotTextTest, TheModulesOwnTextIsNeverAFormat) {
    ProBoardHost host(table, cells);
    host.writeText("100% done");
    host.writeText(std::string("a\0b", 3));
    host.clearScreen();
    EXPECT_EQ(made, (std::vector<std::string>{"27:100% done", "27:a", std::string("23:\0", 4),
                                              "27:b", "27:\f"}));
}

TEST_F(SlotTextTest, DataGoesToTheDataSlotWithEveryByte) {
    table[slot::kWriteData] = reinterpret_cast<QvSlot>(writeData);
    ProBoardHost host(table, cells);
    host.writeData(std::string("a\fb\0c%s", 7));
    host.writeData(".");
    EXPECT_EQ(made, (std::vector<std::string>{std::string("255:a\fb\0c%s", 11), "255:."}));
}

TEST_F(SlotTextTest, AHostWithoutTheDataSlotGetsTheDataAsText) {
    ProBoardHost host(table, cells);
    host.writeData("DESC %d");
    host.writeData(".");
    EXPECT_EQ(made, (std::vector<std::string>{"27:DESC %d", "23:."}));
}

}  // namespace
}  // namespace qv
