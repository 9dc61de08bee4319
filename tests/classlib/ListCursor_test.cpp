// The independent list position: its start, its moves that never wrap, and
// how it sees the list growing under it.
#include "classlib/ListCursor.h"

#include <gtest/gtest.h>

#include <string>

#include "classlib/ItemList.h"
#include "tests/classlib/ContainerChecks.h"

namespace qv {
namespace {

using test::letterOf;
using test::orderOf;

// Each test fills a list with one item per letter, sets one or more cursors on it and checks both
// the return value of a move and the index it leaves. A cursor keeps its own node and index, so
// the tests also compare it with the list's own position to see which of the two moved. The
// letters are declared before the list, so they are destroyed after it and outlive the pointers it
// holds.
class ListCursorTest : public ::testing::Test {
  protected:
    void fill(ItemList& target, const std::string& word) {
        test::fillWith(target, letters, word, &ItemList::add);
    }

    test::Letters letters;
    ItemList list{0};
};

// Without a node the index stays 1, so atFirst holds while atLast does not. A loop that waits for
// atLast alone would not end here.
TEST_F(ListCursorTest, AtFirstOnAnEmptyListIsFirstButNotLast) {
    ListCursor cursor(list, 1);
    EXPECT_EQ(cursor.index(), 1);
    EXPECT_EQ(cursor.atFirst(), 1);
    EXPECT_EQ(cursor.atLast(), 0);
    EXPECT_EQ(cursor.item(), nullptr);
    EXPECT_EQ(cursor.next(), 0);
    EXPECT_EQ(cursor.prev(), 0);
    EXPECT_EQ(cursor.first(), 0);
    EXPECT_EQ(cursor.last(), 0);
    EXPECT_EQ(cursor.setItem(letters['A']), 0);
    EXPECT_EQ(cursor.index(), 1);
}

TEST_F(ListCursorTest, OneItemIsBothFirstAndLast) {
    fill(list, "A");
    ListCursor cursor(list, 1);
    EXPECT_EQ(cursor.atFirst(), 1);
    EXPECT_EQ(cursor.atLast(), 1);
    EXPECT_EQ(letterOf(cursor.item()), 'A');
    EXPECT_EQ(cursor.next(), 0);
    EXPECT_EQ(cursor.prev(), 0);
}

TEST_F(ListCursorTest, StartsAtTheHeadOrAtTheListsPosition) {
    fill(list, "ABC");
    list.first();
    list.next();
    ListCursor atHead(list, 1);
    EXPECT_EQ(atHead.index(), 1);
    EXPECT_EQ(letterOf(atHead.item()), 'A');
    // With 0 as the second argument the cursor takes the list's position at this moment, which the
    // two moves above set to 2.
    ListCursor atCurrent(list, 0);
    EXPECT_EQ(atCurrent.index(), 2);
    EXPECT_EQ(letterOf(atCurrent.item()), 'B');
}

TEST_F(ListCursorTest, WalksWithoutMovingTheList) {
    fill(list, "ABCD");
    list.first();
    ListCursor cursor(list, 1);
    std::string seen;
    // The item is read before the step, and next gives 0 on D without moving, so each letter is
    // collected once. On an empty list the first read would have no item.
    do {
        seen += letterOf(cursor.item());
    } while (cursor.next());
    EXPECT_EQ(seen, "ABCD");
    EXPECT_EQ(cursor.index(), 4);
    EXPECT_EQ(cursor.atLast(), 1);
    EXPECT_EQ(cursor.next(), 0);  // no wrap to the head
    EXPECT_EQ(cursor.index(), 4);
    EXPECT_EQ(list.index(), 1);

    EXPECT_EQ(cursor.first(), 1);
    EXPECT_EQ(cursor.prev(), 0);  // no wrap to the last
    EXPECT_EQ(cursor.last(), 1);
    EXPECT_EQ(cursor.index(), 4);
    EXPECT_EQ(letterOf(cursor.item()), 'D');
}

TEST_F(ListCursorTest, AdvanceAndRetreatStopAtTheEnds) {
    fill(list, "ABCD");
    ListCursor cursor(list, 1);
    cursor.next();
    // From 2 a step of 5 would reach 7, so the cursor stops at 4 and reports 0 for the part it
    // could not go.
    EXPECT_EQ(cursor.advance(5), 0);
    EXPECT_EQ(cursor.index(), 4);
    EXPECT_EQ(cursor.retreat(2), 1);
    EXPECT_EQ(cursor.index(), 2);
    EXPECT_EQ(cursor.advance(-1), 1);
    EXPECT_EQ(cursor.index(), 1);
    // A negative retreat goes forward. -32768 is the case to watch, because its negation does not
    // fit in 16 bits.
    EXPECT_EQ(cursor.retreat(-32768), 0);
    EXPECT_EQ(cursor.index(), 4);
    EXPECT_EQ(cursor.advance(0), 1);
    EXPECT_EQ(cursor.index(), 4);
}

TEST_F(ListCursorTest, SeesTheListGrowAtItsEnd) {
    fill(list, "AB");
    ListCursor cursor(list, 1);
    cursor.last();
    EXPECT_EQ(cursor.atLast(), 1);
    list.append(letters['C']);
    // atLast follows the list as it is now, so the append alone changes the answer from 1 to 0.
    EXPECT_EQ(cursor.atLast(), 0);
    EXPECT_EQ(cursor.next(), 1);
    EXPECT_EQ(letterOf(cursor.item()), 'C');
}

TEST_F(ListCursorTest, MadeOnAnEmptyListItNeedsFirstAfterTheListGrew) {
    ListCursor cursor(list, 1);
    fill(list, "AB");
    // It has no node yet: stepping or reading must not follow one.
    EXPECT_EQ(cursor.item(), nullptr);
    EXPECT_EQ(cursor.next(), 0);
    EXPECT_EQ(cursor.setItem(letters['X']), 0);
    // first looks up the head again and so gives the cursor its node.
    EXPECT_EQ(cursor.first(), 1);
    EXPECT_EQ(letterOf(cursor.item()), 'A');
    EXPECT_EQ(cursor.next(), 1);
}

TEST_F(ListCursorTest, AssignmentCopiesThePositionAndKeepsTheList) {
    fill(list, "ABC");
    ListCursor a(list, 1);
    ListCursor b(list, 1);
    b.last();
    a = b;
    EXPECT_EQ(a.index(), 3);
    EXPECT_EQ(a.node(), b.node());
    EXPECT_EQ(a.atLast(), 1);
    ListCursor copy(a);
    EXPECT_EQ(copy.index(), 3);
    EXPECT_EQ(letterOf(copy.item()), 'C');
}

TEST_F(ListCursorTest, SyncTakesTheListsPositionAndSetItemWritesThrough) {
    fill(list, "ABC");
    ListCursor cursor(list, 1);
    list.first();
    list.next();
    // The cursor was still at 1, since moves of the list do not carry it along.
    cursor.syncToList();
    EXPECT_EQ(cursor.index(), 2);
    EXPECT_EQ(cursor.setItem(letters['X']), 1);
    EXPECT_EQ(orderOf(list), "AXC");
    EXPECT_EQ(letterOf(list.item()), 'X');
}

}  // namespace
}  // namespace qv
