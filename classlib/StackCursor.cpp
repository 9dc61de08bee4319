/*
 * Walks the linked nodes of an ItemStack with a node pointer and a matching index from 1, kept
 * apart from the stack's own position. The stack's count is read afresh on each call, so it
 * decides where the walk ends even after the stack has changed.
 */
#include "classlib/StackCursor.h"

#include "classlib/ItemStack.h"
#include "classlib/Stepping.h"

namespace qv {

namespace {

// The nodes form a ring, so the node after the tail is the first one.
StackNode* firstNodeOf(const ItemStack& stack) {
    return stack.tail() == nullptr ? nullptr : stack.tail()->next;
}

}  // namespace

StackCursor::StackCursor(ItemStack& stack, std::uint16_t atFirst)
    : node_(atFirst != 0 ? firstNodeOf(stack) : stack.current()),
      index_(atFirst != 0 ? 1 : stack.index()),
      stack_(&stack) {}

std::uint16_t StackCursor::first() {
    if (stack_->count() == 0) {
        return 0;
    }
    node_ = firstNodeOf(*stack_);
    index_ = 1;
    return 1;
}

std::uint16_t StackCursor::last() {
    if (stack_->count() == 0) {
        return 0;
    }
    node_ = stack_->tail();
    index_ = stack_->count();
    return 1;
}

// A cursor made on an empty stack has no node even after the stack has
// grown; it cannot step until first or last gives it one.
std::uint16_t StackCursor::next() {
    // The index test is what ends the walk: at the tail, node_->next would lead back to the first
    // node.
    if (node_ == nullptr || index_ >= stack_->count()) {
        return 0;
    }
    node_ = node_->next;
    ++index_;
    return 1;
}

std::uint16_t StackCursor::skip(std::uint16_t n) {
    // Steps already made are kept on failure: from index 3 of 5, skip(4) returns 0 and leaves the
    // cursor at 5.
    return stepForward(*this, n);
}

std::uint16_t StackCursor::atEnd() const {
    return index_ == stack_->count() ? 1 : 0;
}

void* StackCursor::item() const {
    if (stack_->count() == 0 || node_ == nullptr) {
        return nullptr;
    }
    return node_->item;
}

std::uint16_t StackCursor::setItem(void* item) {
    if (stack_->count() == 0 || node_ == nullptr) {
        return 0;
    }
    node_->item = item;
    return 1;
}

void StackCursor::syncToStack() {
    node_ = stack_->current();
    index_ = stack_->index();
}

}  // namespace qv
