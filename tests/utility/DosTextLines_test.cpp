// The lines cut from a file's bytes are those that the local binding's text
// stream gives to a loop of gets that stops when a read meets the end of the
// file, wherever the bytes are cut into pieces.
#include "utility/DosTextLines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "localfiles/LocalFileServices.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/TestNames.h"

namespace qv {
namespace {

// Both readers are given this limit, since their lines can only agree when they cut at the same
// length.
constexpr std::size_t kMaxChars = 254;

// Gives the expected lines by reading the bytes back from a real file. For "one\r\ntwo" that is
// just "one", because the read of "two" meets the end of the file.
std::vector<std::string> linesOfTextStream(const ScratchDirectory& dir, const std::string& bytes) {
    dir.write("LIST.TXT", bytes);
    LocalFileServices files;
    std::unique_ptr<Stream> stream = files.open(dir.file("LIST.TXT"), "rt");
    std::vector<std::string> lines;
    std::string line;
    // The end is tested after the read and before the line is kept, so a line whose read met the
    // end is dropped.
    while (stream && stream->gets(line, kMaxChars) && !stream->eof()) {
        lines.push_back(line);
    }
    return lines;
}

// The cuts are ascending end offsets, and the last must be bytes.size() or the tail is never fed.
// One cutter takes all the pieces, so a line or a CR LF split between two of them has to be
// carried over inside it. Nothing is called after the last piece: an unfinished line stays
// unreported.
std::vector<std::string> linesCut(const std::string& bytes, const std::vector<std::size_t>& cuts) {
    DosTextLines cutter(kMaxChars);
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t cut : cuts) {
        cutter.feed(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at, cut - at,
                    [&lines](std::string_view line) { lines.emplace_back(line); });
        at = cut;
    }
    return lines;
}

struct TextCase {
    const char* comment;
    std::string bytes;
};

std::ostream& operator<<(std::ostream& os, const TextCase& c) {
    return os << c.comment;
}

class DosTextLinesCase : public ::testing::TestWithParam<TextCase> {};

// Each case is cut at every byte once, so that a piece ends anywhere.
TEST_P(DosTextLinesCase, AreTheLinesOfTheTextStream) {
    const std::string& bytes = GetParam().bytes;
    ScratchDirectory dir;
    const std::vector<std::string> expected = linesOfTextStream(dir, bytes);
    EXPECT_EQ(linesCut(bytes, {bytes.size()}), expected);
    // Both ends of the range are included: cut 0 puts an empty piece first, and a cut at the full
    // size puts one last.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        ASSERT_EQ(linesCut(bytes, {cut, bytes.size()}), expected) << "cut at " << cut;
    }
}

// Exactly at the limit. kLong.substr(1) has 253 characters, which leaves room for one more.
const std::string kLong(kMaxChars, 'x');

// The literals are split after \x1A because the b or c behind it would be read as another hex
// digit. The NUL case gives its length, or the string would end at the NUL. Comments must differ
// in their letters or digits, since the test names keep nothing else.
INSTANTIATE_TEST_SUITE_P(
    Texts, DosTextLinesCase,
    ::testing::Values(TextCase{"CR LF and LF ends", "one\r\ntwo\nthree\r\n"},
                      TextCase{"a last line without an end is not read", "one\r\ntwo"},
                      TextCase{"a lone CR is a character", "a\rb\r\r\nc\n"},
                      TextCase{"a CR last in the file", "a\r\nb\r"},
                      TextCase{"the end-of-text mark",
                               "a\r\nb\x1A"
                               "c\r\n"},
                      TextCase{"a mark right after a line",
                               "a\r\n\x1A"
                               "b\r\n"},
                      TextCase{"a line of the limit and one more", kLong + "y\r\n"},
                      TextCase{"a line of the limit at the end of the file", "a\n" + kLong},
                      TextCase{"a line of the limit before a mark", kLong + "\x1A"},
                      TextCase{"a CR as the last character of the limit",
                               kLong.substr(1) + "\r" + "z\n"},
                      TextCase{"a CR LF just past the limit", kLong + "\r\n" + "b\n"},
                      TextCase{"a CR LF across the limit", kLong.substr(1) + "\r\n" + "b\n"},
                      TextCase{"a CR closing the limit last in the file", kLong.substr(1) + "\r"},
                      TextCase{"NUL bytes are characters", std::string("a\0b\r\n", 5)},
                      TextCase{"empty", ""}),
    NamedBy<&TextCase::comment>());

// Random texts of line ends, marks and long lines, cut into random pieces.
TEST(DosTextLines, RandomTextsInRandomPiecesAreTheLinesOfTheTextStream) {
    // The seed is fixed, so a failing round comes back on the next run.
    std::mt19937 random(21);
    ScratchDirectory dir;
    // CR and LF stand twice, so half of the draws are line-end characters.
    const char alphabet[] = {'a', 'b', '\r', '\n', '\r', '\n', ' ', '\0'};
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        const std::size_t size = random() % 1200;
        while (bytes.size() < size) {
            if (random() % 40 == 0) {
                // Runs of 251 to 256 characters, on both sides of the limit of 254.
                bytes.append(kMaxChars - 3 + random() % 6, 'L');
            } else {
                bytes += alphabet[random() % sizeof alphabet];
            }
        }
        // The + 1 lets the mark go behind the last byte and keeps the divisor above zero for an
        // empty text.
        if (random() % 8 == 0) {
            bytes.insert(random() % (bytes.size() + 1), 1, '\x1A');
        }
        std::vector<std::size_t> cuts;
        for (std::size_t at = 0; at < bytes.size();) {
            // Pieces have 1 to 300 bytes, and the last is clipped to end at bytes.size(). An empty
            // text gives no pieces at all.
            at = std::min(bytes.size(), at + 1 + random() % 300);
            cuts.push_back(at);
        }
        ASSERT_EQ(linesCut(bytes, cuts), linesOfTextStream(dir, bytes)) << "round " << round;
    }
}

}  // namespace
}  // namespace qv
