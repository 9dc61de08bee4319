// Reading TOPFILES.IDX into the list of entries.
#include "module/TopFileList.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "classlib/ListCursor.h"
#include "tests/module/Board.h"

namespace qv {
namespace {

std::vector<std::string> namesOf(ItemList& list) {
    std::vector<std::string> names;
    // The cursor starts at the first item, and the null test covers an empty list, where the body
    // must not run. The loop ends when next() returns 0. The cast relies on the list holding
    // TopFileEntry items, as the loader builds it.
    ListCursor cursor(list, 1);
    for (bool more = cursor.item() != nullptr; more; more = cursor.next() != 0) {
        names.push_back(static_cast<const TopFileEntry*>(cursor.item())->name());
    }
    return names;
}

TEST(TopFileList, KeepsWholeRecordsInFileOrder) {
    // A record is 67 bytes long and a partial one at the end is dropped: 66 bytes give no entry,
    // 100 give one with 33 bytes left over, and 201 give three.
    const struct {
        std::size_t bytes;
        std::int32_t entries;
    } cases[] = {{0, 0}, {66, 0}, {67, 1}, {100, 1}, {134, 2}, {200, 2}, {201, 3}};
    Board board;
    board.writeNumberedIndex(3);
    const std::string whole = board.dir.read("TOPFILES.IDX");
    const BbsPaths paths(board.host.files(), board.host.systemDirectory());
    ModuleSettings settings;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Replaces the index with the first bytes of the full one, so each case cuts the same data
        // at another length.
        board.dir.write("TOPFILES.IDX", whole.substr(0, c.bytes));
        std::unique_ptr<ItemList> list = loadTopFiles(paths, settings);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), c.entries);
        const std::vector<std::string> expected = {"FILE01.ZIP", "FILE02.ZIP", "FILE03.ZIP"};
        EXPECT_EQ(namesOf(*list),
                  std::vector<std::string>(expected.begin(), expected.begin() + c.entries));
    }
}

// A damaged index of any size, made sparse so that it costs no disk: the
// reader stops at the cap and says so.
TEST(TopFileList, StopsAtTheCap) {
    constexpr std::uint64_t kRecord = TopFileEntry::Record().size();
    // An index of exactly the cap is not reported as capped, nor is one with a partial record
    // after it. It takes one more whole record to set the flag.
    const struct {
        std::uint64_t bytes;
        bool capped;
    } cases[] = {
        {kMaxTopFiles * kRecord, false},
        {kMaxTopFiles * kRecord + kRecord - 1, false},  // and a partial record
        {(kMaxTopFiles + 1) * kRecord, true},
        {std::uint64_t{2} << 30, true},  // 2 GiB, 32 million records
    };
    Board board;
    const BbsPaths paths(board.host.files(), board.host.systemDirectory());
    ModuleSettings settings;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        board.writeNumberedIndex(1);
        // The added bytes read as zeros, and zeroed records count as entries, so the list is full
        // in all these cases.
        ASSERT_EQ(::truncate(board.dir.file("TOPFILES.IDX").c_str(), static_cast<off_t>(c.bytes)),
                  0);
        // Starts with the opposite of the expected value, so the loader has to write the flag in
        // both directions for the check to pass.
        bool capped = !c.capped;
        std::unique_ptr<ItemList> list = loadTopFiles(paths, settings, &capped);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), kMaxTopFiles);
        EXPECT_EQ(capped, c.capped);
    }
}

TEST(TopFileList, NoneWithoutTheIndex) {
    Board board;
    ModuleSettings settings;
    EXPECT_EQ(loadTopFiles(BbsPaths(board.host.files(), board.dir.path()), settings), nullptr);
    board.writeNumberedIndex(2);
    // The index exists by now, so the null result comes from having no system directory to look
    // in.
    EXPECT_EQ(loadTopFiles(BbsPaths(board.host.files(), std::nullopt), settings), nullptr);
}

TEST(TopFileList, EntriesCarryTheRecordFields) {
    Board board;
    // The limits of the fields: 65535 has to stay positive as an unsigned 16-bit count, -2 has to
    // keep its sign, and the blanks after the description must go.
    board.writeIndex({{65535, -2, "BIG.ARJ", "Big one  "}});
    ModuleSettings settings;
    auto list = loadTopFiles(BbsPaths(board.host.files(), board.dir.path()), settings);
    ASSERT_EQ(list->count(), 1);
    // Puts the list on its first item before item() is asked for it.
    list->first();
    const auto* entry = static_cast<const TopFileEntry*>(list->item());
    EXPECT_EQ(entry->downloads(), 65535);
    EXPECT_EQ(entry->area(), -2);
    EXPECT_EQ(entry->name(), "BIG.ARJ");
    EXPECT_EQ(entry->description(), "Big one");
    // A freshly loaded entry is untagged and takes one row of the screen.
    EXPECT_EQ(entry->tagged(), 0);
    EXPECT_EQ(entry->height(), 1);
}

}  // namespace
}  // namespace qv
