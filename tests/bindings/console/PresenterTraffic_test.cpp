// What the terminal receives per key when the module runs on the console
// binding: a highlight move sends the two name fields that changed, a page
// turn no more than the page.
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "bindings/console/ConsoleHost.h"
#include "formats/TopFilesIndex.h"
#include "input/ConsoleKeySource.h"
#include "localfiles/LocalFileServices.h"
#include "module/Quorvik.h"
#include "platform/PcScreen.h"
#include "terminal/TerminalKeyboard.h"
#include "terminal/TerminalPresenter.h"
#include "tests/support/FakeTerminalInput.h"
#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

// The terminal presenter, with what each present sent kept apart.
class RecordingPresenter : public ScreenPresenter {
  public:
    void present(const PcScreen& screen) override {
        sink_.text.clear();
        presenter_.present(screen);
        if (!sink_.text.empty()) {
            sent.push_back(sink_.text);
        }
    }
    bool presented() const override { return presenter_.presented(); }
    std::vector<std::string> sent;

  private:
    StringSink sink_;
    TerminalPresenter presenter_{sink_, GlyphEncoding::kUtf8};
};

// The glyphs in the output and where each run of them was sent (row and
// column from 1, as in the cursor positions).
struct Traffic {
    int glyphs = 0;
    std::vector<std::pair<int, int>> positions;
};

Traffic parse(const std::string& bytes) {
    Traffic traffic;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) {
                ++end;
            }
            if (end < bytes.size() && bytes[end] == 'H') {
                int row = 1, column = 1;
                std::sscanf(bytes.substr(i + 2, end - i - 2).c_str(), "%d;%d", &row, &column);
                traffic.positions.push_back({row, column});
            }
            i = end;
        } else if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) {
            ++traffic.glyphs;  // the first byte of a UTF-8 character
        }
    }
    return traffic;
}

// TOPFILES.IDX with count entries.
std::vector<std::uint8_t> topFilesIndex(int count) {
    std::vector<std::uint8_t> bytes;
    for (int i = 1; i <= count; ++i) {
        const topfiles::Record record = topfiles::encode(
            static_cast<std::uint16_t>(1000 - i), 1, "FILE" + std::to_string(i) + ".ZIP",
            "Description of file number " + std::to_string(i));
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

TEST(PresenterTraffic, HighlightMoveSendsTwoNameFieldsAndAPageTurnNoMoreThanThePage) {
    ScratchDirectory scratch;
    scratch.write("TOPFILES.IDX", topFilesIndex(45));
    PcScreen screen;
    FakeClock clock;
    StringSource keys("\x1b[B\x1b[C\x1b");
    RecordingPresenter presenter;
    TerminalKeyboard keyboard(keys, clock);
    LocalFileServices files;
    ConsoleHost host(screen, presenter, keyboard, files, clock, scratch.path());
    ASSERT_EQ(runQuorvik(host, makeConsoleKeySource), 0);
    ASSERT_GE(presenter.sent.size(), 3u);

    const std::string& first = presenter.sent[0];
    const std::string& down = presenter.sent[1];
    const std::string& pageTurn = presenter.sent[2];
    Traffic downTraffic = parse(down);
    Traffic pageTraffic = parse(pageTurn);

    // The old and the new name field, 14 cells each, then the cursor.
    EXPECT_EQ(downTraffic.glyphs, 28);
    ASSERT_GE(downTraffic.positions.size(), 2u);
    EXPECT_EQ(downTraffic.positions[0], std::make_pair(3, 1));
    EXPECT_EQ(downTraffic.positions[1], std::make_pair(4, 1));
    EXPECT_LE(downTraffic.positions.size(), 3u);
    // The page is rows 3 to 22.
    EXPECT_LE(pageTraffic.glyphs, 20 * 80);
    EXPECT_GT(pageTraffic.glyphs, 0);
    for (const auto& [row, column] : pageTraffic.positions) {
        EXPECT_GE(row, 3);
        EXPECT_LE(row, 23);  // the status rule, or the cursor after the page
    }
    EXPECT_LT(pageTurn.size(), first.size());

    std::cout << "[ traffic ] first screen " << first.size() << " bytes, highlight move "
              << down.size() << " bytes (" << downTraffic.glyphs << " cells), page turn "
              << pageTurn.size() << " bytes (" << pageTraffic.glyphs << " cells)\n";
    ::testing::Test::RecordProperty("first_screen_bytes", static_cast<int>(first.size()));
    ::testing::Test::RecordProperty("highlight_move_bytes", static_cast<int>(down.size()));
    ::testing::Test::RecordProperty("page_turn_bytes", static_cast<int>(pageTurn.size()));
}

}  // namespace
}  // namespace qv
