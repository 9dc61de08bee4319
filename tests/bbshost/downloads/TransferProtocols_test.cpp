// The protocol table and the argument vectors of a transfer.
#include "bbshost/downloads/TransferProtocols.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using Argv = std::vector<std::string>;

// Zmodem and Ymodem carry file names and take the whole batch in one run; Xmodem sends a single
// unnamed file, so two files become two runs.
TEST(TransferProtocolsTest, BuiltInKeysRunSzWithTheMatchingOption) {
    TransferProtocols protocols;
    const std::vector<std::string> files = {"/a/ONE.ZIP", "/b/TWO ZIP"};
    EXPECT_EQ(TransferProtocols::runs(*protocols.find('Z'), files),
              std::vector<Argv>({{"sz", "-q", "--zmodem", "/a/ONE.ZIP", "/b/TWO ZIP"}}));
    // A small letter finds the same protocol as its capital.
    EXPECT_EQ(TransferProtocols::runs(*protocols.find('y'), files),
              std::vector<Argv>({{"sz", "-q", "--ymodem", "/a/ONE.ZIP", "/b/TWO ZIP"}}));
    EXPECT_EQ(TransferProtocols::runs(*protocols.find('X'), files),
              std::vector<Argv>({{"sz", "-q", "--xmodem", "/a/ONE.ZIP"},
                                 {"sz", "-q", "--xmodem", "/b/TWO ZIP"}}));
    EXPECT_EQ(protocols.find('Z')->name, "Zmodem");
    EXPECT_FALSE(protocols.find('K'));
    EXPECT_FALSE(protocols.find(0));
}

TEST(TransferProtocolsTest, ProtocolCommandsAreSplitIntoWords) {
    TransferProtocols protocols;
    ASSERT_TRUE(protocols.set("k=/opt/kermit/gkermit  -i -s"));
    ASSERT_TRUE(protocols.set("Z=sz -8 -q"));  // a built-in key replaced
    // The file name stays one argument, blank and semicolon included, because the command is split
    // before the file is added.
    EXPECT_EQ(TransferProtocols::runs(*protocols.find('K'), {"/f/A;rm -rf"}),
              std::vector<Argv>({{"/opt/kermit/gkermit", "-i", "-s", "/f/A;rm -rf"}}));
    EXPECT_EQ(protocols.find('z')->command, (Argv{"sz", "-8", "-q"}));
    // A protocol set this way is named by its command's words joined with single blanks, so the
    // double blank is gone.
    EXPECT_EQ(protocols.find('K')->name, "/opt/kermit/gkermit -i -s");
    // Refused are a missing "=", a command that is empty or only blanks, a key that is missing or
    // blank, and a key of two letters.
    for (const char* bad : {"", "K", "K=", "K=   ", "=sz", " =sz", "KZ=sz"}) {
        const Result<void> set = protocols.set(bad);
        EXPECT_FALSE(set) << bad;
        EXPECT_EQ(set.error(), "\"" + std::string(bad) + "\" is not K=COMMAND");
    }
}

}  // namespace
}  // namespace qv
