// Helpers shared by the container tests: items are single letters, so a
// container's content reads as a word, and the ring links are checked node
// by node.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "classlib/ItemList.h"
#include "classlib/ItemStack.h"

namespace qv::test {

// Letters that serve as items; an item pointer points at its letter.
struct Letters {
    char text[27] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    void* operator[](char letter) { return &text[letter - 'A']; }
};

inline char letterOf(const void* item) {
    return item == nullptr ? '-' : *static_cast<const char*>(item);
}

// Fills a container letter by letter through one of its insertions.
template <typename Container, typename Insert>
void fillWith(Container& container, Letters& letters, const std::string& word, Insert insert) {
    for (char letter : word) {
        ASSERT_EQ((container.*insert)(letters[letter]), 1) << "inserting " << letter;
    }
}

// A for-each function: appends the item's letter to the std::string at arg.
inline void collectLetters(void* item, void* arg) {
    *static_cast<std::string*>(arg) += letterOf(item);
}

// A search test: the answer for each item is taken from the
// std::vector<std::uint16_t> at arg, indexed by the letter's place in the
// alphabet.
inline std::uint16_t answerFor(void* item, void* arg) {
    const auto& answers = *static_cast<const std::vector<std::uint16_t>*>(arg);
    return answers[static_cast<std::size_t>(letterOf(item) - 'A')];
}

// The items from the first to the last, walked with a cursor so that the
// container's own position stays as it is.
inline std::string orderOf(ItemList& list) {
    std::string order;
    ListCursor cursor(list, 1);
    if (list.count() > 0) {
        do {
            order += letterOf(cursor.item());
        } while (cursor.next());
    }
    return order;
}

inline std::string orderOf(ItemStack& stack) {
    std::string order;
    StackCursor cursor(stack, 1);
    if (stack.count() > 0) {
        do {
            order += letterOf(cursor.item());
        } while (cursor.next());
    }
    return order;
}

// The ring holds exactly count nodes, both directions agree, and current
// sits at index.
inline void expectRing(const ItemList& list) {
    if (list.count() == 0) {
        EXPECT_EQ(list.head(), nullptr);
        EXPECT_EQ(list.current(), nullptr);
        EXPECT_EQ(list.index(), 0);
        return;
    }
    const ListNode* node = list.head();
    for (std::int32_t position = 1; position <= list.count(); ++position) {
        EXPECT_EQ(node->next->prev, node) << "at position " << position;
        if (position == list.index()) {
            EXPECT_EQ(node, list.current()) << "current is not at index " << list.index();
        }
        node = node->next;
    }
    EXPECT_EQ(node, list.head()) << "the ring does not close after count nodes";
}

inline void expectRing(const ItemStack& stack) {
    if (stack.count() == 0) {
        EXPECT_EQ(stack.tail(), nullptr);
        EXPECT_EQ(stack.current(), nullptr);
        EXPECT_EQ(stack.index(), 0);
        return;
    }
    const StackNode* node = stack.tail()->next;
    for (std::int32_t position = 1; position <= stack.count(); ++position) {
        if (position == stack.index()) {
            EXPECT_EQ(node, stack.current()) << "current is not at index " << stack.index();
        }
        if (position == stack.count()) {
            EXPECT_EQ(node, stack.tail()) << "the last node is not the tail";
        }
        node = node->next;
    }
    EXPECT_EQ(node, stack.tail()->next) << "the ring does not close after count nodes";
}

}  // namespace qv::test
