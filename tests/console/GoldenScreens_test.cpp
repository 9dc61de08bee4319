// Golden screens: display files made here are shown through the viewer and
// the screen they leave is compared, characters and attributes, with a
// baseline in tests/console/golden. To accept a deliberate change, run the
// test with QV_UPDATE_GOLDEN=1 and review the diff of the baselines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "codepage/Cp437.h"
#include "console/DisplayFileViewer.h"
#include "localfiles/LocalFileServices.h"
#include "tests/console/ScreenChecks.h"
#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

std::string avatarGoto(int row, int column) {
    return std::string("\x16\x08") + static_cast<char>(row) + static_cast<char>(column);
}

std::string avatarAttribute(std::uint8_t attribute) {
    return std::string("\x16\x01") + static_cast<char>(attribute);
}

std::string avatarRepeat(char ch, int count) {
    return std::string("\x19") + ch + static_cast<char>(count);
}

// A boxed menu in AVATAR: clear, box lines by ^Y, a shaded title bar by
// ^V^Y, a filled block by ^V^M, and an inserted word.
std::string avatarMenu() {
    std::string art = "\x0c";
    art += avatarAttribute(0x1F) + avatarGoto(3, 10) + "\xc9" + avatarRepeat('\xcd', 58) + "\xbb";
    for (int row = 4; row <= 12; ++row) {
        art += avatarGoto(row, 10) + "\xba" + avatarGoto(row, 69) + "\xba";
    }
    art += avatarGoto(13, 10) + "\xc8" + avatarRepeat('\xcd', 58) + "\xbc";
    art += avatarGoto(4, 12) + avatarAttribute(0x70) + "\x16\x19\x02\xb0\xb1" + "\x1c";
    art += avatarGoto(4, 30) + avatarAttribute(0x74) + " MAIN MENU ";
    art += avatarAttribute(0x1E) + avatarGoto(6, 14) + "[F] Files   [M] Messages";
    art += avatarGoto(8, 14) + "[G] Goodbye";
    art += avatarGoto(8, 14) + "\x16\x09" + avatarAttribute(0x1A) + "\x16\x09" + "*";
    art += avatarGoto(10, 50) + "\x16\x0d\x4e\xdb\x02\x0a";
    art += avatarGoto(16, 1) + avatarAttribute(0x0B) + "Select: ";
    return art;
}

// An ANSI banner: colours, cursor positioning, erase in line, save and
// restore, a long wrapped line and a scroll at the bottom.
std::string ansiBanner() {
    std::string art = "\x1b[2J\x1b[1;37;44m";
    art += "\x1b[2;1H\x1b[K  QUORVIK TOP FILES\x1b[s";
    art += "\x1b[0;33m\x1b[4;5H\xdb\xdb\xdb\x1b[1m\xdb\xdb\xdb\x1b[31;43m\xb1\xb1\xb1\x1b[0m";
    art += "\x1b[u\x1b[5C\x1b[36m(sample)\x1b[m";
    art += "\x1b[6;1H";
    for (int i = 0; i < 100; ++i) {
        art.push_back(static_cast<char>('0' + i % 10));
    }
    art += "\r\n\x1b[32mgreen \x1b[7mreversed\x1b[0m \x1b[5mblink\x1b[0m";
    art += "\x1b[25;1H\x1b[35mlast row\r\nscrolled";
    return art;
}

std::string dump(const PcScreen& screen) {
    std::ostringstream out;
    for (int row = 0; row < PcScreen::kRows; ++row) {
        for (int column = 0; column < screen.columns(); ++column) {
            out << cp437ToUtf8(charAt(screen, column, row));
        }
        out << "|\n";
    }
    out << "\n";
    for (int row = 0; row < PcScreen::kRows; ++row) {
        for (int column = 0; column < screen.columns(); ++column) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", attributeAt(screen, column, row));
            out << hex;
        }
        out << "\n";
    }
    const std::uint16_t cursor = screen.cursor(0);
    out << "cursor " << (cursor & 0xFF) << " " << (cursor >> 8) << "\n";
    return out.str();
}

void expectGolden(const std::string& name, const std::string& art) {
    ScratchDirectory scratch;
    scratch.write(name, art);
    LocalFileServices files;
    PcScreen screen;
    {
        DisplayFileViewer viewer(screen, files, scratch.file(name));
        viewer.run();
    }
    const std::string actual = dump(screen);
    const std::string baseline =
        std::string(QV_SOURCE_DIR) + "/tests/console/golden/" + name + ".txt";
    if (std::getenv("QV_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(baseline, std::ios::binary) << actual;
        return;
    }
    std::ifstream in(baseline, std::ios::binary);
    ASSERT_TRUE(in) << "no baseline " << baseline << " (make it with QV_UPDATE_GOLDEN=1)";
    const std::string expected((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    EXPECT_EQ(actual, expected) << screenPicture(screen);
}

TEST(GoldenScreens, AvatarMenu) {
    expectGolden("MENU.AVT", avatarMenu());
}

TEST(GoldenScreens, AnsiBanner) {
    expectGolden("BANNER.ANS", ansiBanner());
}

}  // namespace
}  // namespace qv
