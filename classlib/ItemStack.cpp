/*
 * Keeps a ring linked one way and holds on to its last node, since tail_->next is the first one
 * and both ends are then reached without a walk. Insertion goes through linkAtFront; push and
 * append differ in where they leave tail_ and index_. Removal goes through unlinkFirst, which
 * hands the item back so that removeFirst can destroy it and pop can give it away. Walks move the
 * shared current_ and leave it where they stop.
 */
#include "classlib/ItemStack.h"

#include <new>

#include "classlib/Stepping.h"

namespace qv {

ItemStack::ItemStack(std::uint16_t owns) : owns_(owns) {}

ItemStack::~ItemStack() {
    while (count_ > 0) {
        removeFirst();
    }
}

void ItemStack::destroyItem(void* item) {
    ::operator delete(item);
}

std::uint16_t ItemStack::linkAtFront(void* item) {
    auto* node = new (std::nothrow) StackNode{nullptr, item};
    if (node == nullptr) {
        error_ = containerError::kOutOfMemory;
        return 0;
    }
    if (tail_ == nullptr) {
        tail_ = node;
        node->next = node;
    } else {
        node->next = tail_->next;
    }
    tail_->next = node;
    current_ = node;
    ++count_;
    return 1;
}

std::uint16_t ItemStack::push(void* item) {
    if (!linkAtFront(item)) {
        return 0;
    }
    index_ = 1;
    return 1;
}

std::uint16_t ItemStack::append(void* item) {
    if (!linkAtFront(item)) {
        return 0;
    }
    // The ring is unchanged by this step: the new node is now the last one
    // and the old first node is first again.
    tail_ = current_;
    // Linking C into A, B gives C, A, B; with C as the tail the order reads A, B, C, so C has
    // index 3.
    index_ = count_;
    return 1;
}

void* ItemStack::unlinkFirst() {
    StackNode* gone = tail_->next;
    void* item = gone->item;
    // With one node, gone is tail_ itself and this only rewrites its own link; the pointers to it
    // are cleared below.
    tail_->next = gone->next;
    delete gone;
    --count_;
    if (count_ == 0) {
        tail_ = nullptr;
        current_ = nullptr;
        index_ = 0;
    } else if (index_ == 1) {
        current_ = tail_->next;
    } else {
        --index_;  // current was behind the first node and moved up by one
    }
    return item;
}

std::uint16_t ItemStack::removeFirst() {
    if (count_ == 0) {
        return 0;
    }
    void* item = unlinkFirst();
    if (owns_ != 0) {
        destroyItem(item);
    }
    return 1;
}

void* ItemStack::pop() {
    if (count_ == 0) {
        return nullptr;
    }
    // Puts the position at index 1, so that unlinkFirst makes the new first node current.
    // removeFirst skips this step and so keeps a position further back.
    first();
    return unlinkFirst();
}

void* ItemStack::dequeue() {
    // Taking from the front gives first-in, first-out order for items added with append.
    return pop();
}

std::uint16_t ItemStack::first() {
    if (count_ == 0) {
        return 0;
    }
    current_ = tail_->next;
    index_ = 1;
    return 1;
}

std::uint16_t ItemStack::last() {
    if (count_ == 0 || index_ == count_) {
        return 0;
    }
    current_ = tail_;
    index_ = count_;
    return 1;
}

std::uint16_t ItemStack::next() {
    if (count_ == 0 || index_ == count_) {
        return 0;
    }
    current_ = current_->next;
    ++index_;
    return 1;
}

std::uint16_t ItemStack::skip(std::uint16_t n) {
    return stepForward(*this, n);
}

std::uint16_t ItemStack::setItem(void* item) {
    if (count_ == 0) {
        return 0;
    }
    current_->item = item;
    return 1;
}

void* ItemStack::item() const {
    return count_ == 0 ? nullptr : current_->item;
}

void ItemStack::forEach(ItemFunction fn, void* arg) {
    if (!first()) {
        return;
    }
    do {
        fn(current_->item, arg);
    } while (next());
}

std::uint16_t ItemStack::firstThat(ItemTest test, void* arg) {
    if (!first()) {
        return 0;
    }
    do {
        // Any value but 0 is a match here, unlike in ItemList.
        if (test(current_->item, arg) != 0) {
            return 1;
        }
    } while (next());
    return 0;
}

}  // namespace qv
