// Insertions that cannot get a node: the result, the error field and a
// container left exactly as it was.
#include <gtest/gtest.h>

#include <functional>
#include <new>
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

struct ListState {
    ListNode* head;
    ListNode* current;
    std::int32_t count;
    std::int32_t index;
    std::string order;
};

ListState stateOf(ItemList& list) {
    return {list.head(), list.current(), list.count(), list.index(), orderOf(list)};
}

struct ListInsertCase {
    const char* name;
    std::function<std::uint16_t(ItemList&, void*)> insert;
};

const ListInsertCase kListInserts[] = {
    {"add", [](ItemList& l, void* item) { return l.add(item); }},
    {"append", [](ItemList& l, void* item) { return l.append(item); }},
    {"prepend", [](ItemList& l, void* item) { return l.prepend(item); }},
};

TEST(ListAllocationFailure, LeavesTheListUnchangedWithErrorEight) {
    for (const ListInsertCase& c : kListInserts) {
        for (const std::string start : {"", "ABC"}) {
            SCOPED_TRACE(std::string(c.name) + " on \"" + start + "\"");
            test::Letters letters;
            ItemList list(0);
            for (char letter : start) {
                list.add(letters[letter]);
            }
            list.first();
            list.next();
            const ListState before = stateOf(list);

            NothrowFailures failures(1);
            EXPECT_EQ(c.insert(list, letters['X']), 0);
            EXPECT_EQ(failures.pending(), 0) << "the node was not asked for";
            EXPECT_EQ(list.error(), containerError::kOutOfMemory);
            const ListState after = stateOf(list);
            EXPECT_EQ(after.head, before.head);
            EXPECT_EQ(after.current, before.current);
            EXPECT_EQ(after.count, before.count);
            EXPECT_EQ(after.index, before.index);
            EXPECT_EQ(after.order, before.order);
            expectRing(list);

            // The next insertion that gets its node clears the error.
            EXPECT_EQ(c.insert(list, letters['Y']), 1);
            EXPECT_EQ(list.error(), containerError::kNone);
            EXPECT_EQ(list.count(), before.count + 1);
        }
    }
}

struct StackState {
    StackNode* tail;
    StackNode* current;
    std::int32_t count;
    std::int32_t index;
    std::string order;
};

StackState stateOf(ItemStack& stack) {
    return {stack.tail(), stack.current(), stack.count(), stack.index(), orderOf(stack)};
}

struct StackInsertCase {
    const char* name;
    std::function<std::uint16_t(ItemStack&, void*)> insert;
};

const StackInsertCase kStackInserts[] = {
    {"push", [](ItemStack& s, void* item) { return s.push(item); }},
    {"append", [](ItemStack& s, void* item) { return s.append(item); }},
};

TEST(StackAllocationFailure, LeavesTheStackUnchangedWithErrorEight) {
    for (const StackInsertCase& c : kStackInserts) {
        for (const std::string start : {"", "ABC"}) {
            SCOPED_TRACE(std::string(c.name) + " on \"" + start + "\"");
            test::Letters letters;
            ItemStack stack(0);
            for (char letter : start) {
                stack.append(letters[letter]);
            }
            stack.first();
            stack.next();
            const StackState before = stateOf(stack);

            NothrowFailures failures(1);
            EXPECT_EQ(c.insert(stack, letters['X']), 0);
            EXPECT_EQ(failures.pending(), 0) << "the node was not asked for";
            EXPECT_EQ(stack.error(), containerError::kOutOfMemory);
            const StackState after = stateOf(stack);
            EXPECT_EQ(after.tail, before.tail);
            EXPECT_EQ(after.current, before.current);
            EXPECT_EQ(after.count, before.count);
            EXPECT_EQ(after.index, before.index);
            EXPECT_EQ(after.order, before.order);
            expectRing(stack);

            // The stack's error field changes only when an insertion fails.
            EXPECT_EQ(c.insert(stack, letters['Y']), 1);
            EXPECT_EQ(stack.error(), containerError::kOutOfMemory);
            EXPECT_EQ(stack.count(), before.count + 1);
        }
    }
}

TEST(DuplicateTextAllocationFailure, GivesNull) {
    NothrowFailures failures(1);
    EXPECT_EQ(duplicateText("TOPFILES"), nullptr);
    EXPECT_EQ(failures.pending(), 0);
}

}  // namespace
}  // namespace qv
