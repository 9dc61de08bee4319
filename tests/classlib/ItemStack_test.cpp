// The singly linked stack: both ends, removal at the front, forward-only
// moves, the searches that take any non-zero answer, and an exact index.
#include "classlib/ItemStack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/classlib/ContainerChecks.h"

namespace qv {
namespace {

using test::expectRing;
using test::letterOf;
using test::orderOf;

// Exercises ItemStack from both ends and StackCursor beside it, comparing order, one-based index
// and current item, and in many tests the ring links. push inserts at the front and append at the
// end, so the same word reads reversed or straight; removal takes the front in either case. The
// case tables build a fresh stack, place current with first and skip, and then make the one call
// under test. The cursor tests at the end show which moves belong to the cursor alone and which
// changes reach the stack's nodes.
class ItemStackTest : public ::testing::Test {
  protected:
    // Each letter goes in front of the one before: "ABC" reads CBA, with C current at index 1.
    void pushAll(ItemStack& stack, const std::string& word) {
        test::fillWith(stack, letters, word, &ItemStack::push);
    }
    // Each letter goes behind the one before: "ABC" reads ABC, with C current at index 3.
    void appendAll(ItemStack& stack, const std::string& word) {
        test::fillWith(stack, letters, word, &ItemStack::append);
    }

