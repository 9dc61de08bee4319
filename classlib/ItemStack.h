// A singly linked ring of untyped item pointers reached through its last
// node: a stack (push, pop), a queue (append, dequeue) or a small cache
// searched with firstThat.
#pragma once

#include <cstdint>

#include "classlib/ContainerError.h"
#include "classlib/StackCursor.h"

namespace qv {

// One link of the ring: each node points to the one after it, the last node
// (tail) to the first; a single node points to itself.
struct StackNode {
    StackNode* next;
    void* item;
};

// Every std::uint16_t result is 1 for success and 0 for failure.
//
// Ownership: a stack made with owns != 0 destroys an item through
// destroyItem when the item's node is removed, and so when the stack is
// destroyed. ItemStack::destroyItem only releases the item's memory with
// ::operator delete(item); it runs no destructor. So an owned item must be
// made with plain `new` (not new[], malloc or a class operator new) of a type
// whose destructor has nothing to do. A stack whose items hold more memory
// frees that in its own destructor (and overrides destroyItem for removals
// before then): the destructor of ItemStack always uses its own destroyItem,
// as any virtual call from a destructor does.
//
// The index is kept exact: while count > 0 it is the position of current
// counted from the first node (1 to count).
class ItemStack {
  public:
    using ItemFunction = void (*)(void* item, void* arg);
    using ItemTest = std::uint16_t (*)(void* item, void* arg);

    explicit ItemStack(std::uint16_t owns);
    // Removes every node with removeFirst.
    virtual ~ItemStack();
    ItemStack(const ItemStack&) = delete;
    ItemStack& operator=(const ItemStack&) = delete;

    // Releases the item's memory (see Ownership above).
    virtual void destroyItem(void* item);

    // Inserts before the first node (push) or after the last (append); the
    // new node becomes current. 0 when no node can be allocated: error is
    // then kOutOfMemory, nothing else changes and the caller keeps the item.
    std::uint16_t push(void* item);
    std::uint16_t append(void* item);
    // Unlinks the first node and destroys its item when the stack owns it;
    // 0 on an empty stack. When the first node was current, the new first
    // node becomes current.
    std::uint16_t removeFirst();
    // Takes the first item off the stack and gives it to the caller, or null
    // on an empty stack. The item is never destroyed here: on an owning
    // stack the caller becomes its owner.
    void* pop();
    void* dequeue();

    // 0 on an empty stack; else the first node becomes current (index 1).
    std::uint16_t first();
    // 0 on an empty stack or when the position is already the last one;
    // else the last node becomes current (index count).
    std::uint16_t last();
    // 0 on an empty stack or at the last node; no wrap.
    std::uint16_t next();
    // n times next; 0 at the first step that fails, else 1 (n == 0 gives 1).
    std::uint16_t skip(std::uint16_t n);
    // Replaces the current item pointer without destroying the old item;
    // 0 on an empty stack.
    std::uint16_t setItem(void* item);
    // The current item; null on an empty stack.
    void* item() const;

    // Calls fn(item, arg) for every item from the first to the last and
    // leaves the last node current. Nothing happens on an empty stack.
    void forEach(ItemFunction fn, void* arg);
    // Calls test(item, arg) from the first item forward until it gives any
    // value but 0; then 1 with that item current. Without a match 0, with
    // the last node current (0 at once on an empty stack).
    std::uint16_t firstThat(ItemTest test, void* arg);

    std::uint16_t owns() const { return owns_; }
    std::int32_t count() const { return count_; }
    std::int32_t index() const { return index_; }
    StackNode* tail() const { return tail_; }
    StackNode* current() const { return current_; }
    // kOutOfMemory once an insertion has failed; a later success keeps it.
    std::uint16_t error() const { return error_; }

  private:
    // Links a new node before the first one and makes it current; the
    // caller sets the index.
    std::uint16_t linkAtFront(void* item);
    // Unlinks and frees the first node (the stack is not empty) and gives
    // its item back without destroying it.
    void* unlinkFirst();

    std::uint16_t owns_;
    std::int32_t count_ = 0;
    std::int32_t index_ = 0;
    StackNode* tail_ = nullptr;
    StackNode* current_ = nullptr;
    std::uint16_t error_ = containerError::kNone;
};

}  // namespace qv
