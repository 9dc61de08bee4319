// The page-wise list view, judged by what it leaves on a recorded screen:
// which items a page shows, where the highlight stands, what a key redraws.
#include "classlib/ListView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/RecordingHost.h"

namespace qv {
namespace {

// A Fixture links numbered items in a list, fills the recorded screen with leftovers and puts a
// view on both. Tests send key codes through press and read the result back from the screen, the
// count of written cells and the view's own state. The page window is rows 3 to 22, so a page
// holds 20 items of height 1. Tests that measure the cost of a key draw the page first and then
// reset the cell count.
constexpr std::uint8_t kLineColour = 0x02;
constexpr std::uint8_t kPlainColour = 0x07;
// highlightedRows knows the highlight by this attribute alone, so it must differ from the two
// colours above and from the leftovers' 0x07.
constexpr std::uint8_t kHighColour = 0x1E;

// An item that draws "[NN]" as its name field and "[NN] line" as its line.
class NumberedItem : public ListItem {
  public:
    // The height only tells the view how many rows to reserve. Drawing writes a single row
    // whatever the height is.
    NumberedItem(int number, std::int16_t height) : ListItem(height), number_(number) {}

    void draw(HostServices& host) override {
        drawPlain(host);
        host.setColour(kLineColour);
        host.writeText(" line");
    }
    // This and drawPlain write just the four cells of the name, where the host's cursor stands, so
    // the caller must place the cursor first.
    void drawHighlighted(HostServices& host) override { drawName(host, kHighColour); }
    void drawPlain(HostServices& host) override { drawName(host, kPlainColour); }

    int number() const { return number_; }

  private:
    void drawName(HostServices& host, std::uint8_t colour) const {
        host.setColour(colour);
        host.writeText(name());
    }
    std::string name() const {
        std::string digits = std::to_string(number_);
        // The min keeps the unsigned subtraction from wrapping below zero. 7 gives "[07]" and 41
        // gives "[41]"; a number of three digits would move the bracket and numberOnRow would no
        // longer recognise it.
        return "[" + std::string(2 - std::min<std::size_t>(2, digits.size()), '0') + digits + "]";
    }

    int number_;
};

// A list of numbered items 1 to count, each height rows high.
class Fixture {
  public:
    explicit Fixture(int count, std::int16_t height = 1) : list_(0) {
        for (int n = 1; n <= count; ++n) {
            // The list holds plain pointers. Each item has its own allocation, so its address
            // stays valid when the vector grows.
            items_.push_back(std::make_unique<NumberedItem>(n, height));
            list_.add(items_.back().get());
        }
        // Leftovers on the screen show what a page fails to clear.
        host_.screen().fill(Cell{'x', 0x07});
        // The view comes after the list is filled, because some tests ask it about its page
        // without calling drawPage.
        view_ = std::make_unique<ListView>(host_, list_);
    }

    RecordingHost& host() { return host_; }
    ListView& view() { return *view_; }
    ItemList& list() { return list_; }

    // handleKey changes the code it is given: 0 means the key was taken, and an unchanged code
    // means it was not. The change is made to the local copy, which is returned for checking.
    std::uint16_t press(std::uint16_t code) {
        view_->handleKey(code);
        return code;
    }
    int currentNumber() const {
        // Needs a list with at least one item, since currentItem gives null on an empty one.
        return static_cast<const NumberedItem*>(view_->currentItem())->number();
    }
    // The number shown in the name field of a screen row, or 0.
    int numberOnRow(int row) const {
        const std::string text = host_.rowText(row);
        // Items count from 1, so 0 cannot be mistaken for one. Leftover or blank rows fail this
        // check before stoi could throw on them.
        if (text[0] != '[' || text[3] != ']') {
            return 0;
        }
        return std::stoi(text.substr(1, 2));
    }
    // The rows whose name field is drawn in the highlight colour.
    std::vector<int> highlightedRows() const {
        std::vector<int> rows;
        for (int row = 1; row <= RecordedScreen::kRows; ++row) {
            // Column 2 is the first digit of the name and stands for the whole field. All screen
            // rows are searched, so a highlight left outside the window is found too.
            if (host_.screen().at(2, row).attribute == kHighColour) {
                rows.push_back(row);
            }
        }
        return rows;
    }

