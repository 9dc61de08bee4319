// The queued key reader: the escape decoder against a clock that moves one
// tick per empty poll, the shared queue, the local-key handler and its
// registration.
#include "input/QueuedKeySource.h"

#include <gtest/gtest.h>

#include <vector>

#include "input/KeyCodes.h"
#include "input/KeyQueue.h"
#include "tests/support/RecordingHost.h"

namespace qv {
namespace {

// The tests script a caller's bytes in a recording host and read them through QueuedKeySource,
// which joins escape sequences into single key codes. Local cursor keys go another way: the
// handler queueLocalKey puts them into the one shared KeyQueue, and readKey takes them from there
// before it polls the host. The queue outlives a single test, so the fixture empties it before and
// after each one. One instance at a time owns the handler's registration with the host.
class QueuedKeySourceTest : public ::testing::Test {
  protected:
    void SetUp() override { KeyQueue::shared().clear(); }
    void TearDown() override { KeyQueue::shared().clear(); }

    // readKey waits until a key comes, so the count must not be higher than the number of keys
    // that are due.
    std::vector<std::uint16_t> readKeys(QueuedKeySource& keys, std::size_t count) {
        std::vector<std::uint16_t> read;
        for (std::size_t i = 0; i < count; ++i) {
            read.push_back(keys.readKey());
        }
        return read;
    }

