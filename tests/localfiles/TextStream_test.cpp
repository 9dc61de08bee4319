// DOS text mode: CR LF on disk, LF in the program, 1Ah as the end.
#include "localfiles/TextStream.h"

#include <random>

#include <gtest/gtest.h>

#include "dos/DosFile.h"
#include "localfiles/LocalFileServices.h"
#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

using namespace std::string_literals;

class TextStreamTest : public ::testing::Test {
  protected:
    // Everything gets gives for the file, one string per call.
    std::vector<std::string> linesOf(const std::string& bytes, std::size_t maxChars,
                                     const char* mode = "rt") {
        tmp_.write("T.TXT", bytes);
        std::unique_ptr<Stream> in = files_.open(tmp_.file("T.TXT"), mode);
        std::vector<std::string> lines;
        if (!in) {
            ADD_FAILURE() << "cannot open";
            return lines;
        }
        std::string line;
        while (in->gets(line, maxChars)) {
            lines.push_back(line);
        }
        EXPECT_TRUE(in->eof());
        EXPECT_FALSE(in->error());
        return lines;
    }

    std::string readAll(const std::string& bytes, const char* mode) {
        tmp_.write("T.TXT", bytes);
        std::unique_ptr<Stream> in = files_.open(tmp_.file("T.TXT"), mode);
        if (!in) {
            ADD_FAILURE() << "cannot open";
            return {};
        }
        std::string all(bytes.size() + 1, '?');
        all.resize(in->read(all.data(), all.size()));
        return all;
    }

    std::optional<std::string> written(const std::string& text, const char* mode) {
        std::unique_ptr<Stream> out = files_.open(tmp_.file("W.TXT"), mode);
        if (!out) {
            return std::nullopt;
        }
        EXPECT_TRUE(out->puts(text));
        EXPECT_EQ(out->close(), 0);
        return tmp_.readIfReadable("W.TXT");
    }

    ScratchDirectory tmp_;
    LocalFileServices files_;
};

struct ReadCase {
    std::string disk;
    std::string text;                // what a text stream reads
    std::vector<std::string> lines;  // what gets gives, line by line
};

TEST_F(TextStreamTest, ReadsDiskBytesAsText) {
    const ReadCase cases[] = {
        {"a\r\nb\r\n", "a\nb\n", {"a\n", "b\n"}},
        {"a\nb", "a\nb", {"a\n", "b"}},          // LF alone, no final line end
        {"a\rb\r", "a\rb\r", {"a\rb\r"}},        // a lone CR stays CR
        {"a\r\r\nb", "a\r\nb", {"a\r\n", "b"}},  // only the CR before LF goes
        {"ab\x1A"
         "cd\r\n",
         "ab",
         {"ab"}},  // 1Ah ends the text
        {"\x1A"
         "abc",
         "",
         {}},
        {"a\0b\r\n\0"s, "a\0b\n\0"s, {"a\0b\n"s, "\0"s}},  // NUL bytes are data
        {"", "", {}},
        {"\r\n\r\n", "\n\n", {"\n", "\n"}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.disk));
        EXPECT_EQ(readAll(c.disk, "rt"), c.text);
        EXPECT_EQ(linesOf(c.disk, 100), c.lines);
        EXPECT_EQ(readAll(c.disk, "rb"), c.disk);  // binary passes everything
    }
}

TEST_F(TextStreamTest, CrLfSplitAcrossTheBufferIsOneLineEnd) {
    const std::string first(DosFile::kBufferSize - 1, 'x');
    const std::vector<std::string> lines = linesOf(first + "\r\nyz", 2 * DosFile::kBufferSize);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], first + "\n");
    EXPECT_EQ(lines[1], "yz");
}

TEST_F(TextStreamTest, LongLinesComeWholeOrInPiecesOfMaxChars) {
    const std::string line(10000, 'L');
    const std::string disk = line + "\r\n" + line + "\r\n" + line;
    const std::vector<std::string> whole = linesOf(disk, 20000);
    EXPECT_EQ(whole, (std::vector<std::string>{line + "\n", line + "\n", line}));

    const std::vector<std::string> pieces = linesOf(line + "\r\n", 4096);
    EXPECT_EQ(pieces, (std::vector<std::string>{std::string(4096, 'L'), std::string(4096, 'L'),
                                                std::string(1808, 'L') + "\n"}));
}