  private:
    RecordingHost host_;
    ItemList list_;
    std::vector<std::unique_ptr<NumberedItem>> items_;
    // Declared last and so destroyed first, while the host, the list and the items still exist.
    std::unique_ptr<ListView> view_;
};

// One run from a fresh first page: the keys are pressed in order and the other fields describe the
// page after the last of them.
struct PageCase {
    const char* name;
    int items;
    std::vector<std::uint16_t> keys;
    int top;      // number shown on row 3
    int bottom;   // last number shown on the page
    int current;  // highlighted number
    int row;      // rows between the top item and the highlight
};

TEST(ListView, PagesAndPageTurns) {
    using namespace viewKey;
    // 19 steps lead from item 1 to item 20, the bottom of the first page. The twentieth wraps to
    // item 1 instead of turning the page.
    const std::vector<std::uint16_t> down19(19, kDown);
    std::vector<std::uint16_t> down20 = down19;
    down20.push_back(kDown);
    // With 41 items, Right leads from 1-20 to 21-40. Only item 41 is left after that, so the next
    // page is filled backwards from it and starts at 41 - 20 + 1 = 22. Left then goes back 20
    // items to 2-21, not to the earlier page borders. In the keypad case this page follows 6, 6,
    // 4; then 1 goes to 21, 8 twice to 19, 7 to 2 and 2 to 3.
    const PageCase cases[] = {
        {"5 items: first page", 5, {}, 1, 5, 1, 0},
        {"5 items: Right does nothing", 5, {kRight}, 1, 5, 1, 0},
        {"5 items: Down on item 5 wraps to item 1", 5, {kEnd, kDown}, 1, 5, 1, 0},
        {"5 items: Up on item 1 wraps to item 5", 5, {kUp}, 1, 5, 5, 4},
        {"25 items: first page", 25, {}, 1, 20, 1, 0},
        {"25 items: Down on item 20 stays on the page", 25, down20, 1, 20, 1, 0},
        {"25 items: Right fills the last page backwards", 25, {kRight}, 6, 25, 6, 0},
        {"25 items: Left from there", 25, {kRight, kLeft}, 1, 20, 1, 0},
        {"41 items: Right", 41, {kRight}, 21, 40, 21, 0},
        {"41 items: Right twice", 41, {kRight, kRight}, 22, 41, 22, 0},
        {"41 items: Left from the last page", 41, {kRight, kRight, kLeft}, 2, 21, 2, 0},
        {"20 items: Left does nothing", 20, {kLeft}, 1, 20, 1, 0},
        {"20 items: Right does nothing", 20, {kRight}, 1, 20, 1, 0},
        {"20 items: End", 20, {kEnd}, 1, 20, 20, 19},
        {"20 items: End then Home", 20, {kEnd, kHome}, 1, 20, 1, 0},
        {"keypad digits act as the cursor keys",
         41,
         {'6', '6', '4', '1', '8', '8', '7', '2'},
         2,
         21,
         3,
         1},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.items);
        f.view().drawPage();
        for (std::uint16_t key : c.keys) {
            // Keys that have nothing to do, such as Right on a list of one page, must still be
            // taken.
            EXPECT_EQ(f.press(key), 0) << "key " << key;
        }
        const int shown = c.bottom - c.top + 1;
        EXPECT_EQ(f.numberOnRow(3), c.top) << f.host().screen();
        EXPECT_EQ(f.numberOnRow(3 + shown - 1), c.bottom) << f.host().screen();
        EXPECT_EQ(f.view().row(), c.row);
        EXPECT_EQ(f.currentNumber(), c.current);
        // Comparing the whole vector also proves that the old highlight is gone.
        EXPECT_EQ(f.highlightedRows(), std::vector<int>{3 + c.row}) << f.host().screen();
        EXPECT_EQ(f.numberOnRow(3 + c.row), c.current);
    }
}

TEST(ListView, ShortPageClearsTheRestOfTheWindowInColourZero) {
    Fixture f(5);
    f.view().drawPage();
    for (int row = 3; row <= 7; ++row) {
        EXPECT_EQ(f.numberOnRow(row), row - 2);
    }
    for (int row = 8; row <= 22; ++row) {
        EXPECT_EQ(f.host().rowText(row), std::string(80, ' ')) << "row " << row;
        EXPECT_EQ(f.host().rowAttributes(row), std::vector<std::uint8_t>(80, 0)) << "row " << row;
    }
    // Rows outside the window are untouched.
    EXPECT_EQ(f.host().rowText(2), std::string(80, 'x'));
    EXPECT_EQ(f.host().rowText(23), std::string(80, 'x'));
}

TEST(ListView, MovingInsideAPageRedrawsOnlyTheTwoNameFields) {
    Fixture f(25);
    f.view().drawPage();
    const RecordedScreen before = f.host().screen();
    f.host().resetCellCount();
    f.press(viewKey::kDown);
    // The count catches cells rewritten with the same content, which the screen comparison below
    // cannot show.
    EXPECT_EQ(f.host().cellsWritten(), 8u);  // "[01]" plain and "[02]" highlighted
    RecordedScreen expected = before;
    for (int column = 1; column <= 4; ++column) {
        expected.at(column, 3).attribute = kPlainColour;
        expected.at(column, 4).attribute = kHighColour;
    }
    EXPECT_EQ(f.host().screen(), expected);
}

TEST(ListView, APageTurnWritesNoMoreThanThePage) {
    Fixture f(41);
    f.view().drawPage();
    f.host().resetCellCount();
    f.press(viewKey::kRight);
    // A cell written twice counts twice, so blanking the whole window and then drawing the lines
    // over it would exceed these 1600 cells.
    EXPECT_LE(f.host().cellsWritten(), std::size_t{20 * 80});
    EXPECT_EQ(f.numberOnRow(3), 21);
}

TEST(ListView, KeysThatMoveNothingDrawNothing) {
    struct KeyCase {
        const char* name;
        std::uint16_t key;
        std::uint16_t left;  // the key code handleKey leaves behind
    };
    // A code of 0 with nothing drawn is a key that was taken but had nowhere to go. The other keys
    // keep their code, so the caller can still act on them.
    const KeyCase cases[] = {
        {"Home on the top item", viewKey::kHome, 0},   {"digit 7 on the top item", '7', 0},
        {"Left on the first page", viewKey::kLeft, 0}, {"PgUp is not handled", 0x4900, 0x4900},
        {"PgDn is not handled", 0x5100, 0x5100},       {"digit 9 is not handled", '9', '9'},
        {"digit 3 is not handled", '3', '3'},          {"x is not handled", 'x', 'x'},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(25);
        f.view().drawPage();
        const RecordedScreen before = f.host().screen();
        f.host().resetCellCount();
        EXPECT_EQ(f.press(c.key), c.left);
        EXPECT_EQ(f.host().cellsWritten(), 0u);
        EXPECT_EQ(f.host().screen(), before);
    }
}

TEST(ListView, EndOnTheBottomItemDrawsNothing) {
    Fixture f(25);
    f.view().drawPage();
    // This first End moves from item 1 to item 20 and does draw; only the second one is measured.
    f.press(viewKey::kEnd);
    f.host().resetCellCount();
    EXPECT_EQ(f.press(viewKey::kEnd), 0);
    EXPECT_EQ(f.host().cellsWritten(), 0u);
}

TEST(ListView, LastShownFollowsThePage) {
    Fixture five(5);
    EXPECT_EQ(five.view().lastShown(), 1);
    EXPECT_EQ(five.view().firstShown(), 1);

    Fixture many(25);
    EXPECT_EQ(many.view().lastShown(), 0);
    // The page becomes 6-25, which shows the last item but no longer the first.
    many.press(viewKey::kRight);
    EXPECT_EQ(many.view().lastShown(), 1);
    EXPECT_EQ(many.view().firstShown(), 0);
    many.press(viewKey::kLeft);
    EXPECT_EQ(many.view().lastShown(), 0);
}

TEST(ListView, RedrawCurrentRewritesTheLineAndItsHighlight) {
    Fixture f(25);
    f.view().drawPage();
    f.press(viewKey::kDown);
    f.press(viewKey::kDown);
    f.host().screen().at(6, 5) = Cell{'?', 0x4F};  // damage on the current line
    f.host().resetCellCount();
    f.view().redrawCurrent();
    EXPECT_EQ(f.host().rowText(5).substr(0, 9), "[03] line");
    EXPECT_EQ(f.host().screen().at(6, 5), (Cell{'l', kLineColour}));
    EXPECT_EQ(f.highlightedRows(), std::vector<int>{5});
    // The full line takes 9 cells, then the highlighted name goes over its first 4 again.
    EXPECT_EQ(f.host().cellsWritten(), 9u + 4u);
}

TEST(ListView, TallItemsFillThePageByHeight) {
    // Items three rows high: 20 rows hold six whole items and the seventh
    // starts on row 21.
    Fixture f(10, 3);
    f.view().drawPage();
    // Item 7 covers rows 21 to 23 and so passes the window's last row, 22, yet it counts as the
    // bottom of the page.
    EXPECT_EQ(static_cast<const NumberedItem*>(f.view().bottom().item())->number(), 7);
    EXPECT_EQ(f.numberOnRow(3), 1);
    EXPECT_EQ(f.numberOnRow(6), 2);
    EXPECT_EQ(f.numberOnRow(21), 7);
    f.press(viewKey::kEnd);
    // Row counts screen rows, not items: six items of three rows lie above item 7.
    EXPECT_EQ(f.view().row(), 18);
    EXPECT_EQ(f.highlightedRows(), std::vector<int>{21});
    f.press(viewKey::kUp);
    EXPECT_EQ(f.view().row(), 15);
    f.press(viewKey::kRight);  // the page ending with item 10 starts at item 4
    EXPECT_EQ(f.numberOnRow(3), 4);
    EXPECT_EQ(f.currentNumber(), 4);
}

TEST(ListView, RowsBetweenWithAnAbsentEnd) {
    Fixture f(5, 2);
    ListCursor second(f.list(), 1);
    second.next();
    const ListCursor first(f.list(), 1);
    EXPECT_EQ(f.view().rowsBetween(nullptr, nullptr), 0);
    EXPECT_EQ(f.view().rowsBetween(nullptr, &second), 2);
    EXPECT_EQ(f.view().rowsBetween(&first, nullptr), 2);
    EXPECT_EQ(f.view().rowsBetween(&first, &second), 2);
    // From item 2 there are three steps to item 5, at two rows each. Wrapping on to item 1 would
    // have given 8.
    EXPECT_EQ(f.view().rowsBetween(&second, &first), 6);  // walks to the last item
}

TEST(ListView, ShowItemBringsTheItemOnAPage) {
    Fixture f(41);
    ListCursor c(f.list(), 1);
    c.advance(29);  // item 30
    // No drawPage comes before this, so showItem must draw the page itself. Starting at item 30
    // would show just 12 items, hence the page 22-41 with item 30 on screen row 3 + 8 = 11.
    f.view().showItem(static_cast<const ListItem*>(c.item()));
    // The page is filled backwards from the list's end.
    EXPECT_EQ(f.currentNumber(), 30);
    EXPECT_EQ(f.numberOnRow(3), 22);
    EXPECT_EQ(f.numberOnRow(22), 41);
    EXPECT_EQ(f.view().row(), 8);
    EXPECT_EQ(f.highlightedRows(), std::vector<int>{11});
}

TEST(ListView, AnEmptyListDrawsAnEmptyPageAndIgnoresKeys) {
    Fixture f(0);
    f.view().drawPage();
    for (int row = 3; row <= 22; ++row) {
        EXPECT_EQ(f.host().rowAttributes(row), std::vector<std::uint8_t>(80, 0));
    }
    EXPECT_EQ(f.view().currentItem(), nullptr);
    EXPECT_EQ(f.view().lastShown(), 1);
    for (std::uint16_t key : {viewKey::kUp, viewKey::kDown, viewKey::kHome, viewKey::kEnd,
                              viewKey::kLeft, viewKey::kRight}) {
        // The same keys are taken when the list has items; here each code must come back
        // unchanged.
        EXPECT_EQ(f.press(key), key);
    }
    // Nothing is checked after these two calls. They only have to return when there is no current
    // item and no item to show.
    f.view().redrawCurrent();
    f.view().showItem(nullptr);
}

}  // namespace
}  // namespace qv