    RecordingHost host;
};

// One byte of a caller's input and the tick at which it arrives.
struct Arrival {
    std::uint32_t tick;
    std::string bytes;
};

struct DecoderCase {
    const char* name;
    std::vector<Arrival> input;
    std::vector<std::uint16_t> keys;
};

TEST_F(QueuedKeySourceTest, EscapeDecoder) {
    using std::string_literals::operator""s;
    // A byte continues a sequence if it comes one tick after the one before; two ticks are too
    // late, and the Esc then stands alone. A sequence that fails gives back its bytes as separate
    // keys, in order. The same letter can mean two keys: H is Home after Esc [ but Up after Esc [
    // NUL. The late q shows that reading goes on after the silence.
    const DecoderCase cases[] = {
        {"Esc [ A quickly", {{0, "\x1b[A"}}, {key::kUp}},
        {"every ANSI final",
         {{0, "\x1b[B\x1b[C\x1b[D\x1b[H\x1b[K\x1b[R\x1b[S"}},
         {key::kDown, key::kRight, key::kLeft, key::kHome, key::kEnd, key::kIns, key::kDel}},
        {"Esc [ Z is three keys", {{0, "\x1b[Z"}}, {27, 91, 90}},
        {"Esc alone", {{0, "\x1b"}, {50, "q"}}, {27, 'q'}},
        {"Esc x", {{0, "\x1bx"}}, {27, 120}},
        {"Esc [ and nothing more", {{0, "\x1b["}, {50, "q"}}, {27, 91, 'q'}},
        {"each byte a tick after the one before", {{0, "\x1b"}, {1, "["}, {2, "A"}}, {key::kUp}},
        {"[ two ticks late is not part of the sequence", {{0, "\x1b"}, {2, "[A"}}, {27, 91, 65}},
        {"NULs after Esc are passed over", {{0, "\x1b\0\0[A"s}}, {key::kUp}},
        {"Esc [ NUL and a scan code",
         {{0, "\x1b[\0H\x1b[\0G\x1b[\0S"s}},
         {key::kUp, key::kHome, key::kDel}},
        {"Esc [ NUL and an unknown scan code", {{0, "\x1b[\0Z"s}}, {27, 91, 0, 90}},
        {"Esc [ NUL and nothing", {{0, "\x1b[\0"s}, {50, "q"}}, {27, 91, 0, 'q'}},
        {"plain keys pass", {{0, "ab\r"}}, {'a', 'b', 13}},
    };
    for (const DecoderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh host for each case starts with an empty script and its own clock, so the ticks
        // of one case do not run into the next.
        RecordingHost caller;
        for (const Arrival& arrival : c.input) {
            caller.scriptKeysAt(arrival.tick, arrival.bytes);
        }
        QueuedKeySource keys(caller);
        EXPECT_EQ(readKeys(keys, c.keys.size()), c.keys);
        // The expected keys must account for the whole script, so no byte may be left at the host.
        EXPECT_EQ(caller.keysLeft(), 0u);
        EXPECT_FALSE(caller.scriptExhausted());
    }
}

TEST_F(QueuedKeySourceTest, BytesThatStartNoSequenceComeOutInOrder) {
    std::string bytes;
    for (int i = 1; i < 256; ++i) {
        // Esc is left out because it starts a sequence. The loop begins at 1, so NUL is not tried
        // either, and 254 bytes remain.
        if (i != 27) {
            bytes.push_back(static_cast<char>(i));
        }
    }
    host.scriptKeys(bytes);
    QueuedKeySource keys(host);
    for (char expected : bytes) {
        // Where char is signed, byte 0xFF would compare as -1; the cast keeps it at 255.
        EXPECT_EQ(keys.readKey(), static_cast<std::uint8_t>(expected));
    }
}

TEST_F(QueuedKeySourceTest, RandomBytesWithEscapesNeverStallTheReader) {
    // A noisy line: random bytes, an Esc or "[" or NUL every few, spread over
    // the clock. Every byte is consumed and no key comes from nowhere.
    std::uint32_t seed = 12345;
    std::uint32_t tick = 0;
    const char specials[] = {27, '[', 0, 'A', 'H'};
    std::size_t scripted = 0;
    for (int i = 0; i < 3000; ++i) {
        // The fixed seed and the wrapping 32-bit arithmetic give the same bytes in every run.
        seed = seed * 1103515245 + 12345;
        const std::uint8_t roll = (seed >> 16) & 0xFF;
        // Rolls 0 to 99 pick a special byte, 20 rolls for each of the five; the others stand for
        // themselves as bytes 100 to 255.
        const char byte = roll < 100 ? specials[roll % 5] : static_cast<char>(roll);
        // Steps of 0, 1 or 2 ticks give gaps on both sides of the decoder's time limit.
        tick += (seed >> 8) % 3;
        host.scriptKeysAt(tick, std::string(1, byte));
        ++scripted;
    }
    QueuedKeySource keys(host);
    std::size_t read = 0;
    // Both places are checked because bytes already taken from the host may still wait in the
    // queue.
    while (host.keysLeft() > 0 || KeyQueue::shared().waiting() > 0) {
        keys.readKey();
        ++read;
    }
    // A decoded sequence turns several bytes into one key, so there may be fewer keys than bytes
    // but never more.
    EXPECT_LE(read, scripted);
    EXPECT_FALSE(host.scriptExhausted());
}

TEST_F(QueuedKeySourceTest, LocalKeysAreNotDecoded) {
    host.scriptKeys("\x1b[A", 1);
    QueuedKeySource keys(host);
    std::uint16_t local = 0;
    // The same three bytes would be one Up key from the caller. From the local keyboard they come
    // out singly, and the flag is set to 1.
    EXPECT_EQ(keys.readKey(&local), 27);
    EXPECT_EQ(local, 1);
    EXPECT_EQ(readKeys(keys, 2), (std::vector<std::uint16_t>{91, 65}));
}

TEST_F(QueuedKeySourceTest, AKeyReadByKeyReadyIsNotDecoded) {
    host.scriptKeys("\x1b[A");
    QueuedKeySource keys(host);
    EXPECT_EQ(keys.keyReady(), 1);
    EXPECT_EQ(keys.keyReady(), 1);  // the waiting Esc, not a second poll
    // keyReady moved the Esc into the queue, and a queued key is handed out as it stands, without
    // a look at what follows.
    EXPECT_EQ(readKeys(keys, 1), std::vector<std::uint16_t>{27});
    // "[A" then comes as two plain keys: "[" starts no sequence.
    EXPECT_EQ(readKeys(keys, 2), (std::vector<std::uint16_t>{91, 65}));
    EXPECT_EQ(keys.keyReady(), 0);
}

TEST_F(QueuedKeySourceTest, HandlerTakesTheLocalCursorKeysOnly) {
    const struct {
        std::uint16_t code;
        std::uint16_t taken;
    } cases[] = {
        {key::kHome, 1}, {key::kUp, 1},  {key::kLeft, 1}, {key::kRight, 1}, {key::kEnd, 1},
        {key::kDown, 1}, {key::kIns, 1}, {key::kDel, 1},  {key::kPgUp, 0},  {key::kPgDn, 0},
        {0x3B00, 0},     {'a', 0},       {27, 0},
    };
    QueuedKeySource keys(host);
    for (const auto& c : cases) {
        EXPECT_EQ(QueuedKeySource::queueLocalKey(c.code), c.taken) << std::hex << c.code;
    }
    // The keys that were taken come out in the order in which they were queued, marked as local;
    // the refused ones have left no trace.
    for (const auto& c : cases) {
        if (c.taken) {
            std::uint16_t local = 0;
            EXPECT_EQ(keys.readKey(&local), c.code);
            EXPECT_EQ(local, 1);
        }
    }
    EXPECT_EQ(KeyQueue::shared().waiting(), 0);
}

TEST_F(QueuedKeySourceTest, AFullQueueRefusesNewKeysAndKeepsTheWaitingOnes) {
    QueuedKeySource keys(host);
    for (int i = 0; i < KeyQueue::kCapacity; ++i) {
        // The alternating keys make a lost or misplaced key visible when the queue is read back.
        EXPECT_EQ(QueuedKeySource::queueLocalKey(i % 2 ? key::kUp : key::kDown), 1);
    }
    EXPECT_EQ(QueuedKeySource::queueLocalKey(key::kHome), 0);
    EXPECT_EQ(KeyQueue::shared().waiting(), KeyQueue::kCapacity);
    for (int i = 0; i < KeyQueue::kCapacity; ++i) {
        EXPECT_EQ(keys.readKey(), i % 2 ? key::kUp : key::kDown);
    }
    EXPECT_EQ(KeyQueue::shared().take(), 0);  // empty
}

TEST_F(QueuedKeySourceTest, AQueuedKeyEndsTheWaitWithoutAPoll) {
    host.scriptKeys("z");
    QueuedKeySource keys(host);
    QueuedKeySource::queueLocalKey(key::kLeft);
    EXPECT_EQ(keys.readKey(), key::kLeft);
    // The caller's key is still unread, because the queue was looked at first.
    EXPECT_EQ(host.keysLeft(), 1u);
}

TEST_F(QueuedKeySourceTest, TheFirstInstanceOwnsTheRegistration) {
    {
        QueuedKeySource first(host);
        EXPECT_TRUE(first.owner());
        ASSERT_EQ(host.keyHandlers().size(), 1u);
        EXPECT_EQ(host.keyHandlers()[0].first, kKeyHandlerKind);
        EXPECT_EQ(host.keyHandlers()[0].second, &QueuedKeySource::queueLocalKey);
        {
            QueuedKeySource second(host);
            EXPECT_FALSE(second.owner());
            // Both share one queue.
            QueuedKeySource::queueLocalKey(key::kUp);
            EXPECT_EQ(second.keyReady(), 1);
        }
        // The end of an instance that is not the owner leaves the registration in place.
        EXPECT_EQ(host.keyHandlers().size(), 1u);
        EXPECT_EQ(first.readKey(), key::kUp);
    }
    // The owner removes the handler when it ends, so a later instance can register and become the
    // owner.
    EXPECT_TRUE(host.keyHandlers().empty());
    EXPECT_EQ(host.handlerRegistrations(), 1);
    QueuedKeySource again(host);
    EXPECT_TRUE(again.owner());
}

}  // namespace
}  // namespace qv
