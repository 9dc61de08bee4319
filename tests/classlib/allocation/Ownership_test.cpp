// Who releases an item: an owning container releases each of its items
// exactly once, a non-owning one never touches them, and the destructors
// release through the base destroyItem.
#include <gtest/gtest.h>

#include <array>

#include "classlib/ItemList.h"
#include "classlib/ItemStack.h"
#include "tests/classlib/allocation/AllocationHook.h"

namespace qv {
namespace {

using test::ReleaseWatch;

// An item as an owning container expects it: made with new, nothing to do
// on destruction.
struct Record {
    int number;
};

constexpr std::size_t kItems = 5;
using Records = std::array<Record*, kItems>;

Records makeRecords(ReleaseWatch& watch) {
    Records records{};
    for (std::size_t i = 0; i < kItems; ++i) {
        records[i] = watch.watch(new Record{static_cast<int>(i)});
    }
    return records;
}

void expectReleases(const ReleaseWatch& watch, const Records& records, int times) {
    for (const Record* record : records) {
        EXPECT_EQ(watch.releases(record), times) << "record " << record->number;
    }
}

template <typename Container, typename Insert>
void fillAndDestroy(std::uint16_t owns, const Records& records, Insert insert) {
    Container container(owns);
    for (Record* record : records) {
        ASSERT_EQ(insert(container, record), 1);
    }
}

TEST(Ownership, OwningListReleasesEachItemOnceWhenDestroyed) {
    ReleaseWatch watch;
    const Records records = makeRecords(watch);
    fillAndDestroy<ItemList>(1, records, [](ItemList& l, Record* r) { return l.add(r); });
    for (const Record* record : records) {
        EXPECT_EQ(watch.releases(record), 1);
    }
}

TEST(Ownership, ListWithoutOwnsTouchesNoItem) {
    ReleaseWatch watch;
    const Records records = makeRecords(watch);
    fillAndDestroy<ItemList>(0, records, [](ItemList& l, Record* r) { return l.add(r); });
    expectReleases(watch, records, 0);  // still alive: readable
    for (Record* record : records) {
        delete record;
    }
}

TEST(Ownership, OwningStackReleasesEachItemOnceWhenDestroyed) {
    ReleaseWatch watch;
    const Records records = makeRecords(watch);
    fillAndDestroy<ItemStack>(1, records, [](ItemStack& s, Record* r) { return s.push(r); });
    for (const Record* record : records) {
        EXPECT_EQ(watch.releases(record), 1);
    }
}

TEST(Ownership, StackWithoutOwnsTouchesNoItem) {
    ReleaseWatch watch;
    const Records records = makeRecords(watch);
    fillAndDestroy<ItemStack>(0, records, [](ItemStack& s, Record* r) { return s.append(r); });
    expectReleases(watch, records, 0);
    for (Record* record : records) {
        delete record;
    }
}

TEST(Ownership, RemoveReleasesTheRemovedItemAndSetItemReleasesNothing) {
    ReleaseWatch watch;
    Record* kept = watch.watch(new Record{1});
    Record* removed = watch.watch(new Record{2});
    Record* replaced = watch.watch(new Record{3});
    {
        ItemList list(1);
        list.add(kept);
        list.add(removed);
        list.remove();
        EXPECT_EQ(watch.releases(removed), 1);
        EXPECT_EQ(watch.releases(kept), 0);
        list.add(replaced);
        list.setItem(nullptr);  // the list no longer holds replaced
        EXPECT_EQ(watch.releases(replaced), 0);
        list.remove();  // a null item is released harmlessly
    }
    EXPECT_EQ(watch.releases(kept), 1);
    delete replaced;
}

// A derived list that sees its removals; its override is not in force while
// the ItemList destructor runs.
class WatchingList : public ItemList {
  public:
    using ItemList::ItemList;
    void destroyItem(void* item) override {
        ++seen;
        ItemList::destroyItem(item);
    }
    int seen = 0;
};

TEST(Ownership, DestructorReleasesThroughTheBaseDestroyItem) {
    ReleaseWatch watch;
    Record* first = watch.watch(new Record{1});
    Record* second = watch.watch(new Record{2});
    int seenByOverride = 0;
    {
        WatchingList list(1);
        list.add(first);
        list.add(second);
        list.remove();
        seenByOverride = list.seen;
        EXPECT_EQ(seenByOverride, 1);
        EXPECT_EQ(watch.releases(second), 1);
        // first is still in the list and goes with the destructor.
    }
    EXPECT_EQ(watch.releases(first), 1);
}

}  // namespace
}  // namespace qv
