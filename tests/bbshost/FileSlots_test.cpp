// The file half of the service table, both sides together: the binding's
// FileServices on the slots that bbshost serves over the local file binding
// (streams, text mode, DOS paths without case, find first and next, the
// attributes of interrupt 21h function 43h, delete, rename, access, the
// environment and the time).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "bbshost/HostSlots.h"
#include "bbshost/wire/WireCodec.h"
#include "bindings/proboard/ProBoardHost.h"
#include "hostabi/HostCellLayout.h"
#include "localfiles/LocalFileServices.h"
#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

// Runs calls made through ProBoardHost into the slot table that fillServiceTable sets up, and
// checks the results against real files in a scratch directory. The fixture wires a whole caller
// session, because the table's context needs one, but points its connection at /dev/null. Members
// are built in declaration order, so host_ receives table_ while it is still zeroed; the
// constructor body fills the table afterwards, and no service may be called before that. Tests
// prepare or inspect files through dir and reach the same files by DOS path through files().
class FileSlotsTest : public ::testing::Test {
  protected:
    // One descriptor serves as both input and output of the connection, so the destructor closes
    // it once.
    FileSlotsTest()
        : nowhere_(::open("/dev/null", O_RDWR)),
          connection_(nowhere_, nowhere_),
          screen_(screenEncoderFor(TerminalKind::kAnsi, GlyphEncoding::kCp437)),
          session_(connection_, wire_, *screen_, clock_, 0, nullptr),
          handles_(local_),
          menus_(log_),
          ticks_(clock_),
          context_{session_, handles_, menus_, log_, ticks_} {
        fillServiceTable(table_, context_);
    }
    ~FileSlotsTest() override { ::close(nowhere_); }

    FileServices& files() { return host_.files(); }
    // Joins with a backslash, so the tests that use it also exercise the translation of DOS
    // separators to the host's own path.
    std::string path(const std::string& name) const { return dir.path() + "\\" + name; }

    ScratchDirectory dir;

  private:
    int nowhere_;
    CallerConnection connection_;
    PlainWire wire_;
    std::unique_ptr<ScreenEncoder> screen_;
    SteadyClock clock_;
    CallerSession session_;
    LocalFileServices local_;
    FileHandles handles_;
    LineLog log_;
    MenuFunctions menus_;
    TickClock ticks_;
    SlotContext context_;
    QvSlot table_[slot::kTableSize] = {};
    std::uint8_t cells_[cells::kSize] = {};

  protected:
    ProBoardHost host_{table_, cells_};
};

TEST_F(FileSlotsTest, ATextStreamWrittenAndReadBack) {
    std::unique_ptr<Stream> out = files().open(path("LIST.TXT"), "wt");
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->puts("[12]FOO.ZIP\n"));
    // The count is of the caller's bytes: 11 with the single newline, although text mode stores 12
    // because the newline becomes a carriage return and line feed.
    EXPECT_EQ(out->write("[7]BAZ.LZH\n", 11), 11u);
    EXPECT_EQ(out->close(), 0);
    EXPECT_EQ(dir.read("LIST.TXT"), "[12]FOO.ZIP\r\n[7]BAZ.LZH\r\n");

    std::unique_ptr<Stream> in = files().open(path("list.txt"), "rt");
    ASSERT_NE(in, nullptr);
    std::string line;
    EXPECT_TRUE(in->gets(line, 80));
    EXPECT_EQ(line, "[12]FOO.ZIP\n");
    // The limit counts characters delivered, without room for a terminator as in fgets: 4 gives
    // "[7]B", and the next call returns the rest of the line.
    EXPECT_TRUE(in->gets(line, 4));
    EXPECT_EQ(line, "[7]B");
    EXPECT_TRUE(in->gets(line, 80));
    EXPECT_FALSE(in->gets(line, 80));
    EXPECT_TRUE(in->eof());
    EXPECT_FALSE(in->error());
}

TEST_F(FileSlotsTest, ABinaryStreamSeeksAndTells) {
    dir.write("DATA.BIN", std::string("0123456789"));
    std::unique_ptr<Stream> in = files().open(path("DATA.BIN"), "rb");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->seek(4, SeekFrom::kStart), 0);
    char bytes[3] = {};
    EXPECT_EQ(in->read(bytes, 3), 3u);
    EXPECT_EQ(std::string(bytes, 3), "456");
    EXPECT_EQ(in->tell(), 7);
    // Two bytes before the end of ten is offset 8, so the read of 3 yields 2. A short read sets
    // end of file but not the error flag.
    EXPECT_EQ(in->seek(-2, SeekFrom::kEnd), 0);
    EXPECT_EQ(in->read(bytes, 3), 2u);
    EXPECT_TRUE(in->eof());
    EXPECT_FALSE(in->error());
}

