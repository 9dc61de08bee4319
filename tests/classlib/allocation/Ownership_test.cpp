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

// Fills a container with new records, destroys it and expects each record
// to have been released expected times by then.
template <typename Container>
void expectReleasesOnDestruction(std::uint16_t owns, std::uint16_t (Container::*insert)(void*),
                                 int expected) {
    ReleaseWatch watch;
    const Records records = makeRecords(watch);
    {
        Container container(owns);
        for (Record* record : records) {
            ASSERT_EQ((container.*insert)(record), 1);
        }
    }
    for (const Record* record : records) {
        EXPECT_EQ(watch.releases(record), expected);
    }
    if (expected == 0) {
        for (Record* record : records) {
            delete record;  // still alive, so still the caller's
        }
    }
}

TEST(Ownership, OwningContainersReleaseEachItemOnceWhenDestroyed) {
    {
        SCOPED_TRACE("ItemList");
        expectReleasesOnDestruction<ItemList>(1, &ItemList::add, 1);
    }
    {
        SCOPED_TRACE("ItemStack");
        expectReleasesOnDestruction<ItemStack>(1, &ItemStack::push, 1);
    }
}

TEST(Ownership, ContainersWithoutOwnsTouchNoItem) {
    {
        SCOPED_TRACE("ItemList");
        expectReleasesOnDestruction<ItemList>(0, &ItemList::append, 0);
    }
    {
        SCOPED_TRACE("ItemStack");
        expectReleasesOnDestruction<ItemStack>(0, &ItemStack::append, 0);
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
    {
        WatchingList list(1);
        list.add(first);
        list.add(second);
        list.remove();
        EXPECT_EQ(list.seen, 1);
        EXPECT_EQ(watch.releases(second), 1);
        // first is still in the list and goes with the destructor, which
        // releases it without the override.
    }
    EXPECT_EQ(watch.releases(first), 1);
}

}  // namespace
}  // namespace qv
