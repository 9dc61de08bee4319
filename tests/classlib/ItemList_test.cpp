// The doubly linked list: insertion order, position moves that never wrap,
// removal and its cursor rules, the for-each walk and the searches.
#include "classlib/ItemList.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/classlib/ContainerChecks.h"

namespace qv {
namespace {

using test::expectRing;
using test::letterOf;
using test::orderOf;

// Drives ItemList through its public calls and compares the order, the one-based index, the
// current item and the ring links after them. The tests fill a list with letters, move to a chosen
// position, perform one operation and check the result with orderOf, which walks with its own
// cursor, and expectRing. Tables of cases cover moves, insertions, removals and searches, with a
// fresh list for each case. Two derived lists record the virtual calls made for destroying and for
// adding items.
class ItemListTest : public ::testing::Test {
  protected:
    // A non-owning list holding the given letters, added in order.
    void fill(ItemList& list, const std::string& word) {
        // Each add makes its new node current, so the last letter of the word is current
        // afterwards.
        test::fillWith(list, letters, word, &ItemList::add);
    }

    // The items point into this object and are not heap memory, so a list that owns its items must
    // override destroyItem here.
    test::Letters letters;
};

TEST_F(ItemListTest, SuccessiveAddsKeepInsertionOrder) {
    ItemList list(0);
    fill(list, "ABC");
    EXPECT_EQ(orderOf(list), "ABC");
    EXPECT_EQ(letterOf(list.item()), 'C');
    EXPECT_EQ(list.index(), 3);
    EXPECT_EQ(list.count(), 3);
    expectRing(list);

    EXPECT_EQ(list.first(), 1);
    EXPECT_EQ(letterOf(list.item()), 'A');
    EXPECT_EQ(list.index(), 1);
}

TEST_F(ItemListTest, AddInsertsAfterTheCurrentNode) {
    ItemList list(0);
    fill(list, "ABC");
    // With A current, X goes in between A and B and takes index 2; the nodes behind it move up by
    // one.
    list.first();
    ASSERT_EQ(list.add(letters['X']), 1);
    EXPECT_EQ(orderOf(list), "AXBC");
    EXPECT_EQ(letterOf(list.item()), 'X');
    EXPECT_EQ(list.index(), 2);
    expectRing(list);
}

TEST_F(ItemListTest, EmptyListRefusesEveryMove) {
    ItemList list(0);
    EXPECT_EQ(list.first(), 0);
    EXPECT_EQ(list.last(), 0);
    EXPECT_EQ(list.next(), 0);
    EXPECT_EQ(list.prev(), 0);
    EXPECT_EQ(list.advance(1), 0);
    // No step was asked for, so none failed: zero succeeds even without a node.
    EXPECT_EQ(list.advance(0), 1);
    EXPECT_EQ(list.setItem(letters['A']), 0);
    EXPECT_EQ(list.item(), nullptr);
    // Has no effect on an empty list, and the refused calls before it are not recorded as errors
    // either.
    list.remove();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.error(), containerError::kNone);
    expectRing(list);
}

struct MoveCase {
    const char* name;
    std::int32_t from;  // starting position in the four-item list ABCD
    std::function<std::uint16_t(ItemList&)> move;
    // 1 when the whole move was made, 0 when an end cut it short.
    std::uint16_t result;
    // Where the list stands afterwards, also when the result is 0: advance 5 from 2 fails but
    // still moves to 4.
    std::int32_t to;
};

TEST_F(ItemListTest, PositionMovesStopAtTheEndsInsteadOfWrapping) {
    // The limits of the step argument. The least value, -32768, has no positive counterpart in 16
    // bits, so retreat by it must not be worked out by negating in that type; expected is a walk
    // forward that stops at 4.
    constexpr std::int16_t kMost = std::numeric_limits<std::int16_t>::max();
    constexpr std::int16_t kLeast = std::numeric_limits<std::int16_t>::min();
    const MoveCase cases[] = {
        {"next at the last", 4, [](ItemList& l) { return l.next(); }, 0, 4},
        {"prev at the first", 1, [](ItemList& l) { return l.prev(); }, 0, 1},
        {"next inside", 2, [](ItemList& l) { return l.next(); }, 1, 3},
        {"prev inside", 3, [](ItemList& l) { return l.prev(); }, 1, 2},
        {"first", 3, [](ItemList& l) { return l.first(); }, 1, 1},
        {"last", 2, [](ItemList& l) { return l.last(); }, 1, 4},
        {"advance 5 from 2", 2, [](ItemList& l) { return l.advance(5); }, 0, 4},
        {"advance 2 from 2", 2, [](ItemList& l) { return l.advance(2); }, 1, 4},
        {"advance 0", 2, [](ItemList& l) { return l.advance(0); }, 1, 2},
        {"advance -1", 2, [](ItemList& l) { return l.advance(-1); }, 1, 1},
        {"advance -3 from 2", 2, [](ItemList& l) { return l.advance(-3); }, 0, 1},
        {"advance most", 1, [=](ItemList& l) { return l.advance(kMost); }, 0, 4},
        {"advance least", 4, [=](ItemList& l) { return l.advance(kLeast); }, 0, 1},
        {"retreat 1", 3, [](ItemList& l) { return l.retreat(1); }, 1, 2},
        {"retreat 5 from 3", 3, [](ItemList& l) { return l.retreat(5); }, 0, 1},
        {"retreat -2", 1, [](ItemList& l) { return l.retreat(-2); }, 1, 3},
        {"retreat 0", 3, [](ItemList& l) { return l.retreat(0); }, 1, 3},
        {"retreat least", 1, [=](ItemList& l) { return l.retreat(kLeast); }, 0, 4},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ItemList list(0);
        fill(list, "ABCD");
        list.first();
        // first gives position 1, so from - 1 steps remain; for a start at 1 that is advance(0),
        // which stays put.
        list.advance(static_cast<std::int16_t>(c.from - 1));
        // A wrong start would make the checks below meaningless, so the test ends here.
        ASSERT_EQ(list.index(), c.from);
        EXPECT_EQ(c.move(list), c.result);
        EXPECT_EQ(list.index(), c.to);
        // Positions count from 1 and the string from 0.
        EXPECT_EQ(letterOf(list.item()), "ABCD"[c.to - 1]);
        expectRing(list);
    }
}

struct InsertCase {
    const char* name;
    std::function<std::uint16_t(ItemList&, void*)> insert;
    std::string before;
    std::string after;
    std::int32_t index;  // of the new node, which is current
};

TEST_F(ItemListTest, AppendAndPrependPlaceTheNewNodeAtTheEnds) {
    const auto append = [](ItemList& l, void* item) { return l.append(item); };
    const auto prepend = [](ItemList& l, void* item) { return l.prepend(item); };
    const InsertCase cases[] = {
        {"prepend", prepend, "AB", "XAB", 1},      {"append", append, "AB", "ABX", 3},
        {"prepend to empty", prepend, "", "X", 1}, {"append to empty", append, "", "X", 1},
        {"prepend to one", prepend, "A", "XA", 1},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        ItemList list(0);
        fill(list, c.before);
        // For the empty list this call returns 0 and changes nothing.
        list.first();  // the ends do not depend on the current position
        EXPECT_EQ(c.insert(list, letters['X']), 1);
        EXPECT_EQ(orderOf(list), c.after);
        EXPECT_EQ(letterOf(list.item()), 'X');
        // Appending to AB gives index 3 although A was current before; prepending gives 1.
        EXPECT_EQ(list.index(), c.index);
        EXPECT_EQ(list.error(), containerError::kNone);
        expectRing(list);
    }
}

struct RemoveCase {
    std::int32_t at;
    std::string left;
    char current;
    // Removing B at 2 leaves the index at 2, now C's; removing C at 3 has no next node to move to,
    // so the index drops to 2.
    std::int32_t index;
};

TEST_F(ItemListTest, RemoveMovesToTheNextNodeOrBackFromTheLast) {
    const RemoveCase cases[] = {
        {3, "AB", 'B', 2},  // the last: its prev becomes current
        {2, "AC", 'C', 2},  // the middle: its next takes its index
        {1, "BC", 'B', 1},  // the head: the next node becomes head
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.at);
        ItemList list(0);
        fill(list, "ABC");
        list.first();
        // at counts from 1, so the list moves at - 1 steps on from the first node.
        list.advance(static_cast<std::int16_t>(c.at - 1));
        list.remove();
        EXPECT_EQ(orderOf(list), c.left);
        EXPECT_EQ(letterOf(list.item()), c.current);
        EXPECT_EQ(list.index(), c.index);
        EXPECT_EQ(list.count(), 2);
        expectRing(list);
    }
}

