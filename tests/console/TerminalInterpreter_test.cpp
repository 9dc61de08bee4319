// The interpreter as a whole: input split anywhere draws the same, the
// filter hook sees every byte, and hostile streams never draw outside the
// window or the text memory.
#include "console/TerminalInterpreter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/console/ScreenChecks.h"

namespace qv {
namespace {

// A stream that passes through every state and command family.
std::string mixedStream() {
    std::string s = "\x0c\x1b[2J\x1b[1;33;44mTitle\x1b[0m\r\n";
    // The restore returns to where the save was made: "at five" covers column indexes 9 to 15 of
    // row index 4, so after red on the twentieth row, " back" starts at column index 16.
    s += "\x1b[5;10Hat five\x1b[s\x1b[20;1H\x1b[31mred\x1b[u back";
    // The literal is split before avatar because the a is a hex digit and would otherwise be read
    // as part of the \x1e escape.
    s += "\x16\x01\x1e"
         "avatar\x16\x08\x03\x05"
         "goto";
    // In the pattern repeat, 3 is the pattern's length and 4 its count. The pattern ends in ESC,
    // so in the repeated text that ESC stands right before the next copy's a.
    s += "\x19=\x0a"
         "\x16\x19\x03"
         "ab\x1b"
         "\x04";
    s += "\x16\x0a\x01\x02\x02\x04\x20"
         "\x16\x0b\x02\x01\x01\x19\x50";
    s += "\x16\x0c\x1f\x02\x06"
         "\x16\x0d\x70"
         "*"
         "\x02\x03";
    // A hundred w are more than the 80 columns, so they run into the right edge while wrapping is
    // off; ?7h turns it on again for what follows.
    s += "\x16\x09"
         "ins"
         "\x16\x0e"
         "\x1b[?7l" +
         std::string(100, 'w') + "\x1b[?7h";
    s += "\x1b[3;3H\x1b[2L\x1b[M\x1b[3@\x1b[2P\x1b[1K\x1b[J\x1b[12;";
    // The piece before stops inside a sequence, after "12;", so this x arrives as its final byte.
    // After it come an ESC with a plain letter and a sequence broken off by another ESC.
    s += "x\x1b"
         "Z\x1b[\x1b"
         "q\x16\x7f" +
         std::string(300, 'r') + "\x1b[999;999H\x1b[5m#";
    // Pushed as a char because appending a literal stops at its first NUL.
    s.push_back('\0');
    s += "\x1a\x1b[u\x1b[1J";
    return s;
}

// The cells alone would miss a difference in cursor, attribute or mode, which shows only once more
// text is drawn.
struct Snapshot {
    std::vector<std::uint8_t> cells;
    int cursorX;
    int cursorY;
    int attribute;
    bool insertMode;
    bool wrap;

    bool operator==(const Snapshot& other) const {
        return cells == other.cells && cursorX == other.cursorX && cursorY == other.cursorY &&
               attribute == other.attribute && insertMode == other.insertMode && wrap == other.wrap;
    }
};

// Copies the cells, so the result does not depend on the screen staying alive. The fixed size
// needs an 80-column text mode, which Rendered's default mode 3 gives.
Snapshot snapshot(const Rendered& rendered) {
    const std::uint8_t* cells = rendered.screen->visibleCells();
    return {std::vector<std::uint8_t>(cells, cells + 25 * 80 * 2),
            rendered.window().cursorX(),
            rendered.window().cursorY(),
            rendered.window().attribute(),
            rendered.interpreter->insertMode(),
            rendered.window().wrapAtEdge()};
}

TEST(TerminalInterpreter, InputSplitAtAnyByteDrawsTheSame) {
    const std::string input = mixedStream();
    const Rendered whole(input);
    const Snapshot expected = snapshot(whole);
    // Both parts are non-empty at every split. Rendered flushes after each part, so this also
    // checks that a flush in the middle of a sequence or a run changes nothing.
    for (std::size_t split = 1; split < input.size(); ++split) {
        Rendered parts(input.substr(0, split));
        parts.feed(input.substr(split));
        if (!(snapshot(parts) == expected)) {
            // One failure prints two whole screens, so the test ends at the first bad split.
            ADD_FAILURE() << "split at byte " << split << parts.picture() << "expected"
                          << whole.picture();
            return;
        }
    }
}

TEST(TerminalInterpreter, ByteByByteFeedingDrawsTheSameAsBlocks) {
    const std::string input = mixedStream();
    const Rendered whole(input);
    PcScreen screen;
    TerminalInterpreter single(screen, Rendered::kWholeScreen, 0);
    for (char ch : input) {
        // The one-byte overload, with no flush until the end, unlike the split test.
        single.feed(static_cast<std::uint8_t>(ch));
    }
    single.flush();
    // 80 x 25 cells of two bytes make 4000; cursor and modes are not compared here.
    EXPECT_EQ(std::memcmp(screen.visibleCells(), whole.screen->visibleCells(), 4000), 0);
}

// A filter that takes every 'q' away from the interpreter.
class DroppingInterpreter : public TerminalInterpreter {
  public:
    using TerminalInterpreter::TerminalInterpreter;
    int seen = 0;

