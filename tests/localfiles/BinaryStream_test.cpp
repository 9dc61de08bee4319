// Binary streams: bytes unchanged, buffered reads and writes, positions,
// the fopen modes, and errors reported where they happen.
#include "localfiles/BinaryStream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <numeric>

#include "dos/DosFile.h"
#include "localfiles/LocalFileServices.h"
#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

// Runs binary streams against real files and compares return values, positions, end and error
// marks and the bytes that end up on disk. gtest builds a new fixture for each test, so tests
// share neither scratch directory nor services object. Files are prepared and inspected through
// tmp_ rather than through the stream under test, so a stream that misreads its own mistakes is
// still caught. Disk contents are compared only after close, since written bytes may sit in the
// stream's buffer until then.
class BinaryStreamTest : public ::testing::Test {
  protected:
    std::string path(const char* name) const { return tmp_.file(name); }

    ScratchDirectory tmp_;
    LocalFileServices files_;
};

// Bytes 0..255 over and over, so that a misplaced block shows.
std::string patternBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // The i / 251 term shifts the pattern from one round to the next: byte 0 is 0, but byte
        // 256 is 1792 + 1, which masks to 1. With i * 7 alone the bytes would repeat every 256,
        // and a block displaced by that distance would compare equal.
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    }
    return bytes;
}

TEST_F(BinaryStreamTest, BlocksOfEverySizeRoundTrip) {
    // The extra 123 bytes make the file end inside a buffer rather than on its edge.
    const std::size_t kTotal = 3 * DosFile::kBufferSize + 123;
    const std::string bytes = patternBytes(kTotal);
    // Write sizes: tiny, odd, just under and over the buffer, larger than it.
    const std::size_t sizes[] = {
        1, 7, 500, DosFile::kBufferSize - 1, DosFile::kBufferSize + 1, 2 * DosFile::kBufferSize};
    for (std::size_t chunk : sizes) {
        SCOPED_TRACE(chunk);
        {
            std::unique_ptr<Stream> out = files_.open(path("B.BIN"), "wb");
            ASSERT_TRUE(out);
            for (std::size_t at = 0; at < kTotal; at += chunk) {
                const std::size_t n = std::min(chunk, kTotal - at);
                ASSERT_EQ(out->write(bytes.data() + at, n), n);
            }
            EXPECT_EQ(out->close(), 0);
        }
        EXPECT_EQ(tmp_.readIfReadable("B.BIN"), bytes);
        std::unique_ptr<Stream> in = files_.open(path("B.BIN"), "rb");
        ASSERT_TRUE(in);
        std::string back;
        std::string block(chunk, '\0');
        // The last block may be short, so only the bytes got are kept. The read that gives 0 ends
        // the loop and must leave the end mark set, but no error.
        while (std::size_t got = in->read(block.data(), block.size())) {
            back.append(block, 0, got);
        }
        EXPECT_TRUE(in->eof());
        EXPECT_FALSE(in->error());
        EXPECT_EQ(back, bytes);
    }
}

TEST_F(BinaryStreamTest, SeekAndTell) {
    tmp_.write("S.BIN", patternBytes(100));
    std::unique_ptr<Stream> f = files_.open(path("S.BIN"), "rb");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->tell(), 0);
    EXPECT_EQ(f->seek(10, SeekFrom::kStart), 0);
    char five[5];
    EXPECT_EQ(f->read(five, 5), 5u);
    EXPECT_EQ(std::string(five, 5), patternBytes(15).substr(10));
    EXPECT_EQ(f->tell(), 15);
    EXPECT_EQ(f->seek(-5, SeekFrom::kCurrent), 0);
    EXPECT_EQ(f->tell(), 10);
    EXPECT_EQ(f->seek(-1, SeekFrom::kEnd), 0);
    EXPECT_EQ(f->tell(), 99);
    EXPECT_EQ(f->seek(-1, SeekFrom::kStart), -1);  // before the start
    EXPECT_EQ(f->tell(), 99);                      // and nothing moved
    EXPECT_EQ(f->seek(-101, SeekFrom::kEnd), -1);
    char rest[4];
    // Both refused seeks left the position at 99, so one of the 100 bytes remains; asking for four
    // gives that one and sets the end mark.
    EXPECT_EQ(f->read(rest, 4), 1u);
    EXPECT_TRUE(f->eof());
    EXPECT_EQ(f->seek(0, SeekFrom::kStart), 0);  // a seek clears the end mark
    EXPECT_FALSE(f->eof());
}

TEST_F(BinaryStreamTest, ReadThenWriteLandsAtTheLogicalPosition) {
    tmp_.write("U.BIN", "0123456789");
    {
        std::unique_ptr<Stream> f = files_.open(path("U.BIN"), "r+b");
        ASSERT_TRUE(f);
        char three[3];
        ASSERT_EQ(f->read(three, 3), 3u);  // the buffer holds all ten bytes
        // The program has taken three bytes, however many were buffered, so "AB" must replace "34"
        // at offset 3 and leave the position at 5.
        EXPECT_EQ(f->write("AB", 2), 2u);
        EXPECT_EQ(f->tell(), 5);
        char next;
        ASSERT_EQ(f->read(&next, 1), 1u);  // reading after writing sees the file
        EXPECT_EQ(next, '5');
        EXPECT_EQ(f->seek(0, SeekFrom::kEnd), 0);
        EXPECT_EQ(f->write("Z", 1), 1u);
        EXPECT_EQ(f->close(), 0);
    }
    EXPECT_EQ(tmp_.readIfReadable("U.BIN"), "012AB56789Z");
}

