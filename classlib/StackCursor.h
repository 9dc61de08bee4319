// An independent forward position in an ItemStack.
#pragma once

#include <cstdint>

namespace qv {

class ItemStack;
struct StackNode;

// Every std::uint16_t result is 1 for success and 0 for failure. Like the
// stack, the cursor moves forwards only and never walks around the ring.
class StackCursor {
  public:
    // atFirst != 0: the first node with index 1 (no node on an empty stack).
    // atFirst == 0: the stack's current node and index.
    StackCursor(ItemStack& stack, std::uint16_t atFirst);

    // 0 on an empty stack; else the first node (index 1) or the last node
    // (index count).
    std::uint16_t first();
    std::uint16_t last();
    // 0 on an empty stack, at the end, or when the cursor has no node.
    std::uint16_t next();
    // n times next; 0 at the first step that fails, else 1 (n == 0 gives 1).
    std::uint16_t skip(std::uint16_t n);
    // index == the stack's count.
    std::uint16_t atEnd() const;
    // The node's item; null on an empty stack or when the cursor has no node.
    void* item() const;
    // Replaces the node's item pointer without destroying the old item;
    // 0 on an empty stack or when the cursor has no node.
    std::uint16_t setItem(void* item);
    // Takes the stack's current node and index.
    void syncToStack();

    StackNode* node() const { return node_; }
    std::int32_t index() const { return index_; }

  private:
    StackNode* node_;
    std::int32_t index_;
    ItemStack* stack_;
};

}  // namespace qv
