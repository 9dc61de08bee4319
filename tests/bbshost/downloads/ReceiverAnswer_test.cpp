// What counts as a receiver's answer: the protocol's first answer, wherever
// the caller's data is cut; keys and stray bytes do not.
#include "bbshost/downloads/ReceiverAnswer.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

// rz's first words: ZRINIT as a hex header, with its CRC and line end.
const std::string kRzStart =
    "**\x18"
    "B0100000023be50\r\x8a\x11";

struct AnswerCase {
    const char* what;
    ReceiverStart start;
    std::string data;
    bool answered;
};

// Each call starts a new ReceiverAnswer and feeds it everything at once, so no case sees bytes of
// another.
bool answeredBy(ReceiverStart start, const std::string& data) {
    ReceiverAnswer answer(start);
    return answer.feed(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
}

TEST(ReceiverAnswer, IsTheProtocolsFirstAnswer) {
    // The literals break after \x18 because a hex escape swallows every hex digit behind it, and
    // B01 would be read as part of it. A header is B, two digits of type, eight of data and four
    // of CRC: 01, 00000023, be50 for ZRINIT. The bad CRC differs in its last digit only, and the
    // upper-case header counts without any line end.
    const AnswerCase cases[] = {
        {"rz's ZRINIT", ReceiverStart::kZmodem, kRzStart, true},
        {"after keys", ReceiverStart::kZmodem, "\r\n x" + kRzStart, true},
        {"one ZPAD", ReceiverStart::kZmodem, kRzStart.substr(1), true},
        {"upper-case digits", ReceiverStart::kZmodem,
         "**\x18"
         "B0100000023BE50",
         true},
        {"ZRPOS", ReceiverStart::kZmodem,
         "**\x18"
         "B0900000000a87c",
         true},
        {"a bad CRC", ReceiverStart::kZmodem,
         "**\x18"
         "B0100000023be51\r\x8a",
         false},
        {"a header cut short", ReceiverStart::kZmodem,
         "**\x18"
         "B01000000\r\n",
         false},
        {"a header that starts again", ReceiverStart::kZmodem,
         "**\x18"
         "B01" +
             kRzStart,
         true},
        {"keys", ReceiverStart::kZmodem, "x\r\n\x1b[A", false},
        {"NULs", ReceiverStart::kZmodem, std::string(20, '\0'), false},
        {"Xmodem's C", ReceiverStart::kZmodem, "CCC", false},
        {"C", ReceiverStart::kXmodem, "C", true},
        {"NAK", ReceiverStart::kXmodem, "\x15", true},
        {"Ymodem-g", ReceiverStart::kXmodem, "G", true},
        {"a key before C", ReceiverStart::kXmodem, "x\rC", true},
        {"keys, no C", ReceiverStart::kXmodem, "x\r\n\0", false},
        {"any byte of another program", ReceiverStart::kAnyByte, "x", true},
        {"nothing", ReceiverStart::kAnyByte, "", false},
    };
    for (const AnswerCase& c : cases) {
        EXPECT_EQ(answeredBy(c.start, c.data), c.answered) << c.what;
    }
}

TEST(ReceiverAnswer, ZrinitCutAnywhereIsAnAnswer) {
    // Both limits are meant: cut 0 makes the first piece empty and cut 21, the full length, the
    // second. In between, the state must carry over from one feed to the next. From cut 18 on the
    // header is complete in the first piece, and the bytes after it must not undo the answer.
    for (std::size_t cut = 0; cut <= kRzStart.size(); ++cut) {
        ReceiverAnswer answer(ReceiverStart::kZmodem);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(kRzStart.data());
        answer.feed(bytes, cut);
        answer.feed(bytes + cut, kRzStart.size() - cut);
        EXPECT_TRUE(answer.answered()) << "cut at " << cut;
    }
}

// A byte now and then, for as long as it goes on, is no answer.
TEST(ReceiverAnswer, AByteNowAndThenIsNone) {
    ReceiverAnswer answer(ReceiverStart::kZmodem);
    for (int i = 0; i < 1000; ++i) {
        // The bytes run through all values in turn, except that '*', which opens a Zmodem header,
        // becomes x (at 42, 298, 554 and 810). One object takes all 1000, so an answer that merely
        // counted bytes would fail here.
        const std::uint8_t byte = static_cast<std::uint8_t>(i % 256 == '*' ? 'x' : i % 256);
        answer.feed(&byte, 1);
    }
    EXPECT_FALSE(answer.answered());
}

}  // namespace
}  // namespace qv
