/*
 * Keeps items in a ring linked both ways, so the last node is reached as head_->prev without a
 * walk. add is the one place that links a node: append moves to the end first, and prepend appends
 * and then shifts head_. Moves, searches and remove all work on the shared current_ and index_,
 * which must change together. A step compares index_ with count_ or 1 first, which is what stops
 * it from running around the ring.
 */
#include "classlib/ItemList.h"

#include <new>

#include "classlib/Stepping.h"

namespace qv {

ItemList::ItemList(std::uint16_t owns) : owns_(owns) {}

ItemList::~ItemList() {
    while (count_ > 0) {
        remove();
    }
}

std::uint16_t ItemList::add(void* item) {
    auto* node = new (std::nothrow) ListNode{nullptr, nullptr, item};
    if (node == nullptr) {
        error_ = containerError::kOutOfMemory;
        return 0;
    }
    if (head_ == nullptr) {
        head_ = node;
        node->next = node;
        node->prev = node;
    } else {
        // current_->next is overwritten last, because the lines before it still need the old
        // successor. With a single node that successor is current_ itself.
        node->next = current_->next;
        node->prev = current_;
        current_->next->prev = node;
        current_->next = node;
    }
    current_ = node;
    ++count_;
    ++index_;
    error_ = containerError::kNone;
    return 1;
}

std::uint16_t ItemList::append(void* item) {
    const Position saved = position();
    last();  // fails on an empty list, where add starts the ring
    if (!add(item)) {
        restore(saved);  // a failed insertion leaves the position as it was too
        return 0;
    }
    return 1;
}

std::uint16_t ItemList::prepend(void* item) {
    if (!append(item)) {
        return 0;
    }
    // The node just appended sits before the old head in the ring.
    head_ = head_->prev;
    // With C just appended to A, B, the order is now C, A, B; no link had to change.
    index_ = 1;
    return 1;
}

ItemList::Position ItemList::position() const {
    return {current_, index_};
}

void ItemList::restore(Position saved) {
    current_ = saved.node;
    index_ = saved.index;
}

void ItemList::destroyItem(void* item) {
    ::operator delete(item);
}

void ItemList::remove() {
    if (count_ == 0) {
        return;
    }
    ListNode* gone = current_;
    gone->prev->next = gone->next;
    gone->next->prev = gone->prev;
    if (owns_ != 0) {
        destroyItem(gone->item);
    }
    if (gone == head_) {
        head_ = count_ == 1 ? nullptr : gone->next;
    }
    // Removing node 3 of 3 leaves node 2 current at index 2; removing node 2 of 3 leaves the old
    // node 3 current, still at index 2. The links of gone are read here, before it is freed.
    if (index_ == count_) {
        current_ = gone->prev;
        --index_;
    } else {
        current_ = gone->next;
    }
    delete gone;
    --count_;
    // A single node is its own neighbour, so current_ still points to the freed node until it is
    // cleared here.
    if (count_ == 0) {
        current_ = nullptr;
        index_ = 0;
    }
}

std::uint16_t ItemList::first() {
    if (count_ == 0) {
        return 0;
    }
    current_ = head_;
    index_ = 1;
    return 1;
}

std::uint16_t ItemList::last() {
    if (count_ == 0) {
        return 0;
    }
    current_ = head_->prev;
    index_ = count_;
    return 1;
}

std::uint16_t ItemList::next() {
    if (count_ == 0 || index_ >= count_) {
        return 0;
    }
    current_ = current_->next;
    ++index_;
    return 1;
}

std::uint16_t ItemList::prev() {
    if (count_ == 0 || index_ <= 1) {
        return 0;
    }
    current_ = current_->prev;
    --index_;
    return 1;
}

std::uint16_t ItemList::advance(std::int16_t n) {
    return stepBy(*this, n);
}

std::uint16_t ItemList::retreat(std::int16_t n) {
    // Widened before the sign change, so that -32768 becomes 32768.
    return stepBy(*this, -std::int32_t{n});
}

std::uint16_t ItemList::setItem(void* item) {
    if (count_ == 0) {
        return 0;
    }
    current_->item = item;
    return 1;
}

void* ItemList::item() const {
    return count_ == 0 ? nullptr : current_->item;
}

void ItemList::forEach(ItemFunction fn, void* arg) {
    // fn must not remove nodes: next() follows current_ after fn returns, and restore puts the
    // saved pointer back unchecked.
    const Position saved = position();
    if (first()) {
        do {
            fn(current_->item, arg);
        } while (next());
    }
    restore(saved);
}

std::uint16_t ItemList::search(ItemTest test, void* arg, Move start, Move step) {
    if (!(this->*start)()) {
        return 0;
    }
    do {
        // Only exactly 1 counts as a match here, unlike in ItemStack.
        if (test(current_->item, arg) == 1) {
            return 1;
        }
    } while ((this->*step)());
    return 0;
}

std::uint16_t ItemList::firstThat(ItemTest test, void* arg) {
    return search(test, arg, &ItemList::first, &ItemList::next);
}

std::uint16_t ItemList::lastThat(ItemTest test, void* arg) {
    return search(test, arg, &ItemList::last, &ItemList::prev);
}

}  // namespace qv