    test::Letters letters;
};

TEST_F(ItemStackTest, PushBuildsFromTheFrontAndAppendFromTheEnd) {
    ItemStack pushed(0);
    pushAll(pushed, "ABC");
    EXPECT_EQ(orderOf(pushed), "CBA");
    EXPECT_EQ(letterOf(pushed.item()), 'C');
    EXPECT_EQ(pushed.index(), 1);
    expectRing(pushed);

    ItemStack appended(0);
    appendAll(appended, "ABC");
    EXPECT_EQ(orderOf(appended), "ABC");
    EXPECT_EQ(letterOf(appended.item()), 'C');
    EXPECT_EQ(appended.index(), 3);
    expectRing(appended);
}

TEST_F(ItemStackTest, TheIndexNamesTheNewNodeAfterEveryInsertion) {
    ItemStack stack(0);
    pushAll(stack, "AB");
    // After two pushes the first node is current, so last can still move.
    EXPECT_EQ(stack.last(), 1);
    // A was pushed first and so has been moved to the end.
    EXPECT_EQ(letterOf(stack.item()), 'A');
    stack.first();
    // B at the front is current here, yet C goes to the end and becomes current there with index
    // 3, so next has nowhere to go.
    ASSERT_EQ(stack.append(letters['C']), 1);
    EXPECT_EQ(stack.index(), 3);
    EXPECT_EQ(stack.next(), 0);
    // The push goes to the front although the last node is current, giving D, B, A, C.
    ASSERT_EQ(stack.push(letters['D']), 1);
    EXPECT_EQ(orderOf(stack), "DBAC");
    expectRing(stack);
}

TEST_F(ItemStackTest, PopTakesFromTheFrontAndDequeueInArrivalOrder) {
    ItemStack stack(0);
    pushAll(stack, "AB");
    // Pushed letters leave in reverse order, B before A.
    EXPECT_EQ(letterOf(stack.pop()), 'B');
    EXPECT_EQ(letterOf(stack.pop()), 'A');
    EXPECT_EQ(stack.pop(), nullptr);
    expectRing(stack);

    ItemStack queue(0);
    appendAll(queue, "AB");
    // Appended letters leave in the order they came. An empty stack answers null, as with pop.
    EXPECT_EQ(letterOf(queue.dequeue()), 'A');
    EXPECT_EQ(letterOf(queue.dequeue()), 'B');
    EXPECT_EQ(queue.dequeue(), nullptr);
}

TEST_F(ItemStackTest, PopOnAnOwningStackHandsTheLiveItemToTheCaller) {
    ItemStack stack(1);
    // A real heap object, because the stack was built to own its items.
    ASSERT_EQ(stack.push(new int(42)), 1);
    // pop passes ownership on: the stack is empty when it is destroyed, so the delete below is the
    // only release.
    int* item = static_cast<int*>(stack.pop());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(*item, 42);  // not released by the stack
    delete item;
}

struct RemoveCase {
    const char* name;
    std::int32_t at;  // position of current before removeFirst, in CBA
    std::string left;
    char current;
    // With A current at 3, removing C in front leaves A current, now at 2. With C itself current,
    // B takes over at 1.
    std::int32_t index;
};

TEST_F(ItemStackTest, RemoveFirstKeepsCurrentOnALiveNode) {
    const RemoveCase cases[] = {
        {"current first", 1, "BA", 'B', 1},
        {"current second", 2, "BA", 'B', 1},
        {"current last", 3, "BA", 'A', 2},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ItemStack stack(0);
        // Pushing turns the word round, so C is the node that removeFirst takes.
        pushAll(stack, "ABC");
        stack.first();
        stack.skip(static_cast<std::uint16_t>(c.at - 1));
        EXPECT_EQ(stack.removeFirst(), 1);
        EXPECT_EQ(orderOf(stack), c.left);
        EXPECT_EQ(letterOf(stack.item()), c.current);
        EXPECT_EQ(stack.index(), c.index);
        expectRing(stack);
    }
}

TEST_F(ItemStackTest, RemovingTheLastNodeEmptiesTheStack) {
    ItemStack stack(0);
    pushAll(stack, "A");
    EXPECT_EQ(stack.removeFirst(), 1);
    expectRing(stack);
    // Nothing is left to remove, which is reported as 0.
    EXPECT_EQ(stack.removeFirst(), 0);
    // The emptied stack must be able to start a new ring through append as well.
    ASSERT_EQ(stack.append(letters['B']), 1);
    EXPECT_EQ(orderOf(stack), "B");
    expectRing(stack);
}

TEST_F(ItemStackTest, EmptyStackRefusesEverything) {
    ItemStack stack(0);
    EXPECT_EQ(stack.first(), 0);
    EXPECT_EQ(stack.last(), 0);
    EXPECT_EQ(stack.next(), 0);
    EXPECT_EQ(stack.skip(1), 0);
    EXPECT_EQ(stack.setItem(letters['A']), 0);
    EXPECT_EQ(stack.item(), nullptr);
    EXPECT_EQ(stack.removeFirst(), 0);
    // A refused call reports itself through its result only; the error state stays clear.
    EXPECT_EQ(stack.error(), containerError::kNone);
    expectRing(stack);
}

struct MoveCase {
    const char* name;
    std::int32_t from;  // position in the three-item stack ABC
    std::function<std::uint16_t(ItemStack&)> move;
    // first succeeds even when already there, while last at the last node returns 0 because it did
    // not move.
    std::uint16_t result;
    // A skip that runs out still moves: 5 from position 1 returns 0 and ends on 3.
    std::int32_t to;
};

TEST_F(ItemStackTest, MovesGoForwardOnlyAndNeverWrap) {
    // 65535 is the largest count the 16-bit argument can hold, and it must stop at the last node
    // like any other that is too long.
    const MoveCase cases[] = {
        {"next at the last", 3, [](ItemStack& s) { return s.next(); }, 0, 3},
        {"next inside", 1, [](ItemStack& s) { return s.next(); }, 1, 2},
        {"last from inside", 2, [](ItemStack& s) { return s.last(); }, 1, 3},
        {"last at the last", 3, [](ItemStack& s) { return s.last(); }, 0, 3},
        {"first from the last", 3, [](ItemStack& s) { return s.first(); }, 1, 1},
        {"first at the first", 1, [](ItemStack& s) { return s.first(); }, 1, 1},
        {"skip 0", 2, [](ItemStack& s) { return s.skip(0); }, 1, 2},
        {"skip 2", 1, [](ItemStack& s) { return s.skip(2); }, 1, 3},
        {"skip 5", 1, [](ItemStack& s) { return s.skip(5); }, 0, 3},
        {"skip most", 1, [](ItemStack& s) { return s.skip(65535); }, 0, 3},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ItemStack stack(0);
        appendAll(stack, "ABC");
        // appendAll leaves the last node current, and since the moves only go forward, first is
        // the way back to position 1.
        stack.first();
        stack.skip(static_cast<std::uint16_t>(c.from - 1));
        ASSERT_EQ(stack.index(), c.from);
        EXPECT_EQ(c.move(stack), c.result);
        EXPECT_EQ(stack.index(), c.to);
        EXPECT_EQ(letterOf(stack.item()), "ABC"[c.to - 1]);
    }
}

TEST_F(ItemStackTest, SetItemReplacesTheCurrentPointer) {
    ItemStack stack(0);
    appendAll(stack, "ABC");
    stack.first();
    // Moves to B, so the replacement happens between two nodes that must keep their items.
    stack.next();
    EXPECT_EQ(stack.setItem(letters['X']), 1);
    EXPECT_EQ(orderOf(stack), "AXC");
}

TEST_F(ItemStackTest, ForEachVisitsInOrderAndEndsOnTheLastNode) {
    ItemStack stack(0);
    appendAll(stack, "ABC");
    // Starting on the first node makes the move visible: forEach does not return to it, unlike the
    // list's, and ends on 3.
    stack.first();
    std::string seen;
    stack.forEach(test::collectLetters, &seen);
    EXPECT_EQ(seen, "ABC");
    EXPECT_EQ(stack.index(), 3);
    EXPECT_EQ(letterOf(stack.item()), 'C');

    ItemStack empty(0);
    seen.clear();
    empty.forEach(test::collectLetters, &seen);
    EXPECT_EQ(seen, "");
}

struct SearchCase {
    const char* name;
    std::vector<std::uint16_t> answers;  // for A, B, C
    // The result is 1 for a match whatever the answer was, so an answer of 7 also gives 1.
    std::uint16_t result;
    // The position of the match, or 3, the last node, when nothing matched.
    std::int32_t index;
};

TEST_F(ItemStackTest, FirstThatAcceptsAnyNonZeroAnswer) {
    const SearchCase cases[] = {
        {"one", {0, 1, 0}, 1, 2},
        {"two counts too", {0, 2, 0}, 1, 2},
        {"the earliest wins", {0, 7, 1}, 1, 2},
        {"nothing ends on the last", {0, 0, 0}, 0, 3},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        ItemStack stack(0);
        appendAll(stack, "ABC");
        std::vector<std::uint16_t> answers = c.answers;
        // C is current after the filling, yet B at 2 is found, so the search begins at the first
        // node and not at the current one.
        EXPECT_EQ(stack.firstThat(test::answerFor, &answers), c.result);
        EXPECT_EQ(stack.index(), c.index);
    }
    ItemStack empty(0);
    // Would accept any letter, so 0 here means that no item was asked about.
    std::vector<std::uint16_t> answers(26, 1);
    EXPECT_EQ(empty.firstThat(test::answerFor, &answers), 0);
}

class RecordingStack : public ItemStack {
  public:
    using ItemStack::ItemStack;
    // The letters are not heap memory, so they are noted and not released.
    void destroyItem(void* item) override { destroyed += letterOf(item); }
    std::string destroyed;
};

TEST_F(ItemStackTest, RemoveFirstDestroysOwnedItemsThroughTheVirtualSlot) {
    RecordingStack owning(1);
    appendAll(owning, "AB");
    owning.removeFirst();
    EXPECT_EQ(owning.destroyed, "A");
    // Also empties the stack, which leaves the base destructor no letter to release.
    owning.removeFirst();
    EXPECT_EQ(owning.destroyed, "AB");

    // Without ownership the node goes and the item is left alone.
    RecordingStack plain(0);
    appendAll(plain, "A");
    plain.removeFirst();
    EXPECT_EQ(plain.destroyed, "");
}

// StackCursor

TEST_F(ItemStackTest, CursorOnAnEmptyStackHasNoNode) {
    ItemStack stack(0);
    // The 1 asks for a start at the first node, which an empty stack cannot give.
    StackCursor cursor(stack, 1);
    EXPECT_EQ(cursor.node(), nullptr);
    // The index reads 1 even without a node, so it cannot tell whether the cursor stands on one;
    // node can.
    EXPECT_EQ(cursor.index(), 1);
    EXPECT_EQ(cursor.item(), nullptr);
    // Without a node the cursor is not at the end either, so a loop that waits for atEnd needs a
    // node to start from.
    EXPECT_EQ(cursor.atEnd(), 0);
    EXPECT_EQ(cursor.next(), 0);
    EXPECT_EQ(cursor.first(), 0);
    EXPECT_EQ(cursor.last(), 0);
    EXPECT_EQ(cursor.setItem(letters['A']), 0);

    // Still no node after the stack grew, until first gives it one.
    appendAll(stack, "AB");
    // The cursor keeps its own node pointer, which new nodes in the stack do not change.
    EXPECT_EQ(cursor.item(), nullptr);
    EXPECT_EQ(cursor.next(), 0);
    EXPECT_EQ(cursor.first(), 1);
    EXPECT_EQ(letterOf(cursor.item()), 'A');
}

TEST_F(ItemStackTest, CursorWalksForwardWithoutMovingTheStack) {
    ItemStack stack(0);
    appendAll(stack, "ABC");
    stack.first();
    StackCursor cursor(stack, 1);
    // Only two steps are possible from position 1, so the cursor stops on 3 and reports 0.
    EXPECT_EQ(cursor.skip(5), 0);
    EXPECT_EQ(cursor.index(), 3);
    EXPECT_EQ(cursor.atEnd(), 1);
    EXPECT_EQ(letterOf(cursor.item()), 'C');
    EXPECT_EQ(cursor.next(), 0);
    EXPECT_EQ(cursor.first(), 1);
    EXPECT_EQ(cursor.skip(0), 1);
    EXPECT_EQ(cursor.index(), 1);
    EXPECT_EQ(cursor.last(), 1);
    EXPECT_EQ(cursor.last(), 1);  // unlike the stack's, the cursor's last always moves
    EXPECT_EQ(cursor.index(), 3);
    // The stack still stands where first put it, whatever the cursor did.
    EXPECT_EQ(stack.index(), 1);
}

TEST_F(ItemStackTest, CursorStartsAtOrSyncsToTheStacksPosition) {
    ItemStack stack(0);
    appendAll(stack, "ABC");
    stack.first();
    stack.next();
    // The 0 asks for a start at the stack's current node, here B at 2.
    StackCursor cursor(stack, 0);
    EXPECT_EQ(cursor.index(), 2);
    EXPECT_EQ(letterOf(cursor.item()), 'B');
    stack.next();
    // Takes over the stack's new position, so the cursor goes from 2 to 3.
    cursor.syncToStack();
    EXPECT_EQ(cursor.index(), 3);
    // Writes into the node that the stack also holds, so the stack's own content changes from ABC
    // to ABX.
    EXPECT_EQ(cursor.setItem(letters['X']), 1);
    EXPECT_EQ(orderOf(stack), "ABX");
}

}  // namespace
}  // namespace qv
