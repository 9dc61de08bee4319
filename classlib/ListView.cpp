/*
 * Keeps one page of a list on screen through three cursors, top_, bottom_ and current_, and row_,
 * the current item's row counted from 0. handleKey looks the key up in kBindings and runs the
 * bound move. Moves inside the page repaint name fields only, while page turns and showItem refit
 * the page and call drawPage. drawCursor trusts row_, so code that changes top_ or current_ must
 * update row_ before drawing.
 */
#include "classlib/ListView.h"

namespace qv {

const ListView::KeyBinding ListView::kBindings[] = {
    {viewKey::kUp, '8', &ListView::up},
    {viewKey::kDown, '2', &ListView::down},
    {viewKey::kHome, '7', &ListView::home},
    {viewKey::kEnd, '1', &ListView::end},
    {viewKey::kLeft, '4', &ListView::previousPage},
    {viewKey::kRight, '6', &ListView::nextPage},
};

ListView::ListView(HostServices& host, ItemList& list)
    : host_(host), list_(&list), current_(list, 1), top_(list, 1), bottom_(list, 1) {
    if (!empty()) {
        bottom_ = fitForward(top_);
    }
}

ListItem* ListView::itemAt(const ListCursor& cursor) {
    return static_cast<ListItem*>(cursor.item());
}

std::int16_t ListView::heightOf(const ListCursor& cursor) {
    const ListItem* item = itemAt(cursor);
    return item != nullptr ? item->height() : 0;
}

// Takes item heights off the 20 rows of a page and stops at the item that uses them up, or at the
// list's last one. With two-row items the tenth brings rest to 0 and is returned.
ListCursor ListView::fitForward(const ListCursor& from) const {
    ListCursor c = from;
    int rest = kPageHeight;
    for (;;) {
        rest -= heightOf(c);
        if (rest <= 0 || c.atLast() || !c.next()) {
            return c;
        }
    }
}

ListCursor ListView::fitBackward(const ListCursor& from) const {
    ListCursor c = from;
    int rest = kPageHeight;
    for (;;) {
        rest -= heightOf(c);
        if (rest <= 0 || c.atFirst() || !c.prev()) {
            return c;
        }
    }
}

std::int16_t ListView::rowsBetween(const ListCursor* a, const ListCursor* b) const {
    if (a == nullptr && b == nullptr) {
        return 0;
    }
    if (a == nullptr) {
        ListCursor before = *b;
        return before.prev() ? heightOf(before) : 0;
    }
    if (b == nullptr) {
        ListCursor after = *a;
        return after.next() ? heightOf(after) : 0;
    }
    // Sums the heights from a up to but not including b, so three two-row items before b give 6.
    // Callers pass a and b in list order, since with b before a the walk would run on to the last
    // item.
    ListCursor c = *a;
    std::int16_t rows = 0;
    while (c.item() != b->item() && !c.atLast()) {
        rows = static_cast<std::int16_t>(rows + heightOf(c));
        if (!c.next()) {
            break;
        }
    }
    return rows;
}

void ListView::moveToRow(std::int16_t row) {
    host_.moveCursor(kListOrigin.column + columnOffset_, kListOrigin.row + row);
}

void ListView::drawPage() {
    int rest = kPageHeight;
    std::int16_t y = 0;
    if (!empty()) {
        ListCursor c = top_;
        while (rest > 0) {
            moveToRow(y);
            itemAt(c)->draw(host_);
            rest -= heightOf(c);
            y = static_cast<std::int16_t>(y + heightOf(c));
            if (!c.next()) {
                break;
            }
        }
    }
    if (rest > 0) {
        host_.setColour(0);
        // Three one-row items leave rest at 17 and y at 3, so rows 3 to 19 are cleared, which are
        // screen rows 6 to 22.
        for (; rest > 0; --rest, ++y) {
            moveToRow(y);
            host_.clearToEndOfLine();
        }
    }
    drawCursor(0);
}

void ListView::drawCursor(std::uint16_t plain) {
    ListItem* item = currentItem();
    if (item == nullptr) {
        return;
    }
    moveToRow(row_);
    if (plain == 1) {
        item->drawPlain(host_);
    } else {
        item->drawHighlighted(host_);
    }
}

void ListView::redrawCurrent() {
    ListItem* item = currentItem();
    if (item == nullptr) {
        return;
    }
    row_ = rowsBetween(&top_, &current_);
    moveToRow(row_);
    item->draw(host_);
    drawCursor(0);
}

ListItem* ListView::currentItem() const {
    return itemAt(current_);
}

std::uint16_t ListView::lastShown() const {
    return empty() || bottom_.atLast() ? 1 : 0;
}

std::uint16_t ListView::firstShown() const {
    return empty() || top_.atFirst() ? 1 : 0;
}

void ListView::showItem(const ListItem* item) {
    if (!empty()) {
        ListCursor found(*list_, 1);
        while (itemAt(found) != item && found.next()) {
        }
        if (itemAt(found) == item) {
            // Item 24 of 25 one-row items gives bottom_ 25, top_ 6 and row_ 18.
            bottom_ = fitForward(found);
            top_ = fitBackward(bottom_);
            current_ = found;
            row_ = rowsBetween(&top_, &current_);
        }
    }
    drawPage();
}

void ListView::handleKey(std::uint16_t& key) {
    if (empty()) {
        return;
    }
    for (const KeyBinding& binding : kBindings) {
        if (key == binding.code || key == binding.digit) {
            (this->*binding.action)();
            // Cleared even when the action had nothing to do, such as Left on the first page.
            key = 0;
            return;
        }
    }
}

void ListView::up() {
    // The old bar must be repainted plain before current_ and row_ change, because drawCursor
    // finds it through them.
    drawCursor(1);
    if (same(current_, top_)) {
        current_ = bottom_;
        row_ = rowsBetween(&top_, &bottom_);
    } else {
        current_.prev();
        // Going up subtracts the height of the item arrived at; down adds the height of the item
        // left.
        row_ = static_cast<std::int16_t>(row_ - heightOf(current_));
    }
    drawCursor(0);
}

void ListView::down() {
    drawCursor(1);
    if (same(current_, bottom_)) {
        current_ = top_;
        row_ = 0;
    } else {
        row_ = static_cast<std::int16_t>(row_ + heightOf(current_));
        current_.next();
    }
    drawCursor(0);
}

void ListView::home() {
    if (same(current_, top_)) {
        return;
    }
    drawCursor(1);
    current_ = top_;
    row_ = 0;
    drawCursor(0);
}

void ListView::end() {
    if (same(current_, bottom_)) {
        return;
    }
    drawCursor(1);
    current_ = bottom_;
    row_ = rowsBetween(&top_, &bottom_);
    drawCursor(0);
}

void ListView::previousPage() {
    if (top_.atFirst()) {
        return;
    }
    ListCursor before = top_;
    before.prev();
    top_ = fitBackward(before);
    // Refitted forward because few items may precede the old top: from page 6 to 25, top_ becomes
    // 1 and bottom_ 20.
    bottom_ = fitForward(top_);
    current_ = top_;
    row_ = 0;
    drawPage();
}

void ListView::nextPage() {
    if (bottom_.atLast()) {
        return;
    }
    ListCursor after = bottom_;
    after.next();
    // Finding bottom_ first and filling back from it keeps the last page full: with 25 one-row
    // items, page 1 to 20 is followed by 6 to 25.
    bottom_ = fitForward(after);
    top_ = fitBackward(bottom_);
    current_ = top_;
    row_ = 0;
    drawPage();
}

}  // namespace qv