// The text cut after each LF and after every maxChars characters.
std::vector<std::string> cutIntoLines(const std::string& text, std::size_t maxChars) {
    std::vector<std::string> lines;
    for (char c : text) {
        if (lines.empty() || lines.back().size() == maxChars || lines.back().back() == '\n') {
            lines.emplace_back();
        }
        lines.back() += c;
    }
    return lines;
}

// gets takes runs of plain bytes from the file's buffer at once; what it
// gives must still be the text that read gives, cut after each LF and after
// every maxChars characters, wherever the buffer's edges fall; in binary
// mode, the bytes on disk so cut.
TEST_F(TextStreamTest, LinesAreTheTextCutAtLineEndsAndMaxChars) {
    std::mt19937 random(3);
    const std::string alphabet = "ab\r\n\r\n "s + '\0';
    std::string disk;
    while (disk.size() < 3 * DosFile::kBufferSize) {
        const std::size_t run = random() % 300;
        disk += std::string(run, 'x');
        disk += alphabet[random() % alphabet.size()];
    }
    disk +=
        "\r\nlast\x1A"
        "after the end";
    const std::string text = readAll(disk, "rt");
    for (std::size_t maxChars : {1, 2, 7, 254, 100000}) {
        SCOPED_TRACE(maxChars);
        EXPECT_EQ(linesOf(disk, maxChars), cutIntoLines(text, maxChars));
        EXPECT_EQ(linesOf(disk, maxChars, "rb"), cutIntoLines(disk, maxChars));
    }
}

TEST_F(TextStreamTest, WritesCrLfForEachLf) {
    struct WriteCase {
        std::string text;
        std::string disk;
    };
    const WriteCase cases[] = {
        {"a\nb\n", "a\r\nb\r\n"}, {"\n\n", "\r\n\r\n"},
        {"a\rb", "a\rb"},        // CR passes unchanged
        {"a\r\nb", "a\r\r\nb"},  // as DOS: the LF gains its own CR
        {"x\0y\n"s, "x\0y\r\n"s}, {"", ""},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(written(c.text, "wt"), c.disk);
        EXPECT_EQ(written(c.text, "w"), c.disk);  // text is the default
        EXPECT_EQ(written(c.text, "wb"), c.text);
    }
}

TEST_F(TextStreamTest, TextWrittenReadsBackTheSame) {
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        text += "[" + std::to_string(i % 7) + "]FILE" + std::to_string(i) + ".ZIP\n";
    }
    ASSERT_TRUE(written(text, "wt"));
    std::unique_ptr<Stream> in = files_.open(tmp_.file("W.TXT"), "rt");
    ASSERT_TRUE(in);
    std::string back(text.size() + 10, '?');
    back.resize(in->read(back.data(), back.size()));
    EXPECT_EQ(back, text);
}

TEST_F(TextStreamTest, PositionsAreDiskOffsetsAndSeekPassesTheEndMark) {
    tmp_.write("T.TXT",
               "ab\r\ncd\x1A"
               "ef");
    std::unique_ptr<Stream> in = files_.open(tmp_.file("T.TXT"), "rt");
    ASSERT_TRUE(in);
    std::string line;
    ASSERT_TRUE(in->gets(line, 100));
    EXPECT_EQ(line, "ab\n");
    EXPECT_EQ(in->tell(), 4);
    ASSERT_TRUE(in->gets(line, 100));
    EXPECT_EQ(line, "cd");
    EXPECT_TRUE(in->eof());
    EXPECT_FALSE(in->gets(line, 100));
    EXPECT_EQ(in->seek(7, SeekFrom::kStart), 0);  // past the 1Ah
    EXPECT_FALSE(in->eof());
    ASSERT_TRUE(in->gets(line, 100));
    EXPECT_EQ(line, "ef");
}

}  // namespace
}  // namespace qv