TEST_F(ItemListTest, RemovingTheOnlyItemEmptiesTheListForAFreshRing) {
    ItemList list(0);
    fill(list, "A");
    list.remove();
    EXPECT_EQ(list.count(), 0);
    // For an empty list this checks that head and current are null and the index is 0, so no
    // pointer to the released node is left.
    expectRing(list);

    // The first node of the new ring has to link to itself in both directions, which expectRing
    // follows below.
    ASSERT_EQ(list.add(letters['B']), 1);
    EXPECT_EQ(orderOf(list), "B");
    EXPECT_EQ(list.index(), 1);
    expectRing(list);
}

TEST_F(ItemListTest, SetItemReplacesTheCurrentPointer) {
    ItemList list(0);
    fill(list, "ABC");
    list.first();
    list.next();
    EXPECT_EQ(list.setItem(letters['X']), 1);
    EXPECT_EQ(orderOf(list), "AXC");
    EXPECT_EQ(list.index(), 2);
}

TEST_F(ItemListTest, ForEachVisitsInOrderAndRestoresThePosition) {
    ItemList list(0);
    fill(list, "ABCD");
    list.first();
    // Position 3 is neither end, so a walk that stayed where it finished would be noticed.
    list.advance(2);
    std::string seen;
    list.forEach(test::collectLetters, &seen);
    EXPECT_EQ(seen, "ABCD");
    EXPECT_EQ(list.index(), 3);
    EXPECT_EQ(letterOf(list.item()), 'C');

    ItemList empty(0);
    seen.clear();
    empty.forEach(test::collectLetters, &seen);
    EXPECT_EQ(seen, "");
}

