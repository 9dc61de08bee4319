// ListView: shows an ItemList one page at a time in the list window and moves
// a highlight over it. The highlight moves inside the page and wraps at its
// ends; Left and Right turn whole pages. Items are drawn through ListItem.
#pragma once

#include <cstdint>

#include "classlib/ItemList.h"
#include "classlib/ListCursor.h"
#include "classlib/ListItem.h"
#include "host/HostServices.h"

namespace qv {

// A screen position, column and row from 1.
struct ScreenPoint {
    std::int16_t column;
    std::int16_t row;
};

// The window shared by every list view: rows 3 to 22 of the screen. The
// corner's column is not used.
constexpr ScreenPoint kListOrigin{1, 3};
constexpr ScreenPoint kListCorner{80, 23};
constexpr std::int16_t kPageHeight = kListCorner.row - kListOrigin.row;

// Key codes of the view.
namespace viewKey {
constexpr std::uint16_t kHome = 0x4700;
constexpr std::uint16_t kUp = 0x4800;
constexpr std::uint16_t kLeft = 0x4B00;
constexpr std::uint16_t kRight = 0x4D00;
constexpr std::uint16_t kEnd = 0x4F00;
constexpr std::uint16_t kDown = 0x5000;
}  // namespace viewKey

// Items of the list must be ListItem objects. A view over an empty list draws
// an empty page and leaves every key alone.
class ListView {
  public:
    // The list is not owned and must outlive the view. Current, top and
    // bottom start on the first item; nothing is drawn.
    ListView(HostServices& host, ItemList& list);

    // Draws the whole page, clears the rows below its last item in colour 0,
    // then draws the highlight.
    void drawPage();
    // Acts on Up, Down, Home, End, Left, Right and the keypad digits 8, 2, 7,
    // 1, 4, 6, then sets key to 0; leaves every other key unchanged.
    void handleKey(std::uint16_t& key);
    // Redraws the current item's whole line and its highlight.
    void redrawCurrent();
    // The highlighted item; null on an empty list.
    ListItem* currentItem() const;
    // 1 when the list's last item is on the page (also on an empty list).
    std::uint16_t lastShown() const;
    // 1 when the list's first item is on the page (also on an empty list).
    std::uint16_t firstShown() const;
    // Makes item current and visible, then draws the page (also when the item
    // is not in the list, which leaves the page as it was).
    void showItem(const ListItem* item);
    // Draws the current item's name field plain (plain = 1) or highlighted.
    void drawCursor(std::uint16_t plain);

    // The last item of a page that starts at from.
    ListCursor fitForward(const ListCursor& from) const;
    // The first item of a page that ends at from.
    ListCursor fitBackward(const ListCursor& from) const;
    // Rows between a and b, walking forward from a; a null position stands
    // for the item before b (a) or after a (b).
    std::int16_t rowsBetween(const ListCursor* a, const ListCursor* b) const;

    std::int16_t row() const { return row_; }
    const ListCursor& top() const { return top_; }
    const ListCursor& bottom() const { return bottom_; }
    const ListCursor& current() const { return current_; }

  private:
    using KeyAction = void (ListView::*)();
    struct KeyBinding {
        std::uint16_t code;
        std::uint16_t digit;
        KeyAction action;
    };
    static const KeyBinding kBindings[];

    static std::int16_t heightOf(const ListCursor& cursor);
    static ListItem* itemAt(const ListCursor& cursor);
    bool empty() const { return list_->count() == 0; }
    bool same(const ListCursor& a, const ListCursor& b) const { return a.item() == b.item(); }
    void moveToRow(std::int16_t row);

    void up();
    void down();
    void home();
    void end();
    void previousPage();
    void nextPage();

    HostServices& host_;
    ItemList* list_;
    ListCursor current_;
    ListCursor top_;
    ListCursor bottom_;
    std::int16_t columnOffset_ = 0;
    std::int16_t row_ = 0;
};

}  // namespace qv
