// Insertions that cannot get a node: the result, the error field and a
// container left exactly as it was.
#include <gtest/gtest.h>

#include <new>
#include <ostream>
#include <string>

#include "classlib/ItemList.h"
#include "classlib/ItemStack.h"
#include "classlib/StringFunctions.h"
#include "tests/classlib/ContainerChecks.h"
#include "tests/classlib/allocation/AllocationHook.h"

namespace qv {
namespace {

using test::expectRing;
using test::NothrowFailures;
using test::orderOf;

TEST(AllocationHook, FailsOnlyTheRequestedNothrowAllocations) {
    NothrowFailures failures(1);
    EXPECT_EQ(new (std::nothrow) int, nullptr);
    EXPECT_EQ(failures.pending(), 0);
    int* block = new (std::nothrow) int(5);
    ASSERT_NE(block, nullptr);
    delete block;
}

// What a failed insertion must leave as it was.
struct Snapshot {
    const void* end;  // the list's head or the stack's tail
    const void* current;
    std::int32_t count;
    std::int32_t index;
    std::string order;
};

bool operator==(const Snapshot& a, const Snapshot& b) {
    return a.end == b.end && a.current == b.current && a.count == b.count && a.index == b.index &&
           a.order == b.order;
}

std::ostream& operator<<(std::ostream& out, const Snapshot& s) {
    return out << "{end " << s.end << ", current " << s.current << ", count " << s.count
               << ", index " << s.index << ", \"" << s.order << "\"}";
}

Snapshot snapshotOf(ItemList& list) {
    return {list.head(), list.current(), list.count(), list.index(), orderOf(list)};
}

Snapshot snapshotOf(ItemStack& stack) {
    return {stack.tail(), stack.current(), stack.count(), stack.index(), orderOf(stack)};
}

template <typename Container>
struct InsertCase {
    const char* name;
    std::uint16_t (Container::*insert)(void*);
    std::uint16_t errorAfterNextSuccess;
};

// On an empty container and at position 2 of ABC: the insertion that gets
// no node gives 0 and error 8 and changes nothing else; the next one that
// gets its node succeeds.
template <typename Container>
void expectFailedInsertionChangesNothing(const InsertCase<Container>& c) {
    for (const std::string start : {"", "ABC"}) {
        SCOPED_TRACE(std::string(c.name) + " on \"" + start + "\"");
        test::Letters letters;
        Container container(0);
        test::fillWith(container, letters, start, &Container::append);
        container.first();
        container.next();
        const Snapshot before = snapshotOf(container);

        NothrowFailures failures(1);
        EXPECT_EQ((container.*c.insert)(letters['X']), 0);
        EXPECT_EQ(failures.pending(), 0) << "no node was asked for";
        EXPECT_EQ(container.error(), containerError::kOutOfMemory);
        EXPECT_EQ(snapshotOf(container), before);
        expectRing(container);

        EXPECT_EQ((container.*c.insert)(letters['Y']), 1);
        EXPECT_EQ(container.error(), c.errorAfterNextSuccess);
        EXPECT_EQ(container.count(), before.count + 1);
    }
}

TEST(ListAllocationFailure, LeavesTheListUnchangedWithErrorEight) {
    // A successful insertion into the list clears its error field.
    const InsertCase<ItemList> cases[] = {
        {"add", &ItemList::add, containerError::kNone},
        {"append", &ItemList::append, containerError::kNone},
        {"prepend", &ItemList::prepend, containerError::kNone},
    };
    for (const auto& c : cases) {
        expectFailedInsertionChangesNothing(c);
    }
}

TEST(StackAllocationFailure, LeavesTheStackUnchangedWithErrorEight) {
    // The stack's error field changes only when an insertion fails.
    const InsertCase<ItemStack> cases[] = {
        {"push", &ItemStack::push, containerError::kOutOfMemory},
        {"append", &ItemStack::append, containerError::kOutOfMemory},
    };
    for (const auto& c : cases) {
        expectFailedInsertionChangesNothing(c);
    }
}

TEST(DuplicateTextAllocationFailure, GivesNull) {
    NothrowFailures failures(1);
    EXPECT_EQ(duplicateText("TOPFILES"), nullptr);
    EXPECT_EQ(failures.pending(), 0);
}

}  // namespace
}  // namespace qv
