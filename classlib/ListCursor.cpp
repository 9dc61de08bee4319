/*
 * Walks an ItemList with a node and an index of its own, so several walks can go on side by side
 * without moving the list's position. Steps follow the links of the nodes directly, while the
 * limits come from comparing index_ with 1 or the list's present count. The end is thus known by
 * number, not by node.
 */
#include "classlib/ListCursor.h"

#include <cassert>

#include "classlib/ItemList.h"
#include "classlib/Stepping.h"

namespace qv {

ListCursor::ListCursor(ItemList& list, std::uint16_t atFirst)
    : list_(&list),
      index_(atFirst != 0 ? 1 : list.index()),
      node_(atFirst != 0 ? list.head() : list.current()) {}

ListCursor& ListCursor::operator=(const ListCursor& other) {
    // The copied node belongs to the other cursor's list; with different lists it would be paired
    // with the wrong count.
    assert(other.list_ == list_);
    index_ = other.index_;
    node_ = other.node_;
    return *this;
}

std::uint16_t ListCursor::first() {
    if (list_->count() == 0) {
        return 0;
    }
    node_ = list_->head();
    index_ = 1;
    return 1;
}

std::uint16_t ListCursor::last() {
    if (list_->count() == 0) {
        return 0;
    }
    node_ = list_->head()->prev;
    index_ = list_->count();
    return 1;
}

// A cursor made on an empty list has no node even after the list has grown;
// it cannot step until first or last gives it one.
std::uint16_t ListCursor::next() {
    if (node_ == nullptr || index_ >= list_->count()) {
        return 0;
    }
    node_ = node_->next;
    ++index_;
    return 1;
}

std::uint16_t ListCursor::prev() {
    if (node_ == nullptr || index_ <= 1) {
        return 0;
    }
    node_ = node_->prev;
    --index_;
    return 1;
}

std::uint16_t ListCursor::advance(std::int16_t n) {
    return stepBy(*this, n);
}

std::uint16_t ListCursor::retreat(std::int16_t n) {
    return stepBy(*this, -std::int32_t{n});
}

void ListCursor::syncToList() {
    node_ = list_->current();
    index_ = list_->index();
}

void* ListCursor::item() const {
    // The count is tested as well because node_ may still point to a freed node once the list has
    // been emptied.
    if (list_->count() == 0 || node_ == nullptr) {
        return nullptr;
    }
    return node_->item;
}

std::uint16_t ListCursor::setItem(void* item) {
    if (node_ == nullptr) {
        return 0;
    }
    node_->item = item;
    return 1;
}

std::uint16_t ListCursor::atFirst() const {
    return index_ == 1 ? 1 : 0;
}

std::uint16_t ListCursor::atLast() const {
    return index_ == list_->count() ? 1 : 0;
}

}  // namespace qv
