// Control bytes in the index's names and descriptions reach the caller as
// characters, never as controls: through bbshost an ANSI and an AVATAR/0
// caller in code page 437 see each as its printable stand-in, a UTF-8
// caller as its PC glyph, and the screen is otherwise the recording
// binding's (no clear, no line moved, nothing an AVATAR/0 terminal does not
// know).
#include <gtest/gtest.h>

#include "codepage/Cp437.h"
#include "codepage/Utf8Text.h"
#include "terminal/TerminalGlyphs.h"
#include "tests/bbshost/CallerBoard.h"
#include "tests/support/RecordedSession.h"

namespace qv {
namespace {

const std::vector<TopFile> kFiles = {
    {30, 1,
     "FF\x0c"
     "CLR.ZIP",
     "bell\x07 bs\x08 tab\x09 cr\x0d lf\x0a end"},
    {20, 1, "VT\x0bSO\x0e.ZIP", "soh\x01 stx\x02 sub\x1a esc\x1b[2J syn\x16 x"},
    {10, 1, "PLAIN.ZIP", "a plain description"},
};

// Where a UTF-8 terminal shows the PC glyph of a control byte, the test
// reads this byte (the interpreter would act on the control itself).
constexpr std::uint8_t kControlGlyph = 0xFE;

bool isControl(std::uint8_t ch) {
    return ch < 0x20 || ch == 0x7F;
}

// The screen with every control byte as the caller's terminal shows it: as
// its stand-in in code page 437, as kControlGlyph in UTF-8.
RecordedScreen withControlsShown(RecordedScreen screen, bool utf8) {
    for (int row = 1; row <= RecordedScreen::kRows; ++row) {
        for (int column = 1; column <= RecordedScreen::kColumns; ++column) {
            Cell& cell = screen.at(column, row);
            if (isControl(cell.ch)) {
                cell.ch = utf8 ? kControlGlyph
                               : static_cast<std::uint8_t>(
                                     terminalGlyph(cell.ch, GlyphEncoding::kCp437)[0]);
            }
        }
    }
    return screen;
}

RecordedScreen ansiShows(const std::string& bytes, std::vector<std::string>*) {
    return callerScreen(bytes);
}
RecordedScreen avatarShows(const std::string& bytes, std::vector<std::string>* faults) {
    return avatarScreen(bytes, false, faults);
}
// A UTF-8 terminal: its glyphs taken back to the code page's bytes, those
// of the control bytes to kControlGlyph; ASCII as it came.
RecordedScreen utf8Shows(const std::string& bytes, std::vector<std::string>*) {
    std::string cp437;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto byte = static_cast<std::uint8_t>(bytes[at]);
        std::optional<char32_t> glyph;
        if (byte >= 0x80 && (glyph = decodeUtf8At(bytes, at))) {
            const std::uint8_t ch = unicodeToCp437(*glyph).value_or('?');
            cp437 += static_cast<char>(isControl(ch) ? kControlGlyph : ch);
        } else {
            cp437 += bytes[at++];
        }
    }
    return callerScreen(cp437);
}

struct Caller {
    std::vector<std::string> options;
    RecordedScreen (*show)(const std::string& bytes, std::vector<std::string>* faults);
    bool utf8;
};

TEST(DataText, ControlBytesOfTheIndexReachTheCallerAsCharacters) {
    const Caller callers[] = {
        {{"--terminal", "ansi"}, ansiShows, false},
        {{"--terminal", "avatar"}, avatarShows, false},
        {{"--terminal", "ansi", "--utf8"}, utf8Shows, true},
    };
    for (const Caller& caller : callers) {
        SCOPED_TRACE(caller.options.back());
        CallerBoard board;
        board.writeIndex(kFiles);
        board.writeSettings("[Quorvik]\nTagChar=*\nFillChar=.\n");
        const RecordedScreen recorded = recordSession(board.host, "").beforeEsc;
        const RecordedScreen expected = looks(withControlsShown(recorded, caller.utf8));

        auto host = board.start(caller.options);
        EXPECT_TRUE(host->receiveUntil([&](const std::string& received) {
            return looks(caller.show(received, nullptr)) == expected;
        })) << "caller:"
            << caller.show(host->received(), nullptr) << "expected:" << expected;
        std::vector<std::string> faults;
        caller.show(host->received(), &faults);
        EXPECT_TRUE(faults.empty()) << faults.front();
        host->send("\x1b");
        EXPECT_EQ(host->wait(), 0);
    }
}

}  // namespace
}  // namespace qv