  protected:
    // A nonzero result takes the byte away from the interpreter; zero lets it go on.
    std::int16_t filterByte(std::uint8_t byte) override {
        ++seen;
        return byte == 'q' ? 1 : 0;
    }
};

TEST(TerminalInterpreter, TheFilterSeesEveryByteFirst) {
    PcScreen screen;
    {
        DroppingInterpreter interpreter(screen, Rendered::kWholeScreen, 0);
        // The second q sits inside an escape sequence. With it removed the interpreter gets
        // ESC[1m, which brightens 07h to 0Fh; had it been passed on, it would have ended the
        // sequence and left "1m" as text.
        const std::string input = "aqb\x1b[q1m";
        interpreter.feed(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        EXPECT_EQ(interpreter.seen, static_cast<int>(input.size()));
        interpreter.flush();
        EXPECT_EQ(int{interpreter.window().attribute()}, 0x0F);
    }
    EXPECT_EQ(rowText(screen, 0), "ab");
}

TEST(TerminalInterpreter, DestructionFlushesTheLastRunAndClosesTheWindow) {
    PcScreen screen;
    {
        // No flush is called here: leaving the scope must draw the run that is still held back.
        TerminalInterpreter interpreter(screen, Rendered::kWholeScreen, 0);
        const std::string input = "\x1b[1;31mtail";
        interpreter.feed(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    }
    EXPECT_EQ(rowText(screen, 0), "tail");
    // Red is colour 4 on the PC, and bold adds 8, giving 0Ch.
    EXPECT_EQ(int{attributeAt(screen, 0, 0)}, 0x0C);
}

// --- Hostile input ---

constexpr WindowRect kInner{5, 3, 30, 10};
// Differs from a blank cell's space and 07h, so even a stray clear shows up.
constexpr std::uint8_t kSentinel = 0xA5;

// Two bytes make a cell: offset 490 is cell 245, which is row 3, column 5, the window's top left
// corner.
bool insideInner(std::size_t offset, const PcScreen& screen) {
    const std::size_t cell = offset / 2;
    const int column = static_cast<int>(cell % static_cast<std::size_t>(screen.columns()));
    const int row = static_cast<int>(cell / static_cast<std::size_t>(screen.columns()));
    return column >= kInner.left && column < kInner.left + kInner.width && row >= kInner.top &&
           row < kInner.top + kInner.height;
}

// Renders the stream into the inner window of a screen whose memory is all
// sentinel bytes; returns the offset of the first byte changed outside the
// window, or -1.
long firstStrayWrite(const std::string& input) {
    PcScreen screen;
    // Filled before the interpreter exists and compared after it is destroyed, so writes made on
    // opening and closing the window count too.
    std::memset(screen.segment(PcScreen::kColourSegment), kSentinel, PcScreen::kSegmentBytes);
    std::memset(screen.segment(PcScreen::kMonoSegment), kSentinel, PcScreen::kSegmentBytes);
    {
        TerminalInterpreter interpreter(screen, kInner, 0);
        interpreter.feed(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        interpreter.flush();
        const TextWindow& window = interpreter.window();
        if (window.cursorX() < 0 || window.cursorX() >= window.width() || window.cursorY() < 0 ||
            window.cursorY() >= window.height()) {
            // Tells a cursor outside the window apart from a stray write, whose offset is 0 or
            // more.
            return -2;
        }
    }
    const std::uint8_t* colour = screen.segment(PcScreen::kColourSegment);
    const std::uint8_t* mono = screen.segment(PcScreen::kMonoSegment);
    for (std::size_t i = 0; i < PcScreen::kSegmentBytes; ++i) {
        // Only the first 4000 bytes are the visible page. Changes in the rest of the colour
        // segment, or anywhere in the monochrome one, are stray.
        const bool mayChange = i < 4000 && insideInner(i, screen);
        if ((!mayChange && colour[i] != kSentinel) || mono[i] != kSentinel) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

TEST(TerminalInterpreter, HostileStreamsStayInsideTheWindow) {
    // Far more digits than an integer type can hold, so reading the number has to cope with
    // overflow.
    const std::string digits(100000, '9');
    // The values crowd the limits of a byte (255) and of a signed 16-bit number (32767, 32768).
    // The last three streams end within a command, so flush and close run while it is unfinished.
    const std::string cases[] = {
        "\x1b[" + digits + "H",
        "\x1b[" + digits + ";" + digits + "H",
        "\x1b[" + digits + "A\x1b[" + digits + "B\x1b[" + digits + "C\x1b[" + digits + "D",
        "\x1b[" + digits + "L\x1b[" + digits + "M\x1b[" + digits + "@\x1b[" + digits + "P",
        "\x1b[" + digits + "mX",
        "\x1b[" + repeated("1;", 40) + "m" + "\x1b[" + repeated("5;", 40) + "H",
        "\x1b[32767;32767H\x1b[32768;32768HX\x1b[65535A\x1b[32767CY",
        "\x1b[255;255HZ\x16\x08\xff\xff"
        "Z\x16\x08\x00\x00"
        "Z",
        "\x16\x19\xff" + std::string(255, 'p') + "\xff",
        "\x16\x19\xff" + repeated("\x16\x0e\x1b[@", 85) + "\xff",
        repeated("\x16\x0a\xff\x00\x00\xff\xff", 3) + repeated("\x16\x0b\xff\xff\xff\x00\x00", 3),
        "\x16\x0a\x05\x09\x09\x02\x02\x16\x0b\x01\x01\xc8\x19\xff",
        "\x16\x0c\xff\xff\xff\x16\x0d\xff\xff\xff\xff",
        "\x16\x09" + std::string(500, 'i') + "\x19\xdb\xff",
        "\x0c" + repeated("\x19\x0a\xff", 4) + repeated("\x19\x08\xff", 2),
        "\x1b[30000@\x1b[?7l\x1b[30000@",
        std::string("\x16\x01"),
        std::string("\x16\x0d\x01"),
        std::string("\x19"),
    };
    for (const std::string& input : cases) {
        // Cut to 60 bytes because some inputs are hundreds of thousands long.
        SCOPED_TRACE(::testing::PrintToString(input.substr(0, 60)));
        EXPECT_EQ(firstStrayWrite(input), -1);
    }
}

TEST(TerminalInterpreter, RandomStreamsStayInsideTheWindow) {
    // Bytes drawn mostly from the ones that steer the state machine.
    const std::string alphabet =
        "\x1b[;0123456789?=HfABCDJKLMPhlmsu@\x16\x19\x0c\x0d\x0a\x08\x07\x01\x02\x03\x04\x05"
        "\x06\x09\x0b\x0e\xff\x80 xyz";
    // A fixed seed gives the same streams on each run, so a reported round can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the upper 16 are used.
        return seed >> 16;
    };
    for (int round = 0; round < 300; ++round) {
        std::string input;
        for (int i = 0; i < 2000; ++i) {
            // About one byte in eight is any value from 0 to 255; the others come from the
            // alphabet.
            input.push_back(next() % 8 == 0 ? static_cast<char>(next() & 0xFF)
                                            : alphabet[next() % alphabet.size()]);
        }
        const long stray = firstStrayWrite(input);
        if (stray != -1) {
            // An offset of -2 here means that the cursor left the window.
            ADD_FAILURE() << "round " << round << " wrote at offset " << stray;
            return;
        }
    }
}

}  // namespace
}  // namespace qv