TEST_F(FileSlotsTest, AFileThatIsNotThereOpensNothing) {
    EXPECT_EQ(files().open(path("NONE.TXT"), "rb"), nullptr);
    EXPECT_EQ(files().open(path("NONE.TXT"), "bad mode"), nullptr);
}

TEST_F(FileSlotsTest, FindFirstAndNextWalkTheMatches) {
    dir.write("TOPFILES.1", "a");
    dir.write("TOPFILES.2", "bb");
    dir.write("OTHER.TXT", "c");
    DirEntry entry;
    std::unique_ptr<DirectorySearch> search = files().findFirst(path("topfiles.*"), 0, entry);
    ASSERT_NE(search, nullptr);
    // findFirst has already put the first match in entry, so the list starts with it and the loop
    // adds just the later ones.
    std::vector<std::string> names = {entry.name};
    EXPECT_EQ(entry.size, 1u);
    while (search->next(entry)) {
        names.push_back(entry.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"TOPFILES.1", "TOPFILES.2"}));
    EXPECT_EQ(files().findFirst(path("*.ZIP"), 0, entry), nullptr);
}

TEST_F(FileSlotsTest, AbandonedSearchesDoNotPileUp) {
    dir.write("A.TXT", "a");
    dir.write("B.TXT", "b");
    DirEntry entry;
    std::unique_ptr<DirectorySearch> first = files().findFirst(path("*.TXT"), 0, entry);
    // The returned objects are destroyed at once, yet their searches still count towards the
    // limit. With first, that makes one more than kMaxSearches, which pushes out the oldest.
    for (std::size_t i = 0; i < FileHandles::kMaxSearches; ++i) {
        files().findFirst(path("*.TXT"), 0, entry);
    }
    // The oldest search was dropped for the newer ones: it ends.
    EXPECT_FALSE(first->next(entry));
    std::unique_ptr<DirectorySearch> last = files().findFirst(path("*.TXT"), 0, entry);
    EXPECT_TRUE(last->next(entry));
    EXPECT_EQ(entry.name, "B.TXT");
}

TEST_F(FileSlotsTest, AttributesRemoveRenameAndAccess) {
    dir.write("LIST.1", "x");
    std::uint8_t attributes = 0;
    EXPECT_EQ(files().setAttributes(path("LIST.1"), dosattr::kReadOnly), 0);
    EXPECT_EQ(files().getAttributes(path("list.1"), attributes), 0);
    // Masked, because the file may carry other attribute bits as well.
    EXPECT_EQ(attributes & dosattr::kReadOnly, dosattr::kReadOnly);
    // Read-only must block the delete, as in DOS; a POSIX unlink would not look at the file's own
    // mode. The attribute is cleared next so that the rename and the second delete can succeed.
    EXPECT_EQ(files().remove(path("LIST.1")), -1);
    EXPECT_EQ(files().setAttributes(path("LIST.1"), 0), 0);
    EXPECT_EQ(files().rename(path("LIST.1"), path("LIST.2")), 0);
    EXPECT_EQ(files().access(path("LIST.2"), 0), 0);
    EXPECT_EQ(files().remove(path("LIST.2")), 0);
    EXPECT_EQ(files().access(path("LIST.2"), 0), -1);
    EXPECT_EQ(files().getAttributes(path("LIST.2"), attributes), -1);
}

TEST_F(FileSlotsTest, TheEnvironmentAndTheTime) {
    ::setenv("QV_SLOT_TEST", "value", 1);
    EXPECT_EQ(files().getEnv("QV_SLOT_TEST"), std::optional<std::string>("value"));
    EXPECT_EQ(files().getEnv("QV_SLOT_TEST_UNSET"), std::nullopt);
    // Taken before the service is asked, so the unsigned difference is small; a service time
    // earlier than this would wrap to a huge value and fail.
    const auto now = static_cast<std::uint32_t>(::time(nullptr));
    EXPECT_LE(files().time() - now, 2u);
}

TEST_F(FileSlotsTest, TheTickCountComesThroughTheTimerInterrupt) {
    const std::uint32_t before = host_.tickCount();
    ::usleep(120000);
    const std::uint32_t after = host_.tickCount();
    // A tick lasts about 55 ms, so a sleep of 120 ms spans at least two. The upper bound of 20,
    // about 1.1 seconds, tolerates a slow machine but would reject a millisecond count of 120.
    EXPECT_GE(after - before, 2u);
    EXPECT_LT(after - before, 20u);  // ticks, not milliseconds
}

}  // namespace
}  // namespace qv
