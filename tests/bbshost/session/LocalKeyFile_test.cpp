// The sysop's key file: lines of hex key codes, read as the file grows.
#include "bbshost/session/LocalKeyFile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

TEST(LocalKeyFile, ALineIsAKeyCodeInHex) {
    // Blanks and a carriage return around the digits are dropped, so " 5000 \r" gives 0x5000, but
    // a blank between digits, a 0x prefix, a fifth digit or an empty line gives no code at all.
    const std::pair<std::string, std::optional<std::uint16_t>> cases[] = {
        {"4700", 0x4700},       {"1b", 0x1B},           {" 5000 \r", 0x5000},
        {"FFFF", 0xFFFF},       {"", std::nullopt},     {"12345", std::nullopt},
        {"47g0", std::nullopt}, {"0x47", std::nullopt}, {"47 00", std::nullopt},
    };
    for (const auto& [line, code] : cases) {
        EXPECT_EQ(parseKeyLine(line), code) << line;
    }
}

TEST(LocalKeyFile, ARegularFileIsReadOnAsItGrows) {
    ScratchDirectory dir;
    dir.write("keys", "4700\n");
    Result<std::unique_ptr<LocalKeyFile>> opened = LocalKeyFile::open(dir.file("keys"));
    ASSERT_TRUE(opened) << opened.error();
    std::unique_ptr<LocalKeyFile> keys = *std::move(opened);
    // A regular file offers no descriptor to wait on, so growth is found only by calling take
    // again.
    EXPECT_EQ(keys->waitFd(), -1);
    std::vector<std::uint16_t> codes;
    keys->take(codes);
    EXPECT_EQ(codes, (std::vector<std::uint16_t>{0x4700}));
    // The temporary stream closes at the end of the statement, so its bytes are in the file before
    // take reads. The bad line adds no key and does not stop the reading.
    std::ofstream(dir.file("keys"), std::ios::app) << "nonsense\n50";
    keys->take(codes);
    EXPECT_EQ(codes.size(), 1u);  // the half line waits for its end
    // The kept "50" and this "00" join into one line, 5000; take appends it after the 0x4700
    // already in codes.
    std::ofstream(dir.file("keys"), std::ios::app) << "00\n";
    keys->take(codes);
    EXPECT_EQ(codes, (std::vector<std::uint16_t>{0x4700, 0x5000}));
}

TEST(LocalKeyFile, AFileThatIsNotThereIsTheSystemsReason) {
    ScratchDirectory dir;
    const Result<std::unique_ptr<LocalKeyFile>> none = LocalKeyFile::open(dir.file("none"));
    EXPECT_FALSE(none);
    EXPECT_EQ(none.error(), "No such file or directory");
}

}  // namespace
}  // namespace qv