TEST_F(BinaryStreamTest, ModesCreateTruncateAndAppend) {
    struct ModeCase {
        const char* mode;
        const char* before;  // null: no file
        bool opens;
        const char* after;  // after writing "xy"; null: not written
    };
    const ModeCase cases[] = {
        {"rb", nullptr, false, nullptr}, {"r+b", nullptr, false, nullptr},
        {"wb", nullptr, true, "xy"},     {"wb", "old", true, "xy"},
        {"w+b", "old", true, "xy"},      {"ab", nullptr, true, "xy"},
        {"ab", "old", true, "oldxy"},    {"a+b", "old", true, "oldxy"},
        {"r+b", "old", true, "xyd"},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " on " + (c.before ? c.before : "nothing"));
        ::unlink(path("M.BIN").c_str());
        // The previous case's file is already unlinked, so a null before really means no file.
        if (c.before != nullptr) {
            tmp_.write("M.BIN", c.before);
        }
        std::unique_ptr<Stream> f = files_.open(path("M.BIN"), c.mode);
        ASSERT_EQ(f != nullptr, c.opens);
        if (!f) {
            // A refused open must not leave a new file behind.
            EXPECT_FALSE(tmp_.exists("M.BIN") && c.before == nullptr);
            continue;
        }
        EXPECT_EQ(f->write("xy", 2), 2u);
        EXPECT_EQ(f->close(), 0);
        // "r+b" neither truncates nor appends: "xy" covers the first two bytes of "old" and the
        // "d" stays.
        EXPECT_EQ(tmp_.readIfReadable("M.BIN"), c.after);
    }
}

TEST_F(BinaryStreamTest, AppendWithReadingReadsFromTheSeekAndWritesAtTheEnd) {
    tmp_.write("A.BIN", "abc");
    std::unique_ptr<Stream> f = files_.open(path("A.BIN"), "a+b");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->seek(0, SeekFrom::kStart), 0);
    char first;
    ASSERT_EQ(f->read(&first, 1), 1u);
    EXPECT_EQ(first, 'a');
    // The read left the position at 1, but append mode ignores it for writing; a write there would
    // give "adc".
    EXPECT_EQ(f->write("d", 1), 1u);
    EXPECT_EQ(f->close(), 0);
    EXPECT_EQ(tmp_.readIfReadable("A.BIN"), "abcd");
}

TEST_F(BinaryStreamTest, GetsKeepsTheLineEndAndStopsAtMaxChars) {
    tmp_.write("G.BIN", "ab\r\ncdef\n\ngh");
    std::unique_ptr<Stream> f = files_.open(path("G.BIN"), "rb");
    ASSERT_TRUE(f);
    std::string line = "stale";
    const char* expected[] = {"ab\r\n", "cde", "f\n", "\n", "gh"};
    for (const char* e : expected) {
        // The limit is 4 for the first line, just enough for "ab\r\n", and 3 for the others, so
        // "cdef\n" comes as "cde" and "f\n".
        ASSERT_TRUE(f->gets(line, 3 + (e[0] == 'a')));
        EXPECT_EQ(line, e);
    }
    EXPECT_FALSE(f->gets(line, 10));
    // A failed gets empties the string, so the previous line cannot be taken for a new one.
    EXPECT_TRUE(line.empty());
    EXPECT_TRUE(f->eof());
}

TEST_F(BinaryStreamTest, CloseReportsALostWriteAndIsThenHarmless) {
    std::unique_ptr<Stream> full = files_.open("/dev/full", "wb");
    if (!full) {
        GTEST_SKIP() << "no /dev/full on this machine";
    }
    EXPECT_EQ(full->write("data", 4), 4u);  // only buffered so far
    EXPECT_EQ(full->close(), -1);           // the flush fails here
    EXPECT_TRUE(full->error());
    // The failure is reported once; a second close has nothing left to flush, and a closed stream
    // accepts no bytes.
    EXPECT_EQ(full->close(), 0);
    EXPECT_EQ(full->write("x", 1), 0u);

    std::unique_ptr<Stream> big = files_.open("/dev/full", "wb");
    ASSERT_TRUE(big);
    const std::string block(2 * DosFile::kBufferSize, 'x');  // written straight through
    // A block larger than the buffer meets the full device at once, so write itself gives 0, and
    // close still reports the loss.
    EXPECT_EQ(big->write(block.data(), block.size()), 0u);
    EXPECT_EQ(big->close(), -1);
}

TEST_F(BinaryStreamTest, ADirectoryDoesNotOpen) {
    tmp_.makeDirectory("DIR");
    // POSIX lets a directory be opened read-only, so the reading modes need a check beyond a
    // successful open; the system itself refuses the writing ones.
    for (const char* mode : {"rb", "r", "r+b", "wb", "ab"}) {
        EXPECT_EQ(files_.open(path("DIR"), mode), nullptr) << mode;
    }
}

}  // namespace
}  // namespace qv
