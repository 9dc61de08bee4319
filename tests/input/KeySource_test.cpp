// The key code form, the console reader and the control-key translation.
#include <gtest/gtest.h>

#include "input/ConsoleKeySource.h"
#include "input/ControlKeys.h"
#include "input/KeyCodes.h"
#include "tests/support/RecordingHost.h"

namespace qv {
namespace {

TEST(KeySource, ReduceKeyKeepsTheLowByteOrTheExtendedCode) {
    const struct {
        std::uint16_t code;
        std::uint16_t reduced;
    } cases[] = {
        {97, 97},          // an ordinary key
        {0x0761, 97},      // high byte 7, low byte 'a': the high byte carries nothing
        {0x4800, 0x4800},  // Up stays extended
        {0xFF80, 0x80},    // a sign-extended character 128
        {0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeySource::reduceKey(c.code), c.reduced) << std::hex << c.code;
    }
}

TEST(ConsoleKeySource, ReadsOrdinaryAndExtendedKeysAsLocal) {
    RecordingHost host;
    host.scriptExtendedKey(0x48);
    host.scriptKeys("a");
    host.scriptExtendedKey(0x4F);
    ConsoleKeySource keys(host);
    std::uint16_t local = 0;
    EXPECT_EQ(keys.keyReady(), 1);
    EXPECT_EQ(keys.readKey(&local), key::kUp);
    EXPECT_EQ(local, 1);
    EXPECT_EQ(keys.readKey(), 97);
    EXPECT_EQ(keys.readKey(), key::kEnd);
    EXPECT_EQ(keys.keyReady(), 0);
    EXPECT_FALSE(host.scriptExhausted());
}

TEST(ControlKeys, TranslateTheDiamondAndLeaveTheRest) {
    const struct {
        std::uint16_t code;
        std::uint16_t result;
    } cases[] = {
        {19, key::kLeft},     {4, key::kRight}, {5, key::kUp},  {24, key::kDown},
        {1, key::kHome},      {6, key::kEnd},   {7, key::kDel}, {22, key::kIns},
        {18, key::kPgUp},     {3, key::kPgDn},  {8, 8},         {'a', 'a'},
        {0x1F13, key::kLeft},  // only the low byte is compared
        {key::kUp, key::kUp}, {27, 27},         {0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(translateControlKey(c.code), c.result) << std::hex << c.code;
    }
}

}  // namespace
}  // namespace qv
