// The terminal keyboard: key sequences in, the DOS console input stream out.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "terminal/TerminalKeyDecoder.h"
#include "terminal/TerminalKeyboard.h"
#include "tests/support/FakeTerminalInput.h"

namespace qv {
namespace {

// Bytes that arrive at once, with pauses between groups. A read that waits
// through a pause moves the fake clock on by the time it waited.
class ScriptedSource : public ByteSource {
  public:
    // One group of bytes and the silence after it; a step with empty bytes is silence alone, as in
    // {"", 1000}. The pause is counted down in place while reads time out, so a script can be
    // played only once.
    struct Step {
        std::string bytes;
        int pauseAfter = 0;  // milliseconds of silence after the bytes
    };
    ScriptedSource(FakeClock& clock, std::vector<Step> steps)
        : clock_(clock), steps_(std::move(steps)) {}

    // Hands out bytes without moving the clock and spends time only in pauses. With a pause of
    // 1000, read(250) moves the clock to 250, leaves 750 and returns kTimedOut; a following
    // read(5000) moves it to 1000 and goes straight on to the next step's bytes. A negative
    // timeout sits out any pause, and past the last step each read gives kEnd.
    int read(int timeout) override {
        while (step_ < steps_.size()) {
            Step& step = steps_[step_];
            if (offset_ < step.bytes.size()) {
                // The cast keeps bytes from 80h up positive where char is signed: FFh is returned
                // as 255, not -1.
                return static_cast<std::uint8_t>(step.bytes[offset_++]);
            }
            if (step.pauseAfter > 0) {
                // The comparison is strict: a timeout exactly as long as the remaining pause does
                // not time out but reaches the next byte.
                if (timeout >= 0 && timeout < step.pauseAfter) {
                    clock_.now += timeout;
                    step.pauseAfter -= timeout;
                    return kTimedOut;
                }
                clock_.now += step.pauseAfter;
                step.pauseAfter = 0;
            }
            ++step_;
            offset_ = 0;
        }
        return kEnd;
    }

