// An independent position in an ItemList, for walking the list without
// moving the list's own current position.
#pragma once

#include <cstdint>

namespace qv {

class ItemList;
struct ListNode;

// A cursor reads the list's count and head at every step, so it stays
// usable while the list only grows at its end. Removing the node a cursor
// stands on leaves the cursor dangling; callers do not do that.
// Every std::uint16_t result is 1 for success and 0 for failure.
class ListCursor {
  public:
    // atFirst != 0: at the head with index 1 (no node on an empty list).
    // atFirst == 0: at the list's current node and index.
    ListCursor(ItemList& list, std::uint16_t atFirst);
    ListCursor(const ListCursor&) = default;
    // Copies index and node; the cursor keeps its own list. Both cursors
    // must walk the same list.
    ListCursor& operator=(const ListCursor& other);

    // 0 on an empty list; else the head (index 1) or the last node (index count).
    std::uint16_t first();
    std::uint16_t last();
    // 0 without moving at the end in the direction of travel, or when the
    // cursor has no node; the ring is never walked around.
    std::uint16_t next();
    std::uint16_t prev();
    // n steps forward (|n| back when n < 0); retreat goes the other way.
    // Stops at the first failed step and gives 0; n == 0 gives 1.
    std::uint16_t advance(std::int16_t n);
    std::uint16_t retreat(std::int16_t n);
    // Takes the list's current node and index.
    void syncToList();

    // The node's item; null on an empty list or when the cursor has no node.
    void* item() const;
    // Replaces the node's item pointer without destroying the old item;
    // 0 when the cursor has no node.
    std::uint16_t setItem(void* item);
    // index == 1.
    std::uint16_t atFirst() const;
    // index == the list's count (so false at index 1 on an empty list).
    std::uint16_t atLast() const;

    std::int32_t index() const { return index_; }
    ListNode* node() const { return node_; }

  private:
    ItemList* list_;
    std::int32_t index_;
    ListNode* node_;
};

}  // namespace qv
