// The command line's limits and nodes as parsed: the idle limit's default
// follows the kind of caller, --node auto and --nodes choose the nodes.
#include "bbshost/HostOptions.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Feeds argument lists to parseHostOptions and checks the resulting fields, with /bbs as the base
// directory. This helper appends the program name that ends the command line, so tests list
// options alone. A parse failure is recorded as a test failure and default options are returned,
// which lets the calling test carry on; a test that expects an error calls parseHostOptions
// directly.
HostOptions parsed(std::vector<std::string> arguments, bool overSsh = false) {
    arguments.push_back("quorvik.so");
    const Result<HostOptions> options = parseHostOptions(arguments, "/bbs", overSsh);
    EXPECT_TRUE(options) << options.error();
    return options ? *options : HostOptions{};
}

TEST(HostOptions, TheIdleLimitIsFiveMinutesForCallersFromTheNetworkOrADoor) {
    // An empty list means a local caller, who has no idle limit. The last two rows show that an
    // explicit --idle beats the default, zero included, whether it stands before or after the
    // option that names the caller.
    const struct {
        std::vector<std::string> arguments;
        std::uint32_t idleSeconds;
    } cases[] = {
        {{}, 0},
        {{"--telnet"}, 300},
        {{"--dropfile", "DOOR32.SYS"}, 300},
        {{"--telnet", "--idle", "0"}, 0},
        {{"--idle", "45", "--dropfile", "DOOR32.SYS"}, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const HostOptions options = parsed(c.arguments);
        EXPECT_EQ(options.idleSeconds, c.idleSeconds);
        EXPECT_EQ(options.writeTimeoutSeconds, 60u);
    }
    EXPECT_EQ(parsed({"--write-timeout", "0"}).writeTimeoutSeconds, 0u);
}

// An SSH session (SSH_CONNECTION set) is a caller from the network too.
TEST(HostOptions, TheIdleLimitIsFiveMinutesOverSsh) {
    EXPECT_EQ(parsed({}, true).idleSeconds, 300u);
    // An explicit zero switches the limit off even where SSH would set 300.
    EXPECT_EQ(parsed({"--idle", "0"}, true).idleSeconds, 0u);
}

TEST(HostOptions, Utf8OrCp437FixTheCharacterSetAndNotBoth) {
    EXPECT_EQ(givenGlyphs(parsed({})), std::nullopt);
    EXPECT_EQ(givenGlyphs(parsed({"--utf8"})), GlyphEncoding::kUtf8);
    EXPECT_EQ(givenGlyphs(parsed({"--cp437"})), GlyphEncoding::kCp437);
    // Calls the parser directly, because parsed() would count the expected error as a failure.
    const Result<HostOptions> both = parseHostOptions({"--utf8", "--cp437", "quorvik.so"}, "/bbs");
    ASSERT_FALSE(both);
    EXPECT_EQ(both.error(), "--utf8 and --cp437 choose two character sets: give one");
}

TEST(HostOptions, NodesAutoARangeAndTheRunDirectory) {
    const HostOptions plain = parsed({});
    EXPECT_FALSE(plain.autoNode);
    EXPECT_EQ(plain.node, 1);
    EXPECT_EQ(plain.nodes.first, 1);
    EXPECT_EQ(plain.nodes.last, 255);
    // Without --run-dir the run directory is the base directory given to the parser.
    EXPECT_EQ(plain.runDirectory, "/bbs");

    const HostOptions automatic =
        parsed({"--node", "auto", "--nodes", "10-12", "--run-dir", "/run/q"});
    EXPECT_TRUE(automatic.autoNode);
    EXPECT_EQ(automatic.nodes.first, 10);
    EXPECT_EQ(automatic.nodes.last, 12);
    // Both ends of the range belong to it: 10, 11 and 12.
    EXPECT_EQ(automatic.nodes.count(), 3u);
    EXPECT_EQ(automatic.runDirectory, "/run/q");

    // The last --node wins.
    const HostOptions fixed = parsed({"--node", "auto", "--node", "7"});
    EXPECT_FALSE(fixed.autoNode);
    EXPECT_EQ(fixed.node, 7);
}

}  // namespace
}  // namespace qv
