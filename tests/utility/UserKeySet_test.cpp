#include "utility/UserKeySet.h"

#include <memory>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "formats/UserIndex.h"
#include "localfiles/LocalFileServices.h"
#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

// Keys whose complements are 0 and 0xFFFFFFFF are the edges of the set's
// own free-slot marker.
TEST(UserKeySet, FindsTheComplementOfEveryNumberItHolds) {
    std::mt19937 random(11);
    std::set<std::uint32_t> numbers = {0, 1, 0xFFFFFFFFu, 0x80000000u};
    while (numbers.size() < 5000) {
        numbers.insert(static_cast<std::uint32_t>(random()));
    }
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t number : numbers) {
        // The record of the user whose key's complement is number; its
        // record number is not used.
        usersidx::appendRecord(bytes, ~number, ~number);
    }
    bytes.resize(bytes.size() + 7, 0x00);  // a partial record holding 0
    UserKeySet users;
    users.addRecords(bytes.data(), bytes.size());
    for (std::uint32_t number : numbers) {
        EXPECT_TRUE(users.hasUser(~number)) << number;
    }
    for (int i = 0; i < 5000; ++i) {
        const std::uint32_t number = static_cast<std::uint32_t>(random());
        EXPECT_EQ(users.hasUser(~number), numbers.count(number) != 0) << number;
    }
}

// A file of many users is read with the set sized for it first; the sizing
// looks at the stream's length and must leave its position as it was.
TEST(UserKeySet, ReadsEveryUserOfALargeIndexFile) {
    std::mt19937 random(5);
    std::set<std::uint32_t> numbers;
    while (numbers.size() < 20000) {
        numbers.insert(static_cast<std::uint32_t>(random()));
    }
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t number : numbers) {
        usersidx::appendRecord(bytes, ~number, 0);
    }
    ScratchDirectory dir;
    dir.write("USERSIDX.BBS", bytes);
    LocalFileServices files;
    std::unique_ptr<Stream> stream = files.open(dir.file("USERSIDX.BBS"), "rb");
    ASSERT_TRUE(stream);
    UserKeySet users;
    ASSERT_TRUE(users.readFrom(*stream));
    for (std::uint32_t number : numbers) {
        ASSERT_TRUE(users.hasUser(~number)) << number;
    }
    for (int i = 0; i < 5000; ++i) {
        const std::uint32_t number = static_cast<std::uint32_t>(random());
        EXPECT_EQ(users.hasUser(~number), numbers.count(number) != 0) << number;
    }
}

TEST(UserKeySet, AnEmptyIndexHoldsNoUser) {
    UserKeySet users;
    users.addRecords(nullptr, 0);
    EXPECT_FALSE(users.hasUser(0));
    EXPECT_FALSE(users.hasUser(0xFFFFFFFFu));
}

}  // namespace
}  // namespace qv