struct SearchCase {
    const char* name;
    bool backwards;
    std::vector<std::uint16_t> answers;  // for A, B, C, D
    std::uint16_t result;
    // The position after the search: that of the match, or the end where the search ran out.
    std::int32_t index;
};

TEST_F(ItemListTest, SearchesAcceptOnlyExactlyOne) {
    const SearchCase cases[] = {
        {"first match", false, {0, 1, 1, 0}, 1, 2},
        {"two is no match", false, {2, 2, 2, 2}, 0, 4},
        {"nothing forward ends on the last", false, {0, 0, 0, 0}, 0, 4},
        {"last match", true, {0, 1, 1, 0}, 1, 3},
        {"two is no match backwards", true, {2, 2, 2, 2}, 0, 1},
        {"nothing backwards ends on the first", true, {0, 0, 0, 0}, 0, 1},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        ItemList list(0);
        fill(list, "ABCD");
        list.first();
        // Starts on B to show that the backward search begins at the last node: from B it would
        // accept B at 2, while C at 3 is expected.
        list.next();
        // A copy, because the argument is passed as a plain void pointer and the case is const.
        std::vector<std::uint16_t> answers = c.answers;
        const std::uint16_t result = c.backwards ? list.lastThat(test::answerFor, &answers)
                                                 : list.firstThat(test::answerFor, &answers);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(list.index(), c.index);
    }
}

TEST_F(ItemListTest, SearchesOnAnEmptyListFindNothing) {
    ItemList list(0);
    // Every letter would be accepted, so a result of 0 can only come from the list being empty.
    std::vector<std::uint16_t> answers(26, 1);
    EXPECT_EQ(list.firstThat(test::answerFor, &answers), 0);
    EXPECT_EQ(list.lastThat(test::answerFor, &answers), 0);
}

// Records the items it is asked to destroy instead of releasing them.
class RecordingList : public ItemList {
  public:
    using ItemList::ItemList;
    // Only notes the letter. The base destructor could not reach this override, since the derived
    // part is gone by then, so an owning list has to be emptied before its life ends.
    void destroyItem(void* item) override { destroyed += letterOf(item); }
    std::string destroyed;
};

TEST_F(ItemListTest, RemoveDestroysOwnedItemsThroughTheVirtualSlot) {
    RecordingList owning(1);
    for (char letter : std::string("ABC")) {
        owning.add(letters[letter]);
    }
    // Removing A makes B current; last then moves to C, whose removal leaves only B for setItem to
    // replace.
    owning.first();
    owning.remove();
    owning.last();
    owning.remove();
    EXPECT_EQ(owning.destroyed, "AC");
    owning.setItem(letters['X']);  // replacing a pointer destroys nothing
    EXPECT_EQ(owning.destroyed, "AC");
    owning.remove();  // leaves nothing for the base destructor to release
    EXPECT_EQ(owning.destroyed, "ACX");

    // Built with 0 the list does not own its items, so remove drops the node and leaves the item
    // alone.
    RecordingList plain(0);
    plain.add(letters['A']);
    plain.remove();
    EXPECT_EQ(plain.destroyed, "");
}

TEST_F(ItemListTest, AppendAndPrependInsertThroughTheVirtualAdd) {
    // append is last + add through the table, prepend is append through the
    // table: a derived add sees every insertion.
    class CountingAdds : public ItemList {
      public:
        using ItemList::ItemList;
        // Counts first and then hands over to the base, so the insertion itself works as usual.
        std::uint16_t add(void* item) override {
            ++adds;
            return ItemList::add(item);
        }
        int adds = 0;
    };
    CountingAdds list(0);
    list.append(letters['A']);
    list.prepend(letters['B']);
    // One for each insertion: prepend passes through append and must still add only once.
    EXPECT_EQ(list.adds, 2);
    EXPECT_EQ(orderOf(list), "BA");
}

}  // namespace
}  // namespace qv
