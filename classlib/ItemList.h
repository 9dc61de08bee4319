// A circular, doubly linked list of untyped item pointers with one built-in
// current position, a count and a 1-based position index.
#pragma once

#include <cstdint>

#include "classlib/ContainerError.h"
#include "classlib/ListCursor.h"

namespace qv {

// One link of the ring: the last node's next is the head, the head's prev
// is the last node, a single node links to itself both ways.
struct ListNode {
    ListNode* next;
    ListNode* prev;
    void* item;
};

// Every std::uint16_t result is 1 for success and 0 for failure.
//
// Ownership: a list made with owns != 0 destroys an item through
// destroyItem when the item's node is removed, and so when the list is
// destroyed. ItemList::destroyItem only releases the item's memory with
// ::operator delete(item); it runs no destructor. So an owned item must be
// made with plain `new` (not new[], malloc or a class operator new) of a type
// whose destructor has nothing to do. A list whose items need more overrides
// destroyItem, and frees the rest in its own destructor too: the destructor
// of ItemList always uses its own destroyItem, as any virtual call from a
// destructor does.
//
// Invariants: count is the number of nodes; while count > 0, index is the
// position of current counted from head (head is 1, head's prev is count).
// Position moves never wrap.
class ItemList {
  public:
    using ItemFunction = void (*)(void* item, void* arg);
    using ItemTest = std::uint16_t (*)(void* item, void* arg);

    explicit ItemList(std::uint16_t owns);
    // Removes every node, destroying owned items through ItemList::destroyItem.
    virtual ~ItemList();
    ItemList(const ItemList&) = delete;
    ItemList& operator=(const ItemList&) = delete;

    // Insert after the current node (add), after the last node (append) or
    // before the head (prepend); the new node becomes current. 0 when no node
    // can be allocated: error is then kOutOfMemory, nothing else changes and
    // the caller still holds the item. On success error is kNone.
    virtual std::uint16_t add(void* item);
    virtual std::uint16_t append(void* item);
    virtual std::uint16_t prepend(void* item);
    // Releases the item's memory (see Ownership above).
    virtual void destroyItem(void* item);

    // Unlinks the current node, destroying its item when the list owns it.
    // The next node becomes current at the same index, or the new last node
    // when the last one went. Does nothing on an empty list.
    void remove();

    // 0 only on an empty list.
    std::uint16_t first();
    std::uint16_t last();
    // 0 without moving on an empty list or at the end in their direction.
    std::uint16_t next();
    std::uint16_t prev();
    // n times next (|n| times prev when n < 0); retreat the other way round.
    // Stops at the first failed step and gives 0; n == 0 gives 1.
    std::uint16_t advance(std::int16_t n);
    std::uint16_t retreat(std::int16_t n);

    // Replaces the current item pointer without destroying the old item;
    // 0 on an empty list.
    std::uint16_t setItem(void* item);
    // The current item; null on an empty list.
    void* item() const;

    // Calls fn(item, arg) for every item from the first to the last; the
    // current node and index are the same afterwards.
    void forEach(ItemFunction fn, void* arg);
    // Calls test(item, arg) from the first item forward until it gives
    // exactly 1; then 1 with that item current. Without a match 0, with the
    // last item current (0 at once on an empty list).
    std::uint16_t firstThat(ItemTest test, void* arg);
    // The same from the last item backwards; without a match the first
    // item ends current.
    std::uint16_t lastThat(ItemTest test, void* arg);

    ListNode* head() const { return head_; }
    ListNode* current() const { return current_; }
    std::int32_t count() const { return count_; }
    std::int32_t index() const { return index_; }
    std::uint16_t error() const { return error_; }
    std::uint16_t owns() const { return owns_; }

  private:
    struct Position {
        ListNode* node;
        std::int32_t index;
    };
    Position position() const;
    void restore(Position saved);

    using Move = std::uint16_t (ItemList::*)();
    // Runs test from where start puts the position, moving with step.
    std::uint16_t search(ItemTest test, void* arg, Move start, Move step);

    ListNode* head_ = nullptr;
    ListNode* current_ = nullptr;
    std::int32_t count_ = 0;
    std::int32_t index_ = 0;
    std::uint16_t error_ = containerError::kNone;
    std::uint16_t owns_;
};

}  // namespace qv