  private:
    // The same clock object that the keyboard reads, so time spent in a pause here is time passed
    // there.
    FakeClock& clock_;
    std::vector<Step> steps_;
    std::size_t step_ = 0;
    std::size_t offset_ = 0;
};

std::string decodeAll(const std::string& input, std::size_t splitAt = std::string::npos) {
    FakeClock clock;
    // The default npos puts the whole input into the first step. The test before the second substr
    // is needed for it, since substr throws when the position lies beyond the end. Neither step
    // has a pause, so the clock stays at 0 throughout.
    ScriptedSource source(clock, {{input.substr(0, splitAt), 0},
                                  {splitAt < input.size() ? input.substr(splitAt) : "", 0}});
    TerminalKeyboard keyboard(source, clock);
    std::string out;
    // The byte stays an int until it has been compared with kEnd; narrowed to char first, the end
    // could no longer be told from a data byte.
    for (int byte; (byte = keyboard.waitByte()) != TerminalKeyboard::kEnd;) {
        out += static_cast<char>(byte);
    }
    return out;
}

// An extended key as DOS reads it: a 0 byte, then the scan code, so ext(0x48) is the two bytes 00h
// 48h. The NUL is made by count because the literal "\0" would convert to an empty string.
std::string ext(std::uint8_t scanCode) {
    return std::string(1, '\0') + static_cast<char>(scanCode);
}

// Input and expected are std::string rather than char pointers because both may contain NUL bytes.
struct Case {
    const char* what;
    std::string input;
    std::string expected;
};

const std::vector<Case>& sequenceCases() {
    static const std::vector<Case> cases = {
        {"plain letters", "sr d", "sr d"},
        {"Enter is CR", "\r", "\r"},
        {"CSI cursor keys", "\x1b[A\x1b[B\x1b[C\x1b[D",
         ext(0x48) + ext(0x50) + ext(0x4D) + ext(0x4B)},
        {"SS3 cursor keys", "\x1bOA\x1bOB\x1bOC\x1bOD",
         ext(0x48) + ext(0x50) + ext(0x4D) + ext(0x4B)},
        {"Home/End CSI H/F", "\x1b[H\x1b[F", ext(0x47) + ext(0x4F)},
        {"Home/End SS3 H/F", "\x1bOH\x1bOF", ext(0x47) + ext(0x4F)},
        {"tilde keys 1 to 8", "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~\x1b[7~\x1b[8~",
         ext(0x47) + ext(0x52) + ext(0x53) + ext(0x4F) + ext(0x49) + ext(0x51) + ext(0x47) +
             ext(0x4F)},
        {"modifiers are dropped", "\x1b[1;5A\x1b[5;3~\x1bO2D", ext(0x48) + ext(0x49) + ext(0x4B)},
        {"keypad digits in application mode", "\x1bOp\x1bOq\x1bOx\x1bOy", "0189"},
        {"keypad Enter and operators", "\x1bOM\x1bOk\x1bOm", "\r+-"},
        {"Backspace DEL becomes BS", "\x7f", "\b"},
        {"function keys are dropped", "\x1b[15~x\x1bOPy", "xy"},
        {"Linux console F1 is dropped whole", "\x1b[[Az", "z"},
        {"focus and mouse reports are dropped", "\x1b[I\x1b[<0;10;5Mq", "q"},
        {"Esc and a letter (Alt) gives both", "\x1bx", "\x1bx"},
        {"two Escs give the first and keep the second", "\x1b\x1b[A", "\x1b" + ext(0x48)},
        {"a control byte breaks a sequence off", "\x1b[1\x03z", "\x03z"},
        {"an unknown tilde number is dropped", "\x1b[99~\x1b[0~k", "k"},
        {"bytes above 127 pass", "\x80\xff", "\x80\xff"},
        // Ctrl-@ (or Ctrl-Space) sends NUL; as a bare 0 it would make the next
        // key a scan code ("P" Down), so it comes as the PC's Ctrl-@, 0 then 3.
        {"a NUL byte is Ctrl-@, not the prefix of the next key", std::string("\0P\0", 3),
         ext(0x03) + "P" + ext(0x03)},
        {"Esc at the end of input is Esc", "a\x1b", "a\x1b"},
        {"Esc [ at the end of input is both", "\x1b[", "\x1b["},
    };
    return cases;
}

TEST(TerminalKeyboard, DecodesSequencesSplitAtEveryByte) {
    for (const Case& c : sequenceCases()) {
        // The bound is inclusive, so the first and last rounds leave one of the two steps empty:
        // the four bytes of "sr d" are decoded five times.
        for (std::size_t split = 0; split <= c.input.size(); ++split) {
            EXPECT_EQ(decodeAll(c.input, split), c.expected)
                << c.what << ", input split at byte " << split;
        }
    }
}

// The Esc is followed by 500 ms of silence, longer than the delay, so the first waitByte must
// return with the clock at exactly the delay. The rest of the pause is still in the script and
// passes during the second call.
TEST(TerminalKeyboard, LoneEscCountsAfterTheDelayAndNotBefore) {
    FakeClock clock;
    ScriptedSource source(clock, {{"\x1b", 500}, {"[A", 0}});
    TerminalKeyboard keyboard(source, clock);
    EXPECT_EQ(keyboard.waitByte(), 0x1B);
    EXPECT_EQ(clock.now, static_cast<std::uint64_t>(TerminalKeyboard::kEscapeDelayMilliseconds));
    // What follows the pause is no longer part of the Esc.
    EXPECT_EQ(keyboard.waitByte(), '[');
    EXPECT_EQ(keyboard.waitByte(), 'A');
}

TEST(TerminalKeyboard, SequenceSlowerThanTypingButWithinTheDelayIsOneKey) {
    FakeClock clock;
    int within = TerminalKeyboard::kEscapeDelayMilliseconds / 2;
    // The two pauses add up to at most the delay less one millisecond, so the key holds together
    // whether the time is counted from the Esc or from the latest byte.
    ScriptedSource source(clock, {{"\x1b", within}, {"[", within - 1}, {"B", 0}});
    TerminalKeyboard keyboard(source, clock);
    EXPECT_EQ(keyboard.waitByte(), 0);
    EXPECT_EQ(keyboard.waitByte(), 0x50);
}

TEST(TerminalKeyboard, ReadyNeverWaitsAndResolvesEscOnceTheDelayHasPassed) {
    FakeClock clock;
    ScriptedSource source(clock, {{"\x1b", 1000}});
    TerminalKeyboard keyboard(source, clock);
    EXPECT_FALSE(keyboard.ready());  // Esc pending, no time has passed
    EXPECT_EQ(clock.now, 0u);
    // The clock is moved by hand and the script still holds its whole pause, so no new byte can
    // settle the Esc; only the elapsed time does.
    clock.now += TerminalKeyboard::kEscapeDelayMilliseconds;
    EXPECT_TRUE(keyboard.ready());
    EXPECT_EQ(keyboard.waitByte(), 0x1B);
}

TEST(TerminalKeyboard, WaitReadyGivesUpAfterItsTimeout) {
    FakeClock clock;
    ScriptedSource source(clock, {{"", 1000}, {"k", 0}});
    TerminalKeyboard keyboard(source, clock);
    EXPECT_FALSE(keyboard.waitReady(250));
    EXPECT_EQ(clock.now, 250u);
    // Only 750 ms of the pause are left, so this wait ends when 'k' arrives at 1000, long before
    // its own limit.
    EXPECT_TRUE(keyboard.waitReady(5000));
    EXPECT_EQ(clock.now, 1000u);
    EXPECT_EQ(keyboard.waitByte(), 'k');
    EXPECT_TRUE(keyboard.waitReady(250)) << "the end of the input counts as ready";
}

TEST(TerminalKeyboard, EndOfInputGivesEndOnceDrained) {
    EXPECT_EQ(decodeAll(""), "");
    FakeClock clock;
    ScriptedSource source(clock, {{"q", 0}});
    TerminalKeyboard keyboard(source, clock);
    EXPECT_EQ(keyboard.waitByte(), 'q');
    EXPECT_EQ(keyboard.waitByte(), TerminalKeyboard::kEnd);
    EXPECT_EQ(keyboard.waitByte(), TerminalKeyboard::kEnd);
    // Unlike waitReady, which counts the end of the input as ready, ready() is false here: there
    // is no byte to fetch.
    EXPECT_FALSE(keyboard.ready());
}

TEST(TerminalKeyDecoder, Utf8CharactersBecomeCodePage437) {
    struct Utf8Case {
        const char* what;
        std::string input;
        std::string expected;
    };
    // A character that is cut short vanishes, but the byte that interrupts it is still decoded:
    // E2h 94h is dropped, and the Esc [ A after it gives 00h 48h. The literal holding ACh is split
    // before "b" because a hex escape takes in every hex digit that follows.
    const Utf8Case cases[] = {
        {"e acute", "\xC3\xA9", "\x82"},
        {"box bar, three bytes", "\xE2\x94\x82", "\xB3"},
        {"not in the code page",
         "a\xE2\x82\xAC"
         "b",
         "ab"},
        {"cut short by ASCII", "\xC3x", "x"},
        {"cut short by a sequence", "\xE2\x94\x1b[A", ext(0x48)},
        {"stray continuation and bad lead bytes", "\x80\xC0\xFFq", "q"},
        {"four bytes, no glyph", "\xF0\x9F\x98\x80z", "z"},
    };
    for (const Utf8Case& c : cases) {
        TerminalKeyDecoder decoder(GlyphEncoding::kUtf8);
        for (char byte : c.input) {
            decoder.feed(static_cast<std::uint8_t>(byte));
        }
        // Settles whatever is still held back at the end of the input, which no further byte will
        // complete.
        decoder.expire();
        std::string out(decoder.output().begin(), decoder.output().end());
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST(TerminalKeyDecoder, CutUtf8CharacterGivesNothingWhenItExpires) {
    TerminalKeyDecoder decoder(GlyphEncoding::kUtf8);
    decoder.feed(0xC3);
    EXPECT_TRUE(decoder.pending());
    decoder.expire();
    EXPECT_TRUE(decoder.output().empty());
    EXPECT_FALSE(decoder.pending());
}

TEST(TerminalKeyDecoder, RandomBytesNeverBreakItAndItRecovers) {
    // The fixed seed gives the same bytes on every run, so a failing round can be repeated.
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 200; ++round) {
        TerminalKeyDecoder decoder(round % 2 ? GlyphEncoding::kUtf8 : GlyphEncoding::kCp437);
        for (int i = 0; i < 500; ++i) {
            decoder.feed(static_cast<std::uint8_t>(byte(random)));
        }
        // The random bytes may stop in the middle of a sequence or character. Expiring ends it and
        // clearing discards the noise, so the output below comes from the known key alone.
        decoder.expire();
        decoder.output().clear();
        for (char c : std::string("\x1b[Bz")) {
            decoder.feed(static_cast<std::uint8_t>(c));
        }
        std::deque<std::uint8_t> expected = {0, 0x50, 'z'};
        EXPECT_EQ(decoder.output(), expected) << "round " << round;
    }
}

// After the Esc and '[', 100000 digits arrive with no final byte. At most 20 bytes may come out,
// and the first must be the Esc, so it is the start of the sequence that is kept.
TEST(TerminalKeyDecoder, EndlessParameterStringKeepsNoMoreThanABoundedPrefix) {
    TerminalKeyDecoder decoder;
    decoder.feed(0x1B);
    decoder.feed('[');
    for (int i = 0; i < 100000; ++i) {
        decoder.feed('1');
    }
    decoder.expire();
    EXPECT_LE(decoder.output().size(), 20u);
    EXPECT_EQ(decoder.output().front(), 0x1B);
}

}  // namespace
}  // namespace qv
